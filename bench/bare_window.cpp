// The floor for start-up: a Qt 6 widgets window with one CJK label and nothing else, built with
// the program's own flags, so that tools/measure-startup can set the program beside what any Qt
// window on this machine costs.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QLabel Label(QStringLiteral("接收数据："));
    Label.setWindowTitle(QStringLiteral("Bare"));
    Label.show();
    return App.exec();
}
