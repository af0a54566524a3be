// The device backend: a QSerialPort on a tty, request-to-send raised where the device allows.
// Bytes that keep coming are gathered between reads: the line brings a few bytes a
// millisecond, and waking the program for each few costs far more than handling them. While
// the program awaits nothing but the instrument's own readings, they gather longer still.
#include "frame_pacer.h"
#include "serial_control.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <poll.h>

namespace taviro {

namespace {

// While bytes keep coming (a read within kStreamMs of the last), reading pauses after each
// read: until the event loop wakes for something else at least kMinGatherMs later (a timer,
// the screen), or at the latest kMaxGatherMs later: a little over a frame, so the read that ends
// a pause finds the frame due and paints it in the same wake-up. The first two reads after a
// quiet spell are taken at once, so a reply the line cuts in two is not held.
constexpr int kMinGatherMs = 4;
constexpr int kMaxGatherMs = kFrameMs + 2;
constexpr int kStreamMs = 2 * kMaxGatherMs;

class DeviceBackend : public SerialBackend {
public:
    DeviceBackend()
    {
        QObject::connect(&port_, &QSerialPort::readyRead, this, [this] { take_arrivals(); });
        QObject::connect(&port_, &QSerialPort::errorOccurred, this,
                         [this](QSerialPort::SerialPortError error) { port_error(error); });
        gather_.setSingleShot(true);
        gather_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&gather_, &QTimer::timeout, this, [this] { resume_reading(); });
        // A wake-up the program pays anyway also takes what has gathered.
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
            QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (gather_.isActive() && paused_.hasExpired(kMinGatherMs))
                    resume_reading();
            });
        }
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
        resume_reading();
        read_notifier_ = nullptr;
        lost_ = false;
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
        // What waited in the device belongs to no conversation of this connection (a device
        // whose other end stayed open keeps it across a close).
        if (!port_.clear(QSerialPort::Input))
            port_.clearError();
        return true;
    }

    void close() override
    {
        resume_reading();
        read_notifier_ = nullptr;
        lost_ = false;
        if (port_.isOpen())
            port_.close();
        port_.clearError();
    }

    bool is_open() const override { return port_.isOpen(); }

    void write(const QByteArray& bytes) override
    {
        if (!port_.isOpen())
            return;
        resume_reading();  // the answer is read as soon as it comes
        port_.write(bytes);
    }

    void set_idle_gather_ms(int ms) override
    {
        idle_gather_ms_ = std::max(0, ms);
        // A pause longer than a stream's ends now that something is awaited.
        if (gather_.isActive() && gather_.interval() > std::max(idle_gather_ms_, kMaxGatherMs))
            resume_reading();
    }

    void take_waiting() override
    {
        if (!port_.isOpen() || lost_)
            return;
        resume_reading();
        take_arrivals();
        // What the descriptor holds is read now, not at the next wake-up.
        pollfd line{int(port_.handle()), POLLIN, 0};
        if (::poll(&line, 1, 0) > 0 && (line.revents & POLLIN))
            port_.waitForReadyRead(0);
    }

    void discard_waiting() override
    {
        if (!port_.isOpen())
            return;
        // Bytes left in the device by a pause are waiting input as much as the buffered ones.
        port_.clear(QSerialPort::Input);
        resume_reading();
    }

private:
    // A hung-up line stays readable and every read gives nothing, so QSerialPort reports a read
    // error at each wake-up, thousands a second, until the port is closed. A device that is gone
    // gives a resource error. Either is said once, after the signal has returned: the port may be
    // closed then, which deletes the notifier that is reporting.
    void port_error(QSerialPort::SerialPortError error)
    {
        if (lost_ || !port_.isOpen())
            return;
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError
            && error != QSerialPort::WriteError)
            return;
        pollfd line{int(port_.handle()), POLLIN, 0};
        const short ended = ::poll(&line, 1, 0) > 0 ? short(line.revents & (POLLHUP | POLLERR | POLLNVAL)) : 0;
        // A lone read that found nothing (the input was just discarded) is no loss.
        if (!ended && error != QSerialPort::ResourceError)
            return;
        // A read that gave nothing leaves an older errno in the error text.
        const QString reason = (ended & POLLHUP) ? QStringLiteral("the device hung up") : port_.errorString();
        lost_ = true;
        QMetaObject::invokeMethod(this, [this, reason] {
            if (lost_ && port_.isOpen())
                emit line_lost(reason);
        }, Qt::QueuedConnection);
    }

    // Every byte waiting, in one read; in a stream, then a pause in reading.
    void take_arrivals()
    {
        const qint64 waiting = port_.bytesAvailable();
        if (waiting <= 0)
            return;
        const QByteArray bytes = port_.read(waiting);
        if (idle_gather_ms_ > 0)
            pause_reading(idle_gather_ms_);
        else if (last_read_.isValid() && !last_read_.hasExpired(kStreamMs))
            pause_reading(kMaxGatherMs);
        last_read_.start();
        emit bytes_arrived(bytes);
    }

    // QSerialPort watches the descriptor with a read notifier of its own, its child; holding
    // that off leaves new bytes in the device until the pause ends. Without one to hold (another
    // Qt), every arrival is read at once as before.
    void pause_reading(int ms)
    {
        if (!read_notifier_) {
            for (QSocketNotifier* n : port_.findChildren<QSocketNotifier*>()) {
                if (n->type() == QSocketNotifier::Read && n->isEnabled() && n->socket() == port_.handle()) {
                    read_notifier_ = n;
                    break;
                }
            }
        }
        if (!read_notifier_)
            return;
        read_notifier_->setEnabled(false);
        paused_.start();
        gather_.start(ms);
    }

    void resume_reading()
    {
        gather_.stop();
        if (read_notifier_ && port_.isOpen())
            read_notifier_->setEnabled(true);
    }

    QSerialPort port_;
    QTimer gather_;
    QElapsedTimer last_read_;
    QElapsedTimer paused_;
    QPointer<QSocketNotifier> read_notifier_;
    bool lost_ = false;  // the line went away; said once until the port is closed
    int idle_gather_ms_ = 0;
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
