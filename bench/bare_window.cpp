// The floor for start-up: a Qt 6 widgets window with one CJK label and nothing else, built with
// the program's own flags, so that tools/measure-startup can set the program beside what any Qt
// window on this machine costs.
//
//     bare_window [--window-font]
//
// The label is drawn in Qt's default font, whose Chinese glyphs come from whatever face
// fontconfig prefers for Chinese on this machine; with --window-font, in the face the program's
// form asks for (ui/fonts.h). Which fonts are installed moves a program's memory by megabytes
// (a Song face with embedded bitmaps costs more than a sans fallback), so the second floor shows
// what the program costs beyond the face it must use.

#include <QApplication>
#include <QLabel>

#include <cstring>

#include "ui/fonts.h"

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QLabel Label(QStringLiteral("接收数据："));
    if (argc > 1 && std::strcmp(argv[1], "--window-font") == 0) {
        ui::RegisterFontSubstitutes();
        Label.setFont(ui::WindowFont());
    }
    Label.setWindowTitle(QStringLiteral("Bare"));
    Label.show();
    return App.exec();
}
