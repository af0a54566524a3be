// SerialControl: buffering, the receive threshold and message framing.
#include "serial_control.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace taviro {

namespace {

constexpr int overflow_limit = 64 * 1024;

struct LineSettings {
    int baud = 57600;
    char parity = 'N';
    int data_bits = 8;
    int stop_bits = 1;
};

// "57600,N,8,1"; missing or unreadable parts keep their defaults.
LineSettings parse_settings(const QString& s)
{
    LineSettings out;
    const QStringList parts = s.split(',');
    bool ok = false;
    if (parts.size() > 0) {
        const int baud = parts[0].trimmed().toInt(&ok);
        if (ok && baud > 0)
            out.baud = baud;
    }
    if (parts.size() > 1 && !parts[1].trimmed().isEmpty())
        out.parity = parts[1].trimmed().toUpper().at(0).toLatin1();
    if (parts.size() > 2) {
        const int bits = parts[2].trimmed().toInt(&ok);
        if (ok && bits >= 5 && bits <= 8)
            out.data_bits = bits;
    }
    if (parts.size() > 3) {
        const int stop = parts[3].trimmed().toInt(&ok);
        if (ok && (stop == 1 || stop == 2))
            out.stop_bits = stop;
    }
    return out;
}

// A known code is cut at its length, an unknown code at the threshold's.
class LengthFraming final : public MessageFraming {
public:
    explicit LengthFraming(SerialControl::FrameLength length) : length_(std::move(length)) {}
    FrameCut cut(const QByteArray& waiting, int threshold) override
    {
        int length = length_ ? length_(static_cast<unsigned char>(waiting.at(0))) : 0;
        if (length <= 0)
            length = threshold;
        if (waiting.size() < length)
            return {};
        return {FrameCut::Kind::Message, length};
    }

private:
    SerialControl::FrameLength length_;
};

}  // namespace

QString device_for_com_port(int port)
{
    const QString over = qEnvironmentVariable(qPrintable(QStringLiteral("TAVIRO_COM%1").arg(port)));
    if (!over.isEmpty())
        return over;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

struct SerialControl::Impl {
    std::unique_ptr<SerialBackend> backend;
    std::unique_ptr<MessageFraming> framing = std::make_unique<LengthFraming>(nullptr);
    int port = 1;
    QString settings = QStringLiteral("57600,N,8,1");
    int rthreshold = 0;  // 0: no receive events until a threshold is set
    QByteArray buffer;
    long long received = 0;
    int idle_gather_ms = 0;  // as last said to the backend
    // The pending receive event: a zero timer, which costs no system call to start, where a
    // posted event wakes the event loop through a pipe at every arrival.
    QTimer receive;
    // Runs while bytes wait; when it fires before the line has been quiet long enough (bytes came
    // since it started), it waits out the rest. Not restarted at each arrival: a timer armed
    // anew costs more than a message does.
    QTimer quiet;
    // When the bytes waiting arrived: for each arrival, the count received with it and the time.
    QElapsedTimer clock;
    std::deque<std::pair<long long, qint64>> arrivals;
};

SerialControl::SerialControl(std::unique_ptr<SerialBackend> backend, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->receive.setSingleShot(true);
    d->receive.setInterval(0);
    connect(&d->receive, &QTimer::timeout, this, &SerialControl::receive_event);
    d->clock.start();
    d->quiet.setSingleShot(true);
    d->quiet.setInterval(kQuietMs);
    connect(&d->quiet, &QTimer::timeout, this, [this] {
        if (d->idle_gather_ms > 0)
            return;  // the device gathers readings on purpose: the next comes with them
        const qint64 since = d->arrivals.empty() ? kQuietMs : d->clock.elapsed() - d->arrivals.back().second;
        if (since < kQuietMs)
            d->quiet.start(int(kQuietMs - since));
        else
            line_quiet();
    });
    set_backend(std::move(backend));
}

SerialControl::~SerialControl()
{
    if (d->backend) {
        d->backend->disconnect(this);
        d->backend->close();
    }
}

void SerialControl::set_backend(std::unique_ptr<SerialBackend> backend)
{
    if (d->backend) {
        d->backend->disconnect(this);
        d->backend->close();
    }
    d->backend = std::move(backend);
    d->idle_gather_ms = 0;
    clear_buffer();
    if (!d->backend)
        return;
    // Only buffer and post here: the dispatcher may open nested loops that must keep receiving.
    connect(d->backend.get(), &SerialBackend::bytes_arrived, this, [this](const QByteArray& bytes) {
        d->buffer.append(bytes);
        d->received += bytes.size();
        d->arrivals.emplace_back(d->received, d->clock.elapsed());
        if (d->buffer.size() > overflow_limit)
            emit overflow();
        post_receive();
        if (!d->receive.isActive())
            watch_quiet();
    });
    connect(d->backend.get(), &SerialBackend::line_lost, this, &SerialControl::line_lost);
    connect(d->backend.get(), &SerialBackend::went_quiet, this, &SerialControl::line_quiet);
}

void SerialControl::set_frame_length(FrameLength f)
{
    set_framing(std::make_unique<LengthFraming>(std::move(f)));
}

void SerialControl::set_framing(std::unique_ptr<MessageFraming> framing)
{
    d->framing = framing ? std::move(framing) : std::make_unique<LengthFraming>(nullptr);
}

// What waits is thrown away: the pending event has nothing to hand over, and the framing starts
// afresh with the next byte.
void SerialControl::clear_buffer()
{
    d->buffer.clear();
    d->arrivals.clear();
    d->receive.stop();
    d->quiet.stop();
    d->framing->restart();
}

int SerialControl::comm_port() const
{
    return d->port;
}

void SerialControl::set_comm_port(int port)
{
    d->port = port;
}

QString SerialControl::settings() const
{
    return d->settings;
}

void SerialControl::set_settings(const QString& s)
{
    d->settings = s;
}

bool SerialControl::open(QString* error_text)
{
    if (!d->backend)
        set_backend(make_device_backend());
    if (d->backend->is_open())
        return true;
    const LineSettings line = parse_settings(d->settings);
    d->backend->set_format(line.parity, line.data_bits, line.stop_bits);
    QString error;
    clear_buffer();
    if (!d->backend->open(device_for_com_port(d->port), line.baud, &error)) {
        if (error_text)
            *error_text = error;
        return false;
    }
    return true;
}

void SerialControl::close()
{
    if (d->backend)
        d->backend->close();
    clear_buffer();
}

bool SerialControl::port_open() const
{
    return d->backend && d->backend->is_open();
}

int SerialControl::rthreshold() const
{
    return d->rthreshold;
}

void SerialControl::set_rthreshold(int n)
{
    d->rthreshold = n < 0 ? 0 : n;
    // Bytes already waiting may now be enough.
    post_receive();
}

void SerialControl::output(const QByteArray& bytes)
{
    if (port_open())
        d->backend->write(bytes);
}

QByteArray SerialControl::input()
{
    QByteArray out;
    out.swap(d->buffer);
    d->arrivals.clear();
    d->quiet.stop();
    d->framing->restart();
    return out;
}

const QByteArray& SerialControl::waiting() const
{
    return d->buffer;
}

int SerialControl::in_buffer_count() const
{
    return int(d->buffer.size());
}

void SerialControl::discard_input()
{
    clear_buffer();
    if (d->backend)
        d->backend->discard_waiting();
}

void SerialControl::set_idle_gather_ms(int ms)
{
    // The link says it after every message; the device hears only a change.
    if (!d->backend || ms == d->idle_gather_ms)
        return;
    d->idle_gather_ms = ms;
    d->backend->set_idle_gather_ms(ms);
    if (ms > 0)
        d->quiet.stop();
    watch_quiet();
}

int SerialControl::idle_gather_ms() const
{
    return d->idle_gather_ms;
}

long long SerialControl::bytes_received() const
{
    return d->received;
}

void SerialControl::deliver_pending()
{
    while (d->receive.isActive()) {
        d->receive.stop();
        receive_event();
    }
}

// Arrivals while an event is pending join it: that event takes every message waiting.
void SerialControl::post_receive()
{
    if (d->receive.isActive() || d->rthreshold <= 0 || d->buffer.size() < d->rthreshold)
        return;
    d->receive.start();
}

void SerialControl::line_quiet()
{
    d->quiet.stop();
    if (d->rthreshold <= 0)
        return;
    if (d->buffer.isEmpty()) {
        d->framing->went_quiet();
        return;
    }
    // Bytes the device still holds are no quiet: their arrival starts the wait again.
    const long long before = d->received;
    if (d->backend)
        d->backend->take_waiting();
    if (d->received != before)
        return;
    settle();
}

void SerialControl::watch_quiet()
{
    const bool held = (!d->buffer.isEmpty() || d->framing->waits_for_quiet()) && d->rthreshold > 0
                      && d->idle_gather_ms == 0;
    if (held && !d->quiet.isActive() && !(d->backend && d->backend->tells_quiet()))
        d->quiet.start(kQuietMs);
}

void SerialControl::settle()
{
    const QPointer<SerialControl> alive(this);
    Cut cut;
    while (take_cut(&cut, true)) {
        post_receive();
        hand_over(cut);
        if (!alive)
            return;
    }
}

// Hands over every complete message waiting, oldest first. Each is taken off the buffer, and
// a next event posted while more remain, before it is handed over: a handler that opens a
// nested loop (a wait window, a message box) receives the rest there, in order, and this loop
// then finds them gone.
void SerialControl::receive_event()
{
    // Past this many the pending event takes the rest, so painting and input get their turn.
    constexpr int most_per_event = 64;
    const QPointer<SerialControl> alive(this);  // a handler may end the line with its owner
    Cut cut;
    for (int handed = 0; handed < most_per_event; ++handed) {
        if (!take_cut(&cut)) {
            // All handed over: the event posted for the rest would find nothing.
            d->receive.stop();
            watch_quiet();
            return;
        }
        post_receive();
        hand_over(cut);
        if (!alive)
            return;
    }
}

void SerialControl::hand_over(const Cut& cut)
{
    if (cut.frame.kind == FrameCut::Kind::Message)
        emit message_received(cut.bytes, cut.held_ms);
    else
        emit garbled_received(cut.bytes, cut.frame.kind == FrameCut::Kind::Skip, cut.frame.messages);
}

bool SerialControl::take_cut(Cut* out, bool settling)
{
    const int threshold = d->rthreshold;
    if (threshold <= 0 || d->buffer.isEmpty() || (!settling && d->buffer.size() < threshold))
        return false;
    const FrameCut cut = settling ? d->framing->settle(d->buffer, threshold) : d->framing->cut(d->buffer, threshold);
    if (cut.kind == FrameCut::Kind::Wait || cut.length <= 0)
        return false;
    const int length = std::min<int>(cut.length, int(d->buffer.size()));
    out->frame = cut;
    out->bytes = d->buffer.left(length);
    d->buffer.remove(0, length);
    // The arrival that brought the cut's last byte.
    const long long end = d->received - d->buffer.size();
    while (!d->arrivals.empty() && d->arrivals.front().first < end)
        d->arrivals.pop_front();
    out->held_ms = d->arrivals.empty() ? 0 : d->clock.elapsed() - d->arrivals.front().second;
    if (!d->arrivals.empty() && d->arrivals.front().first == end)
        d->arrivals.pop_front();
    return true;
}

}  // namespace taviro
