// The tool's file dialogs under Qt's own widget dialog (the offscreen platform has no native
// one): typing /proc/, /sys/ or /dev/ into them must leave the window alive, and the dialog asking
// whether a recording goes on in new files gives what was chosen.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "ui/file_dialogs.h"
#include "ui/file_places.h"

using recorder::Rotation;
using ui::PathPurpose;

// Qt Test carries the data columns as QVariants, so the types used in addColumn and QFETCH have to
// be known to the meta-type system.
Q_DECLARE_METATYPE(PathPurpose)
Q_DECLARE_METATYPE(Rotation)

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Typed into the file name box, a folder is listed at once, and every entry's type asked of
    // the icon provider on the window's own thread: Qt's provider reads /proc/kmsg (as root)
    // and the window freezes. The event loop must go on turning, and the dialog must close.
    void typingASpecialFolderLeavesTheWindowAlive_data() {
        QTest::addColumn<PathPurpose>("purpose");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("entry");  // one the dialog lists there
        const std::pair<PathPurpose, const char*> Purposes[] = {
            {PathPurpose::SaveLog, "save log"},
            {PathPurpose::Record, "record"},
            {PathPurpose::ExportImage, "export image"},
            {PathPurpose::SaveTraffic, "save traffic"}};
        for (const auto& [Purpose, Name] : Purposes) {
            QTest::addRow("%s, /proc/", Name) << Purpose << "/proc/"
                                              << "/proc/kmsg";
            QTest::addRow("%s, /sys/", Name) << Purpose << "/sys/"
                                             << "/sys/kernel";
            QTest::addRow("%s, /dev/", Name) << Purpose << "/dev/"
                                             << "/dev/null";
            // "fifo" is only a mark here: the folder is a temporary one, made while the test runs,
            // which then puts the real paths in place of both values.
            QTest::addRow("%s, a FIFO's folder", Name) << Purpose << "fifo"
                                                       << "fifo";
        }
    }

    // Types a folder into the real dialog while a timer counts turns of the event loop. A provider
    // that blocks on the window's thread would stop the count, and one that blocks on the model's
    // thread would hold up the dialog's destruction.
    void typingASpecialFolderLeavesTheWindowAlive() {
        QFETCH(PathPurpose, purpose);
        QFETCH(QString, folder);
        QFETCH(QString, entry);
        // Declared before the dialog, so the folder is removed only after the dialog that lists it
        // is gone.
        QTemporaryDir Fifos;
        if (folder == "fifo") {
            entry = Fifos.filePath("data");
            // Opening a FIFO to read waits until somebody opens it to write, and nobody does here.
            // This gives a file that blocks a reader without needing root, as the kernel's log
            // does.
            QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
            // The closing slash makes the dialog list the folder's content, not look for a name in
            // its parent.
            folder = Fifos.path() + u'/';
        }
        // Checked once the FIFO exists, so in practice the skip is for systems that lack, say,
        // /proc/kmsg.
        if (!QFileInfo::exists(entry)) {
            QSKIP("this system has no such entry");
        }
        std::unique_ptr<QFileDialog> Dialog = ui::MakeFileDialog(nullptr, purpose);
        QVERIFY(dynamic_cast<const ui::QuietIconProvider*>(Dialog->iconProvider()));
        QVERIFY(Dialog->testOption(QFileDialog::DontUseCustomDirectoryIcons));
        // Chosen before the dialog is shown, so that the widget dialog, with its name box and
        // model to be found below, is there on a desktop with a native one too.
        Dialog->setOption(QFileDialog::DontUseNativeDialog);  // the dialog that can hang
        Dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(Dialog.get()));
        int Turns = 0;
        QTimer Ticker;
        connect(&Ticker, &QTimer::timeout, this, [&Turns] { ++Turns; });
        Ticker.start(10);

        // Found by the object name Qt gives the box inside its own dialog; it is no part of Qt's
        // public interface, so the pointer is checked.
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(Name);
        QTest::keyClicks(Name, folder);
        // The completer works while the keys arrive; this makes sure it has not changed what was
        // typed.
        QCOMPARE(Name->text(), folder);
        // Listed, and its type told: the provider was asked.
        auto* Model = Dialog->findChild<QFileSystemModel*>();
        QVERIFY(Model);
        // The model gathers entries on its own thread and has no type to give until they arrive,
        // so the entry is looked up again on each try, for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!Model->type(Model->index(entry)).isEmpty(), 20000);
        // Counted from after the listing: ticks from before the provider was asked would prove
        // nothing. At least four more must come, one every 10 ms.
        const int Before = Turns;
        QTRY_VERIFY(Turns > Before + 3);

        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
        QTRY_VERIFY(!Dialog->isVisible());
        QCOMPARE(Dialog->result(), int(QDialog::Rejected));
        Dialog.reset();  // waits for the model's thread: it must not be stuck in a read
    }

    // The provider names a file by its name alone: a PNG without a suffix is a file, not an
    // image, because telling would mean reading it.
    void typesComeFromNamesNotContent() {
        QTemporaryDir Files;
        const QString Hidden = Files.filePath("picture");
        const QString Named = Files.filePath("notes.txt");
        // Both files get the same bytes, so that only the names can make the difference. Each
        // QFile closes at the end of its round, which puts the content on disk before a provider
        // looks.
        for (const QString& Path : {Hidden, Named}) {
            QFile File(Path);
            QVERIFY(File.open(QIODevice::WriteOnly));
            // The length is given because the data holds zero bytes: taken as a C string it would
            // end after 8 of the 16.
            File.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        }
        const ui::QuietIconProvider Quiet;
        const QFileIconProvider Sniffing;
        // The counter-check: Qt's own provider does recognise the content. Without it, "File" from
        // the quiet one could just mean that the bytes were not good enough.
        QVERIFY2(Sniffing.type(QFileInfo(Hidden)).contains("PNG"),
                 qPrintable(Sniffing.type(QFileInfo(Hidden))));
        QCOMPARE(Quiet.type(QFileInfo(Hidden)), QStringLiteral("File"));
        // Where the name is enough, and for folders, both providers must agree: the quiet one
        // differs only where content would have to be read.
        QCOMPARE(Quiet.type(QFileInfo(Named)), Sniffing.type(QFileInfo(Named)));
        QCOMPARE(Quiet.type(QFileInfo(Files.path())), Sniffing.type(QFileInfo(Files.path())));
        QVERIFY(!Quiet.icon(QFileInfo(Hidden)).isNull());
        QVERIFY(!Quiet.icon(QFileInfo(Files.path())).isNull());
    }

    // A recording is appended to, so its dialog must not ask about overwriting, while the log's
    // must. The filters show that one string with ";;" becomes two entries.
    void eachPurposeHasItsDialog() {
        const auto Record = ui::MakeFileDialog(nullptr, PathPurpose::Record);
        QCOMPARE(Record->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(Record->windowTitle(), QStringLiteral("Record readings"));
        QVERIFY(Record->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(Record->nameFilters(), (QStringList{"CSV files (*.csv)", "All files (*)"}));
        const auto Log = ui::MakeFileDialog(nullptr, PathPurpose::SaveLog);
        QCOMPARE(Log->windowTitle(), QStringLiteral("Save log"));
        QVERIFY(!Log->testOption(QFileDialog::DontConfirmOverwrite));
        const auto Image = ui::MakeFileDialog(nullptr, PathPurpose::ExportImage);
        QCOMPARE(Image->nameFilters(), QStringList{"PNG images (*.png)"});
    }

    void theRotationChosenIsTheOneRecorded_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<Rotation>("expected");
        QTest::addColumn<QString>("names");
        const QString Today = QDate::currentDate().toString("yyyy-MM-dd");
        // A default Rotation has to equal what the dialog gives for its first entry.
        QTest::newRow("one file") << 0 << 50 << Rotation{} << "Every row goes to heat-run.csv.";
        // The size box is set to 50 here as well, yet 0 is expected: a size must not leak into a
        // rotation by time.
        QTest::newRow("daily") << 1 << 50 << Rotation{Rotation::Every::Day, 0}
                               << "Files: heat-run-" + Today + ".csv, then";
        // The expected start stops at the T, so the hour itself is left out of the comparison.
        QTest::newRow("hourly") << 2 << 50 << Rotation{Rotation::Every::Hour, 0}
                                << "Files: heat-run-" + Today + "T";
        QTest::newRow("50 MB") << 3 << 50 << Rotation{Rotation::Every::Size, 50LL << 20}
                               << "Files: heat-run.csv, then heat-run-2.csv, heat-run-3.csv, …";
        QTest::newRow("1 MB") << 3 << 1 << Rotation{Rotation::Every::Size, 1LL << 20}
                              << "Files: heat-run.csv, then heat-run-2.csv";
    }

    // Through the dialog's own exec(), as the Record action runs it: chosen, then OK.
    void theRotationChosenIsTheOneRecorded() {
        QFETCH(int, choice);
        QFETCH(int, megabytes);
        QFETCH(Rotation, expected);
        QFETCH(QString, names);
        QString Shown;
        bool SizeEnabled = true;
        // Queued before the dialog opens, because ChooseRotationInDialog does not return until it
        // is closed: the lambda runs inside the dialog's own event loop. The locals it captures by
        // reference are still alive, as this function is waiting in that call.
        QTimer::singleShot(0, this, [&] {
            auto* Dialog = qobject_cast<ui::RotationDialog*>(QApplication::activeModalWidget());
            QVERIFY(Dialog);
            Dialog->When->setCurrentIndex(choice);
            Dialog->Megabytes->setValue(megabytes);
            // The signals call ShowNames directly, so the preview is already the new one when the
            // setters return.
            Shown = Dialog->Names->text();
            SizeEnabled = Dialog->Megabytes->isEnabled();
            QTest::mouseClick(Dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        const std::optional<Rotation> Chosen =
            ui::ChooseRotationInDialog(nullptr, QStringLiteral("/srv/runs/heat-run.csv"));
        QVERIFY(Chosen.has_value());
        QCOMPARE(*Chosen, expected);
        // Only the start is compared, and it holds no folder: the path given lies in /srv/runs,
        // but the preview shows bare names.
        QVERIFY2(Shown.startsWith(names), qPrintable(Shown));
        QCOMPARE(SizeEnabled, expected.When == Rotation::Every::Size);
    }

    // Each kind starts in the documents folder with a dated name of its own, and then where the
    // last file of that kind went; a name left without an extension gets the kind's.
    void dialogsStartInDocumentsThenWhereTheLastFileWent_data() {
        QTest::addColumn<PathPurpose>("purpose");
        QTest::addColumn<QString>("name");
        QTest::newRow("save log") << PathPurpose::SaveLog << "ardelvane-log-%1.txt";
        QTest::newRow("record") << PathPurpose::Record << "ardelvane-readings-%1.csv";
        QTest::newRow("export image") << PathPurpose::ExportImage << "ardelvane-chart-%1.png";
        QTest::newRow("save traffic") << PathPurpose::SaveTraffic << "ardelvane-traffic-%1.txt";
    }

    // Goes through one whole round: a fresh dialog in the documents folder, a file accepted
    // elsewhere, and a second dialog that must start there. The settings carry the folder from one
    // to the next, so they are emptied before, for this row, and after, for the next test.
    void dialogsStartInDocumentsThenWhereTheLastFileWent() {
        QFETCH(PathPurpose, purpose);
        QFETCH(QString, name);
        QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane")).clear();
        const QString Documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Makes sure that the documents folder is the one main() set up under its temporary
        // folder, before a dialog is opened on it.
        QVERIFY(Documents.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        const QString Today = QDate::currentDate().toString(Qt::ISODate);
        {
            std::unique_ptr<QFileDialog> Dialog = ui::MakeFileDialog(nullptr, purpose);
            Dialog->setOption(QFileDialog::DontUseNativeDialog);
            QCOMPARE(Dialog->directory().absolutePath(), QDir(Documents).absolutePath());
            QCOMPARE(QFileInfo(Dialog->selectedFiles().value(0)).fileName(), name.arg(Today));
        }

        // Accepted with a bare name, typed into another folder.
        QTemporaryDir Elsewhere;
        QTimer::singleShot(0, this, [&] {
            auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(Dialog);
            auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(Name);
            Name->setText(Elsewhere.filePath("heat-run"));
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object; it does what the Save button does, with the default suffix included.
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        QString Chosen;
        // Traffic has a chooser of its own, which returns the format beside the path; only the
        // path is compared here.
        if (purpose == PathPurpose::SaveTraffic) {
            Chosen = ui::ChooseTrafficSaveInDialog(nullptr).Path;
        } else {
            Chosen = ui::ChoosePathInDialog(nullptr, purpose);
        }
        // The extension expected is read from the row's own name: "ardelvane-log-%1.txt" gives
        // "txt", and so "heat-run.txt".
        QCOMPARE(Chosen, Elsewhere.filePath("heat-run." + QFileInfo(name).suffix()));
        std::unique_ptr<QFileDialog> Next = ui::MakeFileDialog(nullptr, purpose);
        QCOMPARE(Next->directory().absolutePath(), QDir(Elsewhere.path()).absolutePath());
        QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane")).clear();
    }

    void anExtensionIsAddedOnlyWhenLeftOut_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("bare") << "/tmp/run"
                              << "/tmp/run.csv";
        QTest::newRow("its own") << "/tmp/run.csv"
                                 << "/tmp/run.csv";
        QTest::newRow("another") << "/tmp/run.txt"
                                 << "/tmp/run.txt";
        // The dot in the folder's name must not pass for an extension of the file.
        QTest::newRow("a dotted folder") << "/tmp/a.b/run"
                                         << "/tmp/a.b/run.csv";
        // An empty path stays empty, as callers take it for cancelled; ".csv" would look like a
        // file to write.
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void anExtensionIsAddedOnlyWhenLeftOut() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(ui::WithExtension(path, "csv"), result);
    }

    // Cancel must give no value at all, not the default rotation, which would read as a choice to
    // record into one file.
    void cancellingTheRotationCancelsTheRecording() {
        QTimer::singleShot(0, this, [] {
            auto* Dialog = qobject_cast<ui::RotationDialog*>(QApplication::activeModalWidget());
            QVERIFY(Dialog);
            QTest::mouseClick(Dialog->Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        QCOMPARE(ui::ChooseRotationInDialog(nullptr, QStringLiteral("heat-run.csv")), std::nullopt);
    }
};

int main(int argc, char* argv[]) {
    // The documents folder and the kept folders are the test's own: the user's are not touched.
    QTemporaryDir Config;
    // Set before the application is made and before settings or standard paths are first asked
    // for, since both find their place through this variable.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    QDir().mkpath(Config.filePath("Documents"));
    QFile Dirs(Config.filePath("user-dirs.dirs"));
    // QStandardPaths takes the documents folder from this file on Linux desktops, where the path
    // stands in quotes. If it cannot be written the run ends here, since the tests would otherwise
    // work with another folder.
    if (!Dirs.open(QIODevice::WriteOnly) || Dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n")
                                                           .arg(Config.filePath("Documents"))
                                                           .toUtf8()) < 0) {
        return 1;
    }
    // Closing writes out what is still buffered, so the line is there when the file is read.
    Dirs.close();
    QApplication App(argc, argv);
    FileDialogsTest Test;
    return QTest::qExec(&Test, argc, argv);
}
#include "file_dialogs_test.moc"
