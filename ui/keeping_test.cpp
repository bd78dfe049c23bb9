// The menu bar's File, View and Help, on the real window with real files: the recording, the
// saved log, the trend chart and its image, the About box.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "logview/log_view.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "chart/trend_view.h"
#include "link/poller.h"
#include "recorder/csv_row.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/csv_reader.h"
#include "tests/support/form_controls.h"
#include "tests/support/modbus_slave.h"
#include "ui/app_window.h"
#include "ui/chart_keeper.h"
#include "ui/link_status.h"
#include "ui/log_saver.h"
#include "ui/main_window.h"
#include "ui/recording_control.h"

using support::Controls;
using ui::AppWindow;
using ui::PathPurpose;

namespace {

// One message the window would have shown, kept as its title and text so that tests can count
// messages and compare their exact words.
struct Message {
    QString Title;
    QString Text;
};

// A finished exchange made by hand, with no port behind it. Second counts from a minute before
// now: 0 is sixty seconds ago and 29 is thirty-one seconds ago, so values below 60 stay in the
// past. A is one raw reading in tenths, 234 for 23.4, given to all three phases and the maximum;
// without A the outcome is a silent slave and carries no reply.
exchange::ExchangeOutcome Exchange(int Second, std::optional<std::uint16_t> A) {
    exchange::ExchangeOutcome Outcome;
    Outcome.FinishedAt = QDateTime::currentDateTime().addSecs(Second - 60);
    // Taken from the same QDateTime rather than from a second look at the clock, so that the two
    // forms of the time agree to the millisecond.
    Outcome.FinishedAtMs = Outcome.FinishedAt.toMSecsSinceEpoch();
    Outcome.PortPath = QStringLiteral("/dev/ttyS0");
    Outcome.Baud = 4800;
    Outcome.Address = 1;
    Outcome.End = A ? modbus::ExchangeEnd::Judged : modbus::ExchangeEnd::NoReply;
    if (A) {
        Outcome.Check.Verdict = modbus::ReplyVerdict::Good;
        Outcome.Check.Length = modbus::StatusReplyLength;
        Outcome.ResponseMs = 21.0;
        modbus::StatusReply Reply;
        Reply.PhaseA = Reply.PhaseB = Reply.PhaseC = Reply.MaxReading = *A;
        Reply.StatusByte = 0x01;
        Reply.Trip = true;
        Outcome.Reply = Reply;
    }
    return Outcome;
}

// The whole file, or the marker "(missing)" when it cannot be opened, so that a comparison tells
// an absent file from an empty one.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

// The texts of a menu's entries in order, without separators. Visibility is not looked at, so
// "Stop recording" is in the list even while it is hidden.
QStringList ActionTexts(const QMenu* Menu) {
    QStringList Texts;
    for (const QAction* Action : Menu->actions()) {
        if (!Action->isSeparator()) {
            Texts << Action->text();
        }
    }
    return Texts;
}

}  // namespace

// Each test gets a new window from init(), with the message box, the path chooser and the rotation
// chooser replaced by lambdas that note what was asked and answer from the fields below. Qt Test
// runs all the tests on one object, so a field that init() does not set again, and the files in
// Folder, carry over from one test to the next.
class KeepingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppWindow> Window;
    std::vector<Message> Messages;
    // What the path chooser answers next. init() leaves it as it was, so a test sets it before it
    // triggers an action that asks for a path.
    QString NextPath;
    std::vector<PathPurpose> Asked;
    // What the rotation chooser answers next; nullopt stands for a cancelled dialog, which is not
    // the same as a default Rotation, recording to the one chosen file.
    std::optional<recorder::Rotation> NextRotation;
    QStringList AskedRotationFor;
    // One folder for the whole run, removed with the test object. Files outlive the test that made
    // them, which is why several tests remove their file before they start.
    QTemporaryDir Folder;

    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }

    // One finished exchange, as the poller tells the window's keepers of it.
    void Keep(const exchange::ExchangeOutcome& Outcome) {
        // Signals are public in Qt, so a test can emit one for the poller. Tests read the
        // recording and the chart's samples right after this call, without waiting for the event
        // loop; only messages found during it come later.
        emit Window->Exchange()->Finished(Outcome);
    }

private slots:
    void init() {
        // A new window starts with no recording and no samples on its chart, which the exact
        // sample counts in the tests rely on.
        Window = std::make_unique<AppWindow>();
        Messages.clear();
        Asked.clear();
        Window->Form()->SetMessagePresenter(
            [this](QWidget*, const QString& Title, const QString& Text) {
                Messages.push_back({Title, Text});
            });
        Window->SetPathChooser([this](QWidget*, PathPurpose Purpose) {
            Asked.push_back(Purpose);
            return NextPath;
        });
        // The default answer is to record without changing files, so only a test of rotation has
        // to set anything else.
        NextRotation = recorder::Rotation{};
        AskedRotationFor.clear();
        Window->Recorder()->SetRotationChooser([this](QWidget*, const QString& Path) {
            AskedRotationFor << Path;
            return NextRotation;
        });
        Window->show();
        // Mouse clicks and the sizes compared later need a window that is really on the screen.
        // When this check fails in init(), Qt Test does not run the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }
    // Runs after a failed test too, so a recording left going by an early return ends with its
    // window and does not hold its file into the next test.
    void cleanup() { Window.reset(); }

    void menusAboveAnUnchangedForm() {
        const QList<QAction*> Menus = Window->menuBar()->actions();
        QCOMPARE(Menus.size(), 5);  // the Port and Tools menus between View and Help
        QCOMPARE(Menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(ActionTexts(Menus[0]->menu()),
                 (QStringList{"&Save log…", "&Record readings…", "S&top recording",
                              "&Export chart image…", "Service &report…", "Save &traffic…",
                              "&Keep polling when the port is lost", "&Quit"}));
        QCOMPARE(Menus[1]->text(), QStringLiteral("&View"));
        QVERIFY(ActionTexts(Menus[1]->menu()).contains(QStringLiteral("&Trend chart")));
        QCOMPARE(ActionTexts(Menus[4]->menu()), QStringList{"&About Ardelvane"});
        QCOMPARE(Window->LogSaving()->SaveLogAction->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(Window->Charts()->TrendChartAction->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_T));
        QVERIFY(Window->Recorder()->RecordAction->isVisible());
        QVERIFY(!Window->Recorder()->StopRecordingAction->isVisible());

        ui::MainWindow Alone;
        // The form is measured against one standing alone without a menu bar: the bar has to add
        // its height to the window, not take it from the form. The next check places the form's
        // top edge exactly under the bar.
        QCOMPARE(Window->Form()->size(), Alone.size());
        QCOMPARE(Window->Form()->mapTo(Window.get(), QPoint()).y(), Window->menuBar()->height());
    }

    void aboutNamesVersionQtAndLicence() {
        Window->AboutAction()->trigger();
        QCOMPARE(Messages.size(), std::size_t(1));
        QCOMPARE(Messages[0].Title, QStringLiteral("About Ardelvane"));
        QVERIFY(Messages[0].Text.startsWith(QStringLiteral("Ardelvane 0.1.0\n")));
        // qVersion() is the version of the Qt library running now, which can differ from the one
        // the program was compiled with.
        QVERIFY(Messages[0].Text.contains(QString::fromLatin1(qVersion())));
        QVERIFY(Messages[0].Text.contains(QStringLiteral("GPL-3.0-or-later")));
    }

    // The log filled as the form fills it: a line started by each send step, the bytes of each
    // read appended.
    QString FillLog(const std::vector<QByteArray>& Reads) {
        // Port 1 leads to a path that does not exist, so a click on the send button starts a log
        // line but brings no bytes of its own; the log holds only what is passed in here.
        Window->Form()->Ports().Map(1, PathOf(QStringLiteral("no-such-port")));
        QString Expected;
        for (const QByteArray& Read : Reads) {
            // The click comes before the bytes, so each read begins with a line break and the
            // log's first line is empty. An empty read leaves just its line break.
            QTest::mouseClick(Controls(Window->Form()).Command3, Qt::LeftButton);
            Window->Form()->ShowReceivedBytes(Read);
            Expected += u'\n';
            for (char Byte : Read) {
                // Without the cast a byte above 127 would come out negative where char is signed:
                // 0xff has to read 255, not -1.
                Expected += QString::number(std::uint8_t(Byte)) + u' ';
            }
        }
        // The form's own boxes (no such port) came through the same door; they are not the
        // keeper's messages.
        Messages.clear();
        // Only the lines added by this call. A second call adds to the same log, whose full text
        // is then both results joined. Messages gathered before the call are gone after it.
        return Expected;
    }

    void saveLogWritesTheLogsTextExactly() {
        // The lengths are given because the data holds zero bytes, at which a plain C string would
        // end. The three reads give "1 3 10 0 85 ", an empty line and "255 0 16 ", each after its
        // line break.
        const QString Text = FillLog(
            {QByteArray("\x01\x03\x0a\x00\x55", 5), QByteArray(), QByteArray("\xff\x00\x10", 3)});
        QCOMPARE(Controls(Window->Form()).Text1->toPlainText(), Text);
        NextPath = PathOf(QStringLiteral("log.txt"));
        Window->LogSaving()->SaveLogAction->trigger();
        QCOMPARE(Asked, std::vector<PathPurpose>{PathPurpose::SaveLog});
        QCOMPARE(ReadAll(NextPath), QByteArray("\n1 3 10 0 85 \n\n255 0 16 "));
        QVERIFY(Messages.empty());
        // Saved again over the old file, it is replaced whole.
        FillLog({QByteArray("\x07", 1)});
        QVERIFY(Window->LogSaving()->SaveLog(NextPath));
        QCOMPARE(ReadAll(NextPath), QByteArray("\n1 3 10 0 85 \n\n255 0 16 \n7 "));
    }

    void saveLogFailureSaysWhyAndLeavesTheOldFile() {
        FillLog({QByteArray("\x01\x02\x03", 3)});
        // The folder "missing" is not created anywhere, so the save fails before there is a file
        // to write, and the message has to carry both the path and the system's reason.
        QVERIFY(!Window->LogSaving()->SaveLog(PathOf(QStringLiteral("missing/log.txt"))));
        QCOMPARE(Messages.size(), std::size_t(1));
        QVERIFY2(Messages[0].Text.contains(QStringLiteral("missing/log.txt")) &&
                     Messages[0].Text.contains(QStringLiteral("No such file or directory")),
                 qPrintable(Messages[0].Text));

        // A disk too full for the new log: the old one stays as it was.
        const QString Mount = PathOf(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(Mount));
        // Mounting needs rights that an ordinary user lacks. A refusal, or no mount program at
        // all, gives a result other than 0 and skips the rest; the checks above have been made by
        // then.
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=64k", "tmpfs", Mount}) != 0) {
            QSKIP("no tmpfs can be mounted here");
        }
        const QString Old = Mount + QStringLiteral("/log.txt");
        {
            QFile File(Old);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("the old log\n");
        }
        FillLog({QByteArray(100'000, '\x07')});  // 200,000 characters of "7 "
        const bool Saved = Window->LogSaving()->SaveLog(Old);
        // Everything wanted from the small disk is read before it is unmounted, and nothing is
        // checked until after that: a failed QVERIFY returns at once and would leave the mount
        // behind in the temporary folder.
        const QByteArray After = ReadAll(Old);
        const QStringList Left = QDir(Mount).entryList(QDir::Files);
        QProcess::execute(QStringLiteral("umount"), {Mount});
        QVERIFY(!Saved);
        QCOMPARE(After, QByteArray("the old log\n"));
        QCOMPARE(Left, QStringList{"log.txt"});     // no temporary file left behind
        QCOMPARE(Messages.size(), std::size_t(1));  // the first was taken before FillLog
        QVERIFY2(Messages[0].Text.contains(QStringLiteral("No space left on device")),
                 qPrintable(Messages[0].Text));
    }

    void recordsFromTheMenuUntilStopped() {
        NextPath = PathOf(QStringLiteral("run.csv"));
        QFile::remove(NextPath);
        Window->Recorder()->RecordAction->trigger();
        QCOMPARE(Asked, std::vector<PathPurpose>{PathPurpose::Record});
        QVERIFY(Window->Recorder()->IsRecording());
        QVERIFY(!Window->Recorder()->RecordAction->isVisible());
        QVERIFY(Window->Recorder()->StopRecordingAction->isVisible());
        // One good exchange and one without a reply, then a third after the stop. The file gets
        // the first two; the chart gets the first and the third, since an exchange without a reply
        // has no reading to plot.
        Keep(Exchange(0, 234));
        Keep(Exchange(1, std::nullopt));
        Window->Recorder()->StopRecordingAction->trigger();
        QVERIFY(!Window->Recorder()->IsRecording());
        QVERIFY(Window->Recorder()->RecordAction->isVisible());
        Keep(Exchange(2, 235));
        const QList<QByteArray> Lines = ReadAll(NextPath).split('\n');
        QCOMPARE(Lines.size(), 4);  // header, two rows, nothing after the last line end
        // split() took the line feed away, so it is put back for the comparison; the carriage
        // return is still at the end of each line.
        QCOMPARE(Lines[0] + '\n', recorder::HeaderLine());
        // Response time, status byte, four readings and four flags. The raw 234 is written as
        // 23.4, and of the flags only the trip is set.
        QVERIFY(Lines[1].contains(",OK,21.0,1,23.4,23.4,23.4,23.4,1,0,0,0\r"));
        // A row without a reply keeps all its 15 columns: the ten after the outcome are empty, so
        // a reader still finds every column in its place.
        QVERIFY(Lines[2].endsWith(",No reply,,,,,,,,,,\r"));
        QVERIFY(Messages.empty());
        // Every good reading is on the chart, recorded or not.
        QCOMPARE(Window->Charts()->Samples().Size(), std::size_t(2));
    }

    void refusesAFileThatIsNotARecording() {
        NextPath = PathOf(QStringLiteral("notes.csv"));
        {
            QFile File(NextPath);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("name,phone\r\nA,1\r\n");
        }
        Window->Recorder()->RecordAction->trigger();
        QVERIFY(!Window->Recorder()->IsRecording());
        QCOMPARE(Messages.size(), std::size_t(1));
        QVERIFY(Messages[0].Text.contains(QStringLiteral("is not a recording")));
        QCOMPARE(ReadAll(NextPath), QByteArray("name,phone\r\nA,1\r\n"));

        // Called directly, StartRecording returns its reason and shows nothing; an empty string
        // means that it started. The count of messages therefore stays at the one from the menu.
        QCOMPARE(Window->Recorder()->StartRecording(PathOf(QStringLiteral("no/such/folder.csv"))),
                 QStringLiteral("Recording cannot start: %1 cannot be written (No such file or "
                                "directory).")
                     .arg(PathOf(QStringLiteral("no/such/folder.csv"))));
        QCOMPARE(Messages.size(), std::size_t(1));
    }

    // The file deleted while recording: one message, the recording stops, the rest goes on.
    void aFileGoneStopsTheRecordingWithOneMessage() {
        const QString Path = PathOf(QStringLiteral("gone.csv"));
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        Keep(Exchange(0, 100));
        // On Linux a write to a file removed while open gives no error, so success in writing does
        // not show that the recording still exists under its name.
        QVERIFY(QFile::remove(Path));
        for (int Second = 1; Second < 5; ++Second) {
            Keep(Exchange(Second, 100 + Second));
        }
        // Found while an exchange ends, the message is posted, not shown inside it.
        QVERIFY(Messages.empty());
        QTRY_COMPARE(Messages.size(), std::size_t(1));
        // Time for a second message to arrive if one was posted: four exchanges follow the removal
        // and only one message may come of them.
        QTest::qWait(50);
        QCOMPARE(Messages.size(), std::size_t(1));
        QVERIFY2(Messages[0].Text.startsWith(QStringLiteral("Recording stopped: ")) &&
                     Messages[0].Text.contains(QStringLiteral("deleted")),
                 qPrintable(Messages[0].Text));
        QVERIFY(!Window->Recorder()->IsRecording());
        QVERIFY(Window->Recorder()->RecordAction->isVisible());
        QVERIFY(!QFile::exists(Path));
        // One exchange before the removal and four after it: the chart goes on taking readings
        // when the recording has stopped.
        QCOMPARE(Window->Charts()->Samples().Size(), std::size_t(5));
    }

    void trendChartIsLiveAndNotModal() {
        Window->Charts()->TrendChartAction->trigger();
        chart::TrendView* Chart = Window->Charts()->Chart();
        QVERIFY(Chart);
        QVERIFY(QTest::qWaitForWindowExposed(Chart->Window()));
        QVERIFY(Chart->Window()->isWindow());
        QVERIFY(!Chart->Window()->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        Keep(Exchange(0, 500));
        Keep(Exchange(1, 510));
        // The counts of all columns are added up because two readings a second apart may fall into
        // one column.
        std::uint32_t Shown = 0;
        for (const chart::Column& Each : Chart->Columns()) {
            Shown += Each.Count;
        }
        QCOMPARE(Shown, 2u);
        // The form still takes clicks while the chart is open.
        QVERIFY(Controls(Window->Form()).Command2->isEnabled());
        QTest::mouseClick(Controls(Window->Form()).Check1, Qt::LeftButton);
        QVERIFY(Controls(Window->Form()).Check1->isChecked());
    }

    // The observer's outcomes, from a real slave on a real pseudo-terminal, as rows a CSV reader
    // gets back: good replies at two speeds, another address that nobody answers, an exception.
    void recordsEveryExchangeWithARealSlave() {
        serial::PseudoTerminal Cable;
        Window->Form()->Ports().Map(1, Cable.DevicePath());
        Window->Form()->SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
        const QString Path = PathOf(QStringLiteral("slave.csv"));
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        std::size_t Finished = 0;
        connect(Window->Exchange(), &exchange::Poller::Finished, this, [&Finished] { ++Finished; });
        const auto Send = [&] {
            // The count is taken before the click, so an exchange that finishes quickly is not
            // missed. The wait runs the event loop for up to five seconds, in which the slave's
            // reply or the timeout can come.
            const std::size_t Before = Finished;
            QTest::mouseClick(Controls(Window->Form()).Command3, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Finished, Before + 1, 5000);
        };
        {
            // The registers are the status byte, phases A, B and C and the maximum. The braces end
            // this slave before the next one starts, as two on the same master end would take each
            // other's requests.
            support::ModbusSlave Slave(Cable.MasterFd(), 1, {0x55, 234, 235, 236, 236});
            Send();
            // The ends of the range: 65535 has to come out as 6553.5 and not as a negative number,
            // 0 as 0.0 and 5 as 0.5. A status of 0 clears all four flags.
            Slave.SetRegisters({0x00, 1000, 0, 65535, 5});
            QTest::mouseClick(Controls(Window->Form()).Option4, Qt::LeftButton);
            Send();
            // Only the address asked for changes. The slave still answers to 1, so this request
            // gets no reply.
            Controls(Window->Form()).Text2->setText(QStringLiteral("7"));
            Send();
        }
        {
            support::ModbusSlave Refusing(Cable.MasterFd(), 7, {0, 0, 0, 0, 0}, 3);
            Send();
        }
        Window->Recorder()->StopRecording();
        QVERIFY(Messages.empty());

        QString Error;
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Path, &Error);
        QVERIFY2(Rows, qPrintable(Error));
        QCOMPARE(Rows->size(), 5);
        QCOMPARE(Rows->at(0), recorder::ColumnNames());
        const QRegularExpression LocalTime(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
        const QRegularExpression Milliseconds(QStringLiteral("^\\d+\\.\\d$"));
        for (qsizetype Index = 1; Index < Rows->size(); ++Index) {
            const QStringList& Row = Rows->at(Index);
            QCOMPARE(Row.size(), 15);
            QVERIFY2(LocalTime.match(Row[0]).hasMatch(), qPrintable(Row[0]));
            QCOMPARE(Row[1], Cable.DevicePath());
        }
        // The part of a row that is the same on every run: columns 2 to 4 and 6 to 14, twelve in
        // all. Time and port are checked above, and the response time in column 5 varies, so it is
        // checked by its form below.
        const auto Tail = [&](int Index) {
            return Rows->at(Index).mid(2, 3) + Rows->at(Index).mid(6);
        };
        QCOMPARE(Tail(1), (QStringList{"4800", "1", "OK", "85", "23.4", "23.5", "23.6", "23.6", "1",
                                       "1", "1", "1"}));
        QCOMPARE(Tail(2), (QStringList{"9600", "1", "OK", "0", "100.0", "0.0", "6553.5", "0.5", "0",
                                       "0", "0", "0"}));
        QCOMPARE(Tail(3),
                 (QStringList{"9600", "7", "No reply", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(Tail(4), (QStringList{"9600", "7", "Exception 02: illegal data address", "", "",
                                       "", "", "", "", "", "", ""}));
        // An exception is a reply too and has a response time, though no readings; only row 3,
        // which nobody answered, has that column empty.
        for (int Index : {1, 2, 4}) {
            QVERIFY2(Milliseconds.match(Rows->at(Index)[5]).hasMatch(),
                     qPrintable(Rows->at(Index)[5]));
        }
        QCOMPARE(Rows->at(3)[5], QString());
        // The chart took the two good readings.
        QCOMPARE(Window->Charts()->Samples().Size(), std::size_t(2));
        QCOMPARE(Window->Charts()->Samples().Back().Raw[2], std::uint16_t(65535));
    }

    // The status line's tooltip names the file a rotating recording writes to now.
    void theTooltipNamesTheFileRecordedTo() {
        QVERIFY(!Window->Status()->CountsByKind().contains("Recording to"));
        const QString Path = PathOf(QStringLiteral("hours.csv"));
        // With hourly files the chosen name is only the stem: hours.csv becomes hours-, the date,
        // T and the hour. The current name is asked of the recorder, not worked out here.
        QVERIFY(Window->Recorder()
                    ->StartRecording(Path, recorder::Rotation{recorder::Rotation::Every::Hour})
                    .isEmpty());
        const QString Current = Window->Recorder()->RecordingFile();
        QVERIFY2(
            QRegularExpression(R"(/hours-\d{4}-\d\d-\d\dT\d\d\.csv$)").match(Current).hasMatch(),
            qPrintable(Current));
        QVERIFY2(Window->Status()->CountsByKind().contains("Recording to " + Current),
                 qPrintable(Window->Status()->CountsByKind()));
        Window->Recorder()->StopRecording();
        QVERIFY(!Window->Status()->CountsByKind().contains("Recording to"));
    }

    void exportsTheChartAsPng() {
        // Thirty readings a second apart, rising from 40.0 to 42.9, so that the image has a curve
        // and a span of time to name.
        for (int Second = 0; Second < 30; ++Second) {
            Keep(Exchange(Second, std::uint16_t(400 + Second)));
        }
        NextPath = PathOf(QStringLiteral("chart.png"));
        Window->Charts()->ExportChartAction->trigger();  // the chart was never opened
        QCOMPARE(Asked, std::vector<PathPurpose>{PathPurpose::ExportImage});
        QVERIFY(Messages.empty());
        QImage Saved;
        QVERIFY(Saved.load(NextPath, "PNG"));
        QVERIFY(Saved.width() > 400 && Saved.height() > 200);
        QVERIFY(ReadAll(NextPath).startsWith("\x89PNG"));
        // The image tells where and when its readings were taken, above the chart and in the
        // file's own Title.
        const QString Title = Saved.text(QStringLiteral("Title"));
        // The second date is optional in the pattern, so a title that gives the day once and one
        // that gives it at both ends are both accepted.
        QVERIFY2(QRegularExpression(R"(^/dev/ttyS0, address 1: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d to )"
                                    R"((\d{4}-\d\d-\d\d )?\d\d:\d\d:\d\d$)")
                     .match(Title)
                     .hasMatch(),
                 qPrintable(Title));
        QCOMPARE(Title, Window->Charts()->ImageTitle());
        // The saved picture is taller than the chart's own image because the title stands in a
        // strip above it.
        QVERIFY(Saved.height() > Window->Charts()->Chart()->Image().height());

        QVERIFY(!Window->Charts()->ExportChartImage(PathOf(QStringLiteral("missing/chart.png"))));
        QCOMPARE(Messages.size(), std::size_t(1));
        QVERIFY2(Messages[0].Text.contains(QStringLiteral("No such file or directory")),
                 qPrintable(Messages[0].Text));
    }

    // Recording, the saved log and the chart image go to regular files only: a FIFO, a device or
    // a directory is refused with a message, and nothing blocks or reaches it.
    void onlyRegularFilesAreWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a FIFO") << "fifo"
                                << "a pipe (FIFO)";
        QTest::newRow("null") << "null"
                              << "a device (a terminal, a serial port or the like)";
        QTest::newRow("full") << "full"
                              << "a device (a terminal, a serial port or the like)";
        QTest::newRow("a pseudo-terminal") << "pty"
                                           << "a device (a terminal, a serial port or the like)";
        QTest::newRow("a directory") << "directory"
                                     << "a directory";
    }

    void onlyRegularFilesAreWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        // Made for every row of the table, though only one uses its path, so the check for unread
        // bytes at the end needs no special case.
        serial::PseudoTerminal Line;
        QString Path = kind;
        if (kind == "fifo") {
            Path = PathOf(QStringLiteral("fifo"));
            QFile::remove(Path);
            // Opening a FIFO to write normally blocks until someone reads from it, and nobody does
            // here, so the refusal has to come before such an open or the test would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
        } else if (kind == "null" || kind == "full") {
            // Copies of /dev/null and /dev/full, never the system's own: a save that went wrong
            // would put a regular file in their place.
            Path = PathOf(kind);
            QFile::remove(Path);
            // Making a device node needs privileges, hence the skip. On Linux device 1:3 accepts
            // and drops whatever is written, and 1:7 fails each write for lack of space, so write
            // errors alone would not give the first away.
            if (::mknod(QFile::encodeName(Path).constData(), S_IFCHR | 0666,
                        makedev(1, kind == "null" ? 3 : 7)) != 0) {
                QSKIP("no device node can be made here");
            }
        } else if (kind == "pty") {
            Path = Line.DevicePath();
        } else if (kind == "directory") {
            Path = Folder.path();
        }
        // Before the three actions, since FillLog clears Messages. The checks below take the
        // messages by position: recording, log, chart image.
        FillLog({QByteArray("\x01\x02", 2)});
        NextPath = Path;
        Window->Recorder()->RecordAction->trigger();
        QVERIFY(!Window->Recorder()->IsRecording());
        Window->LogSaving()->SaveLogAction->trigger();
        Window->Charts()->ExportChartAction->trigger();
        QCOMPARE(Messages.size(), std::size_t(3));
        QCOMPARE(Messages[0].Text, QStringLiteral("Recording cannot start: %1 is %2, not a regular "
                                                  "file. A recording is written to a regular "
                                                  "file only; choose another.")
                                       .arg(Path, words));
        QCOMPARE(Messages[1].Text,
                 QStringLiteral("The log could not be saved to %1 (it is %2, not a regular file).")
                     .arg(Path, words));
        QCOMPARE(Messages[2].Text, QStringLiteral("The chart image could not be saved to %1 (it is "
                                                  "%2, not a regular file).")
                                       .arg(Path, words));
        // The rotation question comes before the file is examined, so it is asked even for a path
        // that is then refused, and asked once: saving the log and exporting the image do not ask
        // it.
        QVERIFY(AskedRotationFor == QStringList{Path});
        QCOMPARE(Line.UnreadByProgram(), 0);
    }

    // Com1 in one window and Com2 in another, both told to record to one file: the second is
    // refused, so that the two never cut each other's rows.
    void aSecondWindowCannotRecordTheSameFile() {
        const QString Path = PathOf(QStringLiteral("both.csv"));
        QFile::remove(Path);
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        AppWindow Other;
        QCOMPARE(Other.Recorder()->StartRecording(Path),
                 QStringLiteral("Recording cannot start: %1 is being recorded already, by this "
                                "program.")
                     .arg(Path));
        QVERIFY(!Other.Recorder()->IsRecording());
        Window->Recorder()->StopRecording();
        // Stopping gives the file up at once. It now has the first window's header, and a file
        // that begins that way is accepted for recording again.
        QVERIFY(Other.Recorder()->StartRecording(Path).isEmpty());
    }

    // Someone empties the recording (": > file"): the next row brings the header back, one
    // message says so, and recording goes on.
    void aFileEmptiedUnderTheRecordingGetsItsHeaderBackWithOneMessage() {
        const QString Path = PathOf(QStringLiteral("emptied.csv"));
        QFile::remove(Path);
        QVERIFY(Window->Recorder()->StartRecording(Path).isEmpty());
        Keep(Exchange(0, 100));
        Keep(Exchange(1, 101));
        // The file is cut through its path and stays in place, unlike the deleted one above, so
        // the recording can carry on in it.
        QCOMPARE(::truncate(QFile::encodeName(Path).constData(), 0), 0);
        for (int Second = 2; Second < 5; ++Second) {
            Keep(Exchange(Second, 100 + Second));
        }
        QVERIFY(Window->Recorder()->IsRecording());
        // Found while an exchange ends, the message is posted, not shown inside it.
        QVERIFY(Messages.empty());
        QTRY_COMPARE(Messages.size(), std::size_t(1));
        QTest::qWait(50);
        QCOMPARE(Messages.size(), std::size_t(1));
        QCOMPARE(Messages[0].Text,
                 QStringLiteral("%1 was emptied or cut short by another program while it was "
                                "being recorded. The header was written again before the next "
                                "row; recording goes on.")
                     .arg(Path));
        QString Error;
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Path, &Error);
        QVERIFY2(Rows, qPrintable(Error));
        // The header and the three exchanges after the cut; the two rows before it are lost. The
        // first remaining reading is 102, written as 10.2, so the row that found the file empty
        // was itself kept.
        QCOMPARE(Rows->size(), 4);
        QCOMPARE(Rows->at(0), recorder::ColumnNames());
        QCOMPARE(Rows->at(1)[7], QStringLiteral("10.2"));
    }

    // Record readings… asks, after the file, whether it goes on in new files; by day, the rows
    // go to the file of the day. Cancelled there, nothing is recorded.
    void recordsInFilesByDayFromTheMenu() {
        NextPath = PathOf(QStringLiteral("heat-run.csv"));
        NextRotation = std::nullopt;
        Window->Recorder()->RecordAction->trigger();
        QVERIFY(AskedRotationFor == QStringList{NextPath});
        QVERIFY(!Window->Recorder()->IsRecording());
        QVERIFY(!QFile::exists(NextPath));

        // The same path is chosen again, this time with an answer: a new file each day.
        NextRotation = recorder::Rotation{recorder::Rotation::Every::Day, 0};
        Window->Recorder()->RecordAction->trigger();
        QVERIFY(Window->Recorder()->IsRecording());
        const QString Today = PathOf(
            QStringLiteral("heat-run-%1.csv").arg(QDate::currentDate().toString("yyyy-MM-dd")));
        // RecordingPath stays the name that was chosen, while RecordingFile is the dated file
        // being written. No file is made under the chosen name itself.
        QCOMPARE(Window->Recorder()->RecordingPath(), NextPath);
        QCOMPARE(Window->Recorder()->RecordingFile(), Today);
        Keep(Exchange(0, 100));
        Window->Recorder()->StopRecording();
        QVERIFY(!QFile::exists(NextPath));
        // Two line ends: the header and the one exchange kept.
        QCOMPARE(ReadAll(Today).count("\r\n"), 2);
        QVERIFY(Messages.empty());
    }
};

// Makes a QApplication, as the tests use widgets, and runs each private slot as a test. The class
// is declared in a source file, so moc's output for it has to be included after it.
QTEST_MAIN(KeepingTest)
#include "keeping_test.moc"
