// The list of ports from a table of port records and by-id links, what is kept of a choice, and
// the by-id folder read from real links.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "serial/port_list.h"
#include "serial/pseudo_terminal.h"

using namespace serial;

// Lets a list of these records be a column of test data, as the test of the offered adapter needs.
Q_DECLARE_METATYPE(serial::PortRecord)

namespace {

// The default identifiers are those of the FTDI adapter. The manufacturer is set to FTDI whatever
// the vendor, so a caller that describes another make must override it where the text is compared.
PortRecord Usb(const QString& Location, const QString& Description, const QString& Serial,
               quint16 Vendor = 0x0403, quint16 Product = 0x6001) {
    PortRecord Record;
    Record.SystemLocation = Location;
    Record.Description = Description;
    Record.Manufacturer = QStringLiteral("FTDI");
    Record.SerialNumber = Serial;
    Record.VendorId = Vendor;
    Record.ProductId = Product;
    return Record;
}

// Vendor and product are left unset, and the listing test expects IsUsb() to be false for such a
// record.
PortRecord OnBoard(const QString& Location) {
    PortRecord Record;
    Record.SystemLocation = Location;
    return Record;
}

const QString FtdiLink =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// A laptop with one on-board port and three adapters: an FTDI with its link, a CH340 without a
// serial number or link, and a CDC device with a link.
QList<PortRecord> Machine() {
    PortRecord Ch340 = Usb("/dev/ttyUSB10", "USB Serial", "", 0x1a86, 0x7523);
    Ch340.Manufacturer = "USB Serial";  // said twice, listed once
    PortRecord Cdc = Usb("/dev/ttyACM0", "Modbus Gateway & Co", "0042", 0x2341, 0x0043);
    Cdc.Manufacturer.clear();
    // Returned out of order, ttyUSB10 ahead of ttyUSB2, so that the tests cover the sorting too.
    // Their indexes refer to the sorted list, not to this one.
    return {Ch340, Usb("/dev/ttyUSB2", "FT232R USB UART", "A50285BI"), OnBoard("/dev/ttyS0"), Cdc};
}

// The third link leads to ttyUSB7, which no record of Machine() has: it must neither add an entry
// nor attach itself to another port.
QList<ByIdLink> Links() {
    return {{FtdiLink, "/dev/ttyUSB2"},
            {"/dev/serial/by-id/usb-Arduino_0042-if00", "/dev/ttyACM0"},
            {"/dev/serial/by-id/usb-gone-if00", "/dev/ttyUSB7"}};
}

}  // namespace

// Most tests feed ListPorts() with the made-up machine above, so they need no hardware; only the
// by-id test touches real links. A slot ending in _data fills the table for the slot of the same
// name, which then runs once for each row.
class PortListTest : public QObject {
    Q_OBJECT

private slots:
    void listsEachPortWithItsLink() {
        const QList<PortEntry> Entries = ListPorts(Machine(), Links());
        QStringList Names;
        for (const PortEntry& Entry : Entries) {
            Names << Entry.Name();
        }
        // Numbers in names are compared as numbers: ttyUSB2 comes before ttyUSB10, where plain
        // text order would put "1" before "2". Four names also show that the link to ttyUSB7 made
        // no entry.
        QCOMPARE(Names, QStringList({"ttyACM0", "ttyS0", "ttyUSB2", "ttyUSB10"}));
        QCOMPARE(Entries[2].ByIdLink, FtdiLink);
        QCOMPARE(Entries[0].ByIdLink, QString("/dev/serial/by-id/usb-Arduino_0042-if00"));
        QVERIFY(Entries[1].ByIdLink.isEmpty());
        QVERIFY(Entries[3].ByIdLink.isEmpty());
        QVERIFY(!Entries[1].IsUsb());
        QVERIFY(Entries[3].IsUsb());
    }

    // The index counts in the sorted list: 0 is ttyACM0, 1 ttyS0, 2 ttyUSB2 and 3 ttyUSB10. A
    // change to Machine() that moves an entry moves these rows with it.
    void namesEachPortAsATechnicianReadsIt_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("menuText");
        QTest::newRow("an adapter with its link")
            << 2 << "FT232R USB UART (ttyUSB2)"
            << "ttyUSB2 — FT232R USB UART · FTDI · serial A50285BI · USB 0403:6001 · by-id "
               "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        // Description and manufacturer are both "USB Serial" here, so the menu says it once. Parts
        // that are empty leave no separator behind.
        QTest::newRow("no serial number, no link") << 3 << "USB Serial (ttyUSB10)"
                                                   << "ttyUSB10 — USB Serial · USB 1a86:7523";
        QTest::newRow("an on-board port says nothing of itself") << 1 << "ttyS0"
                                                                 << "ttyS0";
        // Qt menus take a single & as the mark of a shortcut key, so the menu text doubles it; the
        // short name keeps it as it is.
        QTest::newRow("an ampersand is no shortcut")
            << 0 << "Modbus Gateway & Co (ttyACM0)"
            << "ttyACM0 — Modbus Gateway && Co · serial 0042 · USB 2341:0043 · by-id "
               "usb-Arduino_0042-if00";
    }

    void namesEachPortAsATechnicianReadsIt() {
        QFETCH(int, index);
        QFETCH(QString, shortName);
        QFETCH(QString, menuText);
        const QList<PortEntry> Entries = ListPorts(Machine(), Links());
        QCOMPARE(ShortName(Entries[index]), shortName);
        QCOMPARE(MenuText(Entries[index]), menuText);
    }

    // The state travels as an int and is cast back in the test, which spares the enum a metatype
    // of its own.
    void marksPortsThatCannotBeHad_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("words");
        QTest::newRow("free") << int(Availability::Free) << ""
                              << ""
                              << "";
        QTest::newRow("in use, with its holder") << int(Availability::Busy) << ""
                                                 << "minicom"
                                                 << " — in use (PID 4711, minicom)";
        QTest::newRow("in use, holder unnamed") << int(Availability::Busy) << ""
                                                << ""
                                                << " — in use (PID 4711)";
        QTest::newRow("refused, the group would let in") << int(Availability::Refused) << "dialout"
                                                         << ""
                                                         << " — no permission: join group dialout";
        // The mode is the same 0660 as in the row before; the group root alone takes the advice to
        // join away.
        QTest::newRow("refused, no group would") << int(Availability::Refused) << "root"
                                                 << ""
                                                 << " — no permission";
    }

    void marksPortsThatCannotBeHad() {
        QFETCH(int, state);
        QFETCH(QString, group);
        QFETCH(QString, program);
        QFETCH(QString, words);
        PortRecord Record = OnBoard("/dev/ttyS1");
        Record.Availability.State = Availability(state);
        // A holder or access details are filled in only for the state they belong to, so the free
        // row has neither and must yield the bare name "ttyS1".
        if (Record.Availability.State == Availability::Busy) {
            Record.Availability.Holder = LockHolder{4711, program, false};
        }
        if (Record.Availability.State == Availability::Refused) {
            DeviceAccess Access;
            Access.Owner = "root";
            Access.Group = group;
            Access.Mode = 0660;
            Record.Availability.Access = Access;
        }
        const QList<PortEntry> Entries = ListPorts({Record}, {});
        QCOMPARE(MenuText(Entries.front()), "ttyS1" + words);
    }

    // What is kept follows the adapter, not the socket it was plugged into.
    void keepsWhatStaysTheSame_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("mappedLater");
        QTest::newRow("an adapter by its device: its link is kept")
            << "/dev/ttyUSB2"
            << "by-id:" + FtdiLink << FtdiLink;
        QTest::newRow("an adapter by its link") << FtdiLink << "by-id:" + FtdiLink << FtdiLink;
        // The ending "-nolink" is a mark for the test, not part of a device name: it asks for the
        // same machine with the CDC device's link taken away. The identity then falls back to
        // vendor 2341, product 0043 and serial number 0042, which finds the device again as
        // ttyACM3.
        QTest::newRow("no link: vendor, product, serial number") << "/dev/ttyACM0-nolink"
                                                                 << "usb:2341:0043:0042"
                                                                 << "/dev/ttyACM3";
        // Vendor and product alone would not tell two such adapters apart, so the path is what
        // remains to be kept.
        QTest::newRow("no serial number: the path") << "/dev/ttyUSB10"
                                                    << "path:/dev/ttyUSB10"
                                                    << "/dev/ttyUSB10";
        QTest::newRow("a device the list does not know") << "/dev/pts/4"
                                                         << "path:/dev/pts/4"
                                                         << "/dev/pts/4";
    }

    void keepsWhatStaysTheSame() {
        QFETCH(QString, chosen);
        QFETCH(QString, kept);
        QFETCH(QString, mappedLater);
        QList<ByIdLink> Today = Links();
        QList<PortRecord> Records = Machine();
        if (chosen.endsWith("-nolink")) {
            // Seven characters is the length of "-nolink"; index 1 in Links() is the link to
            // ttyACM0.
            chosen.chop(7);
            Today.removeAt(1);
        }
        const QList<PortEntry> Entries = ListPorts(Records, Today);
        // The choice is passed both as the name given and as the device it leads to, so one call
        // serves the rows that choose a link and those that choose a path.
        const PortEntry* Entry = EntryFor(Entries, chosen, chosen);
        QCOMPARE(KeptIdentity(Entry, chosen), kept);

        // Another day the adapters came up in other sockets, under other names.
        for (PortRecord& Record : Records) {
            Record.SystemLocation.replace("ttyACM0", "ttyACM3").replace("ttyUSB2", "ttyUSB5");
        }
        QList<ByIdLink> Later = Today;
        // The links keep their names and only their targets move, as udev would have it: the FTDI
        // link now leads to ttyUSB5. That is why a kept link is still right while a kept path
        // would not be.
        for (ByIdLink& Link : Later) {
            Link.Target.replace("ttyACM0", "ttyACM3").replace("ttyUSB2", "ttyUSB5");
        }
        QCOMPARE(NameForKept(ListPorts(Records, Later), kept), std::optional<QString>(mappedLater));
    }

    void anAdapterKnownByItsSerialNumberMayBeAbsent() {
        QCOMPARE(NameForKept(ListPorts({OnBoard("/dev/ttyS0")}, {}), "usb:2341:0043:0042"),
                 std::nullopt);
        // A kept link is given back even with no ports listed, since it is itself a name that can
        // be opened once the adapter returns. A serial number gives no such name without its
        // entry, and text without a known prefix gives nothing.
        QCOMPARE(NameForKept({}, "by-id:" + FtdiLink), std::optional<QString>(FtdiLink));
        QCOMPARE(NameForKept({}, "nonsense"), std::nullopt);
    }

    // An entry is found by its link or by the device the name resolves to, so a link that the list
    // does not know still leads to ttyUSB10. An unlisted device gives a null pointer, which
    // callers must check.
    void findsTheEntryOfAMappedName() {
        const QList<PortEntry> Entries = ListPorts(Machine(), Links());
        QCOMPARE(EntryFor(Entries, FtdiLink, {})->Name(), QString("ttyUSB2"));
        QCOMPARE(EntryFor(Entries, "/some/link", "/dev/ttyUSB10")->Name(), QString("ttyUSB10"));
        QCOMPARE(EntryFor(Entries, "/dev/pts/3", "/dev/pts/3"), nullptr);
    }

    // An empty name in the second column means that nothing is offered. The default asked about is
    // /dev/ttyS0, so an on-board ttyS1 does not count as the default being there.
    void offersTheOnlyAdapterWhenTheDefaultIsNotThere_data() {
        QTest::addColumn<QList<PortRecord>>("records");
        QTest::addColumn<QString>("offered");
        const PortRecord Ftdi = Usb("/dev/ttyUSB0", "FT232R USB UART", "A50285BI");
        const PortRecord Other = Usb("/dev/ttyUSB1", "CP2102", "0001", 0x10c4, 0xea60);
        QTest::newRow("no on-board port, one adapter") << QList<PortRecord>{Ftdi} << "ttyUSB0";
        QTest::newRow("another on-board port, one adapter")
            << QList<PortRecord>{OnBoard("/dev/ttyS1"), Ftdi} << "ttyUSB0";
        QTest::newRow("the default is there")
            << QList<PortRecord>{OnBoard("/dev/ttyS0"), Ftdi} << "";
        // With two adapters any offer would be a guess, so none is made.
        QTest::newRow("two adapters: which?") << QList<PortRecord>{Ftdi, Other} << "";
        QTest::newRow("no adapter") << QList<PortRecord>{} << "";
    }

    void offersTheOnlyAdapterWhenTheDefaultIsNotThere() {
        QFETCH(QList<PortRecord>, records);
        QFETCH(QString, offered);
        const std::optional<PortEntry> Offer = AdapterToOffer(ListPorts(records, {}), "/dev/ttyS0");
        // No offer becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(Offer ? Offer->Name() : QString(), offered);
    }

    // udev's links are relative; they are read as the devices they lead to.
    void readsTheByIdFolder() {
        // The pseudo-terminal supplies a real device node for the links to lead to, without an
        // adapter plugged in.
        serial::PseudoTerminal Cable;
        QTemporaryDir Dev;
        QVERIFY(Dev.isValid());
        QVERIFY(QDir(Dev.path()).mkpath("serial/by-id"));
        const QString Folder = Dev.filePath("serial/by-id");
        const QString Relative = QDir(Folder).relativeFilePath(Cable.DevicePath());
        // Guards the test itself: with an absolute path the resolving of relative links would go
        // untested.
        QVERIFY(Relative.startsWith("../"));
        QVERIFY(QFile::link(Relative, Folder + "/usb-Test_Adapter_1234-if00-port0"));
        QVERIFY(QFile::link(Folder + "/usb-Test_Adapter_1234-if00-port0",
                            Folder + "/usb-link-to-link"));
        QVERIFY(QFile::link("../../nothing-here", Folder + "/usb-dangling"));
        QFile Plain(Folder + "/not-a-link");
        QVERIFY(Plain.open(QIODevice::WriteOnly));

        const QList<ByIdLink> Read = ReadByIdLinks(Folder);
        // Four things lie in the folder, and the dangling link and the plain file are left out.
        QCOMPARE(Read.size(), 2);
        // The order rests on a case-sensitive sort, in which the "T" of "usb-Test" comes before
        // the "l" of "usb-link". The link is reported by its own path, while its target is
        // resolved.
        QCOMPARE(Read[0].Link, Folder + "/usb-Test_Adapter_1234-if00-port0");
        QCOMPARE(Read[0].Target, Cable.DevicePath());
        QCOMPARE(Read[1].Target, Cable.DevicePath());
        // A missing folder, as on a machine with no adapter plugged in, reads as no links rather
        // than as an error.
        QVERIFY(ReadByIdLinks(Dev.filePath("no-such-folder")).isEmpty());
    }
};

// A core application is enough, as no test opens a window. The result of qExec() becomes the exit
// code, nonzero when a test fails.
int main(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    PortListTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "port_list_test.moc"
