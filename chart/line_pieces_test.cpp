#include <gtest/gtest.h>

#include <random>

#include "chart/line_pieces.h"

using chart::Column;
using chart::DrawPieces;
using chart::LinePiece;
using chart::PieceLayout;

namespace {

// Columns of series A from tenths: a pair is a column's min and max, {} a column with no reading.
std::vector<Column> ColumnsOf(const std::vector<std::vector<int>>& Readings) {
    std::vector<Column> Reduced(Readings.size());
    for (std::size_t Slot = 0; Slot < Readings.size(); ++Slot) {
        if (!Readings[Slot].empty()) {
            Reduced[Slot].Count = 1;
            Reduced[Slot].Min[0] = std::uint16_t(Readings[Slot].front());
            Reduced[Slot].Max[0] = std::uint16_t(Readings[Slot].back());
        }
    }
    return Reduced;
}

// A layout of 1 s columns from 0, so that a point's x is its column's middle in milliseconds.
PieceLayout Layout(int PieceColumns, int MaxSegments = 100) {
    return PieceLayout{0, 1000, 2000, MaxSegments, PieceColumns};
}

QList<QPointF> At(std::initializer_list<std::pair<double, double>> Points) {
    QList<QPointF> List;
    for (const auto& [Column, Degrees] : Points) {
        List.append(QPointF(Column * 1000 + 500, Degrees));
    }
    return List;
}

struct PiecesCase {
    const char* Name;
    std::vector<std::vector<int>> Readings;
    PieceLayout Layout;
    std::vector<LinePiece> Expected;
};

TEST(LinePiecesTest, DrawsTheLineThroughEachColumn) {
    const PiecesCase Cases[] = {
        {"a level stretch: one line from its start to its end",
         {{200}, {200}, {200}, {200}},
         Layout(32),
         {{0, 3, 0, false, At({{0, 20.0}, {3, 20.0}})}}},
        {"min then max, and on from the end nearer to the line",
         {{200, 210}, {205, 230}, {190, 200}},
         Layout(32),
         {{0, 2, 0, false,
           At({{0, 20.0}, {0, 21.0}, {1, 20.5}, {1, 23.0}, {2, 20.0}, {2, 19.0}})}}},
        {"a gap longer than 2 s breaks the line; a shorter one does not",
         {{100}, {}, {}, {110}, {}, {}, {}, {120}},
         Layout(32),
         {{0, 3, 0, false, At({{0, 10.0}, {3, 11.0}})},
          {7, 7, 1, false, At({{7, 12.0}, {7, 12.0}})}}},
        {"cut every 2 columns, each piece starting where the last ended",
         {{100}, {110}, {120}, {130}, {140}},
         Layout(2),
         {{0, 1, 0, false, At({{0, 10.0}, {1, 11.0}})},
          {2, 3, 0, true, At({{1, 11.0}, {2, 12.0}, {3, 13.0}})},
          {4, 4, 0, true, At({{3, 13.0}, {4, 14.0}})}}},
        {"past the most stretches, a gap is bridged",
         {{100}, {}, {}, {}, {110}, {}, {}, {}, {120}},
         Layout(32, 2),
         {{0, 0, 0, false, At({{0, 10.0}, {0, 10.0}})},
          {4, 8, 1, false, At({{4, 11.0}, {8, 12.0}})}}},
        {"nothing to draw", {{}, {}}, Layout(32), {}},
    };
    for (const PiecesCase& Each : Cases) {
        std::vector<LinePiece> Pieces;
        EXPECT_EQ(DrawPieces(Pieces, ColumnsOf(Each.Readings), 0, Each.Layout, 0), 0u) << Each.Name;
        EXPECT_EQ(Pieces, Each.Expected) << Each.Name;
    }
}

// What a new reading changes is drawn again from the piece that holds the first column it
// changed; the pieces it comes to must be those of a drawing of all of it.
TEST(LinePiecesTest, DrawingFromTheFirstChangeGivesWhatDrawingAllGives) {
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Reading(200, 260);
    std::uniform_int_distribution<int> Percent(0, 99);
    const PieceLayout Spaced = Layout(8, 6);
    std::vector<Column> Reduced(300);
    std::vector<LinePiece> Pieces;
    DrawPieces(Pieces, Reduced, 0, Spaced, 0);
    std::size_t KeptSome = 0;
    for (int Round = 0; Round < 400; ++Round) {
        // Mostly the next column or the last one again, now and then a column further back (the
        // clock set back) or a run of empty columns left behind.
        std::size_t Slot = std::size_t(Round * 300 / 400);
        if (Percent(Random) < 5) {
            Slot = std::size_t(Percent(Random)) * Slot / 100;
        }
        if (Percent(Random) < 10) {
            continue;
        }
        Column& Into = Reduced[Slot];
        const auto Value = std::uint16_t(Percent(Random) < 60 ? 230 : Reading(Random));
        Into.Min[0] = Into.Count ? std::min(Into.Min[0], Value) : Value;
        Into.Max[0] = Into.Count ? std::max(Into.Max[0], Value) : Value;
        ++Into.Count;
        KeptSome += DrawPieces(Pieces, Reduced, 0, Spaced, Slot) > 0;
        std::vector<LinePiece> Whole;
        DrawPieces(Whole, Reduced, 0, Spaced, 0);
        ASSERT_EQ(Pieces, Whole) << "round " << Round << ", column " << Slot;
    }
    EXPECT_GT(KeptSome, 300u);  // the drawing did go on from kept pieces
}

}  // namespace
