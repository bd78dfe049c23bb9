/*
 * Turns a finished exchange into the words of its verdict, and works out two facts about how the
 * driver delivered a reply. Both public wording functions run the same branches in Words and
 * differ only in the function T they pass, which makes a QString of an English source text. Words
 * decides by how the exchange ended and hands a judged reply to JudgedWords, which decides by the
 * reply check. Nothing is kept between calls.
 */
#include "link/exchange_outcome.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>

#include "modbus/line_timing.h"

#include <iterator>
#include <string_view>

namespace exchange {
namespace {

// Must stay equal to the literal in each QT_TRANSLATE_NOOP below: lupdate files a text under the
// context in its mark, and translate() looks it up under this one. If they differ, the operator
// sees the English source.
constexpr char Context[] = "exchange::ExchangeOutcome";

// Every text of the status line, marked for lupdate; a recording writes them as they stand here.
struct Texts {
    static constexpr const char* Ok = QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "OK");
    static constexpr const char* OkTimed =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "OK, %1 ms");
    static constexpr const char* Extra =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "%1, %2 extra bytes");
    static constexpr const char* OneExtra =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "%1, 1 extra byte");
    static constexpr const char* NoReply =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "No reply");
    static constexpr const char* BadCRC =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "CRC error");
    static constexpr const char* Exception =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Exception %1: %2");
    static constexpr const char* UnknownException =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Exception %1");
    static constexpr const char* WrongAddress =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Reply from address %1");
    static constexpr const char* WrongFunction =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Wrong function %1");
    static constexpr const char* WrongByteCount =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Wrong byte count %1");
    static constexpr const char* TooShort =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Too short: %1 bytes");
    static constexpr const char* TooShortOne =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Too short: 1 byte");
    static constexpr const char* CutShort =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "No reply before the next request");
    static constexpr const char* Uncertain =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "OK, may answer an earlier request");
    static constexpr const char* PortLost =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Port lost");
    static constexpr const char* NotOpened =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Port not opened: %1");
    static constexpr const char* EchoOnly = QT_TRANSLATE_NOOP(
        "exchange::ExchangeOutcome", "Echo only: the adapter returns what it sends; no reply");
    static constexpr const char* EchoRemoved =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "%1 (echo removed)");
    static constexpr const char* NotWritten =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Request not written");
    static constexpr const char* Released =
        QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "Cut short: the port was released");
};

// The protocol core's table of exception names, marked here so that lupdate offers them for
// translation; the build fails when the marks and the table part.
constexpr const char* ExceptionNames[] = {
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "illegal function"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "illegal data address"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "illegal data value"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "server device failure"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "acknowledge"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "server device busy"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "memory parity error"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "gateway path unavailable"),
    QT_TRANSLATE_NOOP("exchange::ExchangeOutcome", "gateway target device failed to respond"),
};

// Runs at compile time. The sizes are compared first because the loop indexes both tables by the
// length of the first.
constexpr bool MarksAreTheTable() {
    if (std::size(ExceptionNames) != std::size(modbus::StandardExceptions)) {
        return false;
    }
    for (std::size_t Index = 0; Index < std::size(ExceptionNames); ++Index) {
        // Wrapped in string_view to compare the characters; comparing two const char pointers
        // would compare addresses.
        if (std::string_view(ExceptionNames[Index]) !=
            std::string_view(modbus::StandardExceptions[Index].Name)) {
            return false;
        }
    }
    return true;
}
static_assert(MarksAreTheTable(), "every exception name of modbus/ is marked, in its order");

// Codes in hexadecimal, as the standard writes them: an exception as its two digits ("02"), a
// function as "0x84", since a function code that is not 3 is most often an exception reply to
// another function (0x80 and the function) and "84" alone would read as decimal.
QString HexByte(std::uint8_t Value) {
    // Width 2 with a zero fill keeps the leading digit, so 2 gives "02" and 0x8b gives "8B". A
    // caller that wants "0x" adds it afterwards, or toUpper would make it "0X".
    return QStringLiteral("%1").arg(Value, 2, 16, QLatin1Char('0')).toUpper();
}

// Declared ahead because Words calls it before its definition.
template <typename Translate>
QString JudgedWords(const ExchangeOutcome& Outcome, bool WithResponseTime, Translate&& T);

// T is called with a literal from Texts and returns it with its %1 still in place; the arguments
// are filled in afterwards, so a translation may move them.
template <typename Translate>
QString Words(const ExchangeOutcome& Outcome, bool WithResponseTime, Translate&& T) {
    using modbus::ReplyVerdict;
    switch (Outcome.End) {
        case modbus::ExchangeEnd::NoReply:
            return T(Texts::NoReply);
        case modbus::ExchangeEnd::CutShort:
            return T(Texts::CutShort);
        case modbus::ExchangeEnd::PortLost:
            return T(Texts::PortLost);
        case modbus::ExchangeEnd::NotWritten:
            return T(Texts::NotWritten);
        case modbus::ExchangeEnd::NotOpened:
            // The port's problem goes in as it stands, without passing through T.
            return T(Texts::NotOpened).arg(Outcome.PortProblem);
        case modbus::ExchangeEnd::Released:
            return T(Texts::Released);
        case modbus::ExchangeEnd::Judged:
            break;
    }
    // An echo with nothing behind it has a text of its own; without this test it would read "No
    // reply (echo removed)".
    if (Outcome.Echo && Outcome.Check.Verdict == modbus::ReplyVerdict::NothingReceived) {
        return T(Texts::EchoOnly);
    }
    const QString Judged = JudgedWords(Outcome, WithResponseTime, T);
    // The echo note wraps the finished verdict, as in "OK, 23 ms (echo removed)".
    return Outcome.Echo ? T(Texts::EchoRemoved).arg(Judged) : Judged;
}

template <typename Translate>
QString JudgedWords(const ExchangeOutcome& Outcome, bool WithResponseTime, Translate&& T) {
    using modbus::ReplyVerdict;
    const modbus::ReplyCheck& Check = Outcome.Check;
    switch (Check.Verdict) {
        case ReplyVerdict::NothingReceived:
            return T(Texts::NoReply);
        case ReplyVerdict::TooShort:
            return Check.Length == 1 ? T(Texts::TooShortOne) : T(Texts::TooShort).arg(Check.Length);
        case ReplyVerdict::Exception: {
            const QString Code = HexByte(Check.ExceptionCode);
            const char* Name = modbus::StandardExceptionName(Check.ExceptionCode);
            // A code without a standard name yields a null Name, which must not reach T. A known
            // name is looked up in the same context as the sentence, which is why ExceptionNames
            // marks it: code 2 gives "Exception 02: illegal data address".
            return Name ? T(Texts::Exception).arg(Code, T(Name))
                        : T(Texts::UnknownException).arg(Code);
        }
        case ReplyVerdict::BadCRC:
            return T(Texts::BadCRC);
        case ReplyVerdict::WrongAddress:
            return T(Texts::WrongAddress).arg(Check.Address);
        case ReplyVerdict::WrongFunction:
            return T(Texts::WrongFunction).arg(QStringLiteral("0x") + HexByte(Check.Function));
        case ReplyVerdict::WrongByteCount:
            return T(Texts::WrongByteCount).arg(Check.ByteCount);
        case ReplyVerdict::Good:
        case ReplyVerdict::GoodWithExtra:
            break;
    }
    // Uncertain comes first, so a doubtful reply never shows a plain OK or a time. The time needs
    // both the caller's wish and a measured value; lacking either, the text is "OK".
    QString Text = Outcome.Uncertain ? T(Texts::Uncertain)
                   : WithResponseTime && Outcome.ResponseMs
                       ? T(Texts::OkTimed).arg(FormatMilliseconds(*Outcome.ResponseMs))
                       : T(Texts::Ok);
    if (Check.Verdict == ReplyVerdict::GoodWithExtra) {
        // The first arg fills %1 with the text built so far and the second fills %2, so "OK, 23
        // ms" with two bytes too many becomes "OK, 23 ms, 2 extra bytes".
        Text = Check.ExtraBytes == 1 ? T(Texts::OneExtra).arg(Text)
                                     : T(Texts::Extra).arg(Text).arg(Check.ExtraBytes);
    }
    return Text;
}

}  // namespace

std::optional<double> LongestPieceGapMs(const ExchangeOutcome& Outcome) {
    // One piece has no pause between pieces, and without a positive speed there is no frame
    // silence to measure against.
    if (Outcome.Pieces.size() < 2 || Outcome.Baud <= 0) {
        return std::nullopt;
    }
    double Longest = 0;
    // Starts at 1 because the first piece's pause runs from the request and is the wait for the
    // reply, not a gap within it.
    for (qsizetype Index = 1; Index < Outcome.Pieces.size(); ++Index) {
        Longest = std::max(Longest, Outcome.Pieces[Index].PauseMs);
    }
    // Kept as a fraction of a millisecond, not rounded up as FrameGapMs does. At 9600 baud the
    // silence is about 3.6 ms, so pauses of 12, 2 and 5 ms give 5, while 12, 2 and 3 give nothing.
    const double FrameEndMs = std::chrono::duration<double, std::milli>(
                                  modbus::FrameSilence(static_cast<std::uint32_t>(Outcome.Baud)))
                                  .count();
    return Longest > FrameEndMs ? std::optional<double>(Longest) : std::nullopt;
}

QString LatencyTimerFile(const QString& PortPath) {
    // canonicalFilePath is empty when the path does not exist, for instance after the adapter was
    // unplugged; the name is then taken from the path as given.
    const QString Resolved = QFileInfo(PortPath).canonicalFilePath();  // a by-id link followed
    const QString Device = QFileInfo(Resolved.isEmpty() ? PortPath : Resolved).fileName();
    // Tested on the resolved name, so a by-id link to ttyUSB0 passes, while ttyACM0 or a
    // pseudo-terminal gets an empty string. Whether the resulting file exists is not checked.
    if (!Device.startsWith(QLatin1String("ttyUSB"))) {
        return {};
    }
    return QStringLiteral("/sys/bus/usb-serial/devices/%1/latency_timer").arg(Device);
}

// The form is chosen before rounding: 0.43 gives "0.4", 23.4 gives "23", and 9.96 still takes the
// first form and gives "10.0".
QString FormatMilliseconds(double Ms) {
    // Below ten milliseconds the tenth tells a pseudo-terminal from a real line.
    return Ms < 10 ? QString::number(Ms, 'f', 1) : QString::number(qRound64(Ms));
}

// Never consults a translator, so the fixed wording stays the same whatever language the program
// runs in.
QString VerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime) {
    return Words(Outcome, WithResponseTime,
                 [](const char* Source) { return QString::fromLatin1(Source); });
}

// translate() returns the source text when no translation is loaded, so a missing one shows in
// English rather than as a blank.
QString TranslatedVerdictWords(const ExchangeOutcome& Outcome, bool WithResponseTime) {
    return Words(Outcome, WithResponseTime,
                 [](const char* Source) { return QCoreApplication::translate(Context, Source); });
}

}  // namespace exchange
