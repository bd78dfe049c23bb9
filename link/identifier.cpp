/*
 * Asks a device on a serial port for its identification objects and turns the answers into a name,
 * or a reason for having none. Start opens the port and leads, at once or after a background
 * connect, to Opened, which sends the first request through Ask; BytesArrived collects the reply,
 * and Judge decodes it and asks again or ends. Now says which step is due, and a slot returns when
 * it is not its turn. Found grows over the requests, and names already in it survive a later
 * failure. The port belongs to the caller and must outlive the object.
 */
#include "link/identifier.h"

#include <QStringList>

#include <algorithm>
#include <span>

#include "link/poller.h"
#include "modbus/reply_check.h"
#include "serial/serial_port.h"

namespace exchange {
namespace {

// A device that says "more follows" without end is not followed past this many requests.
constexpr int MostRequests = 8;
// Where the bytes tell no length (a reply that is no such reply), the quiet after them ends it:
// more than 3.5 characters at 1200 baud and a gateway's packing interval.
constexpr int QuietAfterBytesMs = 100;

std::span<const std::uint8_t> View(const QByteArray& Bytes) {
    return {reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
            static_cast<std::size_t>(Bytes.size())};
}

}  // namespace

QString DeviceIdentity::Object(modbus::DeviceObject Which) const {
    const auto Found = Objects.find(static_cast<std::uint8_t>(Which));
    return Found == Objects.end() ? QString() : Found->second;
}

QString DeviceIdentity::Reason() const {
    if (What == Kind::NoReply) {
        return QStringLiteral("no reply within %1 s").arg(ResponseTimeoutMs / 1000);
    }
    if (What != Kind::NotTold) {
        return {};
    }
    // Looked at before Empty, as both can be set. Code 1 reads "exception 01" with its name after
    // it; a code without a standard name stands alone.
    if (Exception != 0) {
        const char* Name = modbus::StandardExceptionName(Exception);
        return QStringLiteral("exception %1%2")
            .arg(Exception, 2, 16, QLatin1Char('0'))
            .arg(Name != nullptr ? QStringLiteral(": %1").arg(QLatin1String(Name)) : QString());
    }
    return Empty ? QStringLiteral("its identification is empty")
                 : QStringLiteral("its reply is no identification");
}

QString DeviceIdentity::Words() const {
    using modbus::DeviceObject;
    switch (What) {
        case Kind::Named: {
            QStringList Parts;
            for (const DeviceObject Which :
                 {DeviceObject::VendorName, DeviceObject::ProductCode, DeviceObject::Revision}) {
                if (const QString Value = Object(Which); !Value.isEmpty()) {
                    Parts << Value;
                }
            }
            QString Words = Parts.join(QLatin1Char(' '));
            const std::pair<DeviceObject, const char*> Regular[] = {
                {DeviceObject::ProductName, "product name"},
                {DeviceObject::ModelName, "model"},
                {DeviceObject::UserApplicationName, "application"},
                {DeviceObject::VendorUrl, "URL"}};
            QStringList More;
            for (const auto& [Which, Name] : Regular) {
                if (const QString Value = Object(Which); !Value.isEmpty()) {
                    More << QStringLiteral("%1 %2").arg(QLatin1String(Name), Value);
                }
            }
            // Acme, TTC-300 and 1.2 with a model X become "Acme TTC-300 1.2 (model X)"; without
            // regular objects the brackets are left out.
            if (!More.isEmpty()) {
                Words += QStringLiteral(" (%1)").arg(More.join(QStringLiteral(", ")));
            }
            return Words;
        }
        case Kind::NotTold:
        case Kind::NoReply:
            return QStringLiteral("does not tell its name (%1)").arg(Reason());
        case Kind::PortFailed:
            return Failure;
    }
    return {};
}

Identifier::Identifier(serial::SerialPort& ScannedPort, QObject* Parent)
    : QObject(Parent), Port(ScannedPort) {
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &Identifier::Judge);
    connect(&Port, &serial::SerialPort::BytesArrived, this, &Identifier::BytesArrived);
    // From the event loop: the port tells it from within its socket's report.
    connect(
        &Port, &serial::SerialPort::ConnectEnded, this,
        [this] {
            if (Now == State::Connecting) {
                Opened();
            }
        },
        Qt::QueuedConnection);
}

Identifier::~Identifier() {
    // An idle object leaves the port alone, as its owner may have it open for something else. No
    // Finished is emitted here.
    if (Now != State::Idle) {
        Timer.stop();
        Port.SetPortOpen(false);
    }
}

void Identifier::Start(int PortNumber, const serial::LineSettings& Settings, std::uint8_t Address) {
    Found = DeviceIdentity{};
    Found.Address = Address;
    Requests = 0;
    Port.SetPortOpen(false);
    Port.SetCommPort(PortNumber);
    Port.SetSettings(Settings);
    // Set before the port is opened, since Opened and the failure call below do nothing in another
    // state; a Cancel before they run thus silences them.
    Now = State::Connecting;
    if (Port.SetPortOpen(true)) {
        QMetaObject::invokeMethod(this, &Identifier::Opened, Qt::QueuedConnection);
    } else if (Port.OpenFailure() != serial::OpenError::Connecting) {
        // Told from the event loop, as every end is.
        Found.Failure = Port.OpenFailureText();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Now == State::Connecting) {
                    End(DeviceIdentity::Kind::PortFailed);
                }
            },
            Qt::QueuedConnection);
    }
    // Otherwise asked again when the connection is up.
}

void Identifier::Opened() {
    if (Now != State::Connecting) {
        return;
    }
    // A port that connected in the background may not count as open yet; this second attempt takes
    // it up or gives the reason it failed.
    if (!Port.PortOpen() && !Port.SetPortOpen(true)) {
        Found.Failure = Port.OpenFailureText();
        End(DeviceIdentity::Kind::PortFailed);
        return;
    }
    Port.SetRThreshold(0);
    Ask(modbus::DeviceIdCategory::Basic, 0);
}

void Identifier::Ask(modbus::DeviceIdCategory Category, std::uint8_t From) {
    Asking = Category;
    ++Requests;
    Port.Input();  // what came before is no answer to this
    Received.clear();
    const std::vector<std::uint8_t> Frame =
        modbus::BuildDeviceIdRequest(Found.Address, Category, From);
    // Set before the write, so that a reply arriving while Output still runs is not turned away by
    // BytesArrived.
    Now = State::Awaiting;
    if (!Port.Output(QByteArray(reinterpret_cast<const char*>(Frame.data()),
                                static_cast<qsizetype>(Frame.size())))) {
        Found.Failure = Port.OutputError();
        End(Found.Objects.empty() ? DeviceIdentity::Kind::PortFailed : DeviceIdentity::Kind::Named);
        return;
    }
    Timer.start(ResponseTimeoutMs);
}

void Identifier::BytesArrived() {
    if (Now != State::Awaiting) {
        return;
    }
    Received += Port.Input();
    const std::optional<std::size_t> Length =
        modbus::DeviceIdReplyLength(View(Received), Found.Address);
    if (Length && static_cast<std::size_t>(Received.size()) >= *Length) {
        Timer.stop();
        QMetaObject::invokeMethod(this, &Identifier::Judge, Qt::QueuedConnection);
    } else if (!Length && !Received.isEmpty() && !Port.RepacksBytes()) {
        // Each such read restarts the wait, now 100 ms instead of the response timeout; 3.5
        // characters of 11 bits at 1200 baud take about 32 ms. Where the port repacks bytes, a
        // pause need not mean the end, so the full timeout runs on.
        Timer.start(QuietAfterBytesMs);
    }
}

void Identifier::Judge() {
    if (Now != State::Awaiting) {
        return;
    }
    const bool Named = !Found.Objects.empty();
    if (Received.isEmpty()) {
        End(Named ? DeviceIdentity::Kind::Named : DeviceIdentity::Kind::NoReply);
        return;
    }
    const modbus::DeviceIdReply Reply = modbus::DecodeDeviceIdReply(View(Received), Found.Address);
    if (Reply.What != modbus::DeviceIdReply::Kind::Objects) {
        // A device that gives the basic objects and refuses the regular ones has told its name.
        Found.Exception =
            Reply.What == modbus::DeviceIdReply::Kind::Exception ? Reply.Exception : 0;
        End(Named ? DeviceIdentity::Kind::Named : DeviceIdentity::Kind::NotTold);
        return;
    }
    // Kept from the basic reply, since it decides below whether the regular objects are asked for.
    if (Asking == modbus::DeviceIdCategory::Basic) {
        Found.Conformity = Reply.Conformity;
    }
    Found.Empty = Found.Empty || Reply.Objects.empty();
    for (const auto& [Id, Value] : Reply.Objects) {
        // A repeated id replaces the earlier value. Latin-1 maps each byte to one character, so no
        // byte makes the conversion fail.
        Found.Objects[Id] = QString::fromLatin1(Value.data(), static_cast<qsizetype>(Value.size()));
    }
    // Counted over both categories: after the eighth reply it ends with what was given, even if
    // more is said to follow.
    if (Requests >= MostRequests) {
        End(DeviceIdentity::Kind::Named);
    } else if (Reply.MoreFollows) {
        Ask(Asking, Reply.NextObject);
    } else if (Asking == modbus::DeviceIdCategory::Basic &&
               modbus::GivesRegularObjects(Found.Conformity)) {
        // Starts at the first object after the three basic ones, which were asked for already.
        Ask(modbus::DeviceIdCategory::Regular,
            static_cast<std::uint8_t>(modbus::DeviceObject::VendorUrl));
    } else {
        End(Found.Objects.empty() ? DeviceIdentity::Kind::NotTold : DeviceIdentity::Kind::Named);
    }
}

// Finished is emitted before this returns; with no objects so far the kind is NoReply, whether or
// not a request had gone out.
void Identifier::Cancel() {
    if (Now == State::Connecting) {
        Port.CancelConnecting();
    }
    if (Now != State::Idle) {
        End(Found.Objects.empty() ? DeviceIdentity::Kind::NoReply : DeviceIdentity::Kind::Named);
    }
}

void Identifier::End(DeviceIdentity::Kind What) {
    // Objects that say nothing name nothing.
    const bool SaysSomething = std::any_of(Found.Objects.begin(), Found.Objects.end(),
                                           [](const auto& Item) { return !Item.second.isEmpty(); });
    // Two objects with empty texts would pass as Named by their number alone; here they become
    // NotTold, and Empty gives Reason its words.
    if (What == DeviceIdentity::Kind::Named && !SaysSomething) {
        What = DeviceIdentity::Kind::NotTold;
        Found.Empty = true;
    }
    Timer.stop();
    // Idle comes before the closing, so that signals it may raise are ignored.
    Now = State::Idle;
    Port.SetPortOpen(false);
    Found.What = What;
    emit Finished(Found);
}

}  // namespace exchange
