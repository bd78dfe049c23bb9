#pragma once

// File > Record readings… and Stop recording: every finished exchange as a row of a CSV file,
// for as long as the operator records. It learns of each exchange from the poller; the form
// knows nothing of it.

#include <QObject>
#include <QString>

#include "recorder/recording.h"
#include "ui/file_dialogs.h"

class QAction;
class QMenu;
class QWidget;

namespace exchange {
struct ExchangeOutcome;
}

namespace ui {

class MessageDoor;

class RecordingControl : public QObject {
    Q_OBJECT

public:
    RecordingControl(QWidget* Window, MessageDoor* Door);

    void AddToFileMenu(QMenu* File);
    void SetPathChooser(PathChooser Chooser) { Choose = std::move(Chooser); }
    void SetRotationChooser(RotationChooser Chooser) { ChooseRotation = std::move(Chooser); }

    // Starts recording to `Path`. Returns why it was refused (nothing written), or an empty text.
    QString StartRecording(const QString& Path, recorder::Rotation Rotate = {});
    void StopRecording();
    bool IsRecording() const { return File.IsOpen(); }
    QString RecordingPath() const { return File.Path(); }
    // The file rows go to now: under a rotation, the current one of the series.
    QString RecordingFile() const { return File.CurrentPath(); }

    // A row, while recording. A failure found here is posted through the door, so that no box
    // opens inside the exchange's callback.
    void ExchangeFinished(const exchange::ExchangeOutcome& Outcome);

signals:
    // A recording started or stopped.
    void Changed();

public:
    QAction* RecordAction = nullptr;
    QAction* StopRecordingAction = nullptr;

private:
    void RecordingChanged();
    void Post(const QString& Text, const QString& Kind);

    QWidget* Window;
    MessageDoor* Door;
    PathChooser Choose = ChoosePathInDialog;
    RotationChooser ChooseRotation = ChooseRotationInDialog;
    recorder::Recording File;
};

}  // namespace ui
