#include "ui/log_saver.h"

#include <QAction>
#include <QMenu>
#include <QSaveFile>

#include "files/file_access.h"
#include "logging/categories.h"
#include "logview/log_view.h"
#include "recorder/recording_texts.h"
#include "ui/main_window.h"
#include "ui/message_door.h"

namespace ui {

LogSaver::LogSaver(QWidget* OwnerWindow, MainWindow* OperatorForm)
    : QObject(OwnerWindow), Window(OwnerWindow), Form(OperatorForm) {
    SaveLogAction = new QAction(tr("&Save log…"), this);
    SaveLogAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveLogAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(Window, PathPurpose::SaveLog);
        if (!Path.isEmpty()) {
            SaveLog(Path);
        }
    });
}

void LogSaver::AddToFileMenu(QMenu* Menu) {
    Menu->addAction(SaveLogAction);
}

bool LogSaver::SaveLog(const QString& Path) {
    // A save file replaces what the path names: a device or a FIFO would be swapped for a file.
    if (const std::optional<QString> Refused = files::RefusalToWrite(Path)) {
        Form->Door()->Show(MessageCaption,
                           tr("The log could not be saved to %1 (%2).").arg(Path, *Refused));
        return false;
    }
    // The new file takes the old one's place only once it is whole: a failure leaves the old
    // file as it was.
    QSaveFile Saved(Path);
    const QByteArray Text = Form->LogText().toUtf8();
    if (Saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && files::WriteAll(Saved, Text) &&
        Saved.commit()) {
        return true;
    }
    const QString Reason = Saved.errorString();
    Saved.cancelWriting();
    qCWarning(logging::KeepingLog, "the log could not be saved to %s: %s", qUtf8Printable(Path),
              qUtf8Printable(Reason));
    Form->Door()->Show(MessageCaption,
                       tr("The log could not be saved to %1 (%2).").arg(Path, Reason));
    return false;
}

}  // namespace ui
