#pragma once

// What the tool keeps of a run, around the form: the readings recorded to a CSV file, every good
// reading on the trend chart, the log saved as text, and the About box. It lives beside the form
// and learns of each finished exchange from the exchange observer; the form knows nothing of it.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "chart/sample_store.h"
#include "recorder/recording.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"

class QAction;
class QMenu;
class QWidget;

namespace chart {
class TrendChart;
}
namespace exchange {
struct ExchangeOutcome;
}

namespace ui {

class RecordKeeper : public QObject {
    Q_OBJECT

public:
    RecordKeeper(QWidget* Window, MainWindow* Form);
    ~RecordKeeper() override;

    void AddToFileMenu(QMenu* File);
    void AddToViewMenu(QMenu* View);
    void AddToHelpMenu(QMenu* Help);

    // Tests replace the modal box (of the program's one door) and the file dialog.
    void SetMessagePresenter(MessagePresenter Presenter) {
        Form->Door()->SetPresenter(std::move(Presenter));
    }
    void SetPathChooser(PathChooser Chooser) { Choose = std::move(Chooser); }
    void SetRotationChooser(RotationChooser Chooser) { ChooseRotation = std::move(Chooser); }

    // Starts recording to `Path`. Returns why it was refused (nothing written), or an empty text.
    QString StartRecording(const QString& Path, recorder::Rotation Rotate = {});
    void StopRecording();
    bool IsRecording() const { return File.IsOpen(); }
    QString RecordingPath() const { return File.Path(); }
    // The file rows go to now: under a rotation, the current one of the series.
    QString RecordingFile() const { return File.CurrentPath(); }

    // Each tells the operator why when it fails, and returns whether it succeeded.
    bool SaveLog(const QString& Path);
    bool ExportChartImage(const QString& Path);

    chart::TrendChart* ShowTrendChart();
    chart::TrendChart* Chart() const { return TrendWindow.get(); }
    const chart::SampleStore& Samples() const { return Store; }

    QAction* SaveLogAction = nullptr;
    QAction* RecordAction = nullptr;
    QAction* StopRecordingAction = nullptr;
    QAction* ExportChartAction = nullptr;
    QAction* TrendChartAction = nullptr;
    QAction* AboutAction = nullptr;

    // One finished exchange: a row in the recording, and a sample on the chart when it was good
    // (when the row carries a reply).
    void Keep(const recorder::Row& Exchange);
    // The same, as the exchange observer reports it.
    void ExchangeFinished(const exchange::ExchangeOutcome& Outcome);

private:
    // Through the program's door: a failure found while an exchange ends is posted, so that no
    // box opens inside the exchange's callback.
    void ShowMessage(const QString& Text);
    void PostMessage(const QString& Text);
    void ShowAbout();
    void RecordingChanged();
    chart::TrendChart* TrendChart();
    void AddSample(const QDateTime& At, const std::optional<modbus::StatusReply>& Reply);
    void Write(const recorder::Row& Exchange);

    QWidget* Window;
    MainWindow* Form;
    PathChooser Choose = ChoosePathInDialog;
    RotationChooser ChooseRotation = ChooseRotationInDialog;
    recorder::Recording File;
    chart::SampleStore Store;
    std::unique_ptr<chart::TrendChart> TrendWindow;
};

}  // namespace ui
