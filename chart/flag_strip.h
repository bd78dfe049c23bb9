#pragma once

// The four status flags under the readings: a band each, red in the pixel columns where the flag
// was active, grey where it was not, empty where no good reading came.

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "chart/sample_store.h"

namespace chart {

class FlagStrip : public QWidget {
    Q_OBJECT

public:
    explicit FlagStrip(QWidget* Parent = nullptr);

    // The columns as the chart above reduced them, and where its plot area lies in x. Where
    // the plot is where it was, only the columns from `FirstChanged` on are painted again.
    void Show(const std::vector<Column>& Reduced, int PlotLeft, int PlotWidth,
              std::size_t FirstChanged = 0);
    void SetNames(const QStringList& FlagNames) { Names = FlagNames; }
    // The band of a flag that was not active; the names take the palette's text colour.
    void SetRestingColour(const QColor& Colour);
    int PlotLeft() const { return Left; }

    QSize sizeHint() const override;
    // How wide the names at the left of the bands are.
    int NamesWidth() const;

signals:
    void Hovered(int X, QPoint Global);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    std::vector<Column> Columns;
    QStringList Names;
    mutable QFont MeasuredFor;
    mutable QStringList MeasuredNames;
    mutable int MeasuredWidth = 0;
    QColor Resting;
    int Left = 0;
    int Width = 0;
};

}  // namespace chart
