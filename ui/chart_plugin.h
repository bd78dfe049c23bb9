#pragma once

// The trend chart's plugin (chart/trend_view.h), loaded once, when the chart is first needed.

#include <QString>

namespace chart {
class TrendViewFactory;
}

namespace ui {

// The plugin's factory, or nullptr with the reason in `Why` when it cannot be loaded.
chart::TrendViewFactory* TrendViews(QString& Why);

}  // namespace ui
