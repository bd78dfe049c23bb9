/*
 * Offers the menu actions that start and stop a recording, and appends a row to it for each
 * exchange that finishes while it is open. The Record action asks for a path, then a rotation, and
 * hands both to StartRecording, whose text is empty on success and otherwise goes to the log and a
 * message box. File alone holds whether a recording is on; RecordingChanged carries that to the
 * actions and has to follow every call that may open or close it. Trouble met during an exchange
 * is posted through the door, while a refused start is shown at once.
 */
#include "ui/recording_control.h"

#include <QAction>
#include <QMenu>

#include "link/exchange_outcome.h"
#include "logging/categories.h"
#include "recorder/outcome_row.h"
#include "recorder/recording_texts.h"
#include "ui/message_door.h"

namespace ui {

RecordingControl::RecordingControl(QWidget* OwnerWindow, MessageDoor* Messages)
    : QObject(OwnerWindow), Window(OwnerWindow), Door(Messages) {
    RecordAction = new QAction(tr("&Record readings…"), this);
    connect(RecordAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(Window, PathPurpose::Record);
        if (Path.isEmpty()) {
            return;
        }
        // An empty optional abandons the start before any file is opened; a Rotation, even a
        // default one, goes on to StartRecording.
        const std::optional<recorder::Rotation> Rotate = ChooseRotation(Window, Path);
        if (!Rotate) {
            return;
        }
        const QString Refused = StartRecording(Path, *Rotate);
        if (!Refused.isEmpty()) {
            qCWarning(logging::KeepingLog, "%s", qUtf8Printable(Refused));
            Door->Show(MessageCaption, Refused);
        }
    });
    StopRecordingAction = new QAction(tr("S&top recording"), this);
    connect(StopRecordingAction, &QAction::triggered, this, &RecordingControl::StopRecording);
    // Both actions must exist by now, since this call sets the visibility of each.
    RecordingChanged();
}

void RecordingControl::AddToFileMenu(QMenu* Menu) {
    Menu->addAction(RecordAction);
    Menu->addAction(StopRecordingAction);
}

// Exactly one of the two actions is visible after this. Changed is emitted even when the state is
// the same as before, as after a refused start.
void RecordingControl::RecordingChanged() {
    RecordAction->setVisible(!File.IsOpen());
    StopRecordingAction->setVisible(File.IsOpen());
    emit Changed();
}

QString RecordingControl::StartRecording(const QString& Path, recorder::Rotation Rotate) {
    const std::optional<recorder::Failure> Failed = File.Open(Path, Rotate);
    // Called before the result is looked at, so the actions match File whether the opening
    // succeeded or was refused.
    RecordingChanged();
    if (!Failed) {
        qCInfo(logging::KeepingLog, "recording to %s", qUtf8Printable(File.CurrentPath()));
        return {};
    }
    if (Failed->What == recorder::Failure::Kind::NotARecording) {
        return tr("%1 is not a recording of this tool: its first line is not the header this "
                  "tool writes. Nothing was written to it; choose another file.")
            .arg(Failed->File);
    }
    if (Failed->What == recorder::Failure::Kind::NotARegularFile ||
        Failed->What == recorder::Failure::Kind::HeldByAnother) {
        return recorder::DescribeRefusal(*Failed);
    }
    return tr("Recording cannot start: %1 cannot be written (%2).")
        .arg(Failed->File, Failed->Reason);
}

void RecordingControl::StopRecording() {
    File.Close();
    RecordingChanged();
}

void RecordingControl::Post(const QString& Text, const QString& Kind) {
    Door->Post(MessageCaption, Text, Kind);
}

// A row is built only while recording: the rest of the time the verdict need not be put into
// words twice a second.
void RecordingControl::ExchangeFinished(const exchange::ExchangeOutcome& Outcome) {
    if (!File.IsOpen()) {
        return;
    }
    const std::optional<recorder::Failure> Failed = File.Append(recorder::RowOf(Outcome));
    // Notices are taken before the failure is looked at, so those of a failed append are still
    // logged. Only CutShort also reaches the operator; the other kinds stay in the log.
    for (const recorder::Notice& Told : File.TakeNotices()) {
        qCInfo(logging::KeepingLog, "%s", qUtf8Printable(recorder::DescribeNotice(Told)));
        if (Told.What == recorder::Notice::Kind::CutShort) {
            Post(recorder::DescribeNotice(Told), QStringLiteral("recording mended"));
        }
    }
    if (!Failed) {
        return;
    }
    const QString Path = Failed->File;
    // The recording is closed before the box opens: exchanges that finish while it is open
    // find nothing to write to and bring no second box.
    RecordingChanged();
    qCWarning(logging::KeepingLog, "recording to %s stopped: %s", qUtf8Printable(Path),
              qUtf8Printable(Failed->Reason));
    if (Failed->What == recorder::Failure::Kind::FileGone) {
        Post(tr("Recording stopped: %1 was deleted, or its folder removed. Polling goes on; "
                "choose File > Record readings… to record again.")
                 .arg(Path),
             QStringLiteral("recording"));
    } else {
        Post(tr("Recording stopped: %1 could not be written (%2). Every row before is in the "
                "file; polling goes on.")
                 .arg(Path, Failed->Reason),
             QStringLiteral("recording"));
    }
}

}  // namespace ui
