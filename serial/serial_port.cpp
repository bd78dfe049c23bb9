#include "serial/serial_port.h"

#include "serial/qt_serial_line.h"

namespace serial {

SerialPort::SerialPort(QObject* Parent) : QObject(Parent), Hardware(new QtSerialLine(this)) {}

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
        Hardware->SetDevice(Device());
        Target = Hardware;
    }
    const LineOpening Opening = Target->Open(InForce);
    if (Opening.Error != OpenError::None) {
        return FailOpen(Opening.Error, Opening.Reason);
    }
    Current = Target;
    ReadyConnection = connect(Target, &Line::ReadyRead, this, &SerialPort::OnReadyRead);
    LostConnection = connect(Target, &Line::Lost, this, &SerialPort::OnLost);
    emit Opened();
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
        case OpenError::NameTooLong:
        case OpenError::Other:
        case OpenError::None:
            Why = tr("Cannot open it: %1").arg(Reason);
            break;
    }
    FailureText = tr("COM%1 (%2): %3").arg(PortNumber).arg(Device(), Why);
    emit OpenRefused(FailureText);
    return false;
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
