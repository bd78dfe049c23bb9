/*
 * Turns the options of a scan into an ordered list of tries without repeats, and works out the
 * wait and the line settings that go with a try. Text from outside passes through the parsers,
 * which give back a value or nothing and a reason; their lists keep the order typed, since
 * PlanScan puts the speeds in scan order itself. The functions keep no state between calls, so the
 * same options give the same plan, and a caller can sum its waits before the first request goes
 * out.
 */
#include "link/scan_plan.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

#include "modbus/line_timing.h"
#include "modbus/status_messages.h"

namespace exchange {
namespace {

// Gives these free functions a tr() of their own. Translations are looked up under the context
// named here, so a changed name loses the existing ones.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(exchange::ScanPlan)
};

// The request and the longest answer a status request gets.
constexpr std::size_t RequestCharacters = std::tuple_size_v<modbus::RequestFrame>;
constexpr std::size_t TryCharacters = RequestCharacters + modbus::StatusReplyLength;

// Known speeds come out in the order of ScanSpeeds, others behind them in the order given, each
// once: {115200, 300, 9600} becomes {9600, 115200, 300}.
QList<int> InScanOrder(const QList<int>& Bauds) {
    QList<int> Ordered;
    for (const int Known : ScanSpeeds) {
        if (Bauds.contains(Known)) {
            Ordered.append(Known);
        }
    }
    for (const int Other : Bauds) {
        if (!Ordered.contains(Other)) {
            Ordered.append(Other);
        }
    }
    return Ordered;
}

// Unique per try because parity is 0 to 2 and the address fits in 256: 9600 baud, even, address 17
// gives (9600 * 3 + 1) * 256 + 17 = 7373073.
std::size_t Key(const ScanTry& Try) {
    return (static_cast<std::size_t>(Try.Baud) * 3 + static_cast<std::size_t>(Try.Parity)) * 256 +
           Try.Address;
}

}  // namespace

std::vector<ScanTry> PlanScan(const ScanOptions& Given) {
    ScanOptions Options = Given;
    if (Options.AddressesOnly) {
        Options.Bauds = {Options.FormBaud};
        Options.Parities = {ScanParity::None};
    }
    const QList<int> Bauds = InScanOrder(Options.Bauds);
    // Address 0 is the Modbus broadcast, which no device answers. The upper bound keeps the cast
    // to eight bits in Add lossless. A first address above the last leaves the plan empty.
    const int First = std::max(1, Options.FirstAddress);
    const int Last = std::min(LastAddress, Options.LastAddress);
    const auto InRange = [&](int Address) { return Address >= First && Address <= Last; };

    std::vector<ScanTry> Plan;
    QSet<std::size_t> Planned;
    // The passes below overlap on purpose; a try keeps its earliest place and later repeats are
    // dropped.
    const auto Add = [&](int Baud, ScanParity Parity, int Address) {
        const ScanTry Try{Baud, Parity, static_cast<std::uint8_t>(Address)};
        if (!Planned.contains(Key(Try))) {
            Planned.insert(Key(Try));
            Plan.push_back(Try);
        }
    };

    // With the form at 4800 baud and address 17 and all else at its default, the plan opens with
    // 4800/1, 4800/17, 9600/1, 9600/17, and the full pass then goes on at 4800/2.
    if (Options.Parities.contains(ScanParity::None)) {
        QList<int> Likely = {Options.FormBaud};
        for (const int Speed : FormSpeeds) {
            Likely.append(Speed);
        }
        for (const int Baud : Likely) {
            // The form's own speed gets no exception: left out of the options, it is not tried.
            if (!Bauds.contains(Baud)) {
                continue;
            }
            for (const int Address : {1, Options.FormAddress}) {
                if (InRange(Address)) {
                    Add(Baud, ScanParity::None, Address);
                }
            }
        }
    }
    // Most devices ship at 8N1: every speed without parity comes before any with it.
    const auto AddEvery = [&](int Baud, ScanParity Parity) {
        if (Options.Parities.contains(Parity)) {
            for (int Address = First; Address <= Last; ++Address) {
                Add(Baud, Parity, Address);
            }
        }
    };
    for (const int Baud : Bauds) {
        AddEvery(Baud, ScanParity::None);
    }
    for (const int Baud : Bauds) {
        // Even and odd alternate within a speed, so 4800 8E1 and 4800 8O1 both come before 9600
        // 8E1.
        for (const ScanParity Parity : {ScanParity::Even, ScanParity::Odd}) {
            AddEvery(Baud, Parity);
        }
    }
    return Plan;
}

// The time on the wire shrinks with speed while the turnaround stays fixed: the 15 reply
// characters alone take 15 * 11 / 4800 s, about 34 ms, at 4800 baud.
std::chrono::nanoseconds TryWait(int Baud, bool Patient) {
    return modbus::TransmissionTime(TryCharacters, static_cast<std::uint32_t>(Baud),
                                    BitsPerScanCharacter) +
           (Patient ? PatientTurnaround : Turnaround);
}

// Leaves out the silences between tries and the time spent receiving replies.
std::chrono::nanoseconds PlannedDuration(const std::vector<ScanTry>& Tries, bool Patient) {
    std::chrono::nanoseconds Sum{0};
    for (const ScanTry& Try : Tries) {
        Sum += TryWait(Try.Baud, Patient);
    }
    return Sum;
}

serial::LineSettings LineSettingsOf(const ScanTry& Try) {
    serial::LineSettings Settings;
    Settings.Baud = Try.Baud;
    Settings.DataBits = 8;
    switch (Try.Parity) {
        case ScanParity::None:
            Settings.Parity = serial::Parity::None;
            // Start, 8 data and 2 stop bits make the 11 that TryWait counts on; with parity, the
            // parity bit takes the place of the second stop bit.
            Settings.Stop = serial::StopBits::Two;
            break;
        case ScanParity::Even:
            Settings.Parity = serial::Parity::Even;
            Settings.Stop = serial::StopBits::One;
            break;
        case ScanParity::Odd:
            Settings.Parity = serial::Parity::Odd;
            Settings.Stop = serial::StopBits::One;
            break;
    }
    return Settings;
}

QString SettingName(int Baud, ScanParity Parity) {
    const char* Format = Parity == ScanParity::None   ? "8N1"
                         : Parity == ScanParity::Even ? "8E1"
                                                      : "8O1";
    return QStringLiteral("%1 %2").arg(Baud).arg(QLatin1String(Format));
}

// ParseParityList matches input against these words and their first letters, so they must stay
// lower case and differ in their initials.
QString ParityName(ScanParity Parity) {
    switch (Parity) {
        case ScanParity::None:
            return QStringLiteral("none");
        case ScanParity::Even:
            return QStringLiteral("even");
        case ScanParity::Odd:
            return QStringLiteral("odd");
    }
    return {};
}

bool FormCanPoll(int Baud, ScanParity Parity) {
    return Parity == ScanParity::None &&
           std::find(FormSpeeds.begin(), FormSpeeds.end(), Baud) != FormSpeeds.end();
}

// One bad entry refuses the whole list. Error is written only then, and must not be null.
std::optional<QList<int>> ParseBaudList(const QString& Text, QString* Error) {
    QList<int> Bauds;
    for (const QString& Part : Text.split(QLatin1Char(','))) {
        const QString Speed = Part.trimmed();
        const std::optional<int> Baud = serial::StandardBaud(Speed.toStdString());
        if (!Baud) {
            *Error = Texts::tr("\"%1\" is not a standard baud rate").arg(Speed);
            return std::nullopt;
        }
        if (!Bauds.contains(*Baud)) {
            Bauds.append(*Baud);
        }
    }
    return Bauds;
}

std::optional<std::pair<int, int>> ParseAddressRange(const QString& Text, QString* Error) {
    const QStringList Ends = Text.trimmed().split(QLatin1Char('-'));
    bool FirstOk = false;
    // A single number has no second end to parse, so it counts as read and "17" becomes 17 to 17.
    // For "1-2-3" it stays false.
    bool LastOk = Ends.size() == 1;
    const int First = Ends.value(0).trimmed().toInt(&FirstOk);
    const int Last = Ends.size() == 2 ? Ends[1].trimmed().toInt(&LastOk) : First;
    // Checking the order as well lets one bound per end suffice. "-5" fails because the text
    // before the dash is empty, "32-1" because it runs backwards.
    if (Ends.size() > 2 || !FirstOk || !LastOk || First < 1 || Last > LastAddress || First > Last) {
        *Error = Texts::tr(
                     "\"%1\" is not an address or a range of addresses within 1-255, such "
                     "as 17 or 1-32")
                     .arg(Text);
        return std::nullopt;
    }
    return std::pair{First, Last};
}

std::optional<QList<ScanParity>> ParseParityList(const QString& Text, QString* Error) {
    QList<ScanParity> Parities;
    for (const QString& Part : Text.split(QLatin1Char(','))) {
        const QString Name = Part.trimmed().toLower();
        std::optional<ScanParity> Parity;
        for (const ScanParity Known : ScanParities) {
            // Takes the full word or its initial in either case: "E" and "even" match, "ev" does
            // not.
            if (Name == ParityName(Known) || Name == ParityName(Known).left(1)) {
                Parity = Known;
            }
        }
        if (!Parity) {
            *Error = Texts::tr("\"%1\" is no parity: none, even or odd").arg(Part.trimmed());
            return std::nullopt;
        }
        if (!Parities.contains(*Parity)) {
            Parities.append(*Parity);
        }
    }
    return Parities;
}

}  // namespace exchange
