#include "ui/app_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "link/poller.h"
#include "screen/screen_fit.h"
#include "screen/window_placement.h"
#include "serial/serial_port.h"
#include "traffic/traffic_actions.h"
#include "traffic/traffic_log.h"
#include "ui/chart_keeper.h"
#include "ui/connect_note.h"
#include "ui/device_identify.h"
#include "ui/file_dialogs.h"
#include "ui/gateway_probe_dialog.h"
#include "ui/link_status.h"
#include "ui/log_saver.h"
#include "ui/main_window.h"
#include "ui/message_door.h"
#include "ui/port_menu.h"
#include "ui/recording_control.h"
#include "ui/report_keeper.h"
#include "ui/run_strip.h"
#include "ui/scan_dialog.h"

namespace ui {

AppWindow::AppWindow(QWidget* Parent)
    : QMainWindow(Parent),
      Messages(new MessageDoor(this, this)),
      FormWidget(new MainWindow(this)),
      Strip(new RunStrip(this)),
      StatusLine(new LinkStatus(FormWidget, this)),
      Recording(new RecordingControl(this, Messages)),
      Chart(new ChartKeeper(this, Messages)),
      SavedLog(new LogSaver(this, FormWidget)),
      LineTraffic(new traffic::TrafficLog({}, this)),
      // A capture that fails does so while an exchange ends: its message is posted.
      TrafficItems(
          new traffic::TrafficActions(LineTraffic, this,
                                      [this](QWidget*, const QString& Title, const QString& Text) {
                                          Messages->Post(Title, Text);
                                      })),
      PortChoice(new PortMenu(this, FormWidget)) {
    FormWidget->SetMessageDoor(Messages);
    TrafficItems->SetSaveChooser(ChooseTrafficSaveInDialog);
    StatusLine->SetRecordingFile(
        [this] { return Recording->IsRecording() ? Recording->RecordingFile() : QString(); });
    connect(Exchange(), &exchange::Poller::LineActivity, LineTraffic, &traffic::TrafficLog::Add);
    connect(Exchange(), &exchange::Poller::Finished, LineTraffic, &traffic::TrafficLog::Finished);
    setWindowTitle(FormWidget->windowTitle());
    setWindowIcon(FormWidget->windowIcon());
    // The form keeps the client area it was drawn with; the window grows by the bars alone, and
    // the form's top left stays where it was placed.
    const QRect Drawn = FormWidget->geometry();
    auto* Central = new QWidget(this);
    auto* Column = new QVBoxLayout(Central);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    // Where the form at the screen's scale does not fit the screen, the window is made smaller
    // and the form scrolls inside it: its controls keep their twips, and the status line stays
    // in sight.
    auto* Scroller = new QScrollArea(Central);
    Scroller->setObjectName(QStringLiteral("FormScroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);  // the form's tab order is the form's alone
    Scroller->setWidgetResizable(false);
    Scroller->setWidget(FormWidget);
    Column->addWidget(Scroller, 1);
    Column->addWidget(Strip);
    setCentralWidget(Central);
    Strip->SetStateSource([this] {
        RunState State;
        State.Polling = FormWidget->Polling();
        State.RecordingFile = Recording->IsRecording() ? Recording->RecordingFile() : QString();
        State.CaptureFile = LineTraffic->IsCapturing() ? LineTraffic->CapturePath() : QString();
        State.KeepPolling = FormWidget->KeepsPollingWhenLost();
        return State;
    });
    connect(Exchange(), &exchange::Poller::Finished, Strip, &RunStrip::ExchangeFinished);
    connect(Exchange(), &exchange::Poller::Finished, Strip, &RunStrip::Refresh);
    connect(FormWidget, &MainWindow::PollingChanged, Strip, &RunStrip::Refresh);
    connect(FormWidget, &MainWindow::StartedAfresh, Strip, &RunStrip::ForgetError);
    connect(Recording, &RecordingControl::Changed, Strip, &RunStrip::Refresh);
    connect(LineTraffic, &traffic::TrafficLog::CaptureFailed, Strip, &RunStrip::Refresh);
    FormWidget->SetQuitCheck([this] { return ConfirmQuit(); });
    connect(Exchange(), &exchange::Poller::Finished, Recording,
            &RecordingControl::ExchangeFinished);
    connect(Exchange(), &exchange::Poller::Finished, Chart, &ChartKeeper::ExchangeFinished);
    // After the recording's own: the report notes the file the row went to.
    Report = new ReportKeeper(this, Messages, Recording, LineTraffic);
    // One copy of a week's readings (30 MB), not one for the chart and one for the report.
    Report->ShareSamples(Chart->Samples());
    connect(Exchange(), &exchange::Poller::Finished, Report, &ReportKeeper::ExchangeFinished);
    statusBar()->addWidget(StatusLine, 1);
    statusBar()->addWidget(PortChoice->RefusalLabel(), 1);
    statusBar()->addWidget(new ConnectNote(FormWidget, StatusLine, this), 1);
    PortChoice->ShowRefusalsInsteadOf(StatusLine);
    statusBar()->setSizeGripEnabled(false);
    // The form's box for a port it could not open follows the refusal at once: the reason and
    // the remedy go behind it and stand in the status line's place, and no other box takes them.
    connect(Exchange()->Port(), &serial::SerialPort::OpenRefused, this,
            [this](const QString& Text) { PendingRefusal = Text; });
    Messages->SetDetailSource([this](const QString&) {
        const serial::SerialPort* Port = Exchange()->Port();
        const QString Details = !Port->PortOpen() && Port->OpenFailureText() == PendingRefusal
                                    ? PendingRefusal
                                    : QString();
        PendingRefusal.clear();
        if (!Details.isEmpty()) {
            // Polling has stopped for the box; while it goes on past a missing port, the status
            // line's own warning gives the reason at every tick.
            PortChoice->ShowRefusal(Details);
        }
        return Details;
    });
    CreateMenus();
    const int Above = menuBar()->sizeHint().height();
    const int Below = statusBar()->sizeHint().height() + Strip->sizeHint().height();
    setGeometry(Drawn.x(), Drawn.y() - Above, Drawn.width(), Drawn.height() + Above + Below);
}

AppWindow::~AppWindow() {
    // The form, a child, goes after this window's own parts (the recording, the report, the
    // strip): its exchange in flight ends now, while they are here to hear of it, and nothing
    // of this window hears of the form or its exchange after.
    Exchange()->Release();
    QObject::disconnect(Exchange(), nullptr, nullptr, nullptr);
    QObject::disconnect(FormWidget, nullptr, nullptr, nullptr);
    Strip->SetStateSource({});
}

exchange::Poller* AppWindow::Exchange() const {
    return FormWidget->Exchange();
}

void AppWindow::CreateMenus() {
    QMenu* File = menuBar()->addMenu(tr("&File"));
    SavedLog->AddToFileMenu(File);
    File->addSeparator();
    Recording->AddToFileMenu(File);
    Chart->AddToFileMenu(File);
    Report->AddToFileMenu(File);
    File->addSeparator();
    TrafficItems->AddToFileMenu(File);
    KeepPolling = File->addAction(tr("&Keep polling when the port is lost"));
    KeepPolling->setCheckable(true);
    KeepPolling->setToolTip(
        tr("For a run left alone: a pulled adapter shows no box and stops "
           "nothing; every tick tries the port again by its name."));
    connect(KeepPolling, &QAction::toggled, FormWidget, &MainWindow::SetKeepPollingWhenLost);
    connect(KeepPolling, &QAction::toggled, Strip, &RunStrip::Refresh);
    File->addSeparator();
    QAction* QuitAction = File->addAction(tr("&Quit"));
    QuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QuitAction->setMenuRole(QAction::QuitRole);
    connect(QuitAction, &QAction::triggered, FormWidget, &MainWindow::Quit);

    QMenu* View = menuBar()->addMenu(tr("&View"));
    Chart->AddToViewMenu(View);
    TrafficItems->AddToViewMenu(View);
    View->addAction(tr("Reset statistics"), Exchange(), &exchange::Poller::ResetStatistics);
    menuBar()->addMenu(PortChoice->Menu());
    QMenu* Tools = menuBar()->addMenu(tr("&Tools"));
    Tools->addAction(tr("&Find device…"), this, &AppWindow::FindDevice);
    auto* Identify = new DeviceIdentify(FormWidget, Messages, this);
    Tools->addAction(tr("&Identify device…"), Identify, &DeviceIdentify::Start);
    Tools->addAction(tr("Identify &gateway…"), this, [this] {
        auto* Dialog = new GatewayProbeDialog(FormWidget, PortChoice, this);
        Dialog->setAttribute(Qt::WA_DeleteOnClose);
        Dialog->open();
    });
    About = menuBar()->addMenu(tr("&Help"))->addAction(tr("&About Ardelvane"));
    About->setMenuRole(QAction::AboutRole);
    connect(About, &QAction::triggered, this, &AppWindow::ShowAbout);
    // What Com1 and Com2 are, in the room the menus leave.
    PortChoice->SetMappingWidth(FormWidget->width() - menuBar()->sizeHint().width());
    menuBar()->setCornerWidget(PortChoice->MappingLabel(), Qt::TopRightCorner);
}

void AppWindow::ShowAbout() {
    Messages->Show(tr("About Ardelvane"),
                   tr("Ardelvane %1\n\nPolls one Modbus RTU device on a serial line for its status "
                      "and four readings.\n\nBuilt with Qt %2, running on Qt %3.\nLicence: "
                      "GPL-3.0-or-later.")
                       .arg(QStringLiteral(ARDELVANE_VERSION), QStringLiteral(QT_VERSION_STR),
                            QString::fromLatin1(qVersion())));
}

void AppWindow::SetPathChooser(const PathChooser& Chooser) {
    Recording->SetPathChooser(Chooser);
    Chart->SetPathChooser(Chooser);
    SavedLog->SetPathChooser(Chooser);
    Report->SetPathChooser(Chooser);
}

ScanDialog* AppWindow::FindDevice() {
    auto* Dialog = new ScanDialog(FormWidget, this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(Dialog, &QDialog::finished, Report, [this, Dialog] {
        if (Dialog->Scanning() != nullptr) {
            const int Port = Dialog->PortNumber();
            Report->NoteScan(
                QStringLiteral("Com%1 (%2)").arg(Port).arg(FormWidget->Ports().Device(Port)),
                Dialog->Findings());
        }
    });
    Dialog->open();
    return Dialog;
}

void AppWindow::Quit() {
    QuitConfirmed = true;
    FormWidget->Quit();
}

bool AppWindow::ConfirmQuit() {
    if (QuitConfirmed || !Recording->IsRecording()) {
        return true;
    }
    // The form holds its ticks while this is asked.
    QuitConfirmed = Ask(this, windowTitle(),
                        tr("A recording is on: %1.\n\nQuit, and end the recording?")
                            .arg(Recording->RecordingFile()));
    return QuitConfirmed;
}

void AppWindow::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    Strip->Refresh();  // a recording or a capture the command line started
    if (Event->spontaneous()) {
        return;  // a restore from the task bar: the window stays where the operator left it
    }
    // Sent before the window is mapped: placed now, it opens where it stays. Its frame is known
    // once it is first exposed, and it is placed again then if the frame is not the estimate.
    if (QWindow* Handle = windowHandle()) {
        Handle->removeEventFilter(this);
        Handle->installEventFilter(this);
    }
    // The bars' heights were the style's hints before it polished them, and a style may draw
    // them taller (Windows' status bar): the window takes what its form's room lacks, so that
    // the form scrolls only where the screen is too small for it.
    if (QLayout* Layout = layout()) {
        Layout->activate();
    }
    if (const auto* Scroller = findChild<QScrollArea*>(QStringLiteral("FormScroller"))) {
        const QSize Lacking =
            (FormWidget->size() - Scroller->maximumViewportSize()).expandedTo(QSize(0, 0));
        if (!Lacking.isNull()) {
            resize(size() + Lacking);
        }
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
    return screen::FrameMargins(*this);
}

void AppWindow::KeepOnScreen(const QRect& Client) {
    PlacedWithFrame = FrameMargins();
    QRect Outer = Client.marginsAdded(PlacedWithFrame);
    QScreen* Screen = QGuiApplication::screenAt(Outer.center());
    if (Screen == nullptr) {
        Screen = screen();
    }
    const QRect Available = Screen->availableGeometry();
    // A form that scrolls one way takes the other's room for its scroll bar: the window grows
    // by it where the area allows, so that the form need not scroll both ways.
    const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (Outer.height() > Available.height()) {
        Outer.setWidth(Outer.width() + Bar);
    }
    if (Outer.width() > Available.width() && Outer.height() + Bar <= Available.height()) {
        Outer.setHeight(Outer.height() + Bar);
    }
    const QRect Fitted = screen::FitShrinking(Outer, Available);
    const QRect Placed = Fitted.marginsRemoved(PlacedWithFrame);
    if (Placed != geometry()) {
        setGeometry(Placed);
    }
}

void AppWindow::closeEvent(QCloseEvent* Event) {
    if (!ConfirmQuit()) {
        Event->ignore();
        return;
    }
    FormWidget->close();
    Event->accept();
}

}  // namespace ui
