#pragma once

// What an exported chart image says of itself, so that a file found later tells where and when
// its readings were taken: the port, the address and the span of the samples, in a band above
// the chart and in the PNG's own Title text.

#include <QImage>
#include <QString>

class QFont;

namespace ui {

// "/dev/ttyUSB0, address 1: 2027-01-03 09:00:05 to 09:30:05". Times are local; the second
// carries its date only when it is another day's.
QString ChartTitle(const QString& Port, int Address, qint64 FromMs, qint64 ToMs);
// The chart with the title drawn in a band above it, and as the image's "Title" text.
QImage WithTitle(const QImage& Chart, const QString& Title, const QFont& Font);

}  // namespace ui
