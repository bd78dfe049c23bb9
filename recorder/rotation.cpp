/*
 * Works out rotations as text only: it parses the operator's choice, names the files and reads a
 * place back from a name, without touching the disk or keeping state. PeriodOf supplies the tag
 * for FileOfPeriod, while FileOfNumber uses the number itself; both names are built by WithTag.
 * NumberOfFile runs WithTag on a marker, so reading follows the same layout as writing.
 */
#include "recorder/rotation.h"

#include <QFileInfo>

#include <limits>

namespace recorder {
namespace {

// "heat-run.csv" -> "heat-run" + Tag + ".csv"; a name without a suffix gets the tag at its end.
QString WithTag(const QString& Given, const QString& Tag) {
    const QFileInfo Info(Given);
    const QString Name = Info.fileName();
    // Searched in the name alone, so the dot in "site.d/heat-run" does not count. A dot in first
    // place is no suffix either: ".csv" becomes ".csv-2".
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    const QString Tagged =
        Dot > 0 ? Name.left(Dot) + u'-' + Tag + Name.mid(Dot) : Name + u'-' + Tag;
    const qsizetype Slash = Given.lastIndexOf(QLatin1Char('/'));
    return Slash >= 0 ? Given.left(Slash + 1) + Tagged : Tagged;
}

}  // namespace

std::optional<Rotation> ParseRotation(const QString& Text) {
    if (Text == QLatin1String("daily")) {
        return Rotation{Rotation::Every::Day, 0};
    }
    if (Text == QLatin1String("hourly")) {
        return Rotation{Rotation::Every::Hour, 0};
    }
    QString Digits = Text;
    qint64 Unit = 1;
    // back() must not be called on an empty string.
    if (!Digits.isEmpty()) {
        switch (Digits.back().toUpper().unicode()) {
            case 'K':
                Unit = qint64(1) << 10;
                break;
            case 'M':
                Unit = qint64(1) << 20;
                break;
            case 'G':
                Unit = qint64(1) << 30;
                break;
            default:
                break;
        }
        // A unit still at 1 means no letter was found, so the last character stays and has to pass
        // as a digit.
        if (Unit != 1) {
            Digits.chop(1);
        }
    }
    // Digits only: no sign, no spaces, no second suffix.
    for (const QChar Each : Digits) {
        if (Each < u'0' || Each > u'9') {
            return std::nullopt;
        }
    }
    bool Number = false;
    const qint64 Count = Digits.toLongLong(&Number);
    // Number is false for no digits at all ("M") and for a count beyond 64 bits. Dividing the
    // limit by the unit keeps the product below from overflowing: with G the highest count is
    // 8589934591.
    if (!Number || Count <= 0 || Count > std::numeric_limits<qint64>::max() / Unit) {
        return std::nullopt;
    }
    return Rotation{Rotation::Every::Size, Count * Unit};
}

QString PeriodOf(const Rotation& Rotate, const QDateTime& LocalTime) {
    switch (Rotate.When) {
        case Rotation::Every::Day:
            // Fixed widths with the largest unit first make text order the same as time order.
            return LocalTime.toString(QStringLiteral("yyyy-MM-dd"));
        case Rotation::Every::Hour:
            return LocalTime.toString(QStringLiteral("yyyy-MM-ddTHH"));
        case Rotation::Every::Never:
        case Rotation::Every::Size:
            break;
    }
    return {};
}

QString FileOfPeriod(const QString& Given, const QString& Period) {
    return WithTag(Given, Period);
}

QString FileOfNumber(const QString& Given, int Number) {
    return Number <= 1 ? Given : WithTag(Given, QString::number(Number));
}

QString LongestFileOf(const QString& Given, const Rotation& Rotate) {
    switch (Rotate.When) {
        case Rotation::Every::Day:
            // Only the length of this sample matters, as each four-digit year gives a tag of ten
            // characters.
            return FileOfPeriod(Given, QStringLiteral("2026-12-25"));
        case Rotation::Every::Hour:
            return FileOfPeriod(Given, QStringLiteral("2026-12-25T14"));
        case Rotation::Every::Size:
            return FileOfNumber(Given, std::numeric_limits<int>::max());
        case Rotation::Every::Never:
            break;
    }
    return Given;
}

std::optional<int> NumberOfFile(const QString& Given, const QString& FileName) {
    const QString Base = QFileInfo(Given).fileName();
    if (FileName == Base) {
        return 1;
    }
    // The tag is where WithTag puts it: before the suffix, or at the end of a name without one.
    const QString Tagged = QFileInfo(WithTag(Given, QStringLiteral("#"))).fileName();
    const qsizetype Mark = Tagged.indexOf(QLatin1Char('#'));
    const QString Before = Tagged.left(Mark);
    const QString After = Tagged.mid(Mark + 1);
    // The name must be longer than both parts together, which refuses "heat-run-.csv" and keeps
    // the length taken below above zero.
    if (FileName.size() <= Before.size() + After.size() || !FileName.startsWith(Before) ||
        !FileName.endsWith(After)) {
        return std::nullopt;
    }
    const QString Digits =
        FileName.mid(Before.size(), FileName.size() - Before.size() - After.size());
    if (Digits.startsWith(QLatin1Char('0'))) {
        return std::nullopt;  // "heat-run-02.csv" is no name the rotation makes
    }
    // Refuses names of the daily rotation, as "2026-12-25" has dashes, and signs or spaces that
    // toInt would accept.
    for (const QChar Each : Digits) {
        if (Each < u'0' || Each > u'9') {
            return std::nullopt;
        }
    }
    bool Number = false;
    const int Value = Digits.toInt(&Number);
    // Place 1 belongs to the untagged name, so "heat-run-1.csv" is refused, as is a number too
    // large for int.
    if (!Number || Value < 2) {
        return std::nullopt;
    }
    return Value;
}

}  // namespace recorder
