/*
 * Finds out which protocol a network address speaks by trying up to three requests in turn, each
 * on a fresh connection, and reports the first that fits. Start sets the stage and calls Connect;
 * Opened sends that stage's request once the line is up; BytesArrived collects the answer; Judge,
 * run by the timer or when the answer is whole, ends the probe or moves on through Next. Step
 * tells the slots where they are, and in Idle they do nothing. Found gathers the result across
 * stages, and its Telnet flag, set in the first, decides whether the later ones escape and strip
 * bytes.
 */
#include "link/gateway_probe.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <span>

#include "link/exchange_outcome.h"
#include "modbus/crc_register.h"
#include "modbus/mbap.h"
#include "modbus/reply_check.h"
#include "modbus/reply_length.h"
#include "modbus/status_messages.h"
#include "serial/tcp_line.h"

namespace exchange {
namespace {

// Telnet (RFC 854) and its COM-PORT-OPTION (RFC 2217).
constexpr char Iac = char(0xFF);
constexpr char Will = char(0xFB);
constexpr char Wont = char(0xFC);
constexpr char Do = char(0xFD);
constexpr char Dont = char(0xFE);
constexpr char ComPortOption = char(44);

// No bytes are copied, so the array must outlive the span: hand it a named array, not a temporary
// that is gone by the next statement.
std::span<const std::uint8_t> View(const QByteArray& Bytes) {
    return {reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size())};
}

QByteArray StatusRequest(std::uint8_t Address) {
    modbus::CRCRegister CRC;
    const modbus::RequestFrame Frame = modbus::BuildStatusRequest(Address, CRC);
    return QByteArray(reinterpret_cast<const char*>(Frame.data()), Frame.size());
}

QByteArray Command(char Verb, char Option) {
    const char Bytes[] = {Iac, Verb, Option};
    return QByteArray(Bytes, sizeof Bytes);
}

bool HasCommand(const QByteArray& Bytes, char Verb, char Option) {
    return Bytes.contains(Command(Verb, Option));
}

// Any Telnet negotiation: IAC and a verb.
bool SpeaksTelnet(const QByteArray& Bytes) {
    // The option byte must have come too: FF FB alone does not count yet, while FF FB 01 does, at
    // At = 0.
    for (qsizetype At = 0; At + 2 < Bytes.size(); ++At) {
        if (Bytes[At] == Iac && (Bytes[At + 1] == Will || Bytes[At + 1] == Wont ||
                                 Bytes[At + 1] == Do || Bytes[At + 1] == Dont)) {
            return true;
        }
    }
    return false;
}

// What a Telnet server sends with the data: its negotiations (IAC and a verb and an option, or
// IAC SB … IAC SE) are taken out, and a doubled IAC is one 0xFF byte of data.
QByteArray WithoutTelnet(const QByteArray& Bytes) {
    constexpr char Sb = char(0xFA);
    constexpr char Se = char(0xF0);
    QByteArray Data;
    for (qsizetype At = 0; At < Bytes.size(); ++At) {
        // An IAC that is the last byte so far is kept as data, since nothing tells yet what it
        // starts. The callers strip the whole of Received anew each time, so a sequence cut in two
        // by reads comes out right once its rest is there.
        if (Bytes[At] != Iac || At + 1 >= Bytes.size()) {
            Data += Bytes[At];
        } else if (Bytes[At + 1] == Iac) {
            Data += Iac;
            ++At;
        } else if (Bytes[At + 1] == Sb) {
            const char End2[] = {Iac, Se};
            const qsizetype End = Bytes.indexOf(QByteArray(End2, 2), At + 2);
            // At is left on SE and the loop steps past it: in FF FA 2C 01 FF F0 55 the end is
            // found at 4, At becomes 5, and 55 at 6 is the next data byte. Without an end the rest
            // is dropped.
            At = End < 0 ? Bytes.size() : End + 1;
        } else if (Bytes[At + 1] == Will || Bytes[At + 1] == Wont || Bytes[At + 1] == Do ||
                   Bytes[At + 1] == Dont) {
            At += 2;
        } else {
            ++At;  // a command of two bytes
        }
    }
    return Data;
}

// Data for a Telnet server: a 0xFF byte is doubled.
QByteArray ForTelnet(const QByteArray& Bytes) {
    QByteArray Escaped = Bytes;
    // A request to address 255 starts with 0xFF, which the server would take for the start of a
    // command; doubled, it arrives as one byte of data.
    return Escaped.replace(QByteArray(1, Iac), QByteArray(2, Iac));
}

QString HostPort(const GatewayFinding& Found) {
    return (Found.IsIPv6 ? QStringLiteral("[%1]").arg(Found.Host) : Found.Host) +
           QStringLiteral(":%1").arg(Found.Port);
}

}  // namespace

QString GatewayFinding::Url() const {
    switch (What) {
        case Kind::RtuOverTcp:
            return QStringLiteral("tcp://") + HostPort(*this);
        case Kind::ModbusTcp:
            return QStringLiteral("modbus-tcp://") + HostPort(*this);
        case Kind::Rfc2217:
            return QStringLiteral("rfc2217://") + HostPort(*this);
        case Kind::Nothing:
        case Kind::NoConnection:
            break;
    }
    return {};
}

QString GatewayFinding::Words() const {
    switch (What) {
        case Kind::RtuOverTcp:
            return QStringLiteral(
                       "%1: RTU over TCP (a transparent serial server); address %2 "
                       "answered")
                .arg(Url())
                .arg(Address);
        case Kind::ModbusTcp:
            return DeviceAnswered
                       ? QStringLiteral("%1: Modbus TCP gateway; unit %2 answered")
                             .arg(Url())
                             .arg(Address)
                       : QStringLiteral("%1: Modbus TCP gateway; unit %2 did not answer it (%3)")
                             .arg(Url())
                             .arg(Address)
                             .arg(Detail);
        case Kind::Rfc2217:
            return QStringLiteral("%1: RFC 2217 server").arg(Url());
        case Kind::Nothing:
            return QStringLiteral("tcp://%1: nothing answered a Modbus request: %2")
                .arg(HostPort(*this),
                     Telnet ? QStringLiteral("a Telnet server that refuses the COM-PORT-OPTION, "
                                             "no MBAP reply and no RTU reply from address %1 "
                                             "within 1 s")
                                  .arg(Address)
                            : QStringLiteral("no Telnet negotiation, no MBAP reply and no RTU "
                                             "reply from address %1 within 1 s; check the "
                                             "address, and the gateway's line settings")
                                  .arg(Address));
        case Kind::NoConnection:
            return QStringLiteral("tcp://%1: %2").arg(HostPort(*this), Failure);
    }
    return {};
}

QString GatewayFinding::Json() const {
    QJsonObject Object;
    Object.insert(QStringLiteral("host"), Host);
    Object.insert(QStringLiteral("port"), Port);
    Object.insert(QStringLiteral("address"), Address);
    const char* Name = nullptr;
    switch (What) {
        case Kind::RtuOverTcp:
            Name = "rtu-over-tcp";
            break;
        case Kind::ModbusTcp:
            Name = "modbus-tcp";
            break;
        case Kind::Rfc2217:
            Name = "rfc2217";
            break;
        case Kind::Nothing:
        case Kind::NoConnection:
            break;
    }
    Object.insert(QStringLiteral("kind"),
                  Name != nullptr ? QJsonValue(QLatin1String(Name)) : QJsonValue(QJsonValue::Null));
    Object.insert(QStringLiteral("url"),
                  Url().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Url()));
    Object.insert(QStringLiteral("connected"), What != Kind::NoConnection);
    Object.insert(QStringLiteral("telnet"), Telnet);
    // An MBAP reply alone is not enough here: a gateway that reports exception 0B for its unit
    // gives the kind modbus-tcp with answered false.
    Object.insert(QStringLiteral("answered"),
                  What == Kind::RtuOverTcp || (What == Kind::ModbusTcp && DeviceAnswered));
    Object.insert(QStringLiteral("words"), Words());
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

GatewayProbe::GatewayProbe(QObject* Parent) : QObject(Parent), Line(new serial::TcpLine(this)) {
    Line->SetConnectInBackground(true);
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &GatewayProbe::Judge);
    connect(Line, &serial::Line::ReadyRead, this, &GatewayProbe::BytesArrived);
    // Queued, so that Opened, which may open or close the line, runs after the line has finished
    // its own signal.
    connect(Line, &serial::TcpLine::ConnectEnded, this, &GatewayProbe::Opened,
            Qt::QueuedConnection);
}

GatewayProbe::~GatewayProbe() = default;

std::optional<serial::NetworkDevice> GatewayProbe::ParseTarget(const QString& Text,
                                                               QString* Problem) {
    QString Name = Text.trimmed();
    if (!Name.contains(QStringLiteral("://"))) {
        Name.prepend(QStringLiteral("tcp://"));
    }
    const serial::ParsedNetworkDevice Parsed = serial::ParseNetworkDevice(Name);
    if (!Parsed.Device && Problem != nullptr) {
        *Problem = Parsed.Error;
    }
    return Parsed.Device;
}

void GatewayProbe::Start(const serial::NetworkDevice& Target, std::uint8_t Address) {
    Found = GatewayFinding{};
    Found.Host = Target.Host;
    Found.Port = Target.Port;
    Found.IsIPv6 = Target.IsIPv6;
    Found.Address = Address;
    // Whatever kind the target names, the line is opened for plain bytes over TCP: the Telnet
    // commands and MBAP headers are made here, and a line adding its own would spoil the tries.
    serial::NetworkDevice Raw = Target;
    Raw.Kind = serial::GatewayKind::RtuOverTcp;
    Line->SetDevice(Raw.Name());
    FirstConnection = true;
    Step = Stage::Telnet;
    Connect();
}

void GatewayProbe::Connect() {
    // A new connection leaves behind what the server still holds of the last try, and Received
    // must start empty or an old answer would be judged as the new one.
    Line->Disconnect();
    Received.clear();
    const serial::LineOpening Opening = Line->Open({});
    if (Opening.Error == serial::OpenError::Connecting) {
        return;  // Opened comes when the attempt ends
    }
    // An open line and a failed one both go this way: Opened looks at the line again and tells
    // them apart, from the event loop in either case.
    QMetaObject::invokeMethod(this, &GatewayProbe::Opened, Qt::QueuedConnection);
}

void GatewayProbe::Opened() {
    if (Step == Stage::Idle) {
        return;
    }
    if (!Line->IsOpen()) {
        // Asked again to learn how the attempt ended: Connecting means wait for the next
        // ConnectEnded, another error is final, and None means the line is up.
        const serial::LineOpening Opening = Line->Open({});
        if (Opening.Error == serial::OpenError::Connecting) {
            return;
        }
        if (Opening.Error != serial::OpenError::None) {
            Found.Failure = Opening.Reason;
            // Once one connection was made, a later one refused says nothing of the kind.
            End(FirstConnection ? GatewayFinding::Kind::NoConnection
                                : GatewayFinding::Kind::Nothing);
            return;
        }
    }
    FirstConnection = false;
    QByteArray Bytes;
    switch (Step) {
        case Stage::Telnet:
            Bytes = Command(Will, ComPortOption);
            break;
        case Stage::Mbap: {
            const QByteArray Rtu = StatusRequest(Found.Address);
            const std::optional<modbus::MbapFrame> Frame =
                modbus::MbapFromRtu(View(Rtu), Transaction);
            const std::vector<std::uint8_t> Wire = modbus::EncodeMbap(*Frame);
            Bytes = QByteArray(reinterpret_cast<const char*>(Wire.data()), qsizetype(Wire.size()));
            break;
        }
        case Stage::Rtu:
            Bytes = StatusRequest(Found.Address);
            break;
        case Stage::Idle:
            return;
    }
    // The Telnet command itself must go out with a single IAC, so escaping is for the later
    // stages, and there only if the first one met a Telnet server.
    Line->Write(Found.Telnet && Step != Stage::Telnet ? ForTelnet(Bytes) : Bytes);
    Line->Flush();
    // If no try is answered, the waits add up to 700 + 1000 + 1000 ms, 2.7 s, plus the time to
    // connect.
    Timer.start(Step == Stage::Telnet ? TelnetWaitMs : ReplyWaitMs);
}

void GatewayProbe::BytesArrived() {
    if (Step == Stage::Idle) {
        return;
    }
    Received += Line->Read();
    const QByteArray Data = Found.Telnet ? WithoutTelnet(Received) : Received;
    bool Whole = false;
    switch (Step) {
        case Stage::Telnet:
            Whole = HasCommand(Received, Do, ComPortOption) ||
                    HasCommand(Received, Dont, ComPortOption);
            break;
        case Stage::Mbap:
            // Anything but NeedMore ends the wait, so bytes that cannot become an MBAP frame lead
            // Judge to the RTU try without the full second.
            Whole = modbus::SplitMbap(View(Data)).What != modbus::MbapSplit::Kind::NeedMore;
            break;
        case Stage::Rtu: {
            const std::optional<std::size_t> Told =
                modbus::ExpectedReplyLength(View(Data), Found.Address);
            Whole = Told && static_cast<std::size_t>(Data.size()) >= *Told;
            break;
        }
        case Stage::Idle:
            break;
    }
    if (Whole) {
        Timer.stop();
        QMetaObject::invokeMethod(this, &GatewayProbe::Judge, Qt::QueuedConnection);
    }
}

void GatewayProbe::Judge() {
    const QByteArray Data = Found.Telnet ? WithoutTelnet(Received) : Received;
    switch (Step) {
        case Stage::Telnet:
            // Kept for the later stages: a server that refused the option may still carry Modbus
            // as data, but needs each 0xFF doubled.
            Found.Telnet = SpeaksTelnet(Received);
            if (HasCommand(Received, Do, ComPortOption)) {
                End(GatewayFinding::Kind::Rfc2217);
            } else {
                Next(Stage::Mbap);
            }
            return;
        case Stage::Mbap: {
            const modbus::MbapSplit Split = modbus::SplitMbap(View(Data));
            // Protocol and transaction id must match the request, so that bytes which merely
            // happen to split as a frame do not name the kind.
            if (Split.What == modbus::MbapSplit::Kind::Frame &&
                Split.Frame.Protocol == modbus::ModbusProtocolId &&
                Split.Frame.Transaction == Transaction) {
                const std::vector<std::uint8_t> Rtu = modbus::RtuFromMbap(Split.Frame);
                const modbus::ReplyCheck Check = modbus::CheckStatusReply(Rtu, Found.Address);
                // A gateway answers for a unit that does not: 0A and 0B are its own exceptions.
                const bool GatewaySpoke =
                    Check.Verdict == modbus::ReplyVerdict::Exception &&
                    (Check.ExceptionCode == 0x0A || Check.ExceptionCode == 0x0B);
                // Exception 02 leaves this true, as the unit itself refused; 0B makes it false,
                // and Words then quotes Detail.
                Found.DeviceAnswered = !GatewaySpoke;
                ExchangeOutcome Outcome;
                Outcome.End = modbus::ExchangeEnd::Judged;
                Outcome.Check = Check;
                Found.Detail = VerdictWords(Outcome, false);
                End(GatewayFinding::Kind::ModbusTcp);
                return;
            }
            Next(Stage::Rtu);
            return;
        }
        case Stage::Rtu: {
            const modbus::ReplyCheck Check = modbus::CheckStatusReply(View(Data), Found.Address);
            // An exception reply counts as a frame, for it proves the transport as well as
            // readings do; noise or a cut reply ends as Nothing.
            const bool AFrame = Check.Verdict != modbus::ReplyVerdict::NothingReceived &&
                                Check.Verdict != modbus::ReplyVerdict::BadCRC &&
                                Check.Verdict != modbus::ReplyVerdict::TooShort;
            End(AFrame ? GatewayFinding::Kind::RtuOverTcp : GatewayFinding::Kind::Nothing);
            return;
        }
        case Stage::Idle:
            return;
    }
}

void GatewayProbe::Next(Stage To) {
    Step = To;
    Connect();
}

// A cancelled probe still emits Finished, before this returns, and with the kind Nothing even if
// no connection was made.
void GatewayProbe::Cancel() {
    if (Step != Stage::Idle) {
        Line->CancelConnect();
        End(GatewayFinding::Kind::Nothing);
    }
}

void GatewayProbe::End(GatewayFinding::Kind What) {
    Timer.stop();
    // Idle comes before Disconnect, so that signals the closing may raise find the slots inactive.
    Step = Stage::Idle;
    Line->Disconnect();
    Found.What = What;
    // Found goes out by reference and the next Start resets it, so a directly connected slot that
    // starts again must first copy what it needs.
    emit Finished(Found);
}

}  // namespace exchange
