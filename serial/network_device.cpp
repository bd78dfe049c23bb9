/*
 * Turns the text a user types for a gateway into a checked host, port and kind, and turns such a
 * record back into text. Three scheme prefixes decide everything: the prefix tests classify a
 * name, and the parser strips the prefix, splits host from port and checks each part by its own
 * rules before it hands out a device. A refusal carries a translated sentence instead of a device.
 * The functions share only constants, so they may be called in any order.
 */
#include "serial/network_device.h"

#include <QStringList>

#ifdef Q_OS_WIN
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>

namespace serial {
namespace {

const QString Scheme = QStringLiteral("tcp://");
const QString ModbusTcpScheme = QStringLiteral("modbus-tcp://");
const QString Rfc2217Scheme = QStringLiteral("rfc2217://");

// Used both to write a name and to measure the prefix to strip, so the two cannot drift apart. The
// reference stays valid because it leads to a constant of this file.
const QString& SchemeOf(GatewayKind Kind) {
    switch (Kind) {
        case GatewayKind::ModbusTcp:
            return ModbusTcpScheme;
        case GatewayKind::Rfc2217:
            return Rfc2217Scheme;
        case GatewayKind::RtuOverTcp:
            break;
    }
    return Scheme;
}
constexpr qsizetype LongestLabel = 63;
constexpr qsizetype LongestName = 253;

// ASCII digits only; QChar::isDigit would also take the decimal digits of other scripts.
bool IsDigit(QChar Letter) {
    return Letter >= QLatin1Char('0') && Letter <= QLatin1Char('9');
}

// The empty text needs its own test, since all_of is true for an empty range.
bool AllDigits(const QString& Text) {
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), IsDigit);
}

bool IsLabelLetter(QChar Letter) {
    return IsDigit(Letter) || (Letter >= QLatin1Char('a') && Letter <= QLatin1Char('z')) ||
           (Letter >= QLatin1Char('A') && Letter <= QLatin1Char('Z')) || Letter == QLatin1Char('-');
}

// Four decimal numbers of 0 to 255. Qt and the C library would also read fewer parts, octal and
// hexadecimal ("10.1", "010.0.0.1", "0x0a.0.0.1"), each as a different address from the one a
// technician who typed it meant.
bool IsDottedQuad(const QString& Host) {
    const QStringList Parts = Host.split(QLatin1Char('.'));
    // The digit test comes first, so toUInt never sees a sign or a blank. It reads base 10: "010"
    // is 10, while "256" and "0010" are refused.
    return Parts.size() == 4 && std::all_of(Parts.begin(), Parts.end(), [](const QString& Part) {
               return AllDigits(Part) && Part.size() <= 3 && Part.toUInt() <= 255;
           });
}

// Why `Host` is no host name, or an empty string when it is one.
QString NameProblem(const QString& Host) {
    QString Name = Host;
    // One dot only: "gateway.." still ends in a dot after this and fails below on its empty last
    // label.
    if (Name.endsWith(QLatin1Char('.'))) {
        Name.chop(1);  // the root of the name space, as in "gateway.example."
    }
    if (Name.size() > LongestName) {
        return NetworkDeviceTexts::tr("%1 is not a host name: it is longer than %2 characters")
            .arg(Host)
            .arg(LongestName);
    }
    for (const QString& Label : Name.split(QLatin1Char('.'))) {
        // An empty label comes from "a..b", from a leading dot or from an empty name, which splits
        // into one empty part.
        if (Label.isEmpty() || Label.size() > LongestLabel ||
            !std::all_of(Label.begin(), Label.end(), IsLabelLetter) ||
            Label.startsWith(QLatin1Char('-')) || Label.endsWith(QLatin1Char('-'))) {
            return NetworkDeviceTexts::tr(
                       "%1 is not a host name: a name is letters, digits and hyphens, in parts "
                       "of 1 to 63 characters between dots, with no hyphen at either end of a "
                       "part")
                .arg(Host);
        }
    }
    return {};
}

}  // namespace

QString NetworkDevice::Name() const {
    return SchemeOf(Kind) + (IsIPv6 ? QLatin1Char('[') + Host + QLatin1Char(']') : Host) +
           QLatin1Char(':') + QString::number(Port);
}

bool IsIPv6Address(const QString& Text) {
    // The zone names an interface of this computer; the system checks it when it connects.
    const qsizetype Percent = Text.indexOf(QLatin1Char('%'));
    // Refuses "%eth0", with no address, and "fe80::1%", with no zone. Empty text ends here too, as
    // both sides of the second test are then -1.
    if (Percent == 0 || Percent == Text.size() - 1) {
        return false;
    }
    const QString Zone = Percent < 0 ? QString() : Text.mid(Percent + 1);
    // A closing bracket in a zone would end the address early when the bracketed form is parsed.
    if (std::any_of(Zone.begin(), Zone.end(), [](QChar Letter) {
            return Letter.isSpace() || Letter == QLatin1Char('%') || Letter == QLatin1Char(']');
        })) {
        return false;
    }
    // inet_pton reads the bare address, so the zone is cut off first. A character outside Latin-1
    // becomes "?", which no address contains.
    const QByteArray Address = Text.left(Percent < 0 ? Text.size() : Percent).toLatin1();
    in6_addr Parsed{};
    return !Address.isEmpty() && ::inet_pton(AF_INET6, Address.constData(), &Parsed) == 1;
}

bool IsNetworkDevice(const QString& Name) {
    return Name.startsWith(Scheme, Qt::CaseInsensitive) || IsModbusTcpDevice(Name) ||
           IsRfc2217Device(Name);
}

bool IsRfc2217Device(const QString& Name) {
    return Name.startsWith(Rfc2217Scheme, Qt::CaseInsensitive);
}

bool GatewaySetsTheLine(const QString& Name) {
    return IsNetworkDevice(Name) && !IsRfc2217Device(Name);
}

bool IsModbusTcpDevice(const QString& Name) {
    return Name.startsWith(ModbusTcpScheme, Qt::CaseInsensitive);
}

ParsedNetworkDevice ParseNetworkDevice(const QString& Name) {
    // Every refusal leaves the device empty, so a half-filled one never reaches the caller.
    const auto Refused = [](const QString& Why) { return ParsedNetworkDevice{std::nullopt, Why}; };
    if (!IsNetworkDevice(Name)) {
        return Refused(NetworkDeviceTexts::tr("a network device is written tcp://HOST:PORT"));
    }
    NetworkDevice Device;
    Device.Kind = IsModbusTcpDevice(Name) ? GatewayKind::ModbusTcp
                  : IsRfc2217Device(Name) ? GatewayKind::Rfc2217
                                          : GatewayKind::RtuOverTcp;
    // Cut by length, not by text, since the prefix may have been typed in any case.
    const QString Rest = Name.mid(SchemeOf(Device.Kind).size());
    // A Modbus TCP gateway listens on Modbus's own port unless it says otherwise.
    const bool PortOptional = Device.Kind == GatewayKind::ModbusTcp;
    const QString DefaultPort = QString::number(DefaultModbusTcpPort);

    QString PortText;
    if (Rest.startsWith(QLatin1Char('['))) {
        const qsizetype Closing = Rest.indexOf(QLatin1Char(']'));
        if (Closing < 0) {
            return Refused(NetworkDeviceTexts::tr("the bracket of the IPv6 address is not closed"));
        }
        // For "[fe80::1]:502" the bracket closes at index 8: the seven characters from index 1 are
        // the host, and ":502" is left for the port.
        Device.Host = Rest.mid(1, Closing - 1);
        if (!IsIPv6Address(Device.Host)) {
            return Refused(NetworkDeviceTexts::tr("%1 is not an IPv6 address").arg(Device.Host));
        }
        Device.IsAddress = true;
        Device.IsIPv6 = true;
        const QString AfterHost = Rest.mid(Closing + 1);
        if (AfterHost.isEmpty() && PortOptional) {
            PortText = DefaultPort;
        } else if (!AfterHost.startsWith(QLatin1Char(':'))) {
            return Refused(NetworkDeviceTexts::tr("no port: write tcp://HOST:PORT"));
        } else {
            PortText = AfterHost.mid(1);
        }
    } else {
        // The last colon, so that an unbracketed IPv6 address leaves colons in the host and is
        // caught below.
        const qsizetype Colon = Rest.lastIndexOf(QLatin1Char(':'));
        if (Colon < 0 && !PortOptional) {
            return Refused(NetworkDeviceTexts::tr("no port: write tcp://HOST:PORT"));
        }
        Device.Host = Colon < 0 ? Rest : Rest.left(Colon);
        PortText = Colon < 0 ? DefaultPort : Rest.mid(Colon + 1);
        if (Device.Host.contains(QLatin1Char(':'))) {
            // "tcp://fe80::1:502" is an IPv6 address with or without its last group as the port.
            if (IsIPv6Address(Rest) || IsIPv6Address(Device.Host)) {
                return Refused(
                    NetworkDeviceTexts::tr("an IPv6 address is written in brackets, as in "
                                           "tcp://[fe80::1]:502"));
            }
            // NameProblem always finds a reason here, as a colon is not allowed in a label.
            return Refused(NameProblem(Device.Host));
        }
        // Must precede the numeric test, which an empty host would pass.
        if (Device.Host.isEmpty()) {
            return Refused(NetworkDeviceTexts::tr("no host: write tcp://HOST:PORT"));
        }
        const bool LooksNumeric =
            std::all_of(Device.Host.begin(), Device.Host.end(),
                        [](QChar Letter) { return IsDigit(Letter) || Letter == QLatin1Char('.'); });
        if (LooksNumeric) {
            if (!IsDottedQuad(Device.Host)) {
                return Refused(
                    NetworkDeviceTexts::tr("%1 is not an IPv4 address: it is four numbers of 0 to "
                                           "255 between dots")
                        .arg(Device.Host));
            }
            Device.IsAddress = true;
        } else if (const QString Problem = NameProblem(Device.Host); !Problem.isEmpty()) {
            return Refused(Problem);
        }
    }

    // A colon with nothing after it is refused even for Modbus TCP; the default port stands in
    // only when the colon is missing too.
    if (PortText.isEmpty()) {
        return Refused(NetworkDeviceTexts::tr("no port: write tcp://HOST:PORT"));
    }
    // Digits only: toUInt would also take a sign and blanks.
    if (!AllDigits(PortText) || PortText.size() > 5 || PortText.toUInt() < 1 ||
        PortText.toUInt() > 65535) {
        return Refused(NetworkDeviceTexts::tr("the port must be a number from 1 to 65535, not %1")
                           .arg(PortText));
    }
    // The range check above makes the cast lossless. Leading zeros pass within five characters:
    // "00502" is port 502.
    Device.Port = static_cast<quint16>(PortText.toUInt());
    return {Device, {}};
}

QString DescribeDevice(int Port, const QString& Name) {
    // The number goes in first: a name may hold a percent sign, as in the zone "fe80::1%2", and
    // arg would take that for a place to fill.
    return QStringLiteral("Com%1: %2").arg(Port).arg(Name);
}

QString SpeedNote(const QString& Name) {
    // The exact opposite of GatewaySetsTheLine; the two must change together.
    if (!IsNetworkDevice(Name) || IsRfc2217Device(Name)) {
        return {};
    }
    return NetworkDeviceTexts::tr(
        "A network gateway: the line speed is set on the gateway, 4800 and 9600 do not reach it.");
}

}  // namespace serial
