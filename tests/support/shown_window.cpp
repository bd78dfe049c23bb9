/*
 * Gives the form its callbacks before the window shows, so a box raised during showing is caught
 * too. `Messages` is held by reference and must outlive them.
 */
#include "tests/support/shown_window.h"

#include <QTest>

#include "ui/main_window.h"

namespace support {

bool ShowForTest(ui::AppWindow& Window, QStringList& Messages) {
    Messages.clear();
    Window.Form()->SetMessagePresenter(
        [&Messages](QWidget*, const QString&, const QString& Text) { Messages << Text; });
    Window.Form()->SetProgramEnd([] {});
    Window.show();
    return QTest::qWaitForWindowExposed(&Window);
}

}  // namespace support
