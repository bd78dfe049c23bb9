// The line settings: the texts the command line reads, and the settings reaching the line.

#include "serial/serial_port_fixture.h"

using namespace serial;
using namespace serial_port_testing;

// Checks the line settings at both ends of their way: first that a text is parsed into values or
// refused with an error, then that an opening with such a text changes the terminal's actual
// state. The second part reads the state back from the program side of the pseudo-terminal, where
// Linux shows what was set on the device side. What a pseudo-terminal does not carry is covered by
// the parser's rows alone.
class SerialSettingsTest : public PortFixture {
    Q_OBJECT

private slots:
    void settingsTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("baud");
        QTest::addColumn<Parity>("parity");
        QTest::newRow("4800 8N1") << "4800,n,8,1" << true << 4800 << Parity::None;
        QTest::newRow("9600 8N1") << "9600,n,8,1" << true << 9600 << Parity::None;
        // Blanks around the fields and capital letters are accepted, so this reads the same as
        // "19200,e,7,2".
        QTest::newRow("upper case, blanks")
            << " 19200 , E , 7 , 2 " << true << 19200 << Parity::Even;
        QTest::newRow("odd, 1.5 stop") << "300,o,5,1.5" << true << 300 << Parity::Odd;
        QTest::newRow("mark") << "115200,m,8,1" << true << 115200 << Parity::Mark;
        QTest::newRow("space") << "14400,s,6,1" << true << 14400 << Parity::Space;
        // From here on the texts are refused. Their speed and parity are there just to fill the
        // columns and are not compared.
        QTest::newRow("empty") << "" << false << 0 << Parity::None;
        QTest::newRow("three fields") << "4800,n,8" << false << 0 << Parity::None;
        QTest::newRow("five fields") << "4800,n,8,1,1" << false << 0 << Parity::None;
        QTest::newRow("odd baud") << "4801,n,8,1" << false << 0 << Parity::None;
        QTest::newRow("zero baud") << "0,n,8,1" << false << 0 << Parity::None;
        QTest::newRow("word baud") << "fast,n,8,1" << false << 0 << Parity::None;
        QTest::newRow("parity x") << "4800,x,8,1" << false << 0 << Parity::None;
        QTest::newRow("parity word") << "4800,none,8,1" << false << 0 << Parity::None;
        QTest::newRow("nine data bits") << "4800,n,9,1" << false << 0 << Parity::None;
        QTest::newRow("four data bits") << "4800,n,4,1" << false << 0 << Parity::None;
        QTest::newRow("three stop bits") << "4800,n,8,3" << false << 0 << Parity::None;
    }

    void settingsTexts() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, baud);
        const ParsedLineSettings Parsed = ParseLineSettings(text.toStdString());
        QCOMPARE(Parsed.Settings.has_value(), accepted);
        if (accepted) {
            // Fetched only here because a refused text gives no settings to compare it with.
            QFETCH(Parity, parity);
            QCOMPARE(Parsed.Settings->Baud, baud);
            QCOMPARE(Parsed.Settings->Parity, parity);
        } else {
            // A refusal has to come with words, since the empty Settings alone would not tell the
            // user what was wrong.
            QVERIFY(!Parsed.Error.empty());
        }
    }

    void lineSettingsReachTheLine_data() {
        QTest::addColumn<QString>("settings");
        // These are the termios codes for the speeds, in the form cfgetospeed returns them.
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("twoStop");
        // A Linux pseudo-terminal always reports 8 data bits and no parity, whatever was asked,
        // so those two are proven by the parser's table alone.
        QTest::newRow("4800,n,8,1") << "4800,n,8,1" << int(B4800) << false;
        QTest::newRow("9600,n,8,1") << "9600,n,8,1" << int(B9600) << false;
        QTest::newRow("19200,n,8,2") << "19200,n,8,2" << int(B19200) << true;
    }

    void lineSettingsReachTheLine() {
        QFETCH(QString, settings);
        QFETCH(int, speed);
        QFETCH(bool, twoStop);
        OpenAt(settings);

        // On Linux the device side of a pseudo-terminal reports the program side's settings.
        termios Line{};
        QCOMPARE(tcgetattr(Cable->MasterFd(), &Line), 0);
        QCOMPARE(int(cfgetospeed(&Line)), speed);
        QCOMPARE(int(cfgetispeed(&Line)), speed);
        QCOMPARE(int(Line.c_cflag & CSIZE), int(CS8));
        QCOMPARE(int(Line.c_cflag & PARENB), 0);
        QCOMPARE(bool(Line.c_cflag & CSTOPB), twoStop);
        QCOMPARE(int(Line.c_cflag & CRTSCTS), 0);
        // Replies are raw bytes, so nothing may be changed or swallowed on the way in. With IXON
        // set, a data byte 0x13 would halt the output, and with ICRNL a 0x0D would arrive as 0x0A.
        QCOMPARE(int(Line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP)), 0);
        // With ICANON set, bytes would be held back until a line end came, and with ECHO, what
        // arrives would be sent back out.
        QCOMPARE(int(Line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)), 0);
        // Output processing is what could turn a byte 0x0A into 0x0D 0x0A and so lengthen a
        // message.
        QCOMPARE(int(Line.c_oflag & OPOST), 0);
    }
};

QTEST_GUILESS_MAIN(SerialSettingsTest)

#include "serial_settings_test.moc"
