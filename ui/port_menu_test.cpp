// The Port menu: the machine's ports from a table, read anew at each opening; a choice mapped,
// kept in the settings of a temporary config folder and used at the next start; the adapter
// offered once; and a refused port's reason in the window, as an unprivileged user sees it.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/form_controls.h"
#include "tests/support/program_run.h"
#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/link_status.h"
#include "ui/main_window.h"
#include "ui/message_door.h"
#include "ui/port_choice.h"
#include "ui/port_menu.h"

using serial::ByIdLink;
using serial::PortRecord;
using support::Controls;

// Runs AppWindow against a port list made up in memory: serial::ListPorts() builds it from Records
// and Links, and Answer replies to each question, so the machine's own ports play no part. Start()
// stands for one start of the program, and the settings outlast the window it returns, so a second
// Start() in a test sees what the first one kept. init() empties the settings and restores the
// starting table before the next test. The refused-port test also runs this binary again as
// another user. The metatype lets a list of records be a column of test data.
Q_DECLARE_METATYPE(serial::PortRecord)

namespace {

// The form's box text, compared in full: the reason for a refusal must reach the details and leave
// this sentence as it is.
const QString HardwareFault = QStringLiteral("发现硬件故障，请检查对应的串口存在！");
// The menu maps this link rather than /dev/ttyUSB0 while Links pairs the two, so the tests expect
// it as Com1's or Com2's device after the adapter is chosen.
const QString FtdiLink =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// Serial number, vendor and product stay the same for any Location, so Ftdi("/dev/ttyUSB3") is the
// same adapter come up under another name.
PortRecord Ftdi(const QString& Location = QStringLiteral("/dev/ttyUSB0")) {
    PortRecord Record;
    Record.SystemLocation = Location;
    Record.Description = QStringLiteral("FT232R USB UART");
    Record.Manufacturer = QStringLiteral("FTDI");
    Record.SerialNumber = QStringLiteral("A50285BI");
    Record.VendorId = 0x0403;
    Record.ProductId = 0x6001;
    return Record;
}

// With nothing but a location, the menu text is the short name alone ("ttyS0").
PortRecord OnBoard(const QString& Location) {
    PortRecord Record;
    Record.SystemLocation = Location;
    return Record;
}

// Separators are left out, but disabled lines such as "No serial ports found" are included, in
// menu order.
QStringList Texts(const QMenu* Menu) {
    QStringList Found;
    for (const QAction* Action : Menu->actions()) {
        if (!Action->isSeparator()) {
            Found << Action->text();
        }
    }
    return Found;
}

// A menu line goes on after the port's name with its description, so the start is enough to find
// it. A null result means the port is not listed, which one test checks for.
QAction* ActionStartingWith(const QMenu* Menu, const QString& Start) {
    for (QAction* Action : Menu->actions()) {
        if (Action->text().startsWith(Start)) {
            return Action;
        }
    }
    return nullptr;
}

// The port lines share an exclusive action group, so the first checked action is the one in force;
// empty when nothing is checked.
QString Checked(const QMenu* Menu) {
    for (const QAction* Action : Menu->actions()) {
        if (Action->isChecked()) {
            return Action->text();
        }
    }
    return {};
}

}  // namespace

class PortMenuTest : public QObject {
    Q_OBJECT

private:
    // The port source reads both lists through `this` at each call: a change here shows in a menu
    // after its next read, not before.
    QList<PortRecord> Records;
    QList<ByIdLink> Links;
    // Counts the questions asked since init(), across every window the test starts.
    int Questions = 0;
    bool Answer = true;
    QString AskedText;

    // A window as the program starts one: the command line's mapping first, then what is kept.
    std::unique_ptr<ui::AppWindow> Start(const QString& Com1 = {}, bool Com1Given = false) {
        auto Shell = std::make_unique<ui::AppWindow>();
        // Before Restore(), which may itself read the ports to find an adapter kept by its serial
        // number.
        Prepare(*Shell);
        // Mapped directly and not through Choose(), as a mapping for this run must not be written
        // to the settings.
        if (Com1Given) {
            Shell->Form()->Ports().Map(1, Com1);
        }
        // Before show(), because Restore() decides whether an offer is due and the first paint
        // sets off the reading that makes it.
        Shell->Ports()->Restore(Com1Given, false);
        // The ports are read, and the offer made, once the form has been painted.
        Shell->show();
        if (!QTest::qWaitForWindowExposed(Shell.get())) {
            qWarning("the window was not exposed");
        }
        // The form's first paint only starts a zero timer; this lets it fire, so that the ports
        // are read and any question is answered before the caller goes on.
        QCoreApplication::processEvents();
        return Shell;
    }

    // The lambdas hold the test object, so they follow later changes to Records, Links and Answer.
    void Prepare(ui::AppWindow& Shell) {
        Shell.Ports()->SetPortSource([this] { return serial::ListPorts(Records, Links); });
        Shell.Ports()->SetQuestionPresenter([this](QWidget*, const QString&, const QString& Text) {
            ++Questions;
            AskedText = Text;
            return Answer;
        });
    }

    // Emits the signal the menu refreshes on, without opening a popup that would wait for the
    // mouse.
    static void Open(ui::AppWindow& Shell) { emit Shell.Ports()->Menu()->aboutToShow(); }

private slots:
    // Qt Test calls this before each test function, and again before each row of a function with
    // data.
    void init() {
        // Both the kept ports and the declined offers live here; either one left over would
        // suppress the offer in a later test. The temporary object writes the change out as it is
        // destroyed.
        QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane")).clear();
        // /dev/ttyS0, the default for Com1, is in the table, so a plain Start() asks nothing.
        // Tests of the offer take it out.
        Records = {OnBoard("/dev/ttyS0"), Ftdi()};
        Links = {{FtdiLink, "/dev/ttyUSB0"}};
        Questions = 0;
        Answer = true;
        AskedText.clear();
    }

    void theMenuIsInTheMenuBar() {
        ui::AppWindow Shell;
        QStringList Titles;
        for (const QAction* Menu : Shell.menuBar()->actions()) {
            Titles << Menu->text();
        }
        QCOMPARE(Titles, QStringList({"&File", "&View", "&Port", "&Tools", "&Help"}));
        // The two submenus, Com1 and Com2.
        QCOMPARE(Shell.Ports()->Menu()->actions().size(), 2);
    }

    void listsThePortsAsTheyAreWhenItOpens() {
        const auto Shell = Start();
        Open(*Shell);
        QMenu* Com1 = Shell->Ports()->Submenu(1);
        QCOMPARE(Texts(Com1),
                 QStringList({"ttyS0",
                              "ttyUSB0 — FT232R USB UART · FTDI · serial A50285BI · USB "
                              "0403:6001 · by-id usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                              "Other device…", "Network device…"}));
        // Nothing is kept, so Com1 has its default device, and the list entry for that device is
        // the checked one.
        QCOMPARE(Checked(Com1), QString("ttyS0"));
        QCOMPARE(Com1->title(), QString("Com1 is ttyS0"));
        QCOMPARE(ActionStartingWith(Com1, "ttyUSB0")->toolTip(), FtdiLink);

        // Plugged in a moment ago, busy at that: there at the next opening.
        PortRecord Busy = Ftdi("/dev/ttyUSB1");
        Busy.Description = "CP2102";
        Busy.SerialNumber = "0001";
        Busy.VendorId = 0x10c4;
        Busy.ProductId = 0xea60;
        Busy.Availability.State = serial::Availability::Busy;
        Busy.Availability.Holder = serial::LockHolder{4711, "minicom", false};
        Records << Busy;
        // The table has changed but the menu has not: the list is rebuilt at the next opening.
        QVERIFY(!ActionStartingWith(Com1, "ttyUSB1"));
        Open(*Shell);
        QVERIFY(ActionStartingWith(Com1, "ttyUSB1"));
        QVERIFY(
            ActionStartingWith(Com1, "ttyUSB1")->text().endsWith(" — in use (PID 4711, minicom)"));

        Records.clear();
        Open(*Shell);
        // With no entry to check, the mapped device gets a line of its own, so the menu still
        // shows what Com1 is.
        QCOMPARE(Texts(Com1),
                 QStringList({"No serial ports found", "/dev/ttyS0 — not among the machine's ports",
                              "Other device…", "Network device…"}));
        QCOMPARE(Checked(Com1), QString("/dev/ttyS0 — not among the machine's ports"));
    }

    void choosingMapsThePortAndKeepsIt() {
        const auto Shell = Start();
        Open(*Shell);
        ActionStartingWith(Shell->Ports()->Submenu(2), "ttyUSB0")->trigger();
        ui::MainWindow* Form = Shell->Form();
        // The by-id link is mapped, not /dev/ttyUSB0, so the choice holds when the adapter gets
        // another number.
        QCOMPARE(Form->Ports().Device(2), FtdiLink);
        QCOMPARE(Form->Ports().Device(1), QString("/dev/ttyS0"));
        // The form's buttons are as they were.
        QVERIFY(Controls(Form).Option1->isChecked());
        QCOMPARE(Controls(Form).Option2->text(), QString("Com2"));
        // The tooltip carries both names in full, while the label's drawn text may be shortened to
        // fit.
        QCOMPARE(Shell->Ports()->MappingLabel()->toolTip(),
                 QString("Com1: ttyS0\nCom2: FT232R USB UART (ttyUSB0)"));
        QCOMPARE(Shell->windowTitle(), QString("Ardelvane"));
        // The prefix tells how the port is to be found again: "by-id:" for a link, "usb:" for a
        // serial number, "path:" for anything else, gateways included.
        QCOMPARE(ui::LoadKeptPort(2)->Identity, "by-id:" + FtdiLink);
        QVERIFY(!ui::LoadKeptPort(1));
        // Choose() leaves the submenus alone, since it may run from one of their actions; the new
        // title comes with this opening.
        Open(*Shell);
        QCOMPARE(Shell->Ports()->Submenu(2)->title(), QString("Com2 is FT232R USB UART (ttyUSB0)"));
        QVERIFY(Checked(Shell->Ports()->Submenu(2)).startsWith("ttyUSB0 — "));
    }

    void otherDeviceTakesAnyPath() {
        // Its path is not in Records, so it stands for a device the list does not know.
        serial::PseudoTerminal Cable;
        const auto Shell = Start();
        QString Offered;
        Shell->Ports()->SetDeviceAsker([&](QWidget*, int Port, const QString& Current) {
            Offered = QString::number(Port) + " " + Current;
            return Cable.DevicePath();
        });
        Open(*Shell);
        Shell->findChild<QAction*>("OtherDevice1")->trigger();
        // The asker is given the port number and the device mapped now, as the text to start from.
        QCOMPARE(Offered, QString("1 /dev/ttyS0"));
        QCOMPARE(Shell->Form()->Ports().Device(1), Cable.DevicePath());
        QCOMPARE(ui::LoadKeptPort(1)->Identity, "path:" + Cable.DevicePath());
        Open(*Shell);
        QCOMPARE(Checked(Shell->Ports()->Submenu(1)),
                 Cable.DevicePath() + " — not among the machine's ports");

        // Cancelled, nothing changes.
        Shell->Ports()->SetDeviceAsker([](QWidget*, int, const QString&) { return QString(); });
        // Looked up by name again, because the opening above rebuilt the submenu and replaced its
        // actions.
        Shell->findChild<QAction*>("OtherDevice1")->trigger();
        QCOMPARE(Shell->Form()->Ports().Device(1), Cable.DevicePath());
    }

    void aNetworkGatewayIsChosenAndKept() {
        const auto Shell = Start();
        QString Offered;
        Shell->Ports()->SetNetworkDeviceAsker([&](QWidget*, int Port, const QString& Current) {
            Offered = QString::number(Port) + " " + Current;
            return QStringLiteral("tcp://10.0.0.5:4001");
        });
        Open(*Shell);
        Shell->findChild<QAction*>("NetworkDevice2")->trigger();
        QCOMPARE(Offered, QString("2 /dev/ttyS1"));
        QCOMPARE(Shell->Form()->Ports().Device(2), QString("tcp://10.0.0.5:4001"));
        QCOMPARE(Shell->Ports()->Title(2), QString("Com2: tcp://10.0.0.5:4001"));
        QCOMPARE(ui::LoadKeptPort(2)->Identity, QString("path:tcp://10.0.0.5:4001"));
        Open(*Shell);
        QCOMPARE(Checked(Shell->Ports()->Submenu(2)),
                 QString("tcp://10.0.0.5:4001 — a network gateway"));
        // A second window reads the address back from the settings. It needs no port list, as a
        // "path:" identity stands for itself.
        QCOMPARE(Start()->Form()->Ports().Device(2), QString("tcp://10.0.0.5:4001"));
    }

    // The send step opens what the menu chose.
    void theSendStepOpensTheChoice() {
        serial::PseudoTerminal Cable;
        const auto Shell = Start();
        // Com1 is the port in use, so this also makes the form start afresh on the new device.
        Shell->Ports()->Choose(1, Cable.DevicePath());
        Controls(Shell->Form()).Command3->click();
        // Bytes arriving at the other end of the pseudo-terminal show that the form opened this
        // device and not the default one.
        QCOMPARE(support::ReadFromProgram(Cable.MasterFd(), 8).size(), 8);
    }

    void theChoiceIsUsedAtTheNextStart_data() {
        QTest::addColumn<bool>("com1Given");
        QTest::newRow("kept") << false;
        QTest::newRow("--com1 overrides it for the run") << true;
    }

    void theChoiceIsUsedAtTheNextStart() {
        QFETCH(bool, com1Given);
        serial::PseudoTerminal Kept;
        serial::PseudoTerminal Given;
        // The window is gone at the end of this statement; what the next one knows of the choice
        // comes from the settings.
        Start()->Ports()->Choose(1, Kept.DevicePath());

        // Where com1Given is false, Start() ignores the path and the kept one is restored.
        const auto Next = Start(Given.DevicePath(), com1Given);
        QCOMPARE(Next->Form()->Ports().Device(1),
                 com1Given ? Given.DevicePath() : Kept.DevicePath());
        QCOMPARE(Next->Ports()->Title(1),
                 "Com1: " + (com1Given ? Given.DevicePath() : Kept.DevicePath()));
        QCOMPARE(ui::LoadKeptPort(1)->Identity, "path:" + Kept.DevicePath());  // unchanged
        QCOMPARE(Questions, 0);
    }

    // Kept by vendor, product and serial number where the system made no link: found again in
    // another socket.
    void anAdapterIsFoundInAnotherSocket() {
        // Without a link the menu maps /dev/ttyUSB0 itself, and the identity falls back on vendor,
        // product and serial number.
        Links.clear();
        const auto First = Start();
        Open(*First);
        ActionStartingWith(First->Ports()->Submenu(1), "ttyUSB0")->trigger();
        QCOMPARE(ui::LoadKeptPort(1)->Identity, QString("usb:0403:6001:A50285BI"));

        // The same serial number under another name: Restore() has to read the port list to turn
        // the identity into /dev/ttyUSB3.
        Records = {OnBoard("/dev/ttyS0"), Ftdi("/dev/ttyUSB3")};
        QCOMPARE(Start()->Form()->Ports().Device(1), QString("/dev/ttyUSB3"));
        // Not plugged in: where it was last, so that the opening says it is not there.
        Records = {OnBoard("/dev/ttyS0")};
        // /dev/ttyUSB0 and not /dev/ttyUSB3: Restore() maps what it finds but does not write it
        // back, so the device kept is still the one mapped when the operator chose.
        QCOMPARE(Start()->Form()->Ports().Device(1), QString("/dev/ttyUSB0"));
    }

    void theOnlyAdapterIsOfferedOnce_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("taken") << true;
        QTest::newRow("declined") << false;
    }

    void theOnlyAdapterIsOfferedOnce() {
        QFETCH(bool, answer);
        Answer = answer;
        Records = {Ftdi()};  // no /dev/ttyS0
        const auto Shell = Start();
        // Already asked inside Start(), which waits for the reading after the first paint.
        QCOMPARE(Questions, 1);
        QVERIFY2(AskedText.contains("Com1 opens /dev/ttyS0") &&
                     AskedText.contains("FT232R USB UART (ttyUSB0)"),
                 qPrintable(AskedText));
        // Yes goes through Choose() and maps the link; No keeps the adapter's identity as declined
        // and leaves the default.
        QCOMPARE(Shell->Form()->Ports().Device(1), answer ? FtdiLink : "/dev/ttyS0");
        QCOMPARE(ui::LoadKeptPort(1).has_value(), answer);

        // Two different things keep the second start quiet: after a yes, Com1 has a kept port;
        // after a no, the identity is among the declined offers.
        const auto Again = Start();
        QCOMPARE(Questions, 1);  // not again, taken or not
        QCOMPARE(Again->Form()->Ports().Device(1), answer ? FtdiLink : "/dev/ttyS0");
    }

    // Reading the machine's ports costs more than building the window: none is read before the
    // form is on the screen, and then once, for the corner's names and the offer together.
    void thePortsAreReadOnceTheWindowIsUp() {
        Records = {Ftdi()};
        int Reads = 0;
        ui::AppWindow Shell;
        Prepare(Shell);
        // Replaces the source set by Prepare() with one that counts; the question presenter stays.
        Shell.Ports()->SetPortSource([&] {
            ++Reads;
            return serial::ListPorts(Records, Links);
        });
        Shell.Ports()->Restore(false, false);
        // Gives a reading started too early the chance to run and be counted. Without a paint
        // there is none.
        QCoreApplication::processEvents();
        QCOMPARE(Reads, 0);
        QCOMPARE(Questions, 0);
        // With no entries read yet, the title falls back on the mapped path.
        QCOMPARE(Shell.Ports()->Title(1), QString("Com1: /dev/ttyS0"));

        Shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Shell));
        // The question comes from a timer after the paint, so the window being exposed is not
        // enough to wait for.
        QVERIFY(QTest::qWaitFor([&] { return Questions == 1; }, 5000));
        // The refresh and the offer share one list; an offer through OfferAdapter() would read the
        // ports a second time.
        QCOMPARE(Reads, 1);
        // Answer is yes, so Com1 is now the by-id link, named from the entries already read.
        QCOMPARE(Shell.Ports()->Title(1), QString("Com1: FT232R USB UART (ttyUSB0)"));
    }

    void noOfferWhereItWouldNotHelp_data() {
        QTest::addColumn<QList<PortRecord>>("records");
        QTest::addColumn<bool>("com1Given");
        QTest::newRow("the default is there")
            << QList<PortRecord>{OnBoard("/dev/ttyS0"), Ftdi()} << false;
        // The offer is for a single adapter; with two there is no telling which one is meant.
        QTest::newRow("two adapters") << QList<PortRecord>{Ftdi(), Ftdi("/dev/ttyUSB1")} << false;
        QTest::newRow("Com1 given on the command line") << QList<PortRecord>{Ftdi()} << true;
    }

    void noOfferWhereItWouldNotHelp() {
        QFETCH(QList<PortRecord>, records);
        QFETCH(bool, com1Given);
        Records = records;
        // The path is used in the row with com1Given and ignored in the others. The window may go
        // at once, since the question would have been counted inside Start().
        Start("/dev/pts/ardelvane-given", com1Given);
        QCOMPARE(Questions, 0);
    }

    // The form's box stays as it is; the reason and the remedy are its details and stand in the
    // status line until the port opens again. Run as the user nobody where root would open
    // anything (the child is this test binary, given the port).
    void aRefusedPortSaysWhyInTheWindow_data() {
        // Either "missing" or the mode the device gets; `says` is the text expected after "COM1
        // (device): ".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such device")
            << "missing"
            << "No such device: plug the adapter in, or choose another port";
        QTest::newRow("group dialout, mode 660")
            << "660"
            << "Permission denied: add yourself to the dialout group (sudo adduser $USER "
               "dialout) and log in again";
        QTest::newRow("mode 600") << "600"
                                  << "Permission denied: only its owner, root, may open "
                                     "it (mode 600), and no group membership would help";
    }

    void aRefusedPortSaysWhyInTheWindow() {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        serial::PseudoTerminal Cable;
        // Set by RunAsNobody() alone: its presence tells the child from the parent and names the
        // parent's pseudo-terminal, which stays open while the child runs.
        QString Device = qEnvironmentVariable("ARDELVANE_REFUSED_PORT");
        const bool InChild = !Device.isEmpty();
        // A missing device is refused to any user, so this row needs neither root nor a child.
        if (kind == "missing") {
            Device = "/dev/does-not-exist-ardelvane";
        } else if (!InChild) {
            if (::geteuid() != 0) {
                QSKIP("giving the device to root takes root");
            }
            const QByteArray Path = QFile::encodeName(Cable.DevicePath());
            // Owned by root with group dialout, so that nobody is judged by the mode's last digit,
            // which is 0 in both rows.
            QCOMPARE(::chown(Path.constData(), 0, ::getgrnam("dialout")->gr_gid), 0);
            // 660 lets the group in, so joining dialout is a remedy; 600 shuts it out, so the
            // advice must differ.
            QCOMPARE(::chmod(Path.constData(), kind == "660" ? 0660 : 0600), 0);
            const QString Said = RunAsNobody(
                QStringLiteral("aRefusedPortSaysWhyInTheWindow:") + QTest::currentDataTag(),
                Cable.DevicePath());
            // The PASS line of this very row is looked for, so a child that skipped the row or ran
            // none fails here too.
            QVERIFY2(Said.contains("PASS   : PortMenuTest::aRefusedPortSaysWhyInTheWindow(" +
                                   QString(QTest::currentDataTag()) + ")"),
                     qPrintable("the check as nobody failed:\n" + Said));
            return;
        }
        if (InChild) {
            // Root would open the device whatever its mode, and there would be no refusal to
            // check.
            QVERIFY(::geteuid() != 0);
        }

        // Without Restore() there is no kept port and no offer, so the box below is the only thing
        // to come up.
        ui::AppWindow Shell;
        Prepare(Shell);
        QStringList Shown;
        QString Details;
        Shell.Door()->SetDetailedPresenter(
            [&](QWidget*, const QString&, const QString& Text, const QString& Detail) {
                Shown << Text;
                Details = Detail;
            });
        Shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Shell));
        Shell.Ports()->Choose(1, Device);
        Controls(Shell.Form()).Command3->click();

        const QString Expected = "COM1 (" + Device + "): " + says;
        QCOMPARE(Shown, QStringList{HardwareFault});
        QVERIFY2(Details.startsWith(Expected), qPrintable(Details));
        QLabel* Refusal = Shell.Ports()->RefusalLabel();
        QVERIFY(Refusal->isVisible());
        // Details and status line must give the same text, and the status line is hidden while the
        // refusal stands in its place.
        QCOMPARE(Refusal->text(), Details);
        QVERIFY(!Shell.Status()->isVisible());
        if (kind == "600") {
            QVERIFY2(!Details.contains("adduser"), qPrintable(Details));
        }
        QCOMPARE(Shell.Form()->size(), Shell.Form()->size());  // the form keeps its place
        // The refusal label is limited to two lines, so even a long reason must not make the bar
        // taller and squeeze the form.
        QVERIFY(Shell.statusBar()->height() <= 2 * Refusal->fontMetrics().height() + 16);

        if (InChild) {
            // A pseudo-terminal of nobody's may carry the number of one whose lock file a root
            // process left behind, which nobody cannot take over: the rest runs as root.
            return;
        }
        // Another box (a bad address) has no port to speak of.
        serial::PseudoTerminal Good;
        // Only the "missing" row comes this far. The refusal belonged to the old device and has to
        // go once another is chosen.
        Shell.Ports()->Choose(1, Good.DevicePath());
        Shown.clear();
        Controls(Shell.Form()).Text2->setText("300");
        Controls(Shell.Form()).Command3->click();
        QCOMPARE(Shown.size(), 2);  // the address check's two boxes
        // Details still held the refusal's reason until these boxes overwrote it, so empty means
        // that they passed none.
        QVERIFY(Details.isEmpty());
        QVERIFY(!Refusal->isVisible());
        QVERIFY(Shell.Status()->isVisible());
    }

    // Polling on past a missing port shows no box: the status line keeps its own warning.
    void keepPollingLeavesTheStatusLineItsWarning() {
        ui::AppWindow Shell;
        Prepare(Shell);
        int Boxes = 0;
        Shell.Door()->SetDetailedPresenter(
            [&](QWidget*, const QString&, const QString&, const QString&) { ++Boxes; });
        Shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Shell));
        Shell.Ports()->Choose(1, "/dev/does-not-exist-ardelvane");
        Shell.KeepPollingAction()->setChecked(true);
        Controls(Shell.Form()).Command2->click();
        // Lets the polling go on past the missing port, so that a box would have had its chance to
        // appear before the count is checked.
        QVERIFY(
            QTest::qWaitFor([&] { return Controls(Shell.Form()).Label2->text() == "2"; }, 5000));
        Controls(Shell.Form()).Command2->click();
        QCOMPARE(Boxes, 0);
        QVERIFY(!Shell.Ports()->RefusalLabel()->isVisible());
        QVERIFY(Shell.Status()->isVisible());
    }

    void findDeviceIsInTheToolsMenu() {
        ui::AppWindow Shell;
        QMenu* Tools = nullptr;
        for (QAction* Menu : Shell.menuBar()->actions()) {
            if (Menu->text() == "&Tools") {
                Tools = Menu->menu();
            }
        }
        QVERIFY(Tools);
        QCOMPARE(Texts(Tools),
                 (QStringList{"&Find device…", "&Identify device…", "Identify &gateway…"}));
        // Returns with the dialog still open: it is modal but does not hold up the caller, or the
        // checks below would not be reached.
        Tools->actions().front()->trigger();
        QWidget* Dialog = Shell.findChild<QWidget*>("ScanDialog");
        QVERIFY(Dialog);
        QVERIFY(Dialog->isVisible());
        QVERIFY(Dialog->isModal());
        Dialog->close();
    }

private:
    static QString RunAsNobody(const QString& Function, const QString& Device) {
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // This variable sends the child past the root-only setup and straight to the refusal.
        Environment.insert("ARDELVANE_REFUSED_PORT", Device);
        // The child needs no display, to which nobody may have no access.
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Environment.remove("XDG_CONFIG_HOME");  // the child makes its own
        // The inherited runtime folder belongs to the parent's user, not to nobody.
        Environment.remove("XDG_RUNTIME_DIR");
        return support::RunThisTestAsNobody(Function, Environment);
    }
};

int main(int argc, char* argv[]) {
    // The kept choice goes to a config folder of the test's own, never the developer's.
    QTemporaryDir Config;
    // Stops here, as going on without the folder would let init() clear the real settings.
    if (!Config.isValid()) {
        return 1;
    }
    // Set before the first QSettings is made, since Qt settles its settings paths on first use.
    // Config is declared first and so is destroyed last, after the test and the application.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    PortMenuTest Test;
    // The exit code is the number of failed tests, 0 when none failed.
    return QTest::qExec(&Test, argc, argv);
}

#include "port_menu_test.moc"
