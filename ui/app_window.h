#pragma once

// The top-level window: the operator's form as it was drawn, with a menu bar above it and a
// status bar below it. Everything the form does stays in MainWindow; what grows around it lives
// here, so that the form keeps its size and every control its place.

#include <QMainWindow>

namespace exchange {
class ExchangeObserver;
}

namespace ui {

class LinkStatus;
class MainWindow;

class AppWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppWindow(QWidget* Parent = nullptr);
    ~AppWindow() override;

    MainWindow* Form() const { return FormWidget; }
    exchange::ExchangeObserver* Observer() const { return LinkObserver; }
    LinkStatus* Status() const { return StatusLine; }

    // The orderly end: the port released, then the program ends as the exit button ends it.
    void Quit();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateMenus();

    MainWindow* FormWidget;
    exchange::ExchangeObserver* LinkObserver;
    LinkStatus* StatusLine;
};

}  // namespace ui
