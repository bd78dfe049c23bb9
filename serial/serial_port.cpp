#include "serial/serial_port.h"

#include "serial/network_device.h"
#include "serial/qt_serial_line.h"
#include "serial/tcp_line.h"

namespace serial {

SerialPort::SerialPort(QObject* Parent)
    : QObject(Parent), Hardware(new QtSerialLine(this)), Network(new TcpLine(this)) {}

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
    if (Target == nullptr && IsNetworkDevice(Device())) {
        Network->SetDevice(Device());
        Target = Network;
    } else if (Target == nullptr) {
        Hardware->SetDevice(Device());
        Target = Hardware;
    }
    // A gateway's connection is kept for the next opening of the same device only; left up while
    // the port uses another, it would hold the one client the gateway serves.
    if (Target != Network) {
        Network->Disconnect();
    }
    const LineOpening Opening = Target->Open(InForce);
    if (Opening.Error != OpenError::None) {
        return FailOpen(Opening.Error, Opening.Reason);
    }
    Current = Target;
    ReadyConnection = connect(Target, &Line::ReadyRead, this, &SerialPort::OnReadyRead);
    LostConnection = connect(Target, &Line::Lost, this, &SerialPort::OnLost);
    return true;
}

void SerialPort::Release() {
    disconnect(ReadyConnection);
    disconnect(LostConnection);
    if (Current) {
        Current->Close();
    }
    Current = nullptr;
}

// The name in these sentences is the one the technician gave, link or not: it is what they can
// find in their own command line.
bool SerialPort::FailOpen(OpenError Error, const QString& Reason) {
    const QString Name = Device();
    Failure = Error;
    switch (Error) {
        case OpenError::NoSuchDevice:
            FailureText = QStringLiteral("COM%1: no serial device at %2").arg(PortNumber).arg(Name);
            break;
        case OpenError::PermissionDenied:
            FailureText = QStringLiteral(
                              "COM%1: permission denied on %2; add the user to the "
                              "dialout group and log in again")
                              .arg(PortNumber)
                              .arg(Name);
            break;
        case OpenError::Busy:
            FailureText = QStringLiteral("COM%1: %2 is in use by another program (%3)")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::NotASerialPort:
            FailureText = QStringLiteral("COM%1: %2 is not a serial port: %3")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::ConnectionRefused:
            FailureText = QStringLiteral(
                              "COM%1: %2 refused the connection (%3); check the port number, and "
                              "that no other program is connected to the gateway")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::HostNotFound:
            FailureText = QStringLiteral(
                              "COM%1: the host of %2 was not found (%3); check the name, or give "
                              "the gateway's address")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::TimedOut:
            FailureText = QStringLiteral(
                              "COM%1: %2 did not answer the connection (%3); check that the "
                              "gateway is on and on this computer's network")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::NetworkUnreachable:
            FailureText = QStringLiteral(
                              "COM%1: %2 cannot be reached from this computer (%3); check the "
                              "address and this computer's network settings")
                              .arg(PortNumber)
                              .arg(Name, Reason);
            break;
        case OpenError::NameTooLong:
        case OpenError::Other:
        case OpenError::None:
            FailureText =
                QStringLiteral("COM%1: cannot open %2: %3").arg(PortNumber).arg(Name, Reason);
            break;
    }
    return false;
}

void SerialPort::SetConnectTimeoutMs(int Milliseconds) {
    Network->SetConnectTimeoutMs(Milliseconds);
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

bool SerialPort::SetCommPort(int Number) {
    if (Number < 1 || PortOpen()) {
        return false;
    }
    PortNumber = Number;
    return true;
}

bool SerialPort::SetSettings(const QString& Text) {
    ParsedLineSettings Parsed = ParseLineSettings(Text.toStdString());
    if (!Parsed.Settings) {
        SettingsProblem = QString::fromStdString(Parsed.Error);
        return false;
    }
    SettingsProblem.clear();
    SettingsText = Text;
    InForce = *Parsed.Settings;
    if (PortOpen()) {
        Current->Apply(InForce);
    }
    return true;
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
    emit BytesArrived();
    if (ReceiveThreshold > 0 && PortOpen() && Current->BytesAvailable() >= ReceiveThreshold) {
        LastEvent = comEvReceive;
        emit OnComm();
    }
}

void SerialPort::OnLost() {
    // Left open, a vanished device makes Qt report the same error again in a busy loop.
    Release();
    LastEvent = comEvPortLost;
    emit OnComm();
}

}  // namespace serial
