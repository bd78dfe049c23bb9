/*
 * Turns a finished exchange into one line of CSV text. RowFields renders the values as plain
 * strings in column order, then FormatLine quotes them where needed, joins them and encodes the
 * line as UTF-8. The header takes the same way through FormatLine. ColumnNames and RowFields agree
 * by position only, so a column has to be added or moved in both.
 */
#include "recorder/csv_row.h"

namespace recorder {
namespace {

QString Field(const QString& Text) {
    if (!Text.contains(u',') && !Text.contains(u'"') && !Text.contains(u'\r') &&
        !Text.contains(u'\n')) {
        return Text;
    }
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    QString Quoted = Text;
    Quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + Quoted + u'"';
}

// '.' whatever the operator's locale, and the tenth always written: a column of numbers.
QString Tenths(std::uint16_t Raw) {
    return QString::fromStdString(modbus::FormatTenths(Raw, ".", modbus::TenthsDigit::Always));
}

QString Flag(bool Active) {
    return Active ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QStringList ColumnNames() {
    return {QStringLiteral("time"),    QStringLiteral("port"),
            QStringLiteral("baud"),    QStringLiteral("address"),
            QStringLiteral("verdict"), QStringLiteral("response_ms"),
            QStringLiteral("status"),  QStringLiteral("a"),
            QStringLiteral("b"),       QStringLiteral("c"),
            QStringLiteral("max"),     QStringLiteral("trip"),
            QStringLiteral("fault"),   QStringLiteral("over_temperature"),
            QStringLiteral("fan")};
}

QByteArray HeaderLine() {
    return FormatLine(ColumnNames());
}

QString IsoTimeWithOffset(const QDateTime& Time) {
    const int Offset = Time.offsetFromUtc();
    // The sign is taken off here and written separately, so that neither division nor remainder
    // turns negative: -12600 seconds gives 210 minutes and "-03:30".
    const int Minutes = (Offset < 0 ? -Offset : Offset) / 60;
    return Time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (Offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList RowFields(const Row& Values) {
    // A missing response time becomes an empty field, which stays distinct from a measured "0.0".
    QStringList Fields = {
        IsoTimeWithOffset(Values.FinishedAt),
        Values.PortPath,
        QString::number(Values.Baud),
        QString::number(Values.Address),
        Values.Verdict,
        Values.ResponseMs ? QString::number(*Values.ResponseMs, 'f', 1) : QString()};
    if (const std::optional<modbus::StatusReply>& Reply = Values.Reply) {
        Fields << QString::number(Reply->StatusByte) << Tenths(Reply->PhaseA)
               << Tenths(Reply->PhaseB) << Tenths(Reply->PhaseC) << Tenths(Reply->MaxReading)
               << Flag(Reply->Trip) << Flag(Reply->Fault) << Flag(Reply->OverTemp)
               << Flag(Reply->FanRunning);
    } else {
        // Nine blanks stand for the status byte, four readings and four flags, so a row without a
        // reply still has all fifteen fields.
        for (int Empty = 0; Empty < 9; ++Empty) {
            Fields << QString();
        }
    }
    return Fields;
}

QByteArray FormatLine(const QStringList& Fields) {
    QString Line;
    for (qsizetype Index = 0; Index < Fields.size(); ++Index) {
        if (Index > 0) {
            Line += u',';
        }
        Line += Field(Fields[Index]);
    }
    // The line end is added after quoting; passed through Field, it would be quoted as data.
    return (Line + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace recorder
