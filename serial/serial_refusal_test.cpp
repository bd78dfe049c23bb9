// Openings the port refuses, and the words it gives: what is no serial port, a device under two
// names, long paths, permissions, locks and holders, ports without hardware.

#include "serial/serial_port_fixture.h"

using namespace serial;
using namespace serial_port_testing;

// Tries openings against a pseudo-terminal or against files made for the case, and checks the
// failure's code together with the words given for it. A function ending in _data fills the rows
// that the test of the same name then fetches. Where a case needs another terminal, user or
// process holding the port, the binary starts itself again, and main or an environment variable
// sends the child down its own path. Lock files are written where the port looks for them, so such
// a test first makes sure none is there and removes its own on the way out.
class SerialRefusalTest : public PortFixture {
    Q_OBJECT

private:
    // A path of exactly Length characters below Top: directories of 50 characters, then a last
    // name padded to fill.
    static QString PathOfLength(const QString& Top, int Length) {
        // Each round adds 50 characters, a slash and 49 letters, and the rounds stop once 60 or
        // fewer are left, so the last name gets 10 to 59. With a Top of 20 characters and a Length
        // of 310, five directories bring the path to 270, and a slash with 39 letters fills the
        // rest. Every added name stays far below the 255 characters a file name may have, so it is
        // the whole path that is long.
        QString Path = Top;
        while (Length - Path.size() > 60) {
            Path += QLatin1Char('/') + QString(49, QLatin1Char('d'));
        }
        // Just the directories are made. The last name is left free, for the caller to put a link
        // or a device node there, or nothing.
        QDir().mkpath(Path);
        return Path + QLatin1Char('/') + QString(Length - Path.size() - 1, QLatin1Char('n'));
    }

    // Runs one test function (with its row) of this binary as the user nobody, with `Extra` in
    // its environment.
    static QString RunAsNobody(const QString& Function,
                               const QList<std::pair<QString, QString>>& Extra) {
        // The child starts from this process's whole environment, and an entry of Extra replaces a
        // variable of the same name.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [Name, Value] : Extra) {
            Environment.insert(Name, Value);
        }
        return support::RunThisTestAsNobody(Function, Environment);
    }

    // Opens Name from a child process whose controlling terminal is the pseudo-terminal
    // Terminal, as when the tool is started from a shell; gives back how the opening failed.
    static QString OpenFromTerminal(const QString& Terminal, const QString& Name) {
        QProcess Child;
        // Encoded before the child is forked: the modifier runs between fork and exec, where
        // allocating memory is not allowed, so it just reads bytes that are ready.
        const QByteArray TerminalPath = QFile::encodeName(Terminal);
        Child.setChildProcessModifier([TerminalPath] {
            // A session leader's first terminal opened becomes its controlling terminal.
            ::setsid();
            // This has to follow setsid(): a process can take a controlling terminal only as the
            // leader of a session that has none yet. The ioctl then asks for it outright.
            const int Fd = ::open(TerminalPath.constData(), O_RDWR);
            ::ioctl(Fd, TIOCSCTTY, 0);
        });
        Child.start(QCoreApplication::applicationFilePath(), {"--open-from-a-terminal", Name});
        // The text returned here does not begin with a number, so a caller comparing the first
        // word with a failure number fails and shows it.
        if (!Child.waitForFinished(10000)) {
            return QStringLiteral("the child did not finish");
        }
        return QString::fromLocal8Bit(Child.readAllStandardOutput()).trimmed();
    }

private slots:
    void oneDeviceUnderTwoNamesIsOnePort_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("the same path") << "same";
        QTest::newRow("a link") << "link";
        QTest::newRow("a link to a link") << "link to a link";
        QTest::newRow("a path through ..") << "dot dot";
    }

    void oneDeviceUnderTwoNamesIsOnePort() {
        QFETCH(QString, form);
        QTemporaryDir Links;
        QVERIFY(Links.isValid());
        const QString Device = Cable->DevicePath();
        // For the row "same" this stays as it is, and both ports are given the identical path.
        QString Other = Device;
        if (form == "link" || form == "link to a link") {
            Other = Links.filePath("by-id-link");
            QVERIFY(QFile::link(Device, Other));
        }
        // The second link leads to the first, not to the device, so following one step is not
        // enough to see that the two names are one port.
        if (form == "link to a link") {
            const QString First = Other;
            Other = Links.filePath("link-to-link");
            QVERIFY(QFile::link(First, Other));
        }
        // A device /dev/pts/5 is named /dev/pts/../pts/5 here. No link is involved, yet the two
        // texts differ, so comparing them as written would miss that it is one device.
        if (form == "dot dot") {
            const QFileInfo Info(Device);
            Other =
                Info.path() + "/../" + QFileInfo(Info.path()).fileName() + "/" + Info.fileName();
        }

        // The first port opens at 4800 and the second asks for 9600, so the speed read from the
        // line further down tells which opening reached it.
        OpenAt("4800,n,8,1");
        SerialPort Second;
        // Each SerialPort has a map of its own, so number 1 can stand for the other name here
        // while Port keeps the device's own path under the same number.
        Second.Ports().Map(1, Other);
        Second.SetSettings(LineSettings{.Baud = 9600});
        QVERIFY(!Second.SetPortOpen(true));
        QCOMPARE(Second.OpenFailure(), OpenError::Busy);
        // The technician is shown the name they gave, not what it points to.
        QCOMPARE(Second.Device(), Other);
        QVERIFY2(Second.OpenFailureText().contains(Other), qPrintable(Second.OpenFailureText()));

        // Released, it opens under the other name, and it is the same device.
        Port->SetPortOpen(false);
        QVERIFY2(Second.SetPortOpen(true), qPrintable(Second.OpenFailureText()));
        termios Line{};
        QCOMPARE(tcgetattr(Cable->MasterFd(), &Line), 0);
        QCOMPARE(int(cfgetospeed(&Line)), int(B9600));
        // The refusal has to work in both directions: now the port using the plain path meets a
        // device held under the other name.
        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(Port->OpenFailure(), OpenError::Busy);
    }

    void whatIsNoSerialPortIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a character device without line settings") << "/dev/null";
        // A multiplexer makes a new pseudo-terminal at every opening: there is nothing behind it.
        QTest::newRow("the pseudo-terminal multiplexer") << "/dev/ptmx";
        QTest::newRow("its devpts instance") << "/dev/pts/ptmx";
        QTest::newRow("a link to it") << "ptmx-link";
        QTest::newRow("a regular file") << "file";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a pipe") << "pipe";
    }

    void whatIsNoSerialPortIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir Files;
        QVERIFY(Files.isValid());
        // Rows that are already a path under /dev are used as they stand. The others are words
        // that the branches below turn into something made in the temporary directory.
        QString Name = kind;
        if (kind == "file") {
            Name = Files.filePath("plain");
            // Opening for writing creates the empty file, and it is closed again at the end of
            // this branch, before the port tries it.
            QFile Plain(Name);
            QVERIFY(Plain.open(QIODevice::WriteOnly));
        } else if (kind == "directory") {
            Name = Files.path();
        } else if (kind == "ptmx-link") {
            // The link bears the name of a USB adapter, so the refusal can come only from what it
            // leads to and not from how it is called.
            Name = Files.filePath("ttyUSB9");
            QVERIFY(QFile::link("/dev/ptmx", Name));
        } else if (kind == "pipe") {
            Name = Files.filePath("fifo");
            QCOMPARE(::mkfifo(QFile::encodeName(Name).constData(), 0600), 0);
        }
        Port->Ports().Map(4, Name);
        QVERIFY(Port->SetCommPort(4));
        QVERIFY(!Port->SetPortOpen(true));
        QVERIFY(!Port->PortOpen());
        QCOMPARE(Port->OpenFailure(), OpenError::NotASerialPort);
        // The bracket and colon tie the reason to the name as given: for /dev/null the text has to
        // contain "/dev/null): Not a serial port: ". For the link it is the link's name that must
        // stand there, not /dev/ptmx.
        QVERIFY2(Port->OpenFailureText().contains(Name + "): Not a serial port: "),
                 qPrintable(Port->OpenFailureText()));
    }

    void theTerminalTheToolRunsInIsRefused_data() {
        QTest::addColumn<QString>("form");
        // Kept as a number because the child reports its failure as one, on its standard output.
        QTest::addColumn<int>("failure");
        QTest::newRow("/dev/tty") << "/dev/tty" << int(OpenError::NotASerialPort);
        QTest::newRow("its terminal by name") << "own" << int(OpenError::NotASerialPort);
        QTest::newRow("its terminal through a link") << "link" << int(OpenError::NotASerialPort);
        QTest::newRow("another pseudo-terminal") << "other" << int(OpenError::None);
    }

    void theTerminalTheToolRunsInIsRefused() {
        QFETCH(QString, form);
        QFETCH(int, failure);
        // The port under test stays off this terminal; the child opens on its own.
        Port.reset();
        QTemporaryDir Links;
        QVERIFY(Links.isValid());
        PseudoTerminal Other;
        QString Name = form;
        if (form == "own") {
            Name = Cable->DevicePath();
        } else if (form == "link") {
            Name = Links.filePath("console-link");
            QVERIFY(QFile::link(Cable->DevicePath(), Name));
        } else if (form == "other") {
            // The counter-check: a pseudo-terminal that is not the child's own has to open, which
            // shows that being a pseudo-terminal is not in itself the ground for refusal.
            Name = Other.DevicePath();
        }
        const QString Outcome = OpenFromTerminal(Cable->DevicePath(), Name);
        // The child prints the failure number, a blank and the text, and the first word is
        // compared with the number expected. A child that got no terminal prints a sentence
        // instead, which matches no number and is shown as the reason.
        QVERIFY2(Outcome.section(QLatin1Char(' '), 0, 0) == QString::number(failure),
                 qPrintable(Outcome));
        if (failure != int(OpenError::None)) {
            QVERIFY2(Outcome.contains("Not a serial port: it is "), qPrintable(Outcome));
        }
    }

    void longPathsSayWhatIsWrong_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");
        QTest::newRow("nothing there") << "nothing" << int(OpenError::NoSuchDevice);
        QTest::newRow("a link to the port") << "link" << int(OpenError::None);
        QTest::newRow("a name longer than a file name may be")
            << "one name" << int(OpenError::NameTooLong);
        QTest::newRow("the device itself") << "device" << int(OpenError::NameTooLong);
    }

    void longPathsSayWhatIsWrong() {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QTemporaryDir Top;
        QVERIFY(Top.isValid());
        // At 310 characters the path is well within the 4096 Linux allows for a whole path, so the
        // system itself can still reach what lies there. The limits met in these rows are narrower
        // ones.
        QString Name = PathOfLength(Top.path(), 310);
        if (kind == "link") {
            QVERIFY(QFile::link(Cable->DevicePath(), Name));
        } else if (kind == "one name") {
            // The same total length, but in a single name: below a Top of 20 characters it has
            // 289, more than the 255 a file name may have. The system itself turns such a name
            // down.
            Name = Top.path() + "/" + QString(310 - Top.path().size() - 1, QLatin1Char('n'));
        } else if (kind == "device") {
            struct stat Node {};
            QCOMPARE(::stat(QFile::encodeName(Cable->DevicePath()).constData(), &Node), 0);
            // This makes a second node with the same device number, st_rdev, which says what
            // device the node stands for. Unlike a link, it has no shorter path to lead to, so the
            // long path is the device's own.
            if (::mknod(QFile::encodeName(Name).constData(), S_IFCHR | 0600, Node.st_rdev) != 0) {
                QSKIP("no right to make a device node here (run as root to see this case)");
            }
        }
        // Guards the arithmetic of the branches above: a row whose path came out shorter could
        // pass without testing a long path at all.
        QCOMPARE(Name.size(), 310);

        Port->Ports().Map(4, Name);
        QVERIFY(Port->SetCommPort(4));
        QCOMPARE(Port->SetPortOpen(true), failure == int(OpenError::None));
        QCOMPARE(int(Port->OpenFailure()), failure);
        // Checked in every row: trouble with the length of a path must not be told as another
        // program holding the port, which would send the reader looking for a holder that does not
        // exist.
        QVERIFY2(!Port->OpenFailureText().contains("in use", Qt::CaseInsensitive),
                 qPrintable(Port->OpenFailureText()));
        if (kind == "one name") {
            QVERIFY2(Port->OpenFailureText().contains("path is longer than the system allows"),
                     qPrintable(Port->OpenFailureText()));
        }
        // Here the path itself is usable, so the text has to say that it is the lock file that
        // stands in the way.
        if (kind == "device") {
            QVERIFY2(Port->OpenFailureText().contains("lock file"),
                     qPrintable(Port->OpenFailureText()));
        }
    }

    void openFailuresSayWhy() {
        Port->Ports().Map(2, "/dev/does-not-exist-ardelvane");
        QVERIFY(Port->SetCommPort(2));
        QVERIFY(!Port->SetPortOpen(true));
        QVERIFY(!Port->PortOpen());
        QCOMPARE(Port->OpenFailure(), OpenError::NoSuchDevice);
        QVERIFY(Port->OpenFailureText().contains("/dev/does-not-exist-ardelvane"));

        // After a refused opening the port is closed, so another number can be chosen and the same
        // object opened with it.
        QVERIFY(Port->SetCommPort(1));
        QVERIFY(Port->SetPortOpen(true));
        QVERIFY(!Port->SetCommPort(2));  // not while open
        SerialPort Second;
        Second.Ports().Map(1, Cable->DevicePath());
        QVERIFY(!Second.SetPortOpen(true));
        QVERIFY(!Second.PortOpen());
        QCOMPARE(Second.OpenFailure(), OpenError::Busy);
        // The refused attempt must leave the first port's opening untouched, although both went
        // for the same device.
        QVERIFY(Port->PortOpen());

        Port->SetPortOpen(false);
        QVERIFY(Second.SetPortOpen(true));  // released
    }

    // An operator outside the device's group meets a port whose mode lets them not in, and is
    // told what would let them in: joining the group where the group may open it, and not where
    // only the owner may. Root opens any device, so under root (as in CI) the check runs in a
    // child of this test that has given root up for the user nobody, in no group; the child is
    // this test binary, told the port by the parent.
    void permissionDeniedSaysWhatHelps_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("listed");
        QTest::newRow("group dialout, mode 660, as a USB adapter is")
            << "dialout" << 0660
            << "Permission denied: add yourself to the dialout group (sudo adduser $USER dialout) "
               "and log in again"
            << "no permission: join group dialout";
        QTest::newRow("mode 600: only the owner")
            << "dialout" << 0600
            << "Permission denied: only its owner, root, may open it (mode 600), and no group "
               "membership would help"
            << "no permission";
        // Group tty may write but not read under 620, and a serial port needs both, so the text
        // must not advise joining that group.
        QTest::newRow("group tty, mode 620, as a terminal is")
            << "tty" << 0620 << "only its owner, root, may open it (mode 620)"
            << "no permission";
    }

    void permissionDeniedSaysWhatHelps() {
        QFETCH(QString, says);
        QFETCH(QString, listed);
        // A QVERIFY or QCOMPARE that fails in here leaves the lambda, not the test function. That
        // is enough because nothing is checked after the call: the child returns straight away,
        // with the failure already recorded.
        const auto CheckDenied = [&](const QString& Device) {
            SerialPort Denied;
            Denied.Ports().Map(3, Device);
            QVERIFY(Denied.SetCommPort(3));
            // Listens before the opening is tried, because the signal is sent during SetPortOpen.
            // Further down it must have come exactly once, carrying the same text that
            // OpenFailureText gives.
            QSignalSpy Refused(&Denied, &SerialPort::OpenRefused);
            QVERIFY(!Denied.SetPortOpen(true));
            QVERIFY(!Denied.PortOpen());
            QCOMPARE(Denied.OpenFailure(), OpenError::PermissionDenied);
            const QString Text = Denied.OpenFailureText();
            QVERIFY2(Text.startsWith("COM3 (" + Device + "): "), qPrintable(Text));
            QVERIFY2(Text.contains(says), qPrintable(Text));
            // Where the expected words hold no advice to join a group, neither the command nor the
            // sentence around it may appear in any other part of the text.
            if (!says.contains("adduser")) {
                QVERIFY2(!Text.contains("adduser") && !Text.contains("add yourself"),
                         qPrintable(Text));
            }
            QCOMPARE(Refused.count(), 1);
            QCOMPARE(Refused.front().front().toString(), Text);
            // A list of ports says it too, without opening the port.
            QCOMPARE(AvailabilityWords(CheckAvailability(Device)), listed);
        };
        // Set just for the child, this variable carries the device path and marks the run as the
        // unprivileged one. The child checks and returns here, before the lines that change the
        // device's owner and mode, which it has no right to do.
        const QString Given = qEnvironmentVariable("ARDELVANE_DENIED_PORT");
        if (!Given.isEmpty()) {
            QVERIFY(::geteuid() != 0);
            CheckDenied(Given);
            return;
        }
        if (::geteuid() != 0) {
            QSKIP("giving the device to root and its group takes root");
        }
        QFETCH(QString, group);
        QFETCH(int, mode);
        const QByteArray Path = QFile::encodeName(Cable->DevicePath());
        // The entry lies in storage that the next group lookup may overwrite, so its number is
        // used at once and the pointer is not kept.
        const struct group* Entry = ::getgrnam(group.toLocal8Bit().constData());
        QVERIFY2(Entry != nullptr, qPrintable("no group " + group));
        // With root as owner and a user outside the group, the last digit of the mode decides. It
        // is 0 in 0660, 0600 and 0620 alike, so the child is denied in every row, and just the
        // advice differs.
        QCOMPARE(::chown(Path.constData(), 0, Entry->gr_gid), 0);
        QCOMPARE(::chmod(Path.constData(), mode_t(mode)), 0);
        // A function name, a colon and a row's tag is how Qt Test is asked for a single row, so
        // the child repeats the very row the parent is in.
        const QString Said =
            RunAsNobody(QStringLiteral("permissionDeniedSaysWhatHelps:") + QTest::currentDataTag(),
                        {{"ARDELVANE_DENIED_PORT", Cable->DevicePath()}});
        // Looks for the line that reports this row as passed, such as "PASS   :
        // SerialRefusalTest::permissionDeniedSaysWhatHelps(group tty, mode 620, as a terminal
        // is)". A child that skipped the row, or never ran it, prints no such line and so cannot
        // count as a success.
        QVERIFY2(Said.contains(QStringLiteral("PASS   : %1::permissionDeniedSaysWhatHelps(%2)")
                                   .arg(metaObject()->className(), QTest::currentDataTag())),
                 qPrintable("the check as nobody failed:\n" + Said));
    }

    // The cases no unprivileged user can be put in by a test (joined the group but not logged in
    // again; in the group and refused all the same) from what the system would say of them.
    void permissionAdviceFollowsWhereTheUserStands_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("says");
        QTest::newRow("outside the group")
            << 0660 << "dialout" << false << false << "add yourself to the dialout group";
        QTest::newRow("another group owns it")
            << 0660 << "uucp" << false << false << "(sudo adduser $USER uucp)";
        QTest::newRow("joined, not logged in again")
            << 0660 << "dialout" << true << false
            << "you are in the dialout group, but this session began before you joined it";
        QTest::newRow("in the group and refused")
            << 0660 << "dialout" << true << true << "the system refuses it by other means";
        // Under 0640 the group may read but not write. Joining it would still not let a port be
        // opened for both, so no command is offered.
        QTest::newRow("a group that may only read")
            << 0640 << "dialout" << false << false << "no group membership would help";
        // The mode is the same as in the first row and would let the group in, but joining the
        // group root is not something the text may advise.
        QTest::newRow("group root")
            << 0660 << "root" << false << false << "no group membership would help";
    }

    void permissionAdviceFollowsWhereTheUserStands() {
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(bool, listed);
        QFETCH(bool, session);
        QFETCH(QString, says);
        // The facts are filled in by hand and go straight to the function that words them, so no
        // device, group or account has to exist for these rows.
        DeviceAccess Access;
        Access.Owner = "root";
        Access.Group = group;
        Access.Mode = unsigned(mode);
        Access.UserListedInGroup = listed;
        Access.SessionHasGroup = session;
        const QString Text = PermissionDeniedText(Access);
        QVERIFY2(Text.startsWith("Permission denied"), qPrintable(Text));
        QVERIFY2(Text.contains(says), qPrintable(Text));
        // The command is due just where the user is not in the group and joining would help. That
        // is the first two rows, whose expected words contain "add". Rows three and four have
        // listed set, and the last two expect words without it.
        QCOMPARE(Text.contains("adduser"), !listed && says.contains("add"));
    }

    // Another program holds the port: its lock file names it.
    void aPortInUseNamesItsHolder() {
        QProcess Holder;
        // The child's error output goes to the test's own, which leaves its standard output for
        // the one line the test waits for.
        Holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Holder.start(QCoreApplication::applicationFilePath(), {"--hold-port", Cable->DevicePath()});
        // The child prints its line after its opening has succeeded. Trying the port before that
        // would be a race, which this test might win and so find the port free.
        QVERIFY(Holder.waitForReadyRead(10000));
        QCOMPARE(Holder.readLine().trimmed(), QByteArray("holding"));

        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(Port->OpenFailure(), OpenError::Busy);
        // The program name is cut as the system cuts it: a binary called serial_refusal_test would
        // appear as serial_refusal_.
        const QString Expected = QString("COM1 (%1): In use by another program (PID %2, %3)")
                                     .arg(Cable->DevicePath())
                                     .arg(Holder.processId())
                                     .arg(QFileInfo(QCoreApplication::applicationFilePath())
                                              .fileName()
                                              .left(15));  // the system keeps 15 characters
        QCOMPARE(Port->OpenFailureText(), Expected);
        // The same holder has to be found without an opening, so that a list of ports and a
        // refused opening agree.
        const PortAvailability Seen = CheckAvailability(Cable->DevicePath());
        QCOMPARE(Seen.State, Availability::Busy);
        QCOMPARE(Seen.Holder->Pid, Holder.processId());
        QVERIFY(!Seen.Holder->ThisProcess);

        // End of input is the child's signal to stop: its reading loop ends, its port is destroyed
        // and the process exits. Waiting for that exit makes sure the device is free before it is
        // looked at again.
        Holder.closeWriteChannel();
        QVERIFY(Holder.waitForFinished(10000));
        QCOMPARE(CheckAvailability(Cable->DevicePath()).State, Availability::Free);
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        // A successful opening also has to clear the words left by the refusal before it.
        QVERIFY(Port->OpenFailureText().isEmpty());
    }

    // Another program's lock file, in each form programs write: a live holder keeps the port and
    // its lock (named where the form tells), a dead one's lock is taken over, and a lock that
    // names no one is said to be what it is. The file is the test's own, for the test's own
    // pseudo-terminal, where Qt SerialPort looks for it.
    void aLockInAnyFormIsRespected_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<QString>("says");  // empty: the port opens
        QTest::newRow("Qt's form, alive")
            << "qt" << true << "In use by another program (PID {pid}, sleep)";
        QTest::newRow("HDB, alive")
            << "hdb" << true << "In use by another program (PID {pid}, sleep)";
        QTest::newRow("minicom's, alive")
            << "minicom" << true << "In use by another program (PID {pid}, sleep, user alice)";
        QTest::newRow("binary, alive")
            << "binary" << true << "In use by another program (PID {pid}, sleep)";
        QTest::newRow("HDB, dead") << "hdb" << false << "";
        QTest::newRow("minicom's, dead") << "minicom" << false << "";
        QTest::newRow("empty") << "empty" << false << "Its lock file {lock} is empty";
        QTest::newRow("no PID") << "garbage" << false
                                << "Its lock file {lock} names no PID in any form";
        QTest::newRow("unreadable")
            << "directory" << false << "Its lock file {lock} cannot be read (a directory)";
    }

    void aLockInAnyFormIsRespected() {
        QFETCH(QString, form);
        QFETCH(bool, alive);
        QFETCH(QString, says);
        QProcess Holder;
        // "sleep 60" outlives the test's checks and is the live holder. "sleep 0" ends at once and
        // leaves behind a PID that once was real.
        Holder.start("sleep", {alive ? "60" : "0"});
        QVERIFY(Holder.waitForStarted());
        // Taken before the wait below, because QProcess gives 0 as the PID of a process that has
        // finished.
        const qint64 Pid = Holder.processId();
        if (!alive) {
            // Waiting also collects the ended child. Until then it would remain in the process
            // table, and its PID would still seem to be in use.
            QVERIFY(Holder.waitForFinished());
        }
        const QString Lock = support::LockFileCandidates(Cable->DevicePath()).front();
        // This stands before the clean-up guard is set, so a lock that was already there ends the
        // test without being overwritten or removed.
        QVERIFY2(!QFileInfo::exists(Lock), qPrintable(Lock + " is there already"));
        // The lock is a directory in one row and a file in the others. Each call fails without
        // effect on the other kind, so both can be tried, and they run even when a check ends the
        // test early.
        const auto Mine = qScopeGuard([&Lock] {
            QDir().rmdir(Lock);
            QFile::remove(Lock);
        });
        QByteArray Contents;
        if (form == "qt") {
            // Three lines: the PID, the program's name and the host's name.
            Contents =
                QByteArray::number(Pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        } else if (form == "hdb") {
            // The PID is set to the right in ten columns: 4321 becomes six blanks, the four digits
            // and a line end, eleven bytes in all.
            Contents = QString::asprintf("%10lld\n", static_cast<long long>(Pid)).toLatin1();
        } else if (form == "minicom") {
            Contents =
                QString::asprintf("%10lld minicom alice\n", static_cast<long long>(Pid)).toLatin1();
        } else if (form == "binary") {
            // Four raw bytes in the machine's own order, with no digits and no line end, so a
            // reader has to tell this form from text.
            const auto Value = static_cast<std::int32_t>(Pid);
            Contents = QByteArray(reinterpret_cast<const char*>(&Value), sizeof Value);
        } else if (form == "garbage") {
            Contents = "locked by the night shift\n";
        }
        if (form == "directory") {
            QVERIFY(QDir().mkdir(Lock));
        } else {
            // The file is closed at the end of this block, so its contents are written out before
            // the port looks at them. The row "empty" comes here too and leaves a file of no
            // bytes.
            QFile File(Lock);
            QVERIFY(File.open(QIODevice::WriteOnly));
            QCOMPARE(File.write(Contents), Contents.size());
        }

        const bool Opened = Port->SetPortOpen(true);
        if (says.isEmpty()) {
            QVERIFY2(Opened, qPrintable(Port->OpenFailureText()));
            Port->SetPortOpen(false);
            QVERIFY(!QFileInfo::exists(Lock));  // Qt's own lock, taken away at the closing
        } else {
            QVERIFY(!Opened);
            QCOMPARE(Port->OpenFailure(), OpenError::Busy);
            // The rows are written before a PID or a path is known, so the two marks are filled in
            // now: with PID 4321, "(PID {pid}, sleep)" becomes "(PID 4321, sleep)".
            says.replace("{pid}", QString::number(Pid)).replace("{lock}", Lock);
            QVERIFY2(Port->OpenFailureText().contains(says), qPrintable(Port->OpenFailureText()));
            // A refused opening must leave the other program's lock in place. Where it is a file,
            // it must also hold the same bytes as before.
            QVERIFY(QFileInfo::exists(Lock));
            if (form != "directory") {
                QFile File(Lock);
                QVERIFY(File.open(QIODevice::ReadOnly));
                QCOMPARE(File.readAll(), Contents);
            }
        }
        if (alive) {
            // The lock file is still there and its process still runs, so the check without an
            // opening has to find the same holder. The process is ended after that.
            QCOMPARE(CheckAvailability(Cable->DevicePath()).State, Availability::Busy);
            QCOMPARE(CheckAvailability(Cable->DevicePath()).Holder->Pid, Pid);
            Holder.kill();
            Holder.waitForFinished();
        }
    }

    // The send step reopens the same name twice a second; what the name leads to may change in
    // between (a by-id link made anew for another adapter, a file put in the device's place),
    // and each opening goes by what it leads to then.
    void aNameThatLeadsElsewhereIsLookedAtAgain_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("says");
        QTest::newRow("another pseudo-terminal") << "other" << int(OpenError::None) << "";
        QTest::newRow("a regular file")
            << "file" << int(OpenError::NotASerialPort) << "it is a regular file";
        QTest::newRow("the pseudo-terminal multiplexer")
            << "/dev/ptmx" << int(OpenError::NotASerialPort) << "pseudo-terminal multiplexer";
        QTest::newRow("nothing") << "nothing" << int(OpenError::NoSuchDevice) << "No such device";
    }

    void aNameThatLeadsElsewhereIsLookedAtAgain() {
        QFETCH(QString, target);
        QFETCH(int, failure);
        QFETCH(QString, says);
        QTemporaryDir Files;
        QVERIFY(Files.isValid());
        PseudoTerminal Other;
        const QString Link = Files.filePath("by-id-link");
        // The old link has to go first, because QFile::link does not replace a name that exists.
        // On the first call there is none, and the removal just fails. A link can also be made to
        // a target that does not exist, which the row "nothing" uses.
        const auto PointAt = [&Link](const QString& Target) {
            QFile::remove(Link);
            return QFile::link(Target, Link);
        };
        QString Target = target;
        if (target == "other") {
            Target = Other.DevicePath();
        } else if (target == "file") {
            Target = Files.filePath("plain");
            QFile Plain(Target);
            QVERIFY(Plain.open(QIODevice::WriteOnly));
        } else if (target == "nothing") {
            // Nothing is ever created under this name, so the link is there but leads nowhere.
            Target = Files.filePath("gone");
        }
        Port->Ports().Map(1, Link);
        QVERIFY(PointAt(Cable->DevicePath()));
        // The name is opened twice while it leads to the device, so anything remembered from an
        // earlier opening would be in place when the link changes.
        for (int Opening = 0; Opening < 2; ++Opening) {
            QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
            Port->SetPortOpen(false);
        }

        QVERIFY(PointAt(Target));
        QCOMPARE(Port->SetPortOpen(true), failure == int(OpenError::None));
        QCOMPARE(int(Port->OpenFailure()), failure);
        QVERIFY2(Port->OpenFailureText().contains(says), qPrintable(Port->OpenFailureText()));
        if (target == "other") {
            // The request reaches the device the link leads to now, not the one it led to.
            const QByteArray Request = Bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x05, 0x85, 0xC9});
            QVERIFY(Port->Output(Request));
            QCOMPARE(support::ReadFromProgram(Other.MasterFd(), Request.size()), Request);
            // Nothing may have arrived at the first pseudo-terminal, which rules out a request
            // sent to both or to the earlier device.
            QCOMPARE(Cable->UnreadByProgram(), 0);
        }
        Port->SetPortOpen(false);

        QVERIFY(PointAt(Cable->DevicePath()));
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        // The way back counts as well: after a failure, or after another device, the same name has
        // to reach the first device again.
        const QByteArray Again = Bytes({0x01, 0x03});
        QVERIFY(Port->Output(Again));
        QCOMPARE(support::ReadFromProgram(Cable->MasterFd(), Again.size()), Again);
    }

    // Another program may take the port in the half second between two openings of the send
    // step: its lock is read at every opening, not once.
    void aLockTakenBetweenOpeningsIsHonoured() {
        // Two openings succeed before there is any lock, so a result kept from them would wrongly
        // let the third one through.
        for (int Opening = 0; Opening < 2; ++Opening) {
            QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
            Port->SetPortOpen(false);
        }
        QProcess Holder;
        Holder.start("sleep", {"60"});
        QVERIFY(Holder.waitForStarted());
        // The holder sleeps for a minute, so it is ended on every way out. The guard that removes
        // the lock is made later and therefore runs first.
        const auto Ended = qScopeGuard([&Holder] {
            Holder.kill();
            Holder.waitForFinished();
        });
        const QString Lock = support::LockFileCandidates(Cable->DevicePath()).front();
        QVERIFY2(!QFileInfo::exists(Lock), qPrintable(Lock + " is there already"));
        const auto Mine = qScopeGuard([&Lock] { QFile::remove(Lock); });
        const QByteArray Contents =
            QString::asprintf("%10lld\n", static_cast<long long>(Holder.processId())).toLatin1();
        {
            // The inner block closes the file, so the PID is on disk before the port is tried.
            QFile File(Lock);
            QVERIFY(File.open(QIODevice::WriteOnly));
            QCOMPARE(File.write(Contents), Contents.size());
        }

        QVERIFY(!Port->SetPortOpen(true));
        QCOMPARE(Port->OpenFailure(), OpenError::Busy);
        const QString Says =
            QString("In use by another program (PID %1, sleep)").arg(Holder.processId());
        QVERIFY2(Port->OpenFailureText().endsWith(Says), qPrintable(Port->OpenFailureText()));
        // Read again after the refusal: the file must hold the holder's line as it was written,
        // neither taken over nor rewritten.
        QFile File(Lock);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), Contents);

        // The holder is still running at this point. What frees the port is the lock file going
        // away, not the end of the process.
        QVERIFY(QFile::remove(Lock));
        QVERIFY2(Port->SetPortOpen(true), qPrintable(Port->OpenFailureText()));
        Port->SetPortOpen(false);
    }

    void aPortOpenInThisProgramSaysSo() {
        QVERIFY(Port->SetPortOpen(true));
        SerialPort Second;
        Second.Ports().Map(1, Cable->DevicePath());
        QVERIFY(!Second.SetPortOpen(true));
        // The holder's PID is this process's own, so the text speaks of another port in this
        // program and does not send the reader looking for a different one.
        QVERIFY2(Second.OpenFailureText().endsWith(
                     "In use by this program: another of its ports has it open"),
                 qPrintable(Second.OpenFailureText()));
        QVERIFY(CheckAvailability(Cable->DevicePath()).Holder->ThisProcess);
    }

    void onBoardPortsWithoutHardwareAreTold_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hardware");
        QTest::newRow("a 16550A") << "4" << true;
        QTest::newRow("nothing behind it") << "0" << false;
        QTest::newRow("no serial-core port") << "" << true;
    }

    void onBoardPortsWithoutHardwareAreTold() {
        QFETCH(QString, type);
        QFETCH(bool, hardware);
        QTemporaryDir Class;
        QVERIFY(Class.isValid());
        // Without a type text nothing is made, so the lookup finds no ttyS7 at all. That has to
        // count as hardware being there, since just a type of 0 speaks against it.
        if (!type.isEmpty()) {
            QVERIFY(QDir(Class.path()).mkdir("ttyS7"));
            QFile Type(Class.filePath("ttyS7/type"));
            QVERIFY(Type.open(QIODevice::WriteOnly));
            Type.write(type.toLatin1() + "\n");
        }
        // The second argument puts the temporary directory in place of the system's own, so the
        // result does not depend on the ports of the machine running the test.
        QCOMPARE(HasHardware("/dev/ttyS7", Class.path()), hardware);
        QVERIFY(NoSuchDeviceText(true).startsWith("No such device: an on-board port"));
    }

    void defaultDevicesAreTheOnBoardPorts() {
        // The numbers count from 1 and the device names from 0, so number 1 is ttyS0 and number 2
        // is ttyS1.
        QCOMPARE(PortMap::DefaultDevice(1), QString("/dev/ttyS0"));
        QCOMPARE(PortMap::DefaultDevice(2), QString("/dev/ttyS1"));
        SerialPort Fresh;
        QCOMPARE(Fresh.Device(), QString("/dev/ttyS0"));
        // With the count starting at 1 there is no port 0, and choosing it is refused, not taken
        // as the first device.
        QVERIFY(!Fresh.SetCommPort(0));
    }
};

// The child of theTerminalTheToolRunsInIsRefused: opens the port from a controlling terminal and
// prints how the opening went.
int OpenFromATerminal(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    // /dev/tty opens only in a process that has a controlling terminal, so this proves that the
    // parent's set-up worked before any refusal is judged. Without it, a refusal could come from
    // the missing terminal.
    const int Controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (Controlling < 0) {
        std::printf("no controlling terminal in the child\n");
        return 1;
    }
    ::close(Controlling);
    SerialPort Port;
    // argv[2] is there because main comes here only with exactly three arguments.
    Port.Ports().Map(1, QString::fromLocal8Bit(argv[2]));
    Port.SetPortOpen(true);
    // The result of the opening is not looked at above, because the failure number says the same
    // and is what the parent compares. A refused opening is an answer too, so the exit code stays
    // 0.
    std::printf("%d %s\n", int(Port.OpenFailure()), qUtf8Printable(Port.OpenFailureText()));
    return 0;
}

// The child of aPortInUseNamesItsHolder: holds the port open until its input closes.
int HoldPort(int argc, char* argv[]) {
    QCoreApplication App(argc, argv);
    SerialPort Port;
    Port.Ports().Map(1, QString::fromLocal8Bit(argv[2]));
    if (!Port.SetPortOpen(true)) {
        // The parent expects the word "holding", so this text makes its comparison fail and shows
        // why the port did not open.
        std::printf("%s\n", qUtf8Printable(Port.OpenFailureText()));
        return 1;
    }
    std::printf("holding\n");
    // Output to a pipe is held back in a buffer. Without the flush, the parent would wait its ten
    // seconds for a line that has not left this process.
    std::fflush(stdout);
    char Line[16];
    // What is read does not matter. The call blocks until the parent closes the channel or ends,
    // so a parent that dies does not leave the port held.
    while (std::fgets(Line, sizeof Line, stdin) != nullptr) {
    }
    return 0;
}

int main(int argc, char* argv[]) {
    // The child modes are sorted out before Qt Test sees the arguments, since it would not know
    // these options.
    if (argc == 3 && std::string_view(argv[1]) == "--open-from-a-terminal") {
        return OpenFromATerminal(argc, argv);
    }
    if (argc == 3 && std::string_view(argv[1]) == "--hold-port") {
        return HoldPort(argc, argv);
    }
    QCoreApplication App(argc, argv);
    SerialRefusalTest Test;
    // The number of failed tests becomes the exit code, so 0 means that none failed.
    return QTest::qExec(&Test, argc, argv);
}

#include "serial_refusal_test.moc"
