#pragma once

// View > Trend chart and File > Export chart image…: every good reading since start in the
// chart's store, and the chart window, loaded from its plugin the first time it is wanted.

#include <QObject>
#include <QString>

#include <memory>

#include "chart/sample_store.h"
#include "chart/trend_view.h"
#include "ui/file_dialogs.h"

class QAction;
class QMenu;
class QWidget;

namespace exchange {
struct ExchangeOutcome;
}

namespace ui {

class MessageDoor;

class ChartKeeper : public QObject {
    Q_OBJECT

public:
    ChartKeeper(QWidget* Window, MessageDoor* Door);
    ~ChartKeeper() override;

    void AddToFileMenu(QMenu* File);
    void AddToViewMenu(QMenu* View);
    void SetPathChooser(PathChooser Chooser) { Choose = std::move(Chooser); }

    // A sample of a good reply; the chart is redrawn when it is on show.
    void ExchangeFinished(const exchange::ExchangeOutcome& Outcome);

    // Tells the operator why when it fails, and returns whether it succeeded.
    bool ExportChartImage(const QString& Path);
    // The exported image's title: the port and address of the samples, and their span.
    QString ImageTitle() const;
    // Loads the chart's plugin on first use; nullptr (the operator told why) when it fails.
    chart::TrendView* ShowTrendChart();
    chart::TrendView* Chart() const { return TrendWindow.get(); }
    const chart::SampleStore& Samples() const { return Store; }

    QAction* ExportChartAction = nullptr;
    QAction* TrendChartAction = nullptr;

private:
    chart::TrendView* TrendChart();

    QWidget* Window;
    MessageDoor* Door;
    PathChooser Choose = ChoosePathInDialog;
    chart::SampleStore Store;
    std::unique_ptr<chart::TrendView> TrendWindow;
    QString SampledPort;
    int SampledAddress = 0;
};

}  // namespace ui
