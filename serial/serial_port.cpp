#include "serial/serial_port.h"

#include <QLocale>

#include "serial/network_device.h"
#include "serial/qt_serial_line.h"
#include "serial/tcp_line.h"

namespace serial {

SerialPort::SerialPort(QObject* Parent)
    : QObject(Parent), Hardware(new QtSerialLine(this)), Network(new TcpLine(this)) {
    connect(Network, &TcpLine::ConnectEnded, this, &SerialPort::ConnectEnded);
    connect(Network, &Line::Note, this, &SerialPort::LineNote);
}

SerialPort::~SerialPort() {
    SetPortOpen(false);
}

bool SerialPort::SetPortOpen(bool Open) {
    if (!Open) {
        if (PortOpen()) {
            emit AboutToClose();
        }
        Release();
        return true;
    }
    if (PortOpen()) {
        return true;
    }
    Failure = OpenError::None;
    FailureText.clear();

    Line* Target = Map.PlayedLine(PortNumber);
    if (Target == nullptr) {
        const QString Name = Device();
        if (IsNetworkDevice(Name)) {
            Network->SetDevice(Name);
            Target = Network;
        } else {
            Hardware->SetDevice(Name);
            Target = Hardware;
        }
    }
    // A gateway's connection is kept for the next opening of the same device only; left up while
    // the port uses another, it would hold the one client the gateway serves.
    if (Target != Network) {
        Network->Disconnect();
    }
    const LineOpening Opening = Target->Open(InForce);
    if (Opening.Error == OpenError::Connecting) {
        Failure = OpenError::Connecting;
        FailureText = tr("Connecting to %1 (%2 s at most)")
                          .arg(Device())
                          .arg(QLocale().toString(Network->ConnectTimeout() / 1000.0, 'g', 3));
        emit ConnectStarted(FailureText);
        return false;
    }
    if (Opening.Error != OpenError::None) {
        return FailOpen(Opening.Error, Opening.Reason);
    }
    Current = Target;
    // The connections stay while the port reopens the same line, as the send step does twice a
    // second; what a closed line still says is let go by the slots.
    if (Connected != Target) {
        disconnect(ReadyConnection);
        disconnect(LostConnection);
        ReadyConnection = connect(Target, &Line::ReadyRead, this, &SerialPort::OnReadyRead);
        LostConnection = connect(Target, &Line::Lost, this, &SerialPort::OnLost);
        Connected = Target;
    }
    emit Opened();
    return true;
}

void SerialPort::Release() {
    if (Current) {
        Current->Close();
    }
    Current = nullptr;
}

// The name in these sentences is the one the technician gave, link or not: it is what they can
// find in their own command line. The line's reason for a missing, refused or busy device is a
// sentence with its remedy already.
bool SerialPort::FailOpen(OpenError Error, const QString& Reason) {
    Failure = Error;
    QString Why = Reason;
    switch (Error) {
        case OpenError::NoSuchDevice:
        case OpenError::PermissionDenied:
        case OpenError::Busy:
            break;
        case OpenError::NotASerialPort:
            Why = tr("Not a serial port: %1").arg(Reason);
            break;
        // A gateway's faults name it: the device of the port is the gateway, not the device.
        case OpenError::ConnectionRefused:
            Why = QStringLiteral(
                      "%1 refused the connection (%2); check the port number, and that no other "
                      "program is connected to the gateway")
                      .arg(Device(), Reason);
            break;
        case OpenError::HostNotFound:
            Why = QStringLiteral(
                      "the host of %1 was not found (%2); check the name, or give the gateway's "
                      "address")
                      .arg(Device(), Reason);
            break;
        case OpenError::TimedOut:
            Why = QStringLiteral(
                      "%1 did not answer the connection (%2); check that the gateway is on and on "
                      "this computer's network")
                      .arg(Device(), Reason);
            break;
        case OpenError::NetworkUnreachable:
            Why = QStringLiteral(
                      "%1 cannot be reached from this computer (%2); check the address and this "
                      "computer's network settings")
                      .arg(Device(), Reason);
            break;
        case OpenError::NameTooLong:
        case OpenError::Connecting:
        case OpenError::Other:
        case OpenError::None:
            Why = tr("Cannot open it: %1").arg(Reason);
            break;
    }
    FailureText = tr("COM%1 (%2): %3").arg(PortNumber).arg(Device(), Why);
    emit OpenRefused(FailureText);
    return false;
}

void SerialPort::SetConnectTimeoutMs(int Milliseconds) {
    Network->SetConnectTimeoutMs(Milliseconds);
}

void SerialPort::SetConnectInBackground(bool Background) {
    Network->SetConnectInBackground(Background);
}

void SerialPort::EndKeptConnection() {
    if (!PortOpen()) {
        Network->Disconnect();
    }
}

bool SerialPort::Connecting() const {
    return Network->ConnectionPending();
}

void SerialPort::CancelConnecting() {
    const bool Pending = Network->ConnectionPending();
    Network->CancelConnect();
    if (Pending) {
        emit ConnectEnded();
    }
}

int SerialPort::ReplySilenceFloorMs() const {
    if (Current) {
        return Current->ReplySilenceFloorMs();
    }
    if (const Line* Played = Map.PlayedLine(PortNumber)) {
        return Played->ReplySilenceFloorMs();
    }
    return IsNetworkDevice(Device()) ? Network->ReplySilenceFloorMs()
                                     : Hardware->ReplySilenceFloorMs();
}

std::optional<quint16> SerialPort::Transaction() const {
    return Current == Network ? Network->Transaction() : std::nullopt;
}

bool SerialPort::SetCommPort(int Number) {
    if (Number < 1 || PortOpen()) {
        return false;
    }
    PortNumber = Number;
    return true;
}

void SerialPort::SetSettings(const LineSettings& Settings) {
    InForce = Settings;
    if (PortOpen()) {
        Current->Apply(InForce);
    }
}

QByteArray SerialPort::Input() {
    return PortOpen() ? Current->Read() : QByteArray();
}

bool SerialPort::Output(const QByteArray& Bytes) {
    OutputProblem.clear();
    if (!PortOpen()) {
        OutputProblem = QStringLiteral("the port is not open");
        return false;
    }
    // A line that fails here may be lost on the way, and the port closed under this call.
    Line* Target = Current;
    if (Target->Write(Bytes) && Target->Flush()) {
        return true;
    }
    OutputProblem = Target->WriteError();
    return false;
}

void SerialPort::OnReadyRead() {
    if (!Current) {
        return;
    }
    emit BytesArrived();
    if (ReceiveThreshold > 0 && PortOpen() && Current->BytesAvailable() >= ReceiveThreshold) {
        emit DataReceived();
    }
}

void SerialPort::OnLost(const QString& Reason) {
    if (!Current) {
        return;
    }
    // The line's words where it has them; a driver may report the loss with none.
    const QString Why =
        !Reason.trimmed().isEmpty() ? Reason
        : IsNetworkDevice(Device())
            ? tr("the connection to the gateway was lost")
            : tr("the device went away (unplugged, or the program behind it ended)");
    LostText = tr("COM%1 (%2): %3").arg(PortNumber).arg(Device(), Why);
    // Left open, a vanished device makes Qt report the same error again in a busy loop.
    Release();
    emit PortLost(LostText);
}

}  // namespace serial
