// The traffic window as the operator uses it: opened from View, following the end only at the
// bottom, paused, filtered, copied, saved; and the export that fails without touching the old file.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "modbus/crc_register.h"
#include "modbus/reply_check.h"
#include "modbus/status_messages.h"
#include "traffic/pcap_format.h"
#include "traffic/traffic_actions.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_model.h"
#include "traffic/traffic_window.h"

using traffic::TrafficLog;

namespace {

// The frame comes from the program's own builder, and QByteArray copies the eight bytes, so the
// result outlives the local array. For slave 1 they are 1 3 0 0 0 5 133 201 in decimal, the last
// two being the CRC.
QByteArray Request() {
    modbus::CRCRegister Register;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(1, Register);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), 8);
}

// Thirteen bytes go in: the address, the function, the byte count 10 and five registers, high byte
// first. WithCRC appends two more, which is why callers hand a length of 15 to the reply check.
// Status fills the low byte of the first register.
QByteArray Reply(std::uint8_t Status) {
    const std::vector<std::uint8_t> Whole =
        modbus::WithCRC({1, 3, 10, 0, Status, 0, 234, 0, 235, 0, 236, 0, 236});
    return QByteArray(reinterpret_cast<const char*>(Whole.data()), qsizetype(Whole.size()));
}

// Exchange `Number`: good unless every fifth, which had no reply.
void Feed(TrafficLog& Log, int Number) {
    // Wall time in microseconds and monotonic time in nanoseconds advance together by half a
    // second per exchange. Exchange 4 thus starts 2 s after the base on both clocks.
    const std::int64_t AtUs = 1'766'000'000'000'000 + std::int64_t(Number) * 500'000;
    exchange::LineEvent Event{exchange::LineEvent::Direction::Request, Request(),
                              std::int64_t(Number) * 500'000'000, AtUs};
    // The line events go in before Finished, which closes the exchange they belong to. An exchange
    // with a reply gives two rows and one without gives a single row, so ten exchanges make 8 * 2
    // + 2 = 18 rows.
    Log.Add(Event);
    exchange::ExchangeOutcome Outcome;
    Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch(AtUs / 1000 + 20);
    Outcome.Address = 1;
    if (Number % 5 == 4) {
        Outcome.End = modbus::ExchangeEnd::NoReply;
    } else {
        // The right-hand side is built before the assignment, so Event.MonotonicNs is still the
        // request's time and the reply lands 20 ms after it. The cast lets the status wrap past
        // 255: exchange 300 carries 44.
        Event = {exchange::LineEvent::Direction::Reply, Reply(std::uint8_t(Number)),
                 Event.MonotonicNs + 20'000'000, AtUs + 20'000};
        Log.Add(Event);
        Outcome.End = modbus::ExchangeEnd::Judged;
        Outcome.Check = modbus::CheckStatusReply(
            {reinterpret_cast<const std::uint8_t*>(Event.Bytes.constData()), 15}, 1);
        Outcome.ResponseMs = 20.0;
    }
    Log.Finished(Outcome);
}

// A tick that found no port, for the reason given.
void FeedNotOpened(TrafficLog& Log, int Number, const QString& Why) {
    // No line event is added, since nothing crossed the line. The row comes from the outcome
    // alone, and its verdict is made from PortProblem.
    exchange::ExchangeOutcome Outcome;
    Outcome.FinishedAt =
        QDateTime::fromMSecsSinceEpoch(1'766'000'000'000 + std::int64_t(Number) * 500);
    Outcome.Address = 1;
    Outcome.PortPath = QStringLiteral("/dev/ttyUSB0");
    Outcome.End = modbus::ExchangeEnd::NotOpened;
    Outcome.PortProblem = Why;
    Log.Finished(Outcome);
}

// A good exchange with slave `Address` on `Port`.
void FeedOn(TrafficLog& Log, int Number, const QString& Port, std::uint8_t Address) {
    const std::int64_t AtUs = 1'766'000'000'000'000 + std::int64_t(Number) * 500'000;
    Log.Add({exchange::LineEvent::Direction::Request, Request(), std::int64_t(Number) * 500'000'000,
             AtUs});
    // The reply is always slave 1's and is checked against address 1, whatever Address says. The
    // verdict therefore stays OK for slaves 7 or 247 too, and the Address column can only have its
    // value from the outcome.
    const QByteArray Answer = Reply(0);
    Log.Add({exchange::LineEvent::Direction::Reply, Answer,
             std::int64_t(Number) * 500'000'000 + 20'000'000, AtUs + 20'000});
    exchange::ExchangeOutcome Outcome;
    Outcome.FinishedAt = QDateTime::fromMSecsSinceEpoch(AtUs / 1000 + 20);
    Outcome.Address = Address;
    Outcome.PortPath = Port;
    Outcome.End = modbus::ExchangeEnd::Judged;
    Outcome.Check = modbus::CheckStatusReply(
        {reinterpret_cast<const std::uint8_t*>(Answer.constData()), 15}, 1);
    Outcome.ResponseMs = 20.0;
    Log.Finished(Outcome);
}

// Reads the display role. A cell without a value comes back as an empty string, which compares
// equal to QString().
QString Cell(const traffic::TrafficModel& Rows, int Row, traffic::Column Which) {
    return Rows.data(Rows.index(Row, int(Which))).toString();
}

// The marker keeps a file that is absent or cannot be opened apart from an empty one. It holds no
// line break, so the line counts below fail on it as well.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

// A message the actions would have shown to the operator, kept here for the tests to read instead
// of opening a box that waits for a click.
struct Message {
    QString Title;
    QString Text;
};

}  // namespace

// Qt Test calls init before each test slot and cleanup after it, so each starts with an empty log,
// no window and no messages. Tests feed the log directly, without a port or a poller, and then
// read the table, the clipboard or the saved files. A window already open takes new exchanges in
// batches, so its rows are read after Settled; a model built after feeding has them at once.
class TrafficWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<QWidget> Main;
    std::unique_ptr<TrafficLog> Log;
    // Given plain pointers to Log and Main, which therefore have to outlive it. It also leads to
    // the window, through ShowTraffic and Window.
    std::unique_ptr<traffic::TrafficActions> Actions;
    std::vector<Message> Messages;

    QString PathOf(const QString& Name) const { return Folder->filePath(Name); }

    // Waits until the window is really on the screen, because scroll positions and cell rectangles
    // mean little before the layout. Returns null if that does not happen in time, so callers
    // check it before use.
    traffic::TrafficWindow* Open() {
        traffic::TrafficWindow* Window = Actions->ShowTraffic();
        if (!QTest::qWaitForWindowExposed(Window)) {
            return nullptr;
        }
        return Window;
    }

    // The table takes the store's changes in once a second.
    static bool Settled(traffic::TrafficWindow* Window) {
        // Five seconds leave room for several of the one-second batches, so a slow machine does
        // not fail the test.
        if (!QTest::qWaitFor([&] { return !Window->Model()->HasPending(); }, 5000)) {
            return false;
        }
        // Lets events already queued, such as the view's delayed layout, run before a caller reads
        // scroll values or cell positions.
        QCoreApplication::processEvents();
        return true;
    }

    // The exchange whose row is at the top of the table's viewport.
    std::int64_t TopRowTime(traffic::TrafficWindow* Window) {
        // The point is in viewport coordinates, just inside the first visible row. The row is
        // turned into its exchange's time because row numbers shift when older rows are removed
        // above, while the time stays with the exchange.
        const QModelIndex Top = Window->Table()->indexAt(QPoint(2, 2));
        return Window->Model()->ExchangeOfRow(Top.row()).WallUs;
    }

private slots:
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        Main = std::make_unique<QWidget>();
        // The first limit is the number of exchanges kept, not of rows: 300 exchanges from Feed
        // make 540 rows.
        Log = std::make_unique<TrafficLog>(traffic::Limits{300, 1u << 20});
        Messages.clear();
        Actions = std::make_unique<traffic::TrafficActions>(
            Log.get(), Main.get(), [this](QWidget*, const QString& Title, const QString& Text) {
                Messages.push_back({Title, Text});
            });
    }

    void cleanup() {
        // The reverse of the order in init: the actions go while the log and the parent widget
        // they were given still exist.
        Actions.reset();
        Log.reset();
        Main.reset();
    }

    void menusOfferTheWindowAndTheExport() {
        QMenu File, View;
        Actions->AddToFileMenu(&File);
        Actions->AddToViewMenu(&View);
        QCOMPARE(View.actions(), QList<QAction*>{Actions->ShowAction});
        QCOMPARE(File.actions(), QList<QAction*>{Actions->SaveAction});
        QCOMPARE(Actions->ShowAction->text(), QStringLiteral("T&raffic"));
        QCOMPARE(Actions->SaveAction->text(), QStringLiteral("Save &traffic…"));
        // The window is made on the first request for it, so there is none until the action is
        // triggered.
        QVERIFY(Actions->Window() == nullptr);
        Actions->ShowAction->trigger();
        QVERIFY(Actions->Window() != nullptr && Actions->Window()->isVisible());
        // Qt quits when the last window with this attribute closes. Without it, a traffic window
        // left open does not keep the program running once the main window is gone.
        QVERIFY(!Actions->Window()->testAttribute(Qt::WA_QuitOnClose));
    }

    // Wider than the offscreen screen as it would open: it opens within the screen's free area.
    void theWindowFitsTheScreen() {
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        const QRect Available = Window->screen()->availableGeometry();
        // The frame geometry is compared, not the client area, so the title bar and borders have
        // to fit as well. On failure the message gives the position and size.
        QVERIFY2(Available.contains(Window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(Window->frameGeometry().x())
                                .arg(Window->frameGeometry().y())
                                .arg(Window->frameGeometry().width())
                                .arg(Window->frameGeometry().height())));
    }

    void followsTheEndOnlyAtTheBottom() {
        for (int Number = 0; Number < 100; ++Number) {
            Feed(*Log, Number);
        }
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        QScrollBar* Vertical = Window->Table()->verticalScrollBar();
        QVERIFY(Vertical->maximum() > 0);
        QCOMPARE(Vertical->value(), Vertical->maximum());
        Feed(*Log, 100);
        // The new exchange is only noted at first. If it went into the table at once, there would
        // be no batch for the next line to wait for.
        QVERIFY(Window->Model()->HasPending());
        QVERIFY(Settled(Window));
        QCOMPARE(Vertical->value(), Vertical->maximum());
        // The scroll bar at its maximum is not enough by itself; this checks that the row drawn
        // three pixels above the viewport's lower edge really is the last one.
        QCOMPARE(
            Window->Table()->indexAt(QPoint(2, Window->Table()->viewport()->height() - 3)).row(),
            Window->Model()->rowCount() - 1);

        // Fills the store to exactly its 300 exchanges, 0 to 299, with nothing dropped yet, so
        // that the loss of old rows is tested apart from plain following.
        for (int Number = 101; Number < 300; ++Number) {
            Feed(*Log, Number);
        }
        QVERIFY(Settled(Window));
        QCOMPARE(Vertical->value(), Vertical->maximum());

        // Scrolled up, the rows read stay where they are, also while the oldest leave above.
        Vertical->setValue(Vertical->maximum() / 2);
        const int Value = Vertical->value();
        // Halfway down 540 rows the top row is far below the 90 that will leave (40 exchanges of
        // two rows and 10 of one), so the exchange remembered here is still kept afterwards.
        const std::int64_t Before = TopRowTime(Window);
        for (int Number = 300; Number < 350; ++Number) {  // 300 kept: exchanges 0 to 49 leave
            Feed(*Log, Number);
        }
        QVERIFY(Settled(Window));
        // The 90 rows removed above have to be taken off the scroll position. An unchanged value
        // would show later exchanges and lose the operator's place.
        QVERIFY(Vertical->value() < Value);
        QCOMPARE(TopRowTime(Window), Before);
        QVERIFY(Vertical->value() < Vertical->maximum());
        QVERIFY2(
            Window->Counts->text() == QStringLiteral("300 exchanges kept, 50 older ones dropped"),
            qPrintable(Window->Counts->text()));

        // Back at the bottom, it follows again.
        Vertical->setValue(Vertical->maximum());
        Feed(*Log, 350);
        QVERIFY(Settled(Window));
        QCOMPARE(Vertical->value(), Vertical->maximum());
    }

    void pauseFilterAndDecimalAreTheTablesOwn() {
        for (int Number = 0; Number < 10; ++Number) {
            Feed(*Log, Number);
        }
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        traffic::TrafficModel* Rows = Window->Model();
        // Eight exchanges with a reply give two rows each; exchanges 4 and 9 give one each.
        QCOMPARE(Rows->rowCount(), 18);
        Window->PauseButton->click();
        Feed(*Log, 10);
        // While paused, exchange 10 must not stay pending in the model, or this wait would run
        // into its time limit and fail.
        QVERIFY(Settled(Window));
        QCOMPARE(Rows->rowCount(), 18);
        Window->PauseButton->click();
        // Going on takes in what was missed at once, without waiting for a batch: the request and
        // the reply of exchange 10.
        QCOMPARE(Rows->rowCount(), 20);
        Window->NotGoodBox->click();
        QCOMPARE(Rows->rowCount(), 2);  // exchanges 4 and 9, with no reply
        // The filter is taken off again so that row 0 is the request of exchange 0, whose bytes
        // the decimal check expects.
        Window->NotGoodBox->click();
        Window->DecimalBox->click();
        // The space after the last number belongs to the decimal format, so the comparison
        // includes it.
        QCOMPARE(Rows->data(Rows->index(0, int(traffic::Column::Bytes))).toString(),
                 QStringLiteral("1 3 0 0 0 5 133 201 "));
    }

    void copyPutsTheSelectedRowsOnTheClipboard() {
        for (int Number = 0; Number < 3; ++Number) {
            Feed(*Log, Number);
        }
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        Window->Table()->selectRow(1);
        // Select adds to the selection that selectRow made, and Rows widens the one index to its
        // whole row. Rows 1 and 3 are the replies of exchanges 0 and 1, with a row between them
        // left out.
        Window->Table()->selectionModel()->select(
            Window->Model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Window->CopyButton->click();
        const QString Copied = QApplication::clipboard()->text();
        QCOMPARE(Copied, Window->Model()->RowsText({1, 3}));
        // One line break per copied row and no heading line, unlike the saved text.
        QCOMPARE(Copied.count(QLatin1Char('\n')), 2);
        QVERIFY(Copied.contains(QString::fromLatin1(Reply(0).toHex(' ').toUpper())));
    }

    // Closed, the table is told nothing; opened again, it shows all that is kept.
    void aClosedWindowFollowsNothing() {
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        Window->close();
        QVERIFY(!Window->Model()->IsLive());
        Feed(*Log, 0);
        // The store was empty when the window opened, so any row here would have come from an
        // exchange the closed table should not have heard of.
        QCOMPARE(Window->Model()->rowCount(), 0);
        Window = Open();
        QVERIFY(Window->Model()->IsLive());
        QCOMPARE(Window->Model()->rowCount(), 2);
        Feed(*Log, 1);
        QCOMPARE(Window->Model()->rowCount(), 2);  // taken in with the next batch
        QVERIFY(Settled(Window));
        QCOMPARE(Window->Model()->rowCount(), 4);
    }

    void saveWritesTheTextOrACapture() {
        for (int Number = 0; Number < 5; ++Number) {
            Feed(*Log, Number);
        }
        const QString Text = PathOf(QStringLiteral("traffic.txt"));
        // Stands in for the file dialog, which would wait for an operator.
        Actions->SetSaveChooser([&](QWidget*) {
            return traffic::SaveChoice{Text, traffic::SaveFormat::Text};
        });
        Actions->SaveAction->trigger();
        QVERIFY(Messages.empty());
        // A fresh model on the same log has no filter and takes in what is kept when it is built,
        // so its text is what the file has to hold although no window was ever opened.
        traffic::TrafficModel All(Log.get());
        QCOMPARE(ReadAll(Text), All.ShownText().toUtf8());
        // One heading line and nine rows: two for each of exchanges 0 to 3, one for exchange 4.
        QCOMPARE(ReadAll(Text).count('\n'), 1 + 9);

        // What the window shows: filtered, only the exchange without a reply.
        Open()->NotGoodBox->click();
        const QString Capture = PathOf(QStringLiteral("traffic.pcap"));
        QVERIFY(Actions->SaveTraffic(Capture, traffic::SaveFormat::Capture));
        const traffic::pcap::Contents Read = traffic::pcap::Read(ReadAll(Capture), true);
        QCOMPARE(Read.Trouble, traffic::pcap::Contents::Problem::None);
        QCOMPARE(Read.PacketCount, qint64(1));
        QCOMPARE(Read.Packets[0].Bytes, Request());
        // Exchange 4 began 4 * 500,000 µs after the base. The capture has to keep the time the
        // bytes crossed the line, not the time of saving.
        QCOMPARE(Read.Packets[0].WallUs, std::int64_t(1'766'000'000'000'000 + 4 * 500'000));
    }

    void anExportThatFailsSaysWhyAndLeavesTheOldFile() {
        // The 40 replies alone take 44 characters each as hex, 1760 in all, so the text is sure to
        // pass the 1000-byte limit set further down.
        for (int Number = 0; Number < 50; ++Number) {
            Feed(*Log, Number);
        }
        QVERIFY(!Actions->SaveTraffic(PathOf(QStringLiteral("missing/traffic.txt")),
                                      traffic::SaveFormat::Text));
        QCOMPARE(Messages.size(), std::size_t(1));
        QVERIFY2(Messages[0].Text.contains(QStringLiteral("missing/traffic.txt")) &&
                     Messages[0].Text.contains(QStringLiteral("No such file or directory")),
                 qPrintable(Messages[0].Text));

        // A disk that refuses the new file part way (a file-size limit): the old one stays.
        const QString Old = PathOf(QStringLiteral("old.txt"));
        {
            // The inner block closes the file, and so writes it out, before the export replaces it
            // and before the size limit applies.
            QFile File(Old);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("the old traffic\n");
        }
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write fails with an error instead, which the export can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit Before{};
        ::getrlimit(RLIMIT_FSIZE, &Before);
        // Only the soft limit is lowered. The hard one keeps its value, because a process without
        // privileges could not raise it again to restore the old state.
        const rlimit Small{1000, Before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &Small);
        const bool Saved = Actions->SaveTraffic(Old, traffic::SaveFormat::Text);
        ::setrlimit(RLIMIT_FSIZE, &Before);
        // Checked only after the limit is back: a failing QVERIFY returns from the test at once
        // and would leave the limit on for the tests that follow.
        QVERIFY(!Saved);
        QCOMPARE(ReadAll(Old), QByteArray("the old traffic\n"));
        QCOMPARE(Messages.size(), std::size_t(2));
        QVERIFY2(Messages[1].Text.contains(QStringLiteral("File too large")),
                 qPrintable(Messages[1].Text));
        // The old file is the only one listed: the part written before the failure has not been
        // left beside it.
        QCOMPARE(QDir(Folder->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("old.txt")});
    }

    void aCaptureThatFailsIsReported() {
        // The signal is emitted directly, so no capture and no full disk are needed. The message
        // has to arrive through the actions although no window is open.
        emit Log->CaptureFailed(QStringLiteral("Capturing stopped: the disk is full."));
        QCOMPARE(Messages.size(), std::size_t(1));
        QCOMPARE(Messages[0].Text, QStringLiteral("Capturing stopped: the disk is full."));
    }

    // Every row of a tick without a port says why, each its own reason, also after the reason
    // changed and good exchanges came between.
    void everyPortNotOpenedRowSaysWhy() {
        FeedNotOpened(*Log, 0, QStringLiteral("No such file or directory"));
        FeedNotOpened(*Log, 1, QStringLiteral("No such file or directory"));
        FeedOn(*Log, 2, QStringLiteral("/dev/ttyUSB0"), 1);
        FeedNotOpened(*Log, 3, QStringLiteral("Permission denied"));
        FeedNotOpened(*Log, 4, QStringLiteral("No such file or directory"));
        traffic::TrafficModel Rows(Log.get());
        // The verdict stands on the last row of an exchange: the good one has an empty cell on its
        // request and OK on its reply, which makes six entries for five exchanges.
        const QStringList Expected = {QStringLiteral("Port not opened: No such file or directory"),
                                      QStringLiteral("Port not opened: No such file or directory"),
                                      QString(),
                                      QStringLiteral("OK"),
                                      QStringLiteral("Port not opened: Permission denied"),
                                      QStringLiteral("Port not opened: No such file or directory")};
        QStringList Verdicts;
        for (int Row = 0; Row < Rows.rowCount(); ++Row) {
            Verdicts += Cell(Rows, Row, traffic::Column::Verdict);
        }
        QCOMPARE(Verdicts, Expected);
        QVERIFY(Rows.ShownText().contains(QStringLiteral("Port not opened: Permission denied")));
    }

    // Each row names the port and the slave its exchange was for; unsolicited bytes came on the
    // port of the exchange before them and were for no slave. What leaves the store takes its
    // port with it, and what stays keeps its own.
    void rowsNameTheirPortAndAddress() {
        // Unsolicited bytes take a place in the store like an exchange. With a limit of 3, the
        // fourth entry pushes out exchange 0 and leaves 2 + 1 + 2 = 5 rows; were they not counted,
        // seven would remain.
        Log = std::make_unique<TrafficLog>(traffic::Limits{3, 1u << 20});
        FeedOn(*Log, 0, QStringLiteral("/dev/ttyS0"), 1);
        FeedOn(*Log, 1, QStringLiteral("/dev/ttyUSB0"), 7);
        Log->Add({exchange::LineEvent::Direction::Reply, QByteArray("\x55\x55", 2), 2'000'000'000,
                  1'766'000'001'000'000});
        // No Finished follows bytes nobody asked for, so Flush closes them off as an entry of
        // their own before the next request arrives.
        Log->Flush();
        FeedOn(*Log, 3, QStringLiteral("tcp://127.0.0.1:502"), 247);
        traffic::TrafficModel Rows(Log.get());
        QCOMPARE(Rows.rowCount(), 5);  // exchange 0 dropped: 1 (two rows), unsolicited, 3 (two)
        QCOMPARE(Cell(Rows, 0, traffic::Column::Port), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(Cell(Rows, 1, traffic::Column::Port), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(Cell(Rows, 0, traffic::Column::Address), QStringLiteral("7"));
        QCOMPARE(Cell(Rows, 1, traffic::Column::Address), QStringLiteral("7"));
        QCOMPARE(Cell(Rows, 2, traffic::Column::Direction), QStringLiteral("unsolicited"));
        QCOMPARE(Cell(Rows, 2, traffic::Column::Port), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(Cell(Rows, 2, traffic::Column::Address), QString());
        QCOMPARE(Cell(Rows, 3, traffic::Column::Port), QStringLiteral("tcp://127.0.0.1:502"));
        QCOMPARE(Cell(Rows, 4, traffic::Column::Address), QStringLiteral("247"));
    }

    // Two times of one exchange, each said in its header what it measures: the response time
    // is the status line's (the request to the read that completed the reply).
    void theTimeColumnsSayWhatTheyMeasure() {
        traffic::TrafficModel Rows(Log.get());
        const QString Response =
            Rows.headerData(int(traffic::Column::Response), Qt::Horizontal, Qt::ToolTipRole)
                .toString();
        const QString Since =
            Rows.headerData(int(traffic::Column::SinceRequest), Qt::Horizontal, Qt::ToolTipRole)
                .toString();
        QVERIFY2(Response.contains(QStringLiteral("status line")) &&
                     Response.contains(QStringLiteral("completed the reply")),
                 qPrintable(Response));
        QVERIFY2(Since.contains(QStringLiteral("first bytes")) &&
                     Since.contains(QStringLiteral("Not the response time")),
                 qPrintable(Since));
        FeedOn(*Log, 0, QStringLiteral("/dev/ttyS0"), 1);
        // A second model, built after the exchange was added, has its rows at once. Row 1 is the
        // reply, and its text comes from the outcome's ResponseMs with one decimal.
        traffic::TrafficModel Now(Log.get());
        QCOMPARE(Cell(Now, 1, traffic::Column::Response), QStringLiteral("20.0 ms"));
    }

    // A cell cut at its edge shows its text whole in a tooltip; one that fits shows none.
    void cutCellsHaveTheirTextInATooltip() {
        FeedOn(*Log, 0, QStringLiteral("/dev/ttyS0"), 1);
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        QTableView* Table = Window->Table();
        // Forty pixels are far too few for the reply's fifteen bytes in hex, so this cell is
        // certainly cut, whatever the font.
        Table->horizontalHeader()->resizeSection(int(traffic::Column::Bytes), 40);
        const auto TipAt = [&](int Row, traffic::Column Which) {
            QToolTip::hideText();
            const QRect Rect = Table->visualRect(Window->Model()->index(Row, int(Which)));
            // The event carries the cell's centre twice, in viewport and in screen coordinates. It
            // is sent straight to the viewport, so neither a real pointer nor the usual hover
            // delay is needed.
            QHelpEvent Asked(QEvent::ToolTip, Rect.center(),
                             Table->viewport()->mapToGlobal(Rect.center()));
            QCoreApplication::sendEvent(Table->viewport(), &Asked);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(TipAt(1, traffic::Column::Length), QString());  // "15" fits
        QCOMPARE(TipAt(1, traffic::Column::Bytes),
                 QString::fromLatin1(Reply(0).toHex(' ').toUpper()));
        // A tooltip is a window shared by the whole program; left up, it could be taken for the
        // result of a later test.
        QToolTip::hideText();
    }

    // The verdict of an exchange that was not good is drawn in red, an OK one in the text colour.
    void verdictsThatWereNotGoodAreRed() {
        Feed(*Log, 3);  // good
        Feed(*Log, 4);  // no reply
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        QTableView* Table = Window->Table();
        // The verdicts in sight on any screen.
        for (const traffic::Column Narrow : {traffic::Column::Time, traffic::Column::SinceRequest,
                                             traffic::Column::Direction, traffic::Column::Bytes}) {
            Table->horizontalHeader()->resizeSection(int(Narrow), 20);
        }
        // On a scaled screen the image has more pixels than the viewport has units, so the loop
        // below converts: at a scale of 2, x = 100 is read at 200.
        const QImage Drawn = Table->viewport()->grab().toImage();
        const auto Reddish = [&](int Row) {
            const QRect Rect =
                Table->visualRect(Window->Model()->index(Row, int(traffic::Column::Verdict)));
            int Red = 0;
            for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y) {
                for (int X = Rect.left(); X <= Rect.right(); ++X) {
                    const QColor Pixel =
                        Drawn.pixelColor(X * Drawn.width() / Table->viewport()->width(),
                                         Y * Drawn.height() / Table->viewport()->height());
                    // The bounds are loose because smoothed letters blend into the background at
                    // their edges; only the strongly red pixels count.
                    Red += Pixel.red() > 120 && Pixel.green() < 90 && Pixel.blue() < 90 ? 1 : 0;
                }
            }
            return Red;
        };
        QCOMPARE(Cell(*Window->Model(), 1, traffic::Column::Verdict), QStringLiteral("OK"));
        QCOMPARE(Cell(*Window->Model(), 2, traffic::Column::Verdict), QStringLiteral("No reply"));
        QCOMPARE(Reddish(1), 0);
        // Asking for more than ten red pixels makes sure that text was drawn in red, not just a
        // stray dot.
        QVERIFY(Reddish(2) > 10);
    }

    void escapeClosesTheWindow() {
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        // The key goes to the table, not to the window, so this also covers Escape working while a
        // child widget receives the keys.
        QTest::keyClick(Window->Table(), Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Window->Model()->IsLive());
    }

    // Filtered, Save traffic… says so and offers every row kept; cancelled, it saves nothing.
    void savingWhileFilteredAsksWhichRows() {
        for (int Number = 0; Number < 5; ++Number) {
            Feed(*Log, Number);
        }
        const QString Text = PathOf(QStringLiteral("traffic.txt"));
        int Chosen = 0;
        Actions->SetSaveChooser([&](QWidget*) {
            ++Chosen;
            return traffic::SaveChoice{Text, traffic::SaveFormat::Text};
        });
        // Three answers: true saves the rows kept, false only those shown, and an empty value
        // cancels. The question reads it by reference, so each step below sets it before
        // triggering the action.
        std::optional<bool> Answer;
        std::vector<std::pair<qsizetype, qsizetype>> Asked;
        Actions->SetFilterQuestion([&](QWidget*, qsizetype Shown, qsizetype Kept) {
            Asked.emplace_back(Shown, Kept);
            return Answer;
        });
        traffic::TrafficWindow* Window = Open();
        QVERIFY(Window != nullptr);
        Actions->SaveAction->trigger();  // not filtered: nothing asked
        QVERIFY(Asked.empty());
        QCOMPARE(ReadAll(Text).count('\n'), 1 + 9);

        Window->NotGoodBox->click();
        Answer = true;
        // Without the earlier file, the line count below can only come from the save now made.
        QFile::remove(Text);
        Actions->SaveAction->trigger();
        QCOMPARE(Asked.size(), std::size_t(1));
        // The question is given rows, not exchanges: one shown for exchange 4, and nine kept for
        // the five exchanges.
        QCOMPARE(Asked[0], std::make_pair(qsizetype(1), qsizetype(9)));
        QCOMPARE(ReadAll(Text).count('\n'), 1 + 9);

        Answer = false;
        Actions->SaveAction->trigger();
        // The heading and the one filtered row. The ten lines written before have been replaced,
        // not added to.
        QCOMPARE(ReadAll(Text).count('\n'), 1 + 1);

        Answer.reset();
        QFile::remove(Text);
        Actions->SaveAction->trigger();
        // Two saves while filtered and one before the filter make three. The cancelled one never
        // reached the file chooser, so the question has to come before it.
        QCOMPARE(Chosen, 3);
        QVERIFY(!QFile::exists(Text));
    }
};

// Makes the QApplication that widgets, clipboard and tooltips need, then runs the private slots as
// tests.
QTEST_MAIN(TrafficWindowTest)
#include "traffic_window_test.moc"
