#pragma once

// One series of the chart as the lines it is drawn with, from the reduced columns: through each
// column's min and max, at the column's middle, so that a one-sample spike stays on the chart at
// any span; broken where no reading came for longer than a gap; cut into pieces of a few pixel
// columns each, so that a new reading changes the piece at the right edge and nothing before it.

#include <QList>
#include <QPointF>

#include <cstddef>
#include <vector>

#include "chart/sample_store.h"

namespace chart {

struct LinePiece {
    int FirstColumn = 0;
    int LastColumn = 0;
    int Segment = 0;     // which stretch between gaps it belongs to
    bool Joint = false;  // begins with the last point of the piece before, so the line is unbroken
    QList<QPointF> Points;  // x in milliseconds since the epoch, y in degrees

    friend bool operator==(const LinePiece&, const LinePiece&) = default;
};

struct PieceLayout {
    double FromMs = 0;      // where column 0 begins
    double ColumnMs = 1;    // how wide a column is
    double GapMs = 2000;    // empty columns longer than this break the line
    int MaxSegments = 100;  // past this many stretches, shorter gaps are bridged
    int PieceColumns = 32;
};

// The pieces of series `Which` drawn from `Reduced`. `Pieces` holds those drawn before for the
// same columns, less what changed from column `FirstChanged` on: the pieces before the one that
// holds it are kept as they are, and the rest are drawn again, going on from the last point kept.
// Returns how many were kept.
std::size_t DrawPieces(std::vector<LinePiece>& Pieces, const std::vector<Column>& Reduced,
                       int Which, const PieceLayout& Layout, std::size_t FirstChanged);

}  // namespace chart
