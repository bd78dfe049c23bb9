#pragma once

#include <QLocale>

class QCoreApplication;

namespace ui {

// Loads the translation of the tool's own new texts (and Qt's, for its standard dialogs) for
// `Locale`, usually the desktop's. The form's own captions and messages are never translated:
// technicians and the device's manual know them as they stand. Returns whether a translation of
// the tool's texts was found for the locale.
bool LoadTranslations(QCoreApplication& App, const QLocale& Locale = QLocale::system());

}  // namespace ui
