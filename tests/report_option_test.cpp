// The built program's --report: a run without a window against a real libmodbus slave behind a
// pseudo-terminal, with readings up and down, a trip that comes and goes and an outage, ended by
// a signal; its PDF read back with pdftotext in English and Chinese, rendered with pdftoppm, and
// made again from the run's rotated recording.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>

#include "tests/support/csv_reader.h"
#include "tests/support/device_behind_a_link.h"
#include "tests/support/program_run.h"

using support::DeviceBehindALink;
using support::ProgramPath;
using support::ProgramRun;

namespace {

QProcessEnvironment InLanguage(bool Chinese) {
    QProcessEnvironment Environment = support::WithoutDisplay();
    if (Chinese) {
        Environment.insert("LC_ALL", "zh_CN.UTF-8");
        Environment.insert("LANG", "zh_CN.UTF-8");
        Environment.insert("LANGUAGE", "zh_CN");
    }
    return Environment;
}

// What pdftotext reads of the PDF, in reading order; empty when it refuses the file.
QString TextOf(const QString& Pdf) {
    QProcess Reader;
    Reader.start("pdftotext", {"-enc", "UTF-8", Pdf, "-"});
    if (!Reader.waitForFinished(30000) || Reader.exitCode() != 0) {
        return {};
    }
    // The typesetter joins "fi" and "ff" as the fonts offer; a reader's search sees through it.
    QString Text = QString::fromUtf8(Reader.readAllStandardOutput());
    const std::pair<char16_t, const char*> Ligatures[] = {{u'\uFB00', "ff"},
                                                          {u'\uFB01', "fi"},
                                                          {u'\uFB02', "fl"},
                                                          {u'\uFB03', "ffi"},
                                                          {u'\uFB04', "ffl"}};
    for (const auto& [Joined, Letters] : Ligatures) {
        Text.replace(QChar(Joined), QLatin1String(Letters));
    }
    return Text;
}

// As the report writes a time: local, with milliseconds and the offset.
QString ReportTime(const QString& Recorded) {
    const QDateTime At = QDateTime::fromString(Recorded, Qt::ISODateWithMs).toLocalTime();
    const int Minutes = std::abs(At.offsetFromUtc()) / 60;
    return At.toString("yyyy-MM-dd HH:mm:ss.zzz") + " UTC" + (At.offsetFromUtc() < 0 ? "-" : "+") +
           QStringLiteral("%1:%2")
               .arg(Minutes / 60, 2, 10, QChar('0'))
               .arg(Minutes % 60, 2, 10, QChar('0'));
}

// The lines of a report's text that say when and how it was made: not the run's.
QString WithoutMaking(QString Text) {
    static const QRegularExpression Making(
        R"((Report made|Made from|报告生成时间|来源)\n+[^\n]*\n)");
    return Text.replace(Making, QString());
}

}  // namespace

class ReportOptionTest : public QObject {
    Q_OBJECT

    QTemporaryDir Folder;
    QList<QStringList> Rows;  // the live run's recording, header first
    QString LiveText;

    // Polls a scripted device until SIGTERM; the report and the recording land in the folder.
    void RunScripted(bool Chinese, const QString& Pdf, const QString& Csv) {
        const QString Link = Folder.filePath(Chinese ? "zh-link" : "en-link");
        DeviceBehindALink Device(Link);
        Device.Plug({0, 234, 235, 236, 236});
        QProcess Program;
        Program.setProcessEnvironment(InLanguage(Chinese));
        Program.start(ProgramPath(),
                      {"--poll", "0", "--interval", "100", "--port", Link, "--unattended",
                       "--record", Csv, "--rotate", "2k", "--report", Pdf, "--limit", "max=95",
                       "--technician", "Li Wei", "--remark", "Heat run passed"});
        QVERIFY(Program.waitForStarted());
        QTest::qWait(900);
        Device.Set({0x40, 800, 500, 300, 960});  // up: trip, Max above the limit
        QTest::qWait(900);
        Device.Set({0, 100, 200, 250, 300});  // down, the trip gone
        QTest::qWait(900);
        Device.Pull();  // an outage longer than the chart's gap
        QTest::qWait(3000);
        Device.Plug({0x01, 250, 250, 250, 250});
        QTest::qWait(900);
        ::kill(pid_t(Program.processId()), SIGTERM);
        QVERIFY(Program.waitForFinished(20000));
        QCOMPARE(Program.exitCode(), 1);  // not every exchange was good
        QVERIFY2(QFile::exists(Pdf), qPrintable(QString::fromUtf8(Program.readAllStandardError())));
    }

    QList<QStringList> RecordedRows(const QString& Pattern) {
        QList<QStringList> All;
        QStringList Files = QDir(Folder.path()).entryList({Pattern}, QDir::Files);
        QList<QPair<QString, QString>> ByFirst;
        for (const QString& Name : Files) {
            const std::optional<QList<QStringList>> Read = support::ReadCsv(Folder.filePath(Name));
            if (Read && Read->size() > 1) {
                ByFirst.append({Read->at(1).front(), Name});
            }
        }
        std::sort(ByFirst.begin(), ByFirst.end());
        for (const auto& [First, Name] : ByFirst) {
            All += support::ReadCsv(Folder.filePath(Name))->mid(1);
        }
        return All;
    }

private slots:
    void initTestCase() {
        // An offset other than UTC's, so that a time shown without it would not pass.
        qputenv("TZ", "Asia/Shanghai");
        ::tzset();
    }

    // Every figure and event of the run, in the text of its report.
    void reportsTheRunAsRecorded_data() {
        QTest::addColumn<bool>("Chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void reportsTheRunAsRecorded() {
        QFETCH(bool, Chinese);
        const QString Tag = Chinese ? "zh" : "en";
        const QString Pdf = Folder.filePath(Tag + "-live.pdf");
        RunScripted(Chinese, Pdf, Folder.filePath(Tag + "-run.csv"));
        const QList<QStringList> Recorded = RecordedRows(Tag + "-run*.csv");
        QVERIFY(Recorded.size() > 30);
        QVERIFY2(QDir(Folder.path()).entryList({Tag + "-run*.csv"}).size() > 1, "not rotated");
        const QString Text = TextOf(Pdf);
        QVERIFY(!Text.isEmpty());

        // The extremes of each reading and when they came, from the recording itself.
        for (int Column = 7; Column <= 10; ++Column) {
            const QStringList* Low = nullptr;
            const QStringList* High = nullptr;
            for (const QStringList& Row : Recorded) {
                if (Row[Column].isEmpty()) {
                    continue;
                }
                if (!Low || Row[Column].toDouble() < (*Low)[Column].toDouble()) {
                    Low = &Row;
                }
                if (!High || Row[Column].toDouble() > (*High)[Column].toDouble()) {
                    High = &Row;
                }
            }
            QVERIFY(Low && High);
            for (const QStringList* Extreme : {Low, High}) {
                const QString Expected = (*Extreme)[Column] + "\n" + ReportTime((*Extreme)[0]);
                QVERIFY2(
                    Text.contains((*Extreme)[Column]) && Text.contains(ReportTime((*Extreme)[0])),
                    qPrintable(Expected));
            }
        }
        // The trip's rise and fall, and the fan that rose after the outage and stayed.
        QString TripRose, TripFell, FanRose;
        bool Tripped = false;
        int Timeouts = 0;
        int NotOpened = 0;
        for (const QStringList& Row : Recorded) {
            if (Row[4].startsWith("Port not opened")) {
                ++NotOpened;
            }
            if (Row[4] == "No reply") {
                ++Timeouts;
            }
            if (Row[11].isEmpty()) {
                continue;
            }
            if (Row[11] == "1" && !Tripped) {
                TripRose = Row[0];
            }
            if (Row[11] == "0" && Tripped && TripFell.isEmpty()) {
                TripFell = Row[0];
            }
            Tripped = Row[11] == "1";
            if (Row[14] == "1" && FanRose.isEmpty()) {
                FanRose = Row[0];
            }
        }
        QVERIFY(!TripRose.isEmpty() && !TripFell.isEmpty() && !FanRose.isEmpty());
        QVERIFY(NotOpened > 0);
        for (const QString& Event : {TripRose, TripFell, FanRose}) {
            QVERIFY2(Text.contains(ReportTime(Event)), qPrintable(ReportTime(Event)));
        }
        const auto Words = [Chinese](const char* English, const char* InChinese) {
            return QString::fromUtf8(Chinese ? InChinese : English);
        };
        const QStringList Expected = {
            Words("Service report", "服务报告"),
            Words("still active at the end", "结束时仍有效"),
            Words("Port outages", "端口中断"),
            Words("Suggested reply timeout", "建议的应答超时"),
            Words("Trend chart", "趋势图"),
            Words("gaps of more than 2 s", "超过 2 秒"),
            QString::number(Recorded.size()),
            QString::number(Recorded.size() - NotOpened),  // requests sent
            "Li Wei",
            "Heat run passed",
            "95.0",
        };
        for (const QString& Part : Expected) {
            QVERIFY2(Text.contains(Part), qPrintable(Part + " not in:\n" + Text));
        }
        // Each file of the rotation with its SHA-256, as sha256sum has it.
        for (const QString& Name : QDir(Folder.path()).entryList({Tag + "-run*.csv"})) {
            QProcess Sum;
            Sum.start("sha256sum", {Folder.filePath(Name)});
            QVERIFY(Sum.waitForFinished());
            const QString Digest = QString::fromLatin1(Sum.readAllStandardOutput()).left(64);
            QVERIFY2(Text.contains(Digest.left(32)) && Text.contains(Digest.mid(32)),
                     qPrintable(Name));
        }
        // Every page renders.
        QProcess Render;
        Render.start("pdftoppm", {"-r", "60", "-png", Pdf, Folder.filePath(Tag + "-page")});
        QVERIFY(Render.waitForFinished(60000));
        QCOMPARE(Render.exitCode(), 0);
        QVERIFY2(Render.readAllStandardError().isEmpty(), "pdftoppm complained");
        QVERIFY(!QDir(Folder.path()).entryList({Tag + "-page*.png"}).isEmpty());
        if (qEnvironmentVariableIsSet("ARDELVANE_KEEP_REPORT")) {
            QFile::copy(Pdf, qEnvironmentVariable("ARDELVANE_KEEP_REPORT") + "/" + Tag + ".pdf");
        }

        // The same report from the rotated recording afterwards, the files in a shell's order.
        QStringList Arguments = {"--report", Folder.filePath(Tag + "-from.pdf"), "--from"};
        for (const QString& Name :
             QDir(Folder.path()).entryList({Tag + "-run*.csv"}, QDir::Files, QDir::Name)) {
            Arguments << Folder.filePath(Name);
        }
        Arguments << "--limit"
                  << "max=95"
                  << "--technician"
                  << "Li Wei"
                  << "--remark"
                  << "Heat run passed";
        const ProgramRun Again = support::RunProgram(Arguments, InLanguage(Chinese));
        QVERIFY2(Again.Code == 0, qPrintable(Again.Errors));
        QCOMPARE(WithoutMaking(TextOf(Folder.filePath(Tag + "-from.pdf"))), WithoutMaking(Text));
    }

    // The window's run with --report: a signal ends it, and the report is written as it ends.
    void theWindowWritesItsReportWhenASignalEndsIt() {
        QProcessEnvironment Environment = InLanguage(false);
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString Pdf = Folder.filePath("window.pdf");
        const QString Csv = Folder.filePath("window.csv");
        QProcess Program;
        Program.setProcessEnvironment(Environment);
        Program.start(ProgramPath(),
                      {"--demo", "--record", Csv, "--report", Pdf, "--remark", "From the window"});
        QVERIFY(Program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile(Csv).size() > 300, 15000);
        ::kill(pid_t(Program.processId()), SIGTERM);
        QVERIFY(Program.waitForFinished(20000));
        QCOMPARE(Program.exitCode(), 128 + SIGTERM);
        const QString Text = TextOf(Pdf);
        const std::optional<QList<QStringList>> Rows = support::ReadCsv(Csv);
        QVERIFY(Rows && Rows->size() > 2);
        for (const QString& Part :
             {QStringLiteral("From the window"), QStringLiteral("the run as it was polled"),
              QStringLiteral("Exchanges\n\n%1\n").arg(Rows->size() - 1),
              QFileInfo(Csv).fileName()}) {
            QVERIFY2(Text.contains(Part), qPrintable(Part + " not in:\n" + Text));
        }
    }

    void badInput_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QByteArray>("Contents");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("InReport");  // empty: no report
        QTest::newRow("empty recording") << "empty.csv" << QByteArray() << 1 << "the file is empty";
        QTest::newRow("header only")
            << "header.csv"
            << QByteArray(
                   "time,port,baud,address,verdict,response_ms,status,a,b,c,max,trip,fault,"
                   "over_temperature,fan\r\n")
            << 0 << "no exchange";
        QTest::newRow("torn and foreign rows")
            << "torn.csv"
            << QByteArray(
                   "time,port,baud,address,verdict,response_ms,status,a,b,c,max,trip,fault,"
                   "over_temperature,fan\r\n"
                   "2027-01-03T11:00:00.000+01:00,/dev/ttyUSB0,4800,1,OK,12.5,0,23.4,23.5,"
                   "23.6,23.6,0,0,0,0\r\n"
                   "<html>hello</html>\r\n"
                   "2027-01-03T11:00:01.000+01:00,/dev/ttyUSB0,4800,1,OK,12.5,0,23.4")
            << 1 << "line 3: 1 fields";
    }
    void badInput() {
        QFETCH(QString, Name);
        QFETCH(QByteArray, Contents);
        QFETCH(int, Code);
        QFETCH(QString, InReport);
        QFile File(Folder.filePath(Name));
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(Contents);
        File.close();
        const QString Pdf = Folder.filePath(Name + ".pdf");
        const ProgramRun Run =
            support::RunProgram({"--report", Pdf, "--from", File.fileName()}, InLanguage(false));
        QVERIFY2(Run.Code == Code, qPrintable(Run.Errors));
        const QString Text = TextOf(Pdf);
        QVERIFY2(Text.contains(InReport), qPrintable(Text));
    }

    // Letter where the locale's paper is, A4 elsewhere; the chart is drawn, not pasted in.
    void paperFollowsTheLocale_data() {
        QTest::addColumn<QString>("Locale");
        QTest::addColumn<QString>("Paper");
        QTest::newRow("United States") << "en_US.UTF-8"
                                       << "(letter)";
        QTest::newRow("Canada") << "fr_CA.UTF-8"
                                << "(letter)";
        QTest::newRow("Germany") << "de_DE.UTF-8"
                                 << "(A4)";
        QTest::newRow("China") << "zh_CN.UTF-8"
                               << "(A4)";
    }
    void paperFollowsTheLocale() {
        QFETCH(QString, Locale);
        QFETCH(QString, Paper);
        QProcessEnvironment Environment = InLanguage(false);
        Environment.insert("LC_ALL", Locale);
        const QString Pdf = Folder.filePath(Locale + ".pdf");
        const QString Csv = Folder.filePath("paper.csv");
        QFile Recording(Csv);
        QVERIFY(Recording.open(QIODevice::WriteOnly));
        Recording.write(
            "time,port,baud,address,verdict,response_ms,status,a,b,c,max,trip,fault,"
            "over_temperature,fan\r\n"
            "2027-01-03T11:00:00.000+01:00,/dev/ttyUSB0,4800,1,OK,12.5,0,23.4,23.5,"
            "23.6,23.6,0,0,0,0\r\n");
        Recording.close();
        const ProgramRun Run = support::RunProgram({"--report", Pdf, "--from", Csv}, Environment);
        QVERIFY2(Run.Code == 0, qPrintable(Run.Errors));
        QProcess Info;
        Info.start("pdfinfo", {Pdf});
        QVERIFY(Info.waitForFinished());
        const QString Said = QString::fromUtf8(Info.readAllStandardOutput());
        QVERIFY2(
            Said.contains(QRegularExpression("Page size:.*" + QRegularExpression::escape(Paper))),
            qPrintable(Said));
        QProcess Images;
        Images.start("pdfimages", {"-list", Pdf});
        QVERIFY(Images.waitForFinished());
        QCOMPARE(QString::fromUtf8(Images.readAllStandardOutput()).trimmed().count('\n'), 1);
    }

    // A FIFO or a device is refused as a recording is, never opened: the program does not hang.
    void refusesWhatIsNoRegularFile() {
        const QString Fifo = Folder.filePath("fifo.csv");
        QVERIFY(::mkfifo(QFile::encodeName(Fifo).constData(), 0600) == 0);
        const QString Good = Folder.filePath("refuse.csv");
        QFile Recording(Good);
        QVERIFY(Recording.open(QIODevice::WriteOnly));
        Recording.write(
            "time,port,baud,address,verdict,response_ms,status,a,b,c,max,trip,fault,"
            "over_temperature,fan\r\n");
        Recording.close();
        for (const QStringList& Arguments :
             {QStringList{"--report", Folder.filePath("f.pdf"), "--from", Fifo},
              QStringList{"--report", Folder.filePath("d.pdf"), "--from", "/dev/null"},
              QStringList{"--report", Fifo, "--from", Good},
              QStringList{"--report", "/dev/null", "--from", Good}}) {
            const ProgramRun Run = support::RunProgram(Arguments, InLanguage(false), 15000);
            QVERIFY2(Run.Ended, "hung");
            QCOMPARE(Run.Code, 1);
            QVERIFY2(Run.Errors.contains("not a regular file"), qPrintable(Run.Errors));
        }
        QVERIFY(!QFile::exists(Folder.filePath("f.pdf")));
    }

    // A disk that fills while the PDF is written leaves no half PDF under the name, and a file
    // there before stays as it was.
    void aFullDiskLeavesNoHalfReport() {
        const QString Csv = Folder.filePath("full-disk.csv");
        QFile Recording(Csv);
        QVERIFY(Recording.open(QIODevice::WriteOnly));
        Recording.write(
            "time,port,baud,address,verdict,response_ms,status,a,b,c,max,trip,fault,"
            "over_temperature,fan\r\n"
            "2027-01-03T11:00:00.000+01:00,/dev/ttyUSB0,4800,1,OK,12.5,64,23.4,23.5,"
            "23.6,23.6,1,0,0,0\r\n");
        Recording.close();
        const QString Pdf = Folder.filePath("kept.pdf");
        QFile Before(Pdf);
        QVERIFY(Before.open(QIODevice::WriteOnly));
        Before.write("the old one");
        Before.close();
        // A file-size limit below the report's size (4 kB; a report is tens): the write fails as
        // on a full disk, with the signal such a write raises ignored as a program's own is.
        QProcess Limited;
        Limited.setProcessEnvironment(InLanguage(false));
        Limited.start("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
                                  ProgramPath(), "--report", Pdf, "--from", Csv});
        QVERIFY(Limited.waitForFinished(30000));
        const QString Said = QString::fromUtf8(Limited.readAllStandardError());
        QCOMPARE(Limited.exitCode(), 1);
        QVERIFY2(Said.contains("The report cannot be written to " + Pdf), qPrintable(Said));
        QVERIFY(Before.open(QIODevice::ReadOnly));
        QCOMPARE(Before.readAll(), QByteArray("the old one"));
        QCOMPARE(QDir(Folder.path()).entryList({"kept*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.pdf"});
        // Without a limit the same report is written: the limit was what failed it.
        const ProgramRun Unlimited =
            support::RunProgram({"--report", Pdf, "--from", Csv}, InLanguage(false));
        QVERIFY2(Unlimited.Code == 0, qPrintable(Unlimited.Errors));
        QVERIFY(TextOf(Pdf).contains("Service report"));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [test options]\n", argv[0]);
        return 2;
    }
    ProgramPath() = QString::fromLocal8Bit(argv[1]);
    ReportOptionTest Test;
    QStringList Arguments = App.arguments();
    Arguments.removeAt(1);
    return QTest::qExec(&Test, Arguments);
}

#include "report_option_test.moc"
