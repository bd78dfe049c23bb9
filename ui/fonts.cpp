#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>

namespace ui {

void RegisterFontSubstitutes() {
#ifdef Q_OS_WIN
    // Windows' own SimSun, Latin and all, whatever the system's language: an English Windows
    // knows the face by its English name only.
    QFont::insertSubstitutions(QString::fromUtf16(WindowFontFamily),
                               {QStringLiteral("SimSun"), QStringLiteral("NSimSun")});
    return;
#endif
    QFont::insertSubstitutions(
        QString::fromUtf16(WindowFontFamily),
        {QStringLiteral("Inconsolata"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
         QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
         QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")});
}

QFont WindowFont() {
    QFont Font(QString::fromUtf16(WindowFontFamily), 12, QFont::Normal);
    Font.setHintingPreference(QFont::PreferNoHinting);
    return Font;
}

void DrawApplicationTextUnhinted() {
    // Only the hinting of this copy changes; family and size stay the default's.
    QFont Font = QApplication::font();
    Font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(Font);
}

}  // namespace ui
