// File > Service report… on the real window polling a real libmodbus slave: the report's figures
// are the status line's counts, the dialog's limits and names reach the PDF, and a path that
// cannot take it is told through the program's one door.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "link/poller.h"
#include "link/scanner.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/form_controls.h"
#include "tests/support/modbus_slave.h"
#include "ui/app_window.h"
#include "ui/main_window.h"
#include "ui/report_dialog.h"
#include "ui/report_keeper.h"

using support::Controls;

namespace {

// Gives the text of a PDF through the pdftotext program, which has to be installed; the last
// argument sends the text to standard output. If the program fails or takes over 30 seconds the
// result is empty, so the searches in it fail.
QString TextOf(const QString& Pdf) {
    QProcess Reader;
    Reader.start("pdftotext", {"-enc", "UTF-8", Pdf, "-"});
    if (!Reader.waitForFinished(30000) || Reader.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(Reader.readAllStandardOutput());
}

// Searches one level of menus by the untranslated text, mnemonic included, so it depends on the
// tests running in English. Null when there is no such entry.
QAction* ReportAction(QMenuBar* Bar) {
    for (QAction* Menu : Bar->actions()) {
        if (Menu->menu() == nullptr) {
            continue;
        }
        for (QAction* Item : Menu->menu()->actions()) {
            if (Item->text() == QStringLiteral("Service &report…")) {
                return Item;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Each test gets its own cable, slave and window from init. Folder is shared by them all, so each
// test writes under a file name of its own.
class ReportKeeperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<serial::PseudoTerminal> Cable;
    // Works on the cable's descriptor, so it has to go before Cable does.
    std::unique_ptr<support::ModbusSlave> Slave;
    std::unique_ptr<ui::AppWindow> Window;
    // Texts of the messages that would have opened a box, in order.
    QStringList Boxes;
    // What the path chooser answers; a test sets it before it triggers the action.
    QString NextPath;
    QTemporaryDir Folder;

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        // The first register holds state bits, the other four the readings in tenths: 234 is 23.4.
        Slave = std::make_unique<support::ModbusSlave>(
            Cable->MasterFd(), 1, std::array<std::uint16_t, 5>{0, 234, 235, 236, 236});
        Window = std::make_unique<ui::AppWindow>();
        Boxes.clear();
        // Collected instead of shown, since a modal box would hold up the test.
        Window->Form()->SetMessagePresenter(
            [this](QWidget*, const QString&, const QString& Text) { Boxes << Text; });
        // Ending the program must not end the test run.
        Window->Form()->SetProgramEnd([] {});
        Window->SetPathChooser([this](QWidget*, ui::PathPurpose) { return NextPath; });
        // Stands in for the dialog. The limit of 950 tenths on the last series is the 95.0 looked
        // for in the PDF.
        Window->Reports()->SetDetailsChooser([](QWidget*) {
            report::ReportDetails Details;
            Details.Technician = QStringLiteral("Zhang San");
            Details.Remarks = QStringLiteral("Commissioned");
            Details.Set.AboveTenths[3] = 950;
            return std::optional<report::ReportDetails>(Details);
        });
        Window->Form()->Ports().Map(1, Cable->DevicePath());
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }
    void cleanup() {
        // The window goes first, while the line it may still be polling exists; the cable goes
        // last, as the slave uses its descriptor.
        Window.reset();
        Slave.reset();
        Cable.reset();
    }

    // Polled, a trip that comes and goes, and a silent spell: the report counts what the status
    // line counts.
    void theReportsFiguresAreTheStatusLines() {
        exchange::Poller* Link = Window->Exchange();
        int Finished = 0;
        connect(Link, &exchange::Poller::Finished, this, [&Finished] { ++Finished; });
        // A short interval lets the exchanges below finish well within their timeouts.
        Controls(Window->Form()).Timer1->setInterval(50);
        // The first click starts the polling; the same button stops it further down.
        QTest::mouseClick(Controls(Window->Form()).Command2, Qt::LeftButton);
        // Each wait lets about five more exchanges finish before the registers change, so every
        // set of values is really read. At least, not exactly: more can finish between two checks.
        QTRY_VERIFY_WITH_TIMEOUT(Finished >= 5, 10000);
        // Sets a bit that was clear and lifts the last reading to 960, above the limit of 950. The
        // next set clears the bit again, which makes one rise in all.
        Slave->SetRegisters({0x40, 800, 500, 300, 960});
        QTRY_VERIFY_WITH_TIMEOUT(Finished >= 10, 10000);
        Slave->SetRegisters({0, 100, 200, 250, 300});
        QTRY_VERIFY_WITH_TIMEOUT(Finished >= 15, 10000);
        Slave.reset();  // silent: no reply until it ends
        QTRY_VERIFY_WITH_TIMEOUT(Finished >= 17, 10000);
        QTest::mouseClick(Controls(Window->Form()).Command2, Qt::LeftButton);
        // Stopping the timer can leave an exchange open, and its end would still change the
        // counts. They are compared only once it has closed.
        QTRY_VERIFY_WITH_TIMEOUT(!Link->ExchangeOpen(), 5000);

        const report::RunFigures& Figures = Window->Reports()->Figures();
        const modbus::LinkStatistics& Counts = Link->Statistics();
        // Two separate tallies: the keeper's, built from the outcomes it was handed, and the
        // poller's own.
        QCOMPARE(Figures.Sent(), Counts.Requests);
        QCOMPARE(Figures.Count(report::Kind::Good), Counts.Good);
        QCOMPARE(Figures.NoReplies(), Counts.NoReply);
        QCOMPARE(Figures.Errors(), Counts.Errors());
        QVERIFY(Figures.Rises(0) == 1);
        // The trend and the time above a limit read every good reading, kept once for the
        // chart and the report.
        QCOMPARE(Figures.Samples().Size(), std::size_t(Counts.Good));
        // The 960 lies above 950, and one good reading of it is enough.
        QVERIFY(Figures.Above(3, 950).Readings >= 1);

        NextPath = Folder.filePath("window.pdf");
        QAction* Action = ReportAction(Window->menuBar());
        QVERIFY(Action);
        // The action runs to its end within this call, so the PDF is complete when it returns and
        // a failure would already be in Boxes.
        Action->trigger();
        QVERIFY(Boxes.isEmpty());
        const QString Text = TextOf(NextPath);
        // The counts are searched for as pdftotext sets them out, the label, a blank line, then
        // the number. The newline after the number keeps 12 from matching 120.
        for (const QString& Part :
             {QStringLiteral("Zhang San"), QStringLiteral("Commissioned"), QStringLiteral("95.0"),
              QStringLiteral("Requests sent\n\n%1\n").arg(Counts.Requests),
              QStringLiteral("OK\n\n%1\n").arg(Counts.Good),
              QStringLiteral("No reply\n\n%1\n").arg(Counts.NoReply),
              QStringLiteral("the run as it was polled")}) {
            QVERIFY2(Text.contains(Part), qPrintable(Part + " not in:\n" + Text));
        }
    }

    void aPathThatCannotTakeItIsTold() {
        NextPath = Folder.path();  // a directory
        // The details chooser answers as usual, so it is the path alone that makes the writing
        // fail.
        ReportAction(Window->menuBar())->trigger();
        QCOMPARE(Boxes.size(), 1);
        QVERIFY2(Boxes.front().contains("not a regular file"), qPrintable(Boxes.front()));
    }

    // What the last scan found goes into the device's part of the report.
    void theLastScansFindingsAreInTheReport() {
        // Made by hand, so no scan has to run. The speed, parity and address here come back in the
        // text as address 5 at 19200 8E1.
        exchange::ScanFinding Found;
        Found.Try = exchange::ScanTry{19200, exchange::ScanParity::Even, 5};
        Found.Address = 5;
        Found.ResponseMs = 2.4;
        Found.Check.Verdict = modbus::ReplyVerdict::Good;
        Found.Reply = modbus::StatusReply{234, 235, 236, 236, 0, false, false, false, false};
        Window->Reports()->NoteScan(QStringLiteral("Com1 (/dev/ttyS0)"), {Found});
        const QString Pdf = Folder.filePath("scan.pdf");
        // Called directly with empty details, past both choosers: the scan's lines must come from
        // what the keeper noted.
        QVERIFY(Window->Reports()->WriteReport(Pdf, {}));
        const QString Text = TextOf(Pdf);
        for (const QString& Part :
             {QStringLiteral("Scan of Com1 (/dev/ttyS0)"), QStringLiteral("address 5 at 19200 8E1"),
              QStringLiteral("(the form polls 4800 or")}) {
            QVERIFY2(Text.contains(Part), qPrintable(Part + " not in:\n" + Text));
        }
    }

    // The dialog is never run; keys sent to its boxes pass through their validators all the same.
    void theDialogGivesWhatWasTyped() {
        ui::ReportDialog Dialog;
        QTest::keyClicks(Dialog.Technician, "Li Wei");
        // Typed with a point, so the default locale has to write decimals that way.
        QTest::keyClicks(Dialog.LimitBoxes[3], "95.5");
        QTest::keyClicks(Dialog.LimitBoxes[0], "hot");  // refused by the box: no limit
        Dialog.Remarks->setPlainText("Heat run\npassed");
        const report::ReportDetails Details = Dialog.Details();
        QCOMPARE(Details.Technician, QStringLiteral("Li Wei"));
        // Only the ends are trimmed; the line break inside stays.
        QCOMPARE(Details.Remarks, QStringLiteral("Heat run\npassed"));
        // 95.5 comes back as 955 tenths.
        QCOMPARE(Details.Set.AboveTenths[3], std::optional<int>(955));
        QVERIFY(!Details.Set.AboveTenths[0]);
        QVERIFY(!Details.Set.AboveTenths[1]);
    }
};

QTEST_MAIN(ReportKeeperTest)
#include "report_keeper_test.moc"
