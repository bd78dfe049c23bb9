/*
 * Turns one recorded row into an Entry, or returns nothing with the reason in Why, which may be
 * null. Text comes in through ReadLine, which splits a raw CSV line, or ReadFields, which has the
 * fields already; both end in ReadSplit. A recorder::Row in memory goes through ReadRow and skips
 * the text. KindOfVerdict serves both routes, but the checks on address and readings stand in
 * each, so a change to one has to be made in the other. Fields travel as string views, so the
 * bytes behind them must live until ReadSplit returns.
 */
#include "report/recorded_row.h"

#include <QCoreApplication>

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace report {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(report::RunFigures)
};

// By position: 0 time, 1 port, 2 speed, 3 address, 4 verdict, 5 response time, 6 status, 7 to 10
// readings, 11 to 14 flags. ReadSplit uses these numbers directly, so moving a column means
// changing it too.
constexpr int ColumnCount = 15;
using Fields = std::array<std::string_view, ColumnCount>;

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm): a recording's time is read
// a million times for a week's report, and QDateTime's parser costs microseconds each.
std::int64_t DaysFromCivil(int Year, int Month, int Day) {
    // January and February count as the end of the year before, which puts the leap day last.
    // 1970-01-01 becomes year 1969: era 4, year 369 of it, day 306, and 4 * 146097 + 135080 -
    // 719468 = 0.
    Year -= Month <= 2;
    // Division rounds toward zero, so a negative year is shifted first: -1 gives era -1, not 0.
    const int Era = (Year >= 0 ? Year : Year - 399) / 400;
    const int YearOfEra = Year - Era * 400;
    // Months are numbered from March as 0, and the fraction gives the days before each: April is
    // 1, and (153 + 2) / 5 = 31.
    const int DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return std::int64_t(Era) * 146097 + DayOfEra - 719468;
}

// Reads exactly Count digits starting at At. On failure Value may hold part of a number. Overflow
// is not checked, so Count has to stay small; the callers here ask for four at most.
bool Digits(std::string_view Text, std::size_t At, std::size_t Count, int& Value) {
    if (At + Count > Text.size()) {
        return false;
    }
    Value = 0;
    for (std::size_t Index = At; Index < At + Count; ++Index) {
        if (Text[Index] < '0' || Text[Index] > '9') {
            return false;
        }
        Value = Value * 10 + (Text[Index] - '0');
    }
    return true;
}

// "2026-12-22T07:15:02.125+01:00" (or "…Z"), as recorder::IsoTimeWithOffset writes it.
std::optional<std::int64_t> TimeMs(std::string_view Text) {
    // Left unset: the range checks below read them after every Digits call has succeeded.
    int Year, Month, Day, Hour, Minute, Second, Milli;
    // The shortest form is 24 characters: 23 up to the milliseconds, then Z. The length has to be
    // tested first, as the indexing after it checks no bounds.
    if (Text.size() < 24 || Text[4] != '-' || Text[7] != '-' || Text[10] != 'T' ||
        Text[13] != ':' || Text[16] != ':' || Text[19] != '.' || !Digits(Text, 0, 4, Year) ||
        !Digits(Text, 5, 2, Month) || !Digits(Text, 8, 2, Day) || !Digits(Text, 11, 2, Hour) ||
        !Digits(Text, 14, 2, Minute) || !Digits(Text, 17, 2, Second) ||
        !Digits(Text, 20, 3, Milli) || Month < 1 || Month > 12 || Day < 1 || Day > 31 ||
        Hour > 23 || Minute > 59 || Second > 60) {
        return std::nullopt;
    }
    int OffsetMinutes = 0;
    const std::string_view Zone = Text.substr(23);
    if (Zone != "Z") {
        int OffsetHours, OffsetRest;
        if (Zone.size() != 6 || (Zone[0] != '+' && Zone[0] != '-') || Zone[3] != ':' ||
            !Digits(Zone, 1, 2, OffsetHours) || !Digits(Zone, 4, 2, OffsetRest)) {
            return std::nullopt;
        }
        // The sign covers the minutes too: -03:30 gives -210.
        OffsetMinutes = (OffsetHours * 60 + OffsetRest) * (Zone[0] == '-' ? -1 : 1);
    }
    // Taking the offset off gives UTC: 1970-01-01T01:00:00.000+01:00 comes to 3600 - 3600 = 0.
    const std::int64_t Seconds = DaysFromCivil(Year, Month, Day) * 86400 + Hour * 3600 +
                                 Minute * 60 + Second - OffsetMinutes * 60;
    return Seconds * 1000 + Milli;
}

// "23.4" in tenths, as the recording writes every reading: the tenth always there.
std::optional<std::uint16_t> Tenths(std::string_view Text) {
    const std::size_t Point = Text.find('.');
    // One digit after the point and at least one before it: "23", ".5" and "23.45" are refused.
    if (Point == std::string_view::npos || Point == 0 || Point + 2 != Text.size()) {
        return std::nullopt;
    }
    int Whole = 0;
    int Tenth = 0;
    // A minus sign is not a digit, so a negative reading fails here.
    if (Point > 4 || !Digits(Text, 0, Point, Whole) || !Digits(Text, Point + 1, 1, Tenth)) {
        return std::nullopt;
    }
    // "23.4" gives 234. The highest reading that fits is 6553.5; 6553.6 is refused, as the cast
    // would wrap it to 0.
    const int Raw = Whole * 10 + Tenth;
    if (Raw > 65535) {
        return std::nullopt;
    }
    return std::uint16_t(Raw);
}

// The whole text has to be the number: from_chars stops at the first character it can't use, so
// "12x" is caught by comparing End. Empty text and a value too large for an int come back as
// errors.
std::optional<int> Whole(std::string_view Text) {
    int Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Error != std::errc() || End != Text.data() + Text.size()) {
        return std::nullopt;
    }
    return Value;
}

std::optional<bool> Flag(std::string_view Text) {
    if (Text == "1") {
        return true;
    }
    if (Text == "0") {
        return false;
    }
    return std::nullopt;
}

bool StartsWith(std::string_view Text, std::string_view Start) {
    return Text.substr(0, Start.size()) == Start;
}

// The verdict's kind from the status line's English words (exchange::VerdictWords).
std::optional<Kind> KindOfVerdict(std::string_view Verdict, bool& Echo, bool& Uncertain) {
    constexpr std::string_view EchoRemoved = " (echo removed)";
    // The suffix comes off before the words are compared, so "OK (echo removed)" is judged as "OK"
    // with Echo set, and the uncertain verdict is still recognised behind an echo.
    Echo = Verdict.size() > EchoRemoved.size() &&
           Verdict.substr(Verdict.size() - EchoRemoved.size()) == EchoRemoved;
    if (Echo) {
        Verdict.remove_suffix(EchoRemoved.size());
    }
    Uncertain = Verdict == "OK, may answer an earlier request";
    if (Verdict == "OK" || StartsWith(Verdict, "OK, ")) {
        return Kind::Good;
    }
    // Compared whole, because "No reply before the next request" begins the same way and is
    // CutShort, found in the table below.
    if (Verdict == "No reply") {
        return Kind::NoReply;
    }
    if (StartsWith(Verdict, "Echo only:")) {
        // This verdict says echo in its own words, not by the suffix, so the flag is set here.
        Echo = true;
        return Kind::NoReply;
    }
    struct Start {
        std::string_view Words;
        Kind Is;
    };
    // Matched by their beginnings, so whatever detail follows is ignored. No entry is the
    // beginning of another, so their order doesn't matter; a new entry that breaks this has to
    // stand before the shorter one.
    static constexpr Start Starts[] = {
        {"No reply before the next request", Kind::CutShort},
        {"Too short: ", Kind::TooShort},
        {"Exception ", Kind::Exception},
        {"CRC error", Kind::BadCRC},
        {"Reply from address ", Kind::WrongAddress},
        {"Wrong function ", Kind::WrongFunction},
        {"Wrong byte count ", Kind::WrongByteCount},
        {"Port lost", Kind::PortLost},
        {"Request not written", Kind::NotWritten},
        {"Port not opened", Kind::NotOpened},
    };
    for (const Start& Known : Starts) {
        if (StartsWith(Verdict, Known.Words)) {
            return Known.Is;
        }
    }
    return std::nullopt;
}

// The fields of one RFC 4180 line; a quoted field is unquoted into `Unquoted`, which must hold
// it as long as the fields are read.
bool Split(std::string_view Line, Fields& Into, int& Found, std::string& Unquoted) {
    Found = 0;
    Unquoted.clear();
    // Quoted fields point into Unquoted, so it must not move while they are read.
    Unquoted.reserve(Line.size());
    std::size_t At = 0;
    while (true) {
        std::string_view Field;
        if (At < Line.size() && Line[At] == '"') {
            const std::size_t Begin = Unquoted.size();
            ++At;
            while (true) {
                if (At >= Line.size()) {
                    return false;  // a quote never closed: torn
                }
                if (Line[At] == '"') {
                    // A doubled quote inside a quoted field stands for one: "a""b" reads as a"b.
                    if (At + 1 < Line.size() && Line[At + 1] == '"') {
                        Unquoted += '"';
                        At += 2;
                        continue;
                    }
                    ++At;
                    break;
                }
                Unquoted += Line[At++];
            }
            // Begin is where this field starts in the shared buffer; later quoted fields are
            // appended behind it and leave it as it is.
            Field = std::string_view(Unquoted).substr(Begin);
            if (At < Line.size() && Line[At] != ',') {
                return false;
            }
        } else {
            const std::size_t Comma = Line.find(',', At);
            Field = Line.substr(
                At, Comma == std::string_view::npos ? std::string_view::npos : Comma - At);
            At = Comma == std::string_view::npos ? Line.size() : Comma;
        }
        // Fields beyond the last column are counted but not stored, so ReadLine can report how
        // many there really were.
        if (Found < ColumnCount) {
            Into[std::size_t(Found)] = Field;
        }
        ++Found;
        if (At >= Line.size()) {
            return true;
        }
        ++At;  // the comma
        // A comma at the very end is followed by an empty field: "a," has two.
        if (At == Line.size()) {
            if (Found < ColumnCount) {
                Into[std::size_t(Found)] = {};
            }
            ++Found;
            return true;
        }
    }
}

std::optional<Entry> ReadSplit(const Fields& Field, QString* Why) {
    const auto Fail = [Why](const QString& Reason) -> std::optional<Entry> {
        if (Why) {
            *Why = Reason;
        }
        return std::nullopt;
    };
    Entry Row;
    const std::optional<std::int64_t> At = TimeMs(Field[0]);
    if (!At) {
        return Fail(Texts::tr("the time \"%1\" is not a time with its offset from UTC")
                        .arg(QString::fromUtf8(Field[0].data(), qsizetype(Field[0].size()))));
    }
    Row.AtMs = *At;
    Row.Port = QString::fromUtf8(Field[1].data(), qsizetype(Field[1].size()));
    const std::optional<int> Baud = Whole(Field[2]);
    const std::optional<int> Address = Whole(Field[3]);
    if (!Baud || !Address || *Address < 0 || *Address > 255) {
        return Fail(Texts::tr("the speed or the address is not a number"));
    }
    Row.Baud = *Baud;
    Row.Address = *Address;
    const std::optional<Kind> Ended = KindOfVerdict(Field[4], Row.Echo, Row.Uncertain);
    if (!Ended) {
        return Fail(Texts::tr("the verdict \"%1\" is not one this program writes")
                        .arg(QString::fromUtf8(Field[4].data(), qsizetype(Field[4].size()))));
    }
    Row.Ended = *Ended;
    // An empty response time is allowed and leaves ResponseMs unset.
    if (!Field[5].empty()) {
        float Ms = 0;
        const auto [End, Error] =
            std::from_chars(Field[5].data(), Field[5].data() + Field[5].size(), Ms);
        if (Error != std::errc() || End != Field[5].data() + Field[5].size() || Ms < 0) {
            return Fail(Texts::tr("the response time is not a number"));
        }
        Row.ResponseMs = Ms;
    }
    // The nine reply columns, status to last flag, go with the verdict: a good one needs them all
    // readable, any other needs them all empty.
    bool Empty = true;
    for (std::size_t Index = 6; Index < std::size_t(ColumnCount); ++Index) {
        Empty = Empty && Field[Index].empty();
    }
    if (Row.Ended == Kind::Good) {
        const std::optional<int> Status = Whole(Field[6]);
        const std::optional<std::uint16_t> A = Tenths(Field[7]), B = Tenths(Field[8]),
                                           C = Tenths(Field[9]), Max = Tenths(Field[10]);
        const std::optional<bool> Trip = Flag(Field[11]), Fault = Flag(Field[12]),
                                  Over = Flag(Field[13]), Fan = Flag(Field[14]);
        if (!Status || *Status < 0 || *Status > 255 || !A || !B || !C || !Max || !Trip || !Fault ||
            !Over || !Fan) {
            return Fail(Texts::tr("a good reply without readable readings and flags"));
        }
        // StatusReply takes the status fifth, after the four readings, while the row has it before
        // them.
        Row.Reply = modbus::StatusReply{*A,    *B,     *C,    *Max, std::uint8_t(*Status),
                                        *Trip, *Fault, *Over, *Fan};
    } else if (!Empty) {
        return Fail(Texts::tr("readings in a row of a failed exchange"));
    }
    return Row;
}

}  // namespace

std::optional<Entry> ReadFields(const QStringList& Given, QString* Why) {
    if (Given.size() != ColumnCount) {
        if (Why) {
            *Why = Texts::tr("%1 fields where a row has %2").arg(Given.size()).arg(ColumnCount);
        }
        return std::nullopt;
    }
    // Owns the UTF-8 that the views in Split point into, so it has to outlive the ReadSplit call.
    std::array<QByteArray, ColumnCount> Bytes;
    Fields Split;
    for (std::size_t Index = 0; Index < std::size_t(ColumnCount); ++Index) {
        Bytes[Index] = Given[qsizetype(Index)].toUtf8();
        Split[Index] = std::string_view(Bytes[Index].constData(), std::size_t(Bytes[Index].size()));
    }
    return ReadSplit(Split, Why);
}

std::optional<Entry> ReadLine(const char* Begin, const char* End, QString* Why) {
    Fields Split;
    int Found = 0;
    // Kept for each thread so that its storage is reused from row to row. Quoted fields in Split
    // point into it until the next ReadLine on the thread clears it; the Entry holds copies by
    // then.
    static thread_local std::string Unquoted;
    // Qualified because the local Split hides the function.
    if (!report::Split(std::string_view(Begin, std::size_t(End - Begin)), Split, Found, Unquoted)) {
        if (Why) {
            *Why = Texts::tr("a quoted field is not closed: the row is torn");
        }
        return std::nullopt;
    }
    // An empty line splits into one empty field and is refused here.
    if (Found != ColumnCount) {
        if (Why) {
            *Why = Texts::tr("%1 fields where a row has %2").arg(Found).arg(ColumnCount);
        }
        return std::nullopt;
    }
    return ReadSplit(Split, Why);
}

std::optional<Entry> ReadRow(const recorder::Row& Values, QString* Why) {
    return ReadRow(Values, Values.FinishedAt.toMSecsSinceEpoch(), Why);
}

// The time is taken from FinishedAtMs; Values.FinishedAt is not looked at. Speed and address are
// numbers already, so the address's range is what remains to check.
std::optional<Entry> ReadRow(const recorder::Row& Values, qint64 FinishedAtMs, QString* Why) {
    Entry Row;
    Row.AtMs = FinishedAtMs;
    Row.Port = Values.PortPath;
    Row.Baud = Values.Baud;
    Row.Address = Values.Address;
    if (Row.Address < 0 || Row.Address > 255) {
        if (Why) {
            *Why = Texts::tr("the speed or the address is not a number");
        }
        return std::nullopt;
    }
    const QByteArray Verdict = Values.Verdict.toUtf8();
    const std::optional<Kind> Ended =
        KindOfVerdict(std::string_view(Verdict.constData(), std::size_t(Verdict.size())), Row.Echo,
                      Row.Uncertain);
    if (!Ended) {
        if (Why) {
            *Why =
                Texts::tr("the verdict \"%1\" is not one this program writes").arg(Values.Verdict);
        }
        return std::nullopt;
    }
    Row.Ended = *Ended;
    if (Values.ResponseMs) {
        // Rounded to the tenth the file holds, and read back as a file's is: a live report and
        // one made from the recording count the same times.
        const QByteArray Text = QByteArray::number(*Values.ResponseMs, 'f', 1);
        // 12.34 becomes the text "12.3" and then the float nearest to 12.3.
        float Ms = 0;
        std::from_chars(Text.constData(), Text.constData() + Text.size(), Ms);
        Row.ResponseMs = Ms;
    }
    // The same rule as in ReadSplit: a reply goes with a good verdict and with no other.
    if (Row.Ended == Kind::Good) {
        if (!Values.Reply) {
            if (Why) {
                *Why = Texts::tr("a good reply without readable readings and flags");
            }
            return std::nullopt;
        }
        Row.Reply = Values.Reply;
    } else if (Values.Reply) {
        if (Why) {
            *Why = Texts::tr("readings in a row of a failed exchange");
        }
        return std::nullopt;
    }
    return Row;
}

}  // namespace report
