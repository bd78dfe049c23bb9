/*
 * Builds the two menu actions for the traffic: one opens the traffic window, the other saves rows
 * to a file. Saving runs as a chain: a question if the visible window is filtered, then the
 * chooser for path and format, then SaveTraffic, which takes the bytes from a model and writes
 * them. Cancelling at either step writes nothing. Whether the window is visible decides both which
 * rows are saved and which widget the messages appear over.
 */
#include "traffic/traffic_actions.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

#include "files/file_access.h"
#include "files/file_texts.h"
#include "logging/categories.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_model.h"
#include "traffic/traffic_window.h"

namespace traffic {
namespace {

// Unbuffered, so that the reason of a failure is the system's and not a late flush's.

}  // namespace

// Window becomes the Qt parent, so deleting it deletes this object too, and with it both actions
// and the traffic window held in Shown.
TrafficActions::TrafficActions(TrafficLog* Source, QWidget* Window, MessagePresenter Presenter)
    : QObject(Window), Log(Source), Main(Window), Present(std::move(Presenter)) {
    ShowAction = new QAction(tr("T&raffic"), this);
    ShowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    connect(ShowAction, &QAction::triggered, this, &TrafficActions::ShowTraffic);

    SaveAction = new QAction(tr("Save &traffic…"), this);
    connect(SaveAction, &QAction::triggered, this, [this] {
        QWidget* Over = Shown && Shown->isVisible() ? static_cast<QWidget*>(Shown.get()) : Main;
        bool AllRows = false;
        if (Shown && Shown->isVisible() && Shown->Model()->OnlyNotGood()) {
            // An unfiltered model made just to count every row kept; it is gone before the file
            // dialog opens.
            const TrafficModel Whole(Log);
            const std::optional<bool> All = Ask(Over, Shown->Model()->rowCount(), Whole.rowCount());
            // Tests for an answer, not its value: false is an answer too and means the rows shown.
            if (!All) {
                return;
            }
            AllRows = *All;
        }
        // Until SetSaveChooser is called, the default chooser returns an empty path and nothing is
        // saved.
        const SaveChoice Choice = Choose(Over);
        if (!Choice.Path.isEmpty()) {
            SaveTraffic(Choice.Path, Choice.Format, AllRows);
        }
    });

    connect(Log, &TrafficLog::CaptureFailed, this, [this](const QString& Why) {
        Present(Main, QStringLiteral("Ardelvane"), Why);
    });
}

// Defined here because destroying Shown needs the complete TrafficWindow, which the header only
// declares.
TrafficActions::~TrafficActions() = default;

void TrafficActions::AddToViewMenu(QMenu* View) {
    View->addAction(ShowAction);
}

void TrafficActions::AddToFileMenu(QMenu* File) {
    File->addAction(SaveAction);
}

TrafficWindow* TrafficActions::ShowTraffic() {
    // Made on first use and kept, so later calls bring the same window forward.
    if (!Shown) {
        Shown = std::make_unique<TrafficWindow>(Log);
        Shown->setWindowIcon(Main->windowIcon());
        Shown->SetOpensNear(Main);
        Shown->SetSaveAction(SaveAction);
    }
    Shown->show();
    Shown->raise();
    Shown->activateWindow();
    return Shown.get();
}

std::optional<bool> AskWhichRowsInABox(QWidget* Parent, qsizetype ShownRows, qsizetype KeptRows) {
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Ardelvane"),
                    TrafficActions::tr("The traffic window shows only the exchanges that were not "
                                       "good: %1 of the %2 rows kept. Save only those, or every "
                                       "row kept?")
                        .arg(ShownRows)
                        .arg(KeptRows),
                    QMessageBox::NoButton, Parent);
    QPushButton* Only =
        Box.addButton(TrafficActions::tr("&Only those shown"), QMessageBox::AcceptRole);
    QPushButton* All = Box.addButton(TrafficActions::tr("&All rows"), QMessageBox::AcceptRole);
    Box.addButton(QMessageBox::Cancel);
    Box.setDefaultButton(Only);
    Box.exec();
    // Both choices carry AcceptRole, so only the button itself tells them apart. Cancel, Escape or
    // closing the box ends in nullopt.
    if (Box.clickedButton() == Only) {
        return false;
    }
    if (Box.clickedButton() == All) {
        return true;
    }
    return std::nullopt;
}

bool TrafficActions::SaveTraffic(const QString& Path, SaveFormat Format, bool AllRows) {
    // Closed, the window shows nothing; what it would show when opened is all that is kept.
    std::unique_ptr<TrafficModel> Whole;
    // Borrowed from the window or from Whole, which therefore has to live until the bytes are
    // made.
    const TrafficModel* Rows = nullptr;
    if (Shown && Shown->isVisible() && !AllRows) {
        Rows = Shown->Model();
    } else {
        Whole = std::make_unique<TrafficModel>(Log);
        Rows = Whole.get();
    }
    QWidget* Over = Shown && Shown->isVisible() ? static_cast<QWidget*>(Shown.get()) : Main;
    // A save file replaces what the path names: a device or a FIFO would be swapped for a file.
    if (const std::optional<QString> Refused = files::RefusalToWrite(Path)) {
        Present(Over, QStringLiteral("Ardelvane"),
                tr("The traffic could not be saved to %1 (%2).").arg(Path, *Refused));
        return false;
    }
    const QByteArray Bytes =
        Format == SaveFormat::Capture ? Rows->ShownCapture() : Rows->ShownText().toUtf8();
    QSaveFile Saved(Path);
    // The steps stop at the first failure; until commit, the bytes are in a temporary file beside
    // the target.
    if (Saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && files::WriteAll(Saved, Bytes) &&
        Saved.commit()) {
        return true;
    }
    // Read before cancelWriting, so that the text belongs to the step that failed.
    const QString Reason = Saved.errorString();
    Saved.cancelWriting();
    qCWarning(logging::Traffic, "the traffic could not be saved to %s: %s", qUtf8Printable(Path),
              qUtf8Printable(Reason));
    Present(Over, QStringLiteral("Ardelvane"),
            tr("The traffic could not be saved to %1 (%2).").arg(Path, Reason));
    return false;
}

}  // namespace traffic
