// The trend chart window as a plugin, so that Qt Charts and the GL libraries it needs are loaded
// when the chart is first opened or exported, not at every start.

#include <QObject>
#include <QtPlugin>

#include "chart/trend_chart.h"
#include "chart/trend_view.h"

namespace chart {
namespace {

class TrendChartView final : public TrendView {
public:
    explicit TrendChartView(const SampleStore& Samples) : Chart(Samples) {}

    QWidget* Window() override { return &Chart; }
    void Refresh() override { Chart.Refresh(); }
    QImage Image() override { return Chart.Image(); }
    const std::vector<Column>& Columns() const override { return Chart.Columns(); }

private:
    TrendChart Chart;
};

}  // namespace

class TrendChartPlugin : public QObject, public TrendViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ARDELVANE_TREND_VIEW_FACTORY_IID)
    Q_INTERFACES(chart::TrendViewFactory)

public:
    std::unique_ptr<TrendView> NewTrendView(const SampleStore& Samples) override {
        return std::make_unique<TrendChartView>(Samples);
    }
};

}  // namespace chart

#include "trend_chart_plugin.moc"
