#pragma once

// The top-level window: the operator's form as it was drawn, with a menu bar above it and a
// status bar below it. Everything the form does stays in MainWindow; what grows around it lives
// here, so that the form keeps its size and every control its place.

#include <QMainWindow>
#include <QMargins>

namespace exchange {
class ExchangeObserver;
}

namespace ui {

class LinkStatus;
class MainWindow;
class RecordKeeper;

class AppWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppWindow(QWidget* Parent = nullptr);
    ~AppWindow() override;

    MainWindow* Form() const { return FormWidget; }
    exchange::ExchangeObserver* Observer() const { return LinkObserver; }
    LinkStatus* Status() const { return StatusLine; }
    // The recording, the trend chart, the saved log and the About box.
    RecordKeeper* Keeper() const { return Keeping; }

    // The orderly end: the port released, then the program ends as the exit button ends it.
    void Quit();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateMenus();
    // Moves the window, frame and all, into the available area of its screen when it is not
    // wholly inside it (screen/screen_fit.h).
    void KeepOnScreen(const QRect& Client);
    QMargins FrameMargins() const;

    MainWindow* FormWidget;
    exchange::ExchangeObserver* LinkObserver;
    LinkStatus* StatusLine;
    RecordKeeper* Keeping;
    // The frame the last placement reckoned with: an estimate until the window manager has
    // framed the window, then the frame it drew.
    QMargins PlacedWithFrame;
    QRect ShownAt;  // the client area as it was to open
    bool AwaitingFrame = false;
};

}  // namespace ui
