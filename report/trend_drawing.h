#pragma once

// The run's trend chart as the report prints it: phase A, B, C and Max over the run and the four
// flags as bands below, drawn with a painter in vectors from the same store and the same
// reduction to columns as the chart window, in print colours whatever the desktop's theme.

#include <QRectF>
#include <QStringList>

#include "chart/sample_store.h"

class QPainter;

namespace report {

struct TrendLabels {
    QStringList Series;  // A, B, C, Max
    QStringList Flags;   // trip, fault, over-temperature, fan
    QString NoReading;   // where the store is empty
};

// Draws [FromMs, ToMs] of `Samples` into `Area` of `Painter`, whose font sets the labels' size.
void DrawTrend(QPainter& Painter, const QRectF& Area, const chart::SampleStore& Samples,
               std::int64_t FromMs, std::int64_t ToMs, const TrendLabels& Labels);

}  // namespace report
