#pragma once

// What the rest of the program sees of the trend chart window. The window is drawn with Qt
// Charts, which brings Qt OpenGL and the GL libraries with it: linked into the program, they are
// mapped and relocated at every start, though most runs never open the chart. So the window
// lives in a plugin of its own (trend_chart_plugin.cpp), loaded when the chart is first asked
// for, and the program reaches it only through these two interfaces.

#include <QImage>
#include <QtPlugin>

#include <memory>
#include <vector>

#include "chart/sample_store.h"

class QWidget;

namespace chart {

class TrendView {
public:
    virtual ~TrendView() = default;

    // The window itself, top-level and not modal.
    virtual QWidget* Window() = 0;
    // Draws the store again, after a new sample.
    virtual void Refresh() = 0;
    // The chart and its bands as they are drawn, for "Export chart image…".
    virtual QImage Image() = 0;
    // What the last Refresh drew: one column per pixel of the plot area.
    virtual const std::vector<Column>& Columns() const = 0;
};

// The plugin's one object.
class TrendViewFactory {
public:
    virtual ~TrendViewFactory() = default;
    // A window that draws `Samples`, which must outlive it.
    virtual std::unique_ptr<TrendView> NewTrendView(const SampleStore& Samples) = 0;
};

}  // namespace chart

#define ARDELVANE_TREND_VIEW_FACTORY_IID "org.ardelvane.Ardelvane.TrendViewFactory/1"
Q_DECLARE_INTERFACE(chart::TrendViewFactory, ARDELVANE_TREND_VIEW_FACTORY_IID)
