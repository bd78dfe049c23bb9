#include "serial/serial_port.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#endif

namespace serial {
namespace {

QSerialPort::Parity ToQt(char Parity) {
    switch (Parity) {
        case 'e':
            return QSerialPort::EvenParity;
        case 'o':
            return QSerialPort::OddParity;
        case 'm':
            return QSerialPort::MarkParity;
        case 's':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits ToQt(StopBits Stop) {
    switch (Stop) {
        case StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case StopBits::Two:
            return QSerialPort::TwoStop;
        default:
            return QSerialPort::OneStop;
    }
}

// Qt reports a port held by someone else and a port we may not open alike, as PermissionError.
// The technician needs to know which: one means closing the other program, the other joining
// the dialout group.
bool MayOpen(const QString& Device) {
#ifdef Q_OS_UNIX
    const QByteArray Path = QFile::encodeName(Device);
    return ::access(Path.constData(), R_OK | W_OK) == 0 || errno != EACCES;
#else
    Q_UNUSED(Device);
    return true;
#endif
}

}  // namespace

SerialPort::SerialPort(QObject* Parent) : QObject(Parent), Port(this) {
    // Grow without limit: a reply must never be cut because the window was busy for a moment.
    Port.setReadBufferSize(0);
    connect(&Port, &QSerialPort::readyRead, this, &SerialPort::OnReadyRead);
    connect(&Port, &QSerialPort::errorOccurred, this, &SerialPort::OnError);
}

SerialPort::~SerialPort() {
    SetPortOpen(false);
}

bool SerialPort::SetPortOpen(bool Open) {
    if (!Open) {
        if (Port.isOpen()) {
            emit AboutToClose();
            Port.close();
        }
        return true;
    }
    if (Port.isOpen()) {
        return true;
    }
    Failure = OpenError::None;
    FailureText.clear();
    if (!SettingsProblem.isEmpty()) {
        return FailOpen(OpenError::InvalidSettings, SettingsProblem);
    }

    const QString Path = Device();
    Port.setPortName(Path);
    ApplySettings();
    if (Port.open(QIODevice::ReadWrite)) {
        // What the driver still holds from before the opening is the tail of an earlier reply;
        // delivered now, it would be taken for the start of the next one.
        Port.clear(QSerialPort::Input);
        return true;
    }

    const QString Reason = Port.errorString();
    switch (Port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return FailOpen(
                OpenError::NoSuchDevice,
                QStringLiteral("COM%1: no serial device at %2").arg(PortNumber).arg(Path));
        case QSerialPort::PermissionError:
            if (!MayOpen(Path)) {
                return FailOpen(OpenError::PermissionDenied,
                                QStringLiteral("COM%1: permission denied on %2; add the user to "
                                               "the dialout group and log in again")
                                    .arg(PortNumber)
                                    .arg(Path));
            }
            return FailOpen(OpenError::Busy,
                            QStringLiteral("COM%1: %2 is in use by another program (%3)")
                                .arg(PortNumber)
                                .arg(Path, Reason));
        default:
            return FailOpen(
                OpenError::Other,
                QStringLiteral("COM%1: cannot open %2: %3").arg(PortNumber).arg(Path, Reason));
    }
}

bool SerialPort::FailOpen(OpenError Error, const QString& Text) {
    Failure = Error;
    FailureText = Text;
    return false;
}

bool SerialPort::SetCommPort(int Number) {
    if (Number < 1 || Port.isOpen()) {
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
    Line = *Parsed.Settings;
    if (Port.isOpen()) {
        ApplySettings();
    }
    return true;
}

void SerialPort::ApplySettings() {
    Port.setBaudRate(Line.Baud);
    Port.setDataBits(static_cast<QSerialPort::DataBits>(Line.DataBits));
    Port.setParity(ToQt(Line.Parity));
    Port.setStopBits(ToQt(Line.Stop));
    // Modbus RTU is binary: XON/XOFF would swallow 0x11 and 0x13, and RS-485 adapters do not
    // wire RTS/CTS.
    Port.setFlowControl(QSerialPort::NoFlowControl);
}

QByteArray SerialPort::Input() {
    if (!Port.isOpen()) {
        return {};
    }
    return Port.readAll();
}

bool SerialPort::Output(const QByteArray& Bytes) {
    if (!Port.isOpen() || Port.write(Bytes) != Bytes.size()) {
        return false;
    }
    // QSerialPort only queues the bytes for the event loop; a caller that closes the port next
    // (the exit button) would lose them.
    Port.flush();
    return true;
}

void SerialPort::OnReadyRead() {
    emit BytesArrived();
    if (ReceiveThreshold > 0 && Port.bytesAvailable() >= ReceiveThreshold) {
        LastEvent = comEvReceive;
        emit OnComm();
    }
}

void SerialPort::OnError(QSerialPort::SerialPortError Error) {
    if (!Port.isOpen()) {
        return;
    }
    switch (Error) {
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::ResourceError:
            // Left open, a vanished device makes Qt report the same error again in a busy loop.
            Port.close();
            LastEvent = comEvPortLost;
            emit OnComm();
            break;
        default:
            break;
    }
}

}  // namespace serial
