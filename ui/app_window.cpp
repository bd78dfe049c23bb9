#include "ui/app_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

#include "link/exchange_observer.h"
#include "screen/screen_fit.h"
#include "ui/link_status.h"
#include "ui/main_window.h"
#include "ui/record_keeper.h"

namespace ui {

AppWindow::AppWindow(QWidget* Parent)
    : QMainWindow(Parent),
      FormWidget(new MainWindow(this)),
      LinkObserver(new exchange::ExchangeObserver(FormWidget->MSComm1, this)),
      StatusLine(new LinkStatus(LinkObserver, FormWidget, this)),
      Keeping(new RecordKeeper(this, FormWidget)) {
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
    connect(LinkObserver, &exchange::ExchangeObserver::Finished, Keeping,
            &RecordKeeper::ExchangeFinished);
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
    Keeping->AddToFileMenu(File);
    QAction* QuitAction = File->addAction(tr("&Quit"));
    QuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QuitAction->setMenuRole(QAction::QuitRole);
    connect(QuitAction, &QAction::triggered, this, &AppWindow::Quit);

    QMenu* View = menuBar()->addMenu(tr("&View"));
    Keeping->AddToViewMenu(View);
    View->addAction(tr("Reset statistics"), LinkObserver,
                    &exchange::ExchangeObserver::ResetStatistics);
    Keeping->AddToHelpMenu(menuBar()->addMenu(tr("&Help")));
}

void AppWindow::Quit() {
    FormWidget->Command1->click();
}

void AppWindow::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (Event->spontaneous()) {
        return;  // a restore from the task bar: the window stays where the operator left it
    }
    // Sent before the window is mapped: placed now, it opens where it stays. Its frame is known
    // once it is first exposed, and it is placed again then if the frame is not the estimate.
    if (QWindow* Handle = windowHandle()) {
        Handle->removeEventFilter(this);
        Handle->installEventFilter(this);
    }
    ShownAt = geometry();
    AwaitingFrame = true;
    KeepOnScreen(ShownAt);
}

bool AppWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // Only the first exposure after showing: later ones (a restore, a maximize that drops the
    // borders) must not move a window the operator may have moved since.
    if (AwaitingFrame && Watched == windowHandle() && Event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        AwaitingFrame = false;
        if (FrameMargins() != PlacedWithFrame) {
            KeepOnScreen(ShownAt);  // from where it was to open: the estimate may have moved it
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

QMargins AppWindow::FrameMargins() const {
    if (windowHandle() != nullptr && windowHandle()->isExposed()) {
        const QRect Outer = frameGeometry();
        const QRect Inner = geometry();
        return {Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom()};
    }
    // Not framed yet: a title bar and thin borders as the style would draw them.
    const int Border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int Title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {Border, Title, Border, Border};
}

void AppWindow::KeepOnScreen(const QRect& Client) {
    PlacedWithFrame = FrameMargins();
    const QRect Outer = Client.marginsAdded(PlacedWithFrame);
    QScreen* Screen = QGuiApplication::screenAt(Outer.center());
    if (Screen == nullptr) {
        Screen = screen();
    }
    const QRect Fitted = screen::FitRect(Outer, Screen->availableGeometry());
    const QRect Placed = Client.translated(Fitted.topLeft() - Outer.topLeft());
    if (Placed != geometry()) {
        setGeometry(Placed);
    }
}

void AppWindow::closeEvent(QCloseEvent* Event) {
    FormWidget->close();
    Event->accept();
}

}  // namespace ui
