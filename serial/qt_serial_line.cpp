#include "serial/qt_serial_line.h"

#include "serial/device_node.h"
#include "serial/refusal.h"

namespace serial {
namespace {

QSerialPort::Parity ToQt(Parity Bit) {
    switch (Bit) {
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Mark:
            return QSerialPort::MarkParity;
        case Parity::Space:
            return QSerialPort::SpaceParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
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

#ifdef Q_OS_WIN
// How long Bytes take on the line: a start bit, 8 data bits, a parity bit and 2 stop bits at the
// most, and a margin for the driver.
int TransmitMs(qint64 Bytes, qint32 Baud) {
    return static_cast<int>(Bytes * 12 * 1000 / qMax(Baud, 50)) + 100;
}
#endif

}  // namespace

QtSerialLine::QtSerialLine(QObject* Parent) : Line(Parent), Port(this) {
    // Grow without limit: a reply must never be cut because the window was busy for a moment.
    Port.setReadBufferSize(0);
    connect(&Port, &QSerialPort::readyRead, this, &QtSerialLine::ReadyRead);
    connect(&Port, &QSerialPort::errorOccurred, this, &QtSerialLine::OnError);
}

LineOpening QtSerialLine::Open(const LineSettings& Settings) {
    const DeviceNode& Node = Inspection.Of(DeviceName);
    if (Node.Refusal != OpenError::None) {
        return {Node.Refusal, Node.Reason};
    }
    // Qt's own lock takes a lock file in another program's form (the HDB PID alone, minicom's
    // line) for an abandoned one and deletes it under the program that holds it: the lock is read
    // here first, in every form, and a stale one taken away as the UUCP convention allows.
    if (const PortLock Lock = ReadPortLock(Node.SystemPath);
        Lock.Kind == PortLock::State::Held && !Lock.Holder.ThisProcess) {
        return {OpenError::Busy, InUseText(Lock.Holder, Lock.User)};
    } else if (Lock.Kind == PortLock::State::Stale) {
        RemoveStaleLock(Node.SystemPath);
    }
    if (Node.SystemPath != PortPath) {
        PortPath = Node.SystemPath;
        Port.setPortName(PortPath);
    }
    Apply(Settings);
    if (Port.open(QIODevice::ReadWrite)) {
        // What the driver still holds from before the opening is the tail of an earlier reply;
        // delivered now, it would be taken for the start of the next one.
        Port.clear(QSerialPort::Input);
        return {};
    }
    return Refused(Node.SystemPath);
}

LineOpening QtSerialLine::Refused(const QString& SystemPath) {
    Inspection.Forget();
    const QString Reason = Port.errorString();
#ifdef Q_OS_WIN
    switch (Port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return {OpenError::NoSuchDevice, NoSuchComPortText(SystemPath)};
        case QSerialPort::PermissionError:
            return {OpenError::Busy, ComPortInUseText(SystemPath)};
        default:
            return {OpenError::Other, Reason};
    }
#endif
    switch (Port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return {OpenError::NoSuchDevice, NoSuchDeviceText(false)};
        case QSerialPort::PermissionError:
            if (MayOpen(SystemPath)) {
                if (const PortLock Lock = ReadPortLock(SystemPath);
                    Lock.Kind != PortLock::State::Held && Lock.Kind != PortLock::State::None) {
                    return {OpenError::Busy, UnclearLockText(Lock)};
                }
                return {OpenError::Busy, InUseText(PortLockHolder(SystemPath))};
            }
            return {OpenError::PermissionDenied, PermissionDeniedText(AccessOf(SystemPath))};
        case QSerialPort::UnsupportedOperationError:
            if (!HasLineSettings(SystemPath)) {
                return {OpenError::NotASerialPort,
                        QStringLiteral("it has no line settings to set (%1)").arg(Reason)};
            }
            return {OpenError::Other, Reason};
        default:
            return {OpenError::Other, Reason};
    }
}

void QtSerialLine::Close() {
    if (!Port.isOpen()) {
        return;
    }
#ifdef Q_OS_WIN
    // Closing a port on Windows cancels the write still in flight, and every send closes the port
    // before it opens it again: a request still leaving when the next send or the exit button
    // closes the port would never reach the device.
    while (Port.bytesToWrite() > 0 &&
           Port.waitForBytesWritten(TransmitMs(Port.bytesToWrite(), Port.baudRate()))) {
    }
#endif
    Port.close();
}

void QtSerialLine::Apply(const LineSettings& Settings) {
    Port.setBaudRate(Settings.Baud);
    Port.setDataBits(static_cast<QSerialPort::DataBits>(Settings.DataBits));
    Port.setParity(ToQt(Settings.Parity));
    Port.setStopBits(ToQt(Settings.Stop));
    // Modbus RTU is binary: XON/XOFF would swallow 0x11 and 0x13, and RS-485 adapters do not
    // wire RTS/CTS.
    Port.setFlowControl(QSerialPort::NoFlowControl);
}

bool QtSerialLine::Write(const QByteArray& Bytes) {
    LastWriteError.clear();
    if (Port.write(Bytes) == Bytes.size()) {
        return true;
    }
    LastWriteError = Port.errorString();
    return false;
}

bool QtSerialLine::Flush() {
    // QSerialPort only queues written bytes for the event loop: handed to the driver now, the
    // request is on its way when the exchange's clock starts, and a driver that refuses it says
    // so here rather than later from an error signal.
    if (Port.flush()) {
        return true;
    }
    if (LastWriteError.isEmpty()) {
        LastWriteError = Port.errorString();
    }
    return false;
}

void QtSerialLine::OnError(QSerialPort::SerialPortError Error) {
    if (!Port.isOpen()) {
        return;
    }
    switch (Error) {
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::ResourceError:
            // A write may be what met the vanished device; its caller asks why.
            LastWriteError = Port.errorString();
            emit Lost(LastWriteError);
            break;
        default:
            break;
    }
}

}  // namespace serial
