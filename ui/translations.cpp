#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool LoadTranslations(QCoreApplication& App, const QLocale& Locale) {
    // Owned by the application, so that they live as long as anything may ask them.
    auto* Qt = new QTranslator(&App);
    if (Qt->load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(Qt);
    }
    auto* Own = new QTranslator(&App);
    if (!Own->load(Locale, QStringLiteral("ardelvane"), QStringLiteral("_"),
                   QStringLiteral(":/i18n"))) {
        delete Own;
        return false;
    }
    QCoreApplication::installTranslator(Own);
    return true;
}

}  // namespace ui
