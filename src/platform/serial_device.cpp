// The device backend: a QSerialPort on a tty, request-to-send raised where the device allows.
#include "serial_control.h"

#include <QSerialPort>

namespace taviro {

namespace {

class DeviceBackend : public SerialBackend {
public:
    DeviceBackend()
    {
        QObject::connect(&port_, &QSerialPort::readyRead, this, [this] {
            const QByteArray bytes = port_.readAll();
            if (!bytes.isEmpty())
                emit bytes_arrived(bytes);
        });
    }

    void set_format(char parity, int data_bits, int stop_bits) override
    {
        parity_ = parity;
        data_bits_ = data_bits;
        stop_bits_ = stop_bits;
    }

    bool open(const QString& device, int baud, QString* error_text) override
    {
        port_.setPortName(device);
        port_.setBaudRate(baud);
        port_.setDataBits(static_cast<QSerialPort::DataBits>(data_bits_));
        port_.setStopBits(stop_bits_ == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        switch (parity_) {
        case 'E': port_.setParity(QSerialPort::EvenParity); break;
        case 'O': port_.setParity(QSerialPort::OddParity); break;
        case 'M': port_.setParity(QSerialPort::MarkParity); break;
        case 'S': port_.setParity(QSerialPort::SpaceParity); break;
        default: port_.setParity(QSerialPort::NoParity); break;
        }
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            if (error_text) {
                if (port_.error() == QSerialPort::PermissionError)
                    *error_text = QStringLiteral("The user may not open the device %1 (permission denied).")
                                      .arg(device);
                else
                    *error_text = QStringLiteral("%1: %2").arg(device, port_.errorString());
            }
            port_.clearError();
            return false;
        }
        // A pseudo-terminal has no modem lines and refuses this; that is not an error.
        if (!port_.setRequestToSend(true))
            port_.clearError();
        return true;
    }

    void close() override
    {
        if (port_.isOpen())
            port_.close();
        port_.clearError();
    }

    bool is_open() const override { return port_.isOpen(); }

    void write(const QByteArray& bytes) override
    {
        if (port_.isOpen())
            port_.write(bytes);
    }

private:
    QSerialPort port_;
    char parity_ = 'N';
    int data_bits_ = 8;
    int stop_bits_ = 1;
};

}  // namespace

std::unique_ptr<SerialBackend> make_device_backend()
{
    return std::make_unique<DeviceBackend>();
}

}  // namespace taviro
