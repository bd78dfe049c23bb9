/*
 * Takes in finished exchanges and turns them into samples for the trend chart and, while a
 * recording is open, into rows of its file. ExchangeFinished and Keep are the two ways in; both go
 * through AddSample and then Write. The actions built in the constructor start and stop the
 * recording, save the log, export the chart and show the about box, and the window hangs them in
 * its menus. Whether File is open decides both if rows are written and which recording action is
 * visible, so RecordingChanged has to follow whatever opens or closes it.
 */
#include "ui/record_keeper.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMenu>
#include <QSaveFile>

#include "chart/trend_chart.h"
#include "link/exchange_outcome.h"
#include "logview/log_view.h"
#include "recorder/file_access.h"
#include "recorder/outcome_row.h"
#include "recorder/recording_texts.h"

Q_LOGGING_CATEGORY(KeeperLog, "ardelvane.keeper")

namespace ui {
namespace {

const QString MessageCaption = QStringLiteral("Ardelvane");

// The values stand in the order phase A, phase B, phase C, maximum, which whatever reads the
// samples has to share. The time is in milliseconds since the epoch.
chart::Sample SampleOf(const QDateTime& At, const modbus::StatusReply& Reply) {
    return chart::Sample{At.toMSecsSinceEpoch(),
                         {Reply.PhaseA, Reply.PhaseB, Reply.PhaseC, Reply.MaxReading},
                         modbus::PackFlags(Reply)};
}

// A disk that fills takes part of a write without a word; the next write says why. Unbuffered,
// so that the reason is the system's and not Qt's "Unknown error" from a late flush.

}  // namespace

// The actions belong to this object and this object to the window, so Qt deletes them together.
// The handlers write this->Window because plain Window would name the constructor's parameter,
// which is gone when they run.
RecordKeeper::RecordKeeper(QWidget* Window, MainWindow* Form)
    : QObject(Window), Window(Window), Form(Form) {
    SaveLogAction = new QAction(tr("&Save log…"), this);
    SaveLogAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveLogAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(this->Window, PathPurpose::SaveLog);
        // An empty path means the choice was cancelled; nothing is saved and nothing said.
        if (!Path.isEmpty()) {
            SaveLog(Path);
        }
    });

    RecordAction = new QAction(tr("&Record readings…"), this);
    connect(RecordAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(this->Window, PathPurpose::Record);
        if (Path.isEmpty()) {
            return;
        }
        // Asked once the path is known and before anything is opened, so cancelling here leaves no
        // file touched.
        const std::optional<recorder::Rotation> Rotate = ChooseRotation(this->Window, Path);
        if (!Rotate) {
            return;
        }
        // StartRecording shows nothing itself but hands back the refusal, and the box is opened
        // here.
        const QString Refused = StartRecording(Path, *Rotate);
        if (!Refused.isEmpty()) {
            qCWarning(KeeperLog, "%s", qUtf8Printable(Refused));
            ShowMessage(Refused);
        }
    });
    StopRecordingAction = new QAction(tr("S&top recording"), this);
    connect(StopRecordingAction, &QAction::triggered, this, &RecordKeeper::StopRecording);

    ExportChartAction = new QAction(tr("&Export chart image…"), this);
    connect(ExportChartAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(this->Window, PathPurpose::ExportImage);
        if (!Path.isEmpty()) {
            ExportChartImage(Path);
        }
    });

    TrendChartAction = new QAction(tr("&Trend chart"), this);
    TrendChartAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(TrendChartAction, &QAction::triggered, this, &RecordKeeper::ShowTrendChart);

    AboutAction = new QAction(tr("&About Ardelvane"), this);
    // On macOS this role moves the entry to the application's own menu.
    AboutAction->setMenuRole(QAction::AboutRole);
    connect(AboutAction, &QAction::triggered, this, &RecordKeeper::ShowAbout);
    // Sets the first state: nothing is open yet, so Record is visible and Stop is hidden.
    RecordingChanged();
}

// Defined here, where chart::TrendChart is a complete type, as deleting the chart window requires.
RecordKeeper::~RecordKeeper() = default;

void RecordKeeper::AddToFileMenu(QMenu* Menu) {
    Menu->addAction(SaveLogAction);
    Menu->addSeparator();
    Menu->addAction(RecordAction);
    Menu->addAction(StopRecordingAction);
    Menu->addAction(ExportChartAction);
    Menu->addSeparator();
}

void RecordKeeper::AddToViewMenu(QMenu* Menu) {
    Menu->addAction(TrendChartAction);
}

void RecordKeeper::AddToHelpMenu(QMenu* Menu) {
    Menu->addAction(AboutAction);
}

// Shows one of the two actions at a time, after the state of File.
void RecordKeeper::RecordingChanged() {
    RecordAction->setVisible(!File.IsOpen());
    StopRecordingAction->setVisible(File.IsOpen());
}

// Gives back an empty string when the recording has begun, otherwise the sentence to show the
// user.
QString RecordKeeper::StartRecording(const QString& Path, recorder::Rotation Rotate) {
    const std::optional<recorder::Failure> Failed = File.Open(Path, Rotate);
    // Called before the result is looked at, so that the menu agrees with File whether the opening
    // worked or not.
    RecordingChanged();
    if (!Failed) {
        qCInfo(KeeperLog, "recording to %s", qUtf8Printable(File.CurrentPath()));
        return {};
    }
    if (Failed->What == recorder::Failure::Kind::NotARecording) {
        return tr("%1 is not a recording of this tool: its first line is not the header this "
                  "tool writes. Nothing was written to it; choose another file.")
            .arg(Failed->File);
    }
    // These kinds are put into words by the recorder; the kinds that remain are told below with
    // the file and the reason.
    if (Failed->What == recorder::Failure::Kind::NotARegularFile ||
        Failed->What == recorder::Failure::Kind::HeldByAnother) {
        return recorder::DescribeRefusal(*Failed);
    }
    return tr("Recording cannot start: %1 cannot be written (%2).")
        .arg(Failed->File, Failed->Reason);
}

void RecordKeeper::StopRecording() {
    File.Close();
    RecordingChanged();
}

// A row is written out only while recording: the rest of the time the exchange is only a
// sample, and its verdict need not be put into words twice a second.
void RecordKeeper::ExchangeFinished(const exchange::ExchangeOutcome& Outcome) {
    AddSample(Outcome.FinishedAt, Outcome.Reply);
    if (File.IsOpen()) {
        Write(recorder::RowOf(Outcome));
    }
}

// For an exchange that is already a row. It goes the same way as in ExchangeFinished, without the
// step that makes a row of an outcome.
void RecordKeeper::Keep(const recorder::Row& Exchange) {
    AddSample(Exchange.FinishedAt, Exchange.Reply);
    if (File.IsOpen()) {
        Write(Exchange);
    }
}

void RecordKeeper::AddSample(const QDateTime& At, const std::optional<modbus::StatusReply>& Reply) {
    // An exchange without a reply has no readings and leaves no sample, but its row is still
    // written by the caller.
    if (!Reply) {
        return;
    }
    // Stored whether or not a chart exists, so one opened later can show what came before.
    // Redrawing is left out while nobody can see the window; TrendWindow is null until the chart
    // is first asked for.
    Store.Append(SampleOf(At, *Reply));
    if (TrendWindow && TrendWindow->isVisible() && !TrendWindow->isMinimized()) {
        TrendWindow->Refresh();
    }
}

void RecordKeeper::Write(const recorder::Row& Exchange) {
    const std::optional<recorder::Failure> Failed = File.Append(Exchange);
    // The notices are taken whatever Append returned, so what happened to the file before a
    // failure is still told. All go to the log; just a file found cut short is worth a box as
    // well.
    for (const recorder::Notice& Told : File.TakeNotices()) {
        qCInfo(KeeperLog, "%s", qUtf8Printable(recorder::DescribeNotice(Told)));
        if (Told.What == recorder::Notice::Kind::CutShort) {
            Form->Door()->Post(MessageCaption, recorder::DescribeNotice(Told),
                               QStringLiteral("recording mended"));
        }
    }
    if (!Failed) {
        return;
    }
    const QString Path = Failed->File;
    // The recording is closed before the box opens: exchanges that finish while it is open
    // find nothing to write to and bring no second box.
    RecordingChanged();
    qCWarning(KeeperLog, "recording to %s stopped: %s", qUtf8Printable(Path),
              qUtf8Printable(Failed->Reason));
    // A deleted file gets words of its own, because the other message promises that the earlier
    // rows are in the file.
    if (Failed->What == recorder::Failure::Kind::FileGone) {
        PostMessage(tr("Recording stopped: %1 was deleted, or its folder removed. Polling goes "
                       "on; choose File > Record readings… to record again.")
                        .arg(Path));
    } else {
        PostMessage(tr("Recording stopped: %1 could not be written (%2). Every row before is in "
                       "the file; polling goes on.")
                        .arg(Path, Failed->Reason));
    }
}

// True once the new file is in place; each failure is told to the user here and gives false.
bool RecordKeeper::SaveLog(const QString& Path) {
    // The new file takes the old one's place only once it is whole: a failure leaves the old
    // file as it was.
    QSaveFile Saved(Path);
    const QByteArray Text = Form->Text1->toPlainText().toUtf8();
    // Asked before the file is opened, so a refused path gets no temporary file beside it.
    if (const std::optional<QString> Refused = recorder::RefusalToWrite(Path)) {
        ShowMessage(tr("The log could not be saved to %1 (%2).").arg(Path, *Refused));
        return false;
    }
    // The three steps run in this order and stop at the first that fails. The old file is replaced
    // in commit(), after all the text has been written.
    if (Saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && recorder::WriteAll(Saved, Text) &&
        Saved.commit()) {
        return true;
    }
    // The reason is read before the writing is cancelled, so that it is still that of the step
    // that failed.
    const QString Reason = Saved.errorString();
    Saved.cancelWriting();
    qCWarning(KeeperLog, "the log could not be saved to %s: %s", qUtf8Printable(Path),
              qUtf8Printable(Reason));
    ShowMessage(tr("The log could not be saved to %1 (%2).").arg(Path, Reason));
    return false;
}

// Builds the chart window at the first call but does not show it, so that an image can be exported
// without the chart ever having been opened. The window stays owned here; callers must not delete
// it.
chart::TrendChart* RecordKeeper::TrendChart() {
    if (!TrendWindow) {
        TrendWindow = std::make_unique<chart::TrendChart>(Store);
        TrendWindow->setWindowIcon(Window->windowIcon());
        // Closing the form's window ends the program, whether the chart is open or not.
        TrendWindow->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return TrendWindow.get();
}

chart::TrendChart* RecordKeeper::ShowTrendChart() {
    chart::TrendChart* Shown = TrendChart();
    // All three calls are needed for a chart that is already open behind other windows: it is
    // brought to the front and given the keyboard.
    Shown->show();
    Shown->raise();
    Shown->activateWindow();
    return Shown;
}

// The image is encoded in memory before the file is opened, so an encoding failure leaves the disk
// alone. Each branch runs after the one above it has passed, and Reason holds what the first
// failing step said.
bool RecordKeeper::ExportChartImage(const QString& Path) {
    QByteArray Png;
    QBuffer Encoded(&Png);
    Encoded.open(QIODevice::WriteOnly);
    QSaveFile Saved(Path);
    QString Reason;
    if (const std::optional<QString> Refused = recorder::RefusalToWrite(Path)) {
        Reason = *Refused;
    } else if (!TrendChart()->Image().save(&Encoded, "PNG")) {
        Reason = tr("the image could not be encoded");
    } else if (Saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && recorder::WriteAll(Saved, Png) &&
               Saved.commit()) {
        return true;
    } else {
        Reason = Saved.errorString();
        Saved.cancelWriting();
    }
    qCWarning(KeeperLog, "the chart image could not be saved to %s: %s", qUtf8Printable(Path),
              qUtf8Printable(Reason));
    ShowMessage(tr("The chart image could not be saved to %1 (%2).").arg(Path, Reason));
    return false;
}

// Names two Qt versions because they can differ: the one this was compiled with and the one loaded
// at run time.
void RecordKeeper::ShowAbout() {
    Form->Door()->Show(tr("About Ardelvane"),
                       tr("Ardelvane %1\n\nPolls one Modbus RTU device on a serial line for its status "
                   "and four readings.\n\nBuilt with Qt %2, running on Qt %3.\nLicence: "
                   "GPL-3.0-or-later.")
                    .arg(QStringLiteral(ARDELVANE_VERSION), QStringLiteral(QT_VERSION_STR),
                         QString::fromLatin1(qVersion())));
}

// For answers to something the user has just asked for, such as saving or starting to record.
void RecordKeeper::ShowMessage(const QString& Text) {
    Form->Door()->Show(MessageCaption, Text);
}

// For a recording that stops by itself while exchanges go on: Write posts its message instead of
// showing it directly.
void RecordKeeper::PostMessage(const QString& Text) {
    Form->Door()->Post(MessageCaption, Text, QStringLiteral("recording"));
}

}  // namespace ui
