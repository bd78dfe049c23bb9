#include "ui/app_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include "link/exchange_observer.h"
#include "ui/link_status.h"
#include "ui/main_window.h"

namespace ui {

AppWindow::AppWindow(QWidget* Parent)
    : QMainWindow(Parent),
      FormWidget(new MainWindow(this)),
      LinkObserver(new exchange::ExchangeObserver(FormWidget->MSComm1, this)),
      StatusLine(new LinkStatus(LinkObserver, FormWidget, this)) {
    setWindowTitle(FormWidget->windowTitle());
    setWindowIcon(FormWidget->windowIcon());
    // The form keeps the client area it was drawn with; the window grows by the bars alone, and
    // the form's top left stays where it was placed.
    const QRect Drawn = FormWidget->geometry();
    setCentralWidget(FormWidget);
    connect(FormWidget, &MainWindow::RequestWritten, LinkObserver,
            &exchange::ExchangeObserver::RequestWritten);
    connect(FormWidget, &MainWindow::RequestNotWritten, LinkObserver,
            &exchange::ExchangeObserver::RequestNotWritten);
    connect(FormWidget, &MainWindow::InputRead, LinkObserver,
            &exchange::ExchangeObserver::InputRead);
    statusBar()->addWidget(StatusLine, 1);
    statusBar()->setSizeGripEnabled(false);
    CreateMenus();
    const int Above = menuBar()->sizeHint().height();
    const int Below = statusBar()->sizeHint().height();
    setGeometry(Drawn.x(), Drawn.y() - Above, Drawn.width(), Drawn.height() + Above + Below);
}

AppWindow::~AppWindow() = default;

void AppWindow::CreateMenus() {
    QMenu* File = menuBar()->addMenu(tr("&File"));
    QAction* QuitAction = File->addAction(tr("&Quit"));
    QuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QuitAction->setMenuRole(QAction::QuitRole);
    connect(QuitAction, &QAction::triggered, this, &AppWindow::Quit);

    QMenu* View = menuBar()->addMenu(tr("&View"));
    View->addAction(tr("Reset statistics"), LinkObserver,
                    &exchange::ExchangeObserver::ResetStatistics);
}

void AppWindow::Quit() {
    FormWidget->Command1->click();
}

void AppWindow::closeEvent(QCloseEvent* Event) {
    FormWidget->close();
    Event->accept();
}

}  // namespace ui
