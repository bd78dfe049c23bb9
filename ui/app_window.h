#pragma once

// The top-level window: the operator's form as it was drawn, with a menu bar above it and a
// status bar below it. Everything the form does stays in MainWindow; what grows around it lives
// here, so that the form keeps its size and every control its place.

#include <QMainWindow>
#include <QMargins>

#include "ui/file_dialogs.h"
#include "ui/port_menu.h"

class QAction;

namespace exchange {
class Poller;
}
namespace traffic {
class TrafficActions;
class TrafficLog;
}

namespace ui {

class LinkStatus;
class MainWindow;
class MessageDoor;
class ChartKeeper;
class LogSaver;
class PortMenu;
class RecordingControl;
class RunStrip;
class ReportKeeper;
class ScanDialog;

class AppWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppWindow(QWidget* Parent = nullptr);
    ~AppWindow() override;

    MainWindow* Form() const { return FormWidget; }
    exchange::Poller* Exchange() const;
    // The program's one door for messages, handed to the form and to what grows around it.
    MessageDoor* Door() const { return Messages; }
    LinkStatus* Status() const { return StatusLine; }
    // What the program keeps of a run, each job apart: the recording, the trend chart and its
    // image, the saved log.
    RecordingControl* Recorder() const { return Recording; }
    ChartKeeper* Charts() const { return Chart; }
    LogSaver* LogSaving() const { return SavedLog; }
    // File > Service report…: the figures of the run and the PDF of them.
    ReportKeeper* Reports() const { return Report; }
    // Help > About Ardelvane.
    QAction* AboutAction() const { return About; }
    // Tests replace the file dialog of every job that asks for a path.
    void SetPathChooser(const PathChooser& Chooser);

    // The orderly end: the port released, then the program ends as the exit button ends it.
    // Asked from outside (a termination signal): nobody is asked.
    void Quit();
    // File > Quit, the window's close and the exit button: while a recording is on, the operator
    // is asked once whether to end it.
    bool ConfirmQuit();
    void SetQuestionPresenter(QuestionPresenter Presenter) { Ask = std::move(Presenter); }
    // The strip under the form with the run's state.
    RunStrip* Run() const { return Strip; }

    // Every byte each way on the line, for View > Traffic, Save traffic… and a capture.
    traffic::TrafficLog* Traffic() const { return LineTraffic; }
    traffic::TrafficActions* TrafficMenu() const { return TrafficItems; }

    // File > Keep polling when the port is lost (checkable).
    QAction* KeepPollingAction() const { return KeepPolling; }

    // The Port menu, what Com1 and Com2 are, and why a port was refused.
    PortMenu* Ports() const { return PortChoice; }
    // Tools > Find device…: the dialog, opened.
    ScanDialog* FindDevice();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateMenus();
    void ShowAbout();
    // Moves the window, frame and all, into the available area of its screen when it is not
    // wholly inside it, and makes it smaller, the form scrolling, where it is larger than the
    // area (screen/screen_fit.h).
    void KeepOnScreen(const QRect& Client);
    QMargins FrameMargins() const;

    MessageDoor* Messages;
    MainWindow* FormWidget;
    RunStrip* Strip;
    LinkStatus* StatusLine;
    RecordingControl* Recording;
    ChartKeeper* Chart;
    LogSaver* SavedLog;
    ReportKeeper* Report = nullptr;
    QAction* About = nullptr;
    QAction* KeepPolling = nullptr;
    traffic::TrafficLog* LineTraffic;
    traffic::TrafficActions* TrafficItems;
    PortMenu* PortChoice;
    QString PendingRefusal;  // the reason of the last failed opening, for the box that follows
    // The frame the last placement reckoned with: an estimate until the window manager has
    // framed the window, then the frame it drew.
    QMargins PlacedWithFrame;
    QRect ShownAt;  // the client area as it was to open
    bool AwaitingFrame = false;
    QuestionPresenter Ask = AskInMessageBox;
    bool QuitConfirmed = false;
};

}  // namespace ui
