#include "chart/line_pieces.h"

#include <optional>
#include <utility>

namespace chart {
namespace {

// A piece's points without those in the middle of a level stretch: a steady reading is one
// line from where it began to where it is, drawn on the same pixels as a point a column.
void Straighten(QList<QPointF>& Points) {
    qsizetype Kept = 0;
    for (const QPointF& Point : std::as_const(Points)) {
        if (Kept >= 2 && Points[Kept - 1].y() == Point.y() && Points[Kept - 2].y() == Point.y()) {
            Points[Kept - 1] = Point;
        } else {
            Points[Kept++] = Point;
        }
    }
    Points.resize(Kept);
    // A reading alone between two gaps is a dot.
    if (Points.size() == 1) {
        Points.append(Points.front());
    }
}

}  // namespace

std::size_t DrawPieces(std::vector<LinePiece>& Pieces, const std::vector<Column>& Reduced,
                       int Which, const PieceLayout& Layout, std::size_t FirstChanged) {
    const int FromPiece = int(FirstChanged) / Layout.PieceColumns;
    std::size_t Kept = 0;
    while (Kept < Pieces.size() && Pieces[Kept].FirstColumn / Layout.PieceColumns < FromPiece) {
        ++Kept;
    }
    int Segment = -1, LastColumn = -1;
    std::optional<QPointF> Last;
    if (Kept > 0) {
        Segment = Pieces[Kept - 1].Segment;
        LastColumn = Pieces[Kept - 1].LastColumn;
        Last = Pieces[Kept - 1].Points.back();  // straightening keeps a piece's last point
    }
    Pieces.resize(Kept);

    LinePiece Current;
    const auto Finish = [&] {
        Straighten(Current.Points);
        Pieces.push_back(std::move(Current));
        Current = LinePiece();
    };
    for (auto Slot = std::size_t(LastColumn + 1); Slot < Reduced.size(); ++Slot) {
        const Column& Each = Reduced[Slot];
        if (Each.Count == 0) {
            continue;
        }
        // The empty columns alone are time without a reading; neighbouring columns wider than
        // the gap are not a gap.
        const bool Gap = Last &&
                         double(int(Slot) - LastColumn - 1) * Layout.ColumnMs > Layout.GapMs &&
                         Segment + 1 < Layout.MaxSegments;
        if (!Current.Points.isEmpty() &&
            (Gap || int(Slot) / Layout.PieceColumns != Current.FirstColumn / Layout.PieceColumns)) {
            Finish();
        }
        if (!Last || Gap) {
            ++Segment;
            Last.reset();
        }
        if (Current.Points.isEmpty()) {
            Current.FirstColumn = int(Slot);
            Current.Segment = Segment;
            Current.Joint = Last.has_value();
            Current.Points.reserve(2 * Layout.PieceColumns + 1);
            if (Last) {
                Current.Points.append(*Last);
            }
        }
        // From the end nearer to where the line is, so that it goes on from there instead of
        // crossing the column's range again.
        const double X = Layout.FromMs + (double(Slot) + 0.5) * Layout.ColumnMs;
        const double Low = Each.Min[Which] / 10.0, High = Each.Max[Which] / 10.0;
        const bool Downward = Last && Last->y() > (Low + High) / 2;
        Current.Points.append(QPointF(X, Downward ? High : Low));
        if (Low != High) {
            Current.Points.append(QPointF(X, Downward ? Low : High));
        }
        Last = Current.Points.back();
        LastColumn = int(Slot);
        Current.LastColumn = int(Slot);
    }
    if (!Current.Points.isEmpty()) {
        Finish();
    }
    return Kept;
}

}  // namespace chart
