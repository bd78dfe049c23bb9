/*
 * Builds and runs the dialogs that choose where a file goes. MakeFileDialog sets up a save dialog
 * for a purpose, with an icon provider that opens no regular file to tell its type; the two path
 * choosers run that dialog, complete the extension and keep the folder, but only once the operator
 * has accepted. How a recording is split into files is asked separately by RotationDialog, which
 * previews the names with the recorder's own functions and hands over the choice through Chosen.
 */
#include "ui/file_dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/file_places.h"

namespace ui {
namespace {

// The dialog's icon provider lives as long as the dialog: it is a base listed before the
// dialog, so it is made before it and destroyed after it, once the dialog's model (which asks it
// from a thread of its own) is gone.
struct QuietIcons {
    QuietIconProvider Provider;
};

class QuietFileDialog : private QuietIcons, public QFileDialog {
public:
    explicit QuietFileDialog(QWidget* Parent) : QFileDialog(Parent) {
        setOption(QFileDialog::DontUseCustomDirectoryIcons);
        // The dialog does not take ownership of the provider, which is why the base class holds
        // it.
        setIconProvider(&Provider);
    }
};

// In units of 1,048,576 bytes: 50 becomes 52,428,800 in Chosen.
constexpr int MegabytesByDefault = 50;

}  // namespace

QIcon QuietIconProvider::icon(const QFileInfo& Info) const {
    // Asked before isDir, because a root is a directory too and would get the folder's icon.
    if (Info.isRoot()) {
        return icon(QAbstractFileIconProvider::Drive);
    }
    return icon(Info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
}

// Qt's own provider looks into a regular file's content when its name says nothing; the others
// (folders, devices, FIFOs) it names from the file system alone.
QString QuietIconProvider::type(const QFileInfo& Info) const {
    if (!Info.isFile()) {
        return QFileIconProvider::type(Info);
    }
    // The list is empty for a name that no pattern matches, such as "picture"; the plain word File
    // then stands in, where looking further would mean reading the file.
    const QList<QMimeType> ByName = QMimeDatabase().mimeTypesForFileName(Info.fileName());
    if (ByName.isEmpty() || ByName.front().comment().isEmpty()) {
        return QCoreApplication::translate("ui::QuietIconProvider", "File");
    }
    return ByName.front().comment();
}

// Every file dialog's titles and filters in one context, whichever part of the window asks for
// the path.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* Parent, PathPurpose Purpose) {
    auto Dialog = std::make_unique<QuietFileDialog>(Parent);
    Dialog->setAcceptMode(QFileDialog::AcceptSave);
    Dialog->setFileMode(QFileDialog::AnyFile);
    switch (Purpose) {
        case PathPurpose::SaveLog:
            Dialog->setWindowTitle(QCoreApplication::translate("ui::FileDialogs", "Save log"));
            Dialog->setNameFilter(QCoreApplication::translate("ui::FileDialogs",
                                                              "Text files (*.txt);;All files (*)"));
            break;
        case PathPurpose::Record:
            Dialog->setWindowTitle(
                QCoreApplication::translate("ui::FileDialogs", "Record readings"));
            Dialog->setNameFilter(
                QCoreApplication::translate("ui::FileDialogs", "CSV files (*.csv);;All files (*)"));
            // An existing recording is appended to, never replaced: no question of overwriting.
            Dialog->setOption(QFileDialog::DontConfirmOverwrite);
            break;
        case PathPurpose::ExportImage:
            Dialog->setWindowTitle(
                QCoreApplication::translate("ui::FileDialogs", "Export chart image"));
            Dialog->setNameFilter(
                QCoreApplication::translate("ui::FileDialogs", "PNG images (*.png)"));
            break;
        case PathPurpose::SaveTraffic:
            Dialog->setWindowTitle(
                QCoreApplication::translate("traffic::TrafficActions", "Save traffic"));
            // The order counts: the capture filter is found as number 1 both by the connection
            // below and by ChooseTrafficSaveInDialog.
            Dialog->setNameFilters(
                {QCoreApplication::translate("traffic::TrafficActions", "Text (*.txt)"),
                 QCoreApplication::translate("traffic::TrafficActions",
                                             "Capture for Wireshark (*.pcap)")});
            break;
        case PathPurpose::SaveReport:
            Dialog->setWindowTitle(
                QCoreApplication::translate("ui::ReportKeeper", "Service report"));
            Dialog->setNameFilter(
                QCoreApplication::translate("ui::ReportKeeper", "PDF files (*.pdf)"));
            break;
    }
    // The folder comes before the name, because the suggested name is a bare one and belongs to
    // the folder then shown.
    Dialog->setDirectory(StartFolder(Purpose));
    Dialog->selectFile(SuggestedFileName(Purpose, QDate::currentDate()));
    // Qt's widget dialog adds the suffix before it looks for an existing file, so typing "run" for
    // a log asks about overwriting "run.txt", the file that would be written.
    Dialog->setDefaultSuffix(FileExtension(Purpose));
    if (Purpose == PathPurpose::SaveTraffic) {
        QFileDialog* Shown = Dialog.get();
        // The suffix has to follow the filter, or a bare name typed under the capture filter would
        // end in txt. The dialog is sender and context at once, so the connection, and the pointer
        // it captures, end with it. The filter is compared with the dialog's own list and not with
        // a literal, because its text is translated.
        QObject::connect(Shown, &QFileDialog::filterSelected, Shown,
                         [Shown](const QString& Filter) {
                             Shown->setDefaultSuffix(Filter == Shown->nameFilters().value(1)
                                                         ? QStringLiteral("pcap")
                                                         : QStringLiteral("txt"));
                         });
    }
    return Dialog;
}

traffic::SaveChoice ChooseTrafficSaveInDialog(QWidget* Parent) {
    const std::unique_ptr<QFileDialog> Dialog = MakeFileDialog(Parent, PathPurpose::SaveTraffic);
    traffic::SaveChoice Choice;
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty()) {
        return Choice;
    }
    QString Path = Dialog->selectedFiles().front();
    // Either sign is enough: "run.pcap" typed under the text filter is saved as a capture. Under
    // the capture filter "run.txt" is a capture too and keeps its name, since WithExtension adds
    // only to a name that has no extension.
    const bool Capture = Dialog->selectedNameFilter() == Dialog->nameFilters().value(1) ||
                         Path.endsWith(QStringLiteral(".pcap"));
    Choice.Format = Capture ? traffic::SaveFormat::Capture : traffic::SaveFormat::Text;
    Path = WithExtension(Path, Capture ? QStringLiteral("pcap") : QStringLiteral("txt"));
    // After the extension is settled and never on cancel, so a dialog that was given up does not
    // move the next one's starting folder.
    KeepFolder(PathPurpose::SaveTraffic, Path);
    Choice.Path = Path;
    return Choice;
}

QString ChoosePathInDialog(QWidget* Parent, PathPurpose Purpose) {
    const std::unique_ptr<QFileDialog> Dialog = MakeFileDialog(Parent, Purpose);
    // The empty path is the sign for cancelled, and no folder is kept for it.
    if (Dialog->exec() != QDialog::Accepted) {
        return {};
    }
    // A native dialog may hand the name back as typed.
    const QString Path = WithExtension(Dialog->selectedFiles().value(0), FileExtension(Purpose));
    KeepFolder(Purpose, Path);
    return Path;
}

RotationDialog::RotationDialog(const QString& Path, QWidget* Parent)
    : QDialog(Parent),
      When(new QComboBox(this)),
      Megabytes(new QSpinBox(this)),
      Names(new QLabel(this)),
      Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      Given(Path) {
    setWindowTitle(QCoreApplication::translate("ui::FileDialogs", "Record readings"));
    // In the order of recorder::Rotation::Every.
    When->addItem(tr("Never: one file"));
    When->addItem(tr("Every day, at midnight"));
    When->addItem(tr("Every hour"));
    When->addItem(tr("When the file would pass a size"));
    // M as on the command line: 1,048,576 bytes.
    Megabytes->setRange(1, 1024 * 1024);
    Megabytes->setValue(MegabytesByDefault);
    Megabytes->setSuffix(tr(" MB"));
    Names->setWordWrap(true);
    // A file name may hold characters such as < and &, which must show as they are and not be read
    // as markup.
    Names->setTextFormat(Qt::PlainText);

    auto* Form = new QFormLayout;
    Form->addRow(tr("New file:"), When);
    Form->addRow(tr("Size:"), Megabytes);
    auto* Column = new QVBoxLayout(this);
    Column->addLayout(Form);
    Column->addWidget(Names);
    Column->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the items and the starting size are in, so that filling the boxes does not
    // call ShowNames; the call below then writes the first preview.
    connect(When, &QComboBox::currentIndexChanged, this, &RotationDialog::ShowNames);
    connect(Megabytes, &QSpinBox::valueChanged, this, &RotationDialog::ShowNames);
    ShowNames();
}

recorder::Rotation RotationDialog::Chosen() const {
    const auto Every = static_cast<recorder::Rotation::Every>(When->currentIndex());
    // Widened before the shift: 2048 MB is 2,147,483,648 bytes, one more than a 32-bit int holds.
    // For the other kinds the size is 0, whatever the disabled box still shows.
    return recorder::Rotation{
        Every, Every == recorder::Rotation::Every::Size ? qint64(Megabytes->value()) << 20 : 0};
}

// Runs on each change of kind or size. It starts from Chosen, so the preview speaks of the same
// rotation the caller will get.
void RotationDialog::ShowNames() {
    using Every = recorder::Rotation::Every;
    const recorder::Rotation Rotate = Chosen();
    Megabytes->setEnabled(Rotate.When == Every::Size);
    const auto NameOf = [](const QString& Path) { return QFileInfo(Path).fileName(); };
    const QDateTime Now = QDateTime::currentDateTime();
    switch (Rotate.When) {
        case Every::Never:
            Names->setText(tr("Every row goes to %1.").arg(NameOf(Given)));
            break;
        case Every::Day:
        case Every::Hour: {
            const QString First = recorder::FileOfPeriod(Given, recorder::PeriodOf(Rotate, Now));
            // A day on by the calendar and not by 24 hours, so the second name carries the next
            // date even when the clocks change and the day is 23 or 25 hours long.
            const QDateTime Next =
                Rotate.When == Every::Day ? Now.addDays(1) : Now.addSecs(60 * 60);
            const QString Second = recorder::FileOfPeriod(Given, recorder::PeriodOf(Rotate, Next));
            // Both names go in with one call: with two calls in a row, a "%2" inside the first
            // file's name would be replaced by the second name.
            Names->setText(tr("Files: %1, then %2, …").arg(NameOf(First), NameOf(Second)));
            break;
        }
        case Every::Size:
            // The file chosen counts as the first and keeps its name, so the numbers start at 2:
            // heat-run.csv, heat-run-2.csv, heat-run-3.csv.
            Names->setText(tr("Files: %1, then %2, %3, …")
                               .arg(NameOf(Given), NameOf(recorder::FileOfNumber(Given, 2)),
                                    NameOf(recorder::FileOfNumber(Given, 3))));
            break;
    }
}

std::optional<recorder::Rotation> ChooseRotationInDialog(QWidget* Parent, const QString& Path) {
    RotationDialog Dialog(Path, Parent);
    // No value means cancelled, which differs from the choice of one file: that is a Rotation with
    // Every::Never. The dialog is a local and still exists when Chosen reads its boxes.
    if (Dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return Dialog.Chosen();
}

}  // namespace ui
