#pragma once

// The words of the traffic window's rows: one row per frame, as the window shows it, as Copy
// puts it on the clipboard and as "Save traffic…" writes it.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "traffic/traffic_store.h"

namespace traffic {

enum class Column {
    Time,
    SinceRequest,
    Direction,
    Bytes,
    Length,
    Verdict,
    Response,
    Pieces,
    Port,
    Address
};
inline constexpr int ColumnCount = 10;

// Which frame row `Row` (0 or 1) of an exchange is.
FrameKind KindOfRow(const Kept& Exchange, int Row);

class RowFormat {
    Q_DECLARE_TR_FUNCTIONS(traffic::RowFormat)

public:
    static QString Title(Column Which);
    // What a column's figures measure, for its header's tooltip; empty where the title says it.
    static QString TitleTip(Column Which);
    // The bytes in hexadecimal ("01 03 0A"), or in decimal as the form's log shows them
    // ("1 3 10 ").
    static QString Bytes(const QByteArray& Frame, bool Decimal);
    // At most `ShownBytes` of the frame's bytes; a window's cell need not hold a flood whole.
    static QString Cell(const Kept& Exchange, int Row, Column Which, bool Decimal,
                        qsizetype ShownBytes = -1);
    // Every column, tab-separated, every kept byte.
    static QString Line(const Kept& Exchange, int Row, bool Decimal);
    static QString HeaderLine();
};

}  // namespace traffic
