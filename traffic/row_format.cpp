/*
 * Turns a kept exchange into the text of table rows, one row for each frame. KindOfRow decides
 * which frame a row stands for, and Cell builds on that to choose the bytes, times and lengths it
 * shows. Line and HeaderLine join the cells and the titles with tabs, in the same column order, so
 * that copied rows match their header. Nothing is stored between calls: each text is worked out
 * from the exchange and the row number.
 */
#include "traffic/row_format.h"

#include <QDateTime>
#include <QStringList>

#include <span>

#include "modbus/status_messages.h"

namespace traffic {
namespace {

// Takes microseconds and keeps one decimal: 12345 gives "12.3 ms".
QString Milliseconds(double Us) {
    return RowFormat::tr("%1 ms").arg(QString::number(Us / 1000.0, 'f', 1));
}

// Unsolicited rows count as replies, because their bytes, length and time are held in the reply
// fields.
bool IsReplyRow(const Kept& Exchange, int Row) {
    return KindOfRow(Exchange, Row) != FrameKind::Request;
}

// Verdict and response time belong to the exchange as a whole, so they appear once, on this row.
bool IsLastRow(const Kept& Exchange, int Row) {
    return Row + 1 == Exchange.Rows();
}

}  // namespace

// Unsolicited is tested first, since such an exchange may also lack a request. Row 1 is the reply;
// row 0 is one only when there is no request but something was received. With both empty, row 0
// counts as a request.
FrameKind KindOfRow(const Kept& Exchange, int Row) {
    if (Exchange.Unsolicited) {
        return FrameKind::Unsolicited;
    }
    if (Row == 1 || (Exchange.Request.isEmpty() && Exchange.ReplyLength > 0)) {
        return FrameKind::Reply;
    }
    return FrameKind::Request;
}

QString RowFormat::Title(Column Which) {
    switch (Which) {
        case Column::Time:
            return tr("Time");
        case Column::SinceRequest:
            return tr("Since request");
        case Column::Direction:
            return tr("Direction");
        case Column::Bytes:
            return tr("Bytes");
        case Column::Length:
            return tr("Length");
        case Column::Verdict:
            return tr("Verdict");
        case Column::Response:
            return tr("Response");
        case Column::Pieces:
            return tr("Pieces");
        case Column::Port:
            return tr("Port");
        case Column::Address:
            return tr("Address");
    }
    return {};
}

QString RowFormat::TitleTip(Column Which) {
    switch (Which) {
        case Column::SinceRequest:
            return tr(
                "From the request written to the first bytes of the reply read: when the "
                "device began to answer. Not the response time, which runs until the "
                "reply was whole.");
        case Column::Response:
            return tr(
                "The response time, as the status line gives it: from the request "
                "written to the read that completed the reply.");
        case Column::Pieces:
            return tr(
                "For a reply read in pieces: where each piece starts, and the pause "
                "before it.");
        case Column::Port:
            return tr(
                "The port the request went out on; unsolicited bytes came on the port "
                "of the exchange before them.");
        case Column::Address:
            return tr("The slave address the request was for.");
        // The other columns have no tip.
        default:
            return {};
    }
}

// The decimal form is left to FormatReplyLog; the other is upper-case hex with spaces, as in "01
// 0A FF".
QString RowFormat::Bytes(const QByteArray& Frame, bool Decimal) {
    if (Decimal) {
        const std::string Text = modbus::FormatReplyLog(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(Frame.constData()),
            static_cast<std::size_t>(Frame.size())));
        return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
    }
    return QString::fromLatin1(Frame.toHex(' ').toUpper());
}

// A negative ShownBytes puts no limit on the bytes shown. The limit affects the Bytes column only;
// Length still reports the whole frame.
QString RowFormat::Cell(const Kept& Exchange, int Row, Column Which, bool Decimal,
                        qsizetype ShownBytes) {
    const bool Reply = IsReplyRow(Exchange, Row);
    const QByteArray& Frame = Reply ? Exchange.Reply : Exchange.Request;
    // A reply may have been longer than the part kept, so its length is stored apart. A request's
    // length is the size of its bytes.
    const std::uint64_t Length = Reply ? Exchange.ReplyLength : std::uint64_t(Frame.size());
    switch (Which) {
        case Column::Time: {
            const std::int64_t Us = Reply ? Exchange.ReplyWallUs : Exchange.WallUs;
            // Shown in local time, with the microseconds below a millisecond dropped.
            return QDateTime::fromMSecsSinceEpoch(Us / 1000)
                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        }
        case Column::SinceRequest:
            // Blank for unsolicited bytes, which have no request to measure from.
            return Reply && !Exchange.Unsolicited ? Milliseconds(Exchange.ReplySinceUs) : QString();
        case Column::Direction:
            switch (KindOfRow(Exchange, Row)) {
                case FrameKind::Request:
                    return tr("request → device");
                case FrameKind::Reply:
                    return tr("reply ← device");
                case FrameKind::Unsolicited:
                    return tr("unsolicited");
            }
            return {};
        case Column::Bytes: {
            const bool Shortened = ShownBytes >= 0 && Frame.size() > ShownBytes;
            QString Text = Bytes(Shortened ? Frame.first(ShownBytes) : Frame, Decimal);
            // The ellipsis stands for bytes left out for either reason: cut here for display, or
            // never kept. With 300 bytes kept and a limit of 64, the cell shows 64 and the mark; a
            // 5000-byte reply with 4096 kept has it even without a limit.
            if (Shortened || Length > std::uint64_t(Frame.size())) {
                Text += QStringLiteral(" …");
            }
            return Text;
        }
        case Column::Length:
            // Gives both numbers when they differ, as in "5000 (4096 kept)".
            if (Length > std::uint64_t(Frame.size())) {
                return tr("%1 (%2 kept)").arg(Length).arg(Frame.size());
            }
            return QString::number(Length);
        case Column::Verdict:
            // With a reply the verdict stands on the reply's row; without one, on the request's,
            // which is then the last.
            if (Exchange.Unsolicited || !IsLastRow(Exchange, Row)) {
                return {};
            }
            return Exchange.Ended ? exchange::TranslatedVerdictWords(Exchange.Ended->AsOutcome(),
                                                                     /*WithResponseTime=*/false)
                                  : tr("not finished");
        case Column::Response:
            // The order matters: Ended must be known to hold a value before its ResponseMs is
            // looked at. An exchange can end without a response time, and the cell is then blank.
            if (Exchange.Unsolicited || !IsLastRow(Exchange, Row) || !Exchange.Ended ||
                !Exchange.Ended->ResponseMs) {
                return {};
            }
            // ResponseMs is in milliseconds and the helper takes microseconds, so 12.5 goes in as
            // 12500 and comes out as "12.5 ms".
            return Milliseconds(*Exchange.Ended->ResponseMs * 1000.0);
        case Column::Port:
            return Exchange.Port;
        case Column::Address:
            // Address 0 is left blank rather than shown as a number.
            return Exchange.Unsolicited || Exchange.Address == 0
                       ? QString()
                       : QString::number(Exchange.Address);
        case Column::Pieces: {
            // A reply read in one piece has no pauses to report.
            if (!Reply || Exchange.Pieces.size() < 2) {
                return {};
            }
            QStringList Parts;
            for (std::size_t Index = 0; Index < Exchange.Pieces.size(); ++Index) {
                const Piece& P = Exchange.Pieces[Index];
                // Each pause is the difference between neighbouring start times, so the first
                // piece has none. Pieces at offsets 0 and 8, starting at 1000 and 4500
                // microseconds, give "0 · 8 (+3.5 ms)".
                Parts += Index == 0 ? QString::number(P.Offset)
                                    : tr("%1 (+%2)").arg(P.Offset).arg(Milliseconds(
                                          P.SinceStartUs - Exchange.Pieces[Index - 1].SinceStartUs));
            }
            return Parts.join(QStringLiteral(" · "));
        }
    }
    return {};
}

// Goes through the columns by number, so the values of Column must run from 0 to ColumnCount - 1
// without gaps. Empty cells still take their place between tabs, which keeps later ones under the
// right title.
QString RowFormat::Line(const Kept& Exchange, int Row, bool Decimal) {
    QStringList Cells;
    for (int Which = 0; Which < ColumnCount; ++Which) {
        Cells += Cell(Exchange, Row, static_cast<Column>(Which), Decimal);
    }
    return Cells.join(QLatin1Char('\t'));
}

// Must walk the columns just as Line does; a change to the order or the separator in one has to be
// made in the other.
QString RowFormat::HeaderLine() {
    QStringList Cells;
    for (int Which = 0; Which < ColumnCount; ++Which) {
        Cells += Title(static_cast<Column>(Which));
    }
    return Cells.join(QLatin1Char('\t'));
}

}  // namespace traffic
