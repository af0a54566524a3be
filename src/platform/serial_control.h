#pragma once
// The serial line stand-in: port number, settings string, receive threshold, byte input and
// output, receive and overflow events. A receive event hands over the messages waiting, one
// at a time and in order, cut as the framing says.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace taviro {

// Where the bytes go: a real device, or one end of an in-memory pair (tests and the simulator).
class SerialBackend : public QObject {
    Q_OBJECT
public:
    // Returns false with error_text filled when the device cannot be opened.
    virtual bool open(const QString& device, int baud, QString* error_text) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Drops what the device holds but has not handed over yet (the in-memory line holds nothing).
    virtual void discard_waiting() {}
    // How long bytes may wait in the device before they are handed over, while the program
    // awaits nothing but the instrument's own readings; 0 when an answer is awaited. A write
    // takes what is waiting at once. The in-memory line hands every byte over at once.
    virtual void set_idle_gather_ms(int ms) {}
    // Parity ('N', 'E', 'O', 'M', 'S'), data bits and stop bits for the next open;
    // the in-memory line ignores them.
    virtual void set_format(char parity, int data_bits, int stop_bits) {}
    // Hands over at once (through bytes_arrived) what the device holds, paused or not yet read.
    virtual void take_waiting() {}
    // A line on simulated time says itself when it went quiet (went_quiet); the serial control
    // then keeps no clock of its own for it.
    virtual bool tells_quiet() const { return false; }
signals:
    void bytes_arrived(const QByteArray& bytes);
    // The open line went away under the program (device removed, far end hung up); `reason` is
    // the system's. The backend stays open until it is closed.
    void line_lost(const QString& reason);
    // No byte has come for SerialControl::kQuietMs (only where tells_quiet()).
    void went_quiet();
};

// Backend over QSerialPort; request-to-send raised where the device allows.
std::unique_ptr<SerialBackend> make_device_backend();

// COM1..COM4 -> /dev/ttyS0..3, unless TAVIRO_COM<n> names another device.
QString device_for_com_port(int port);

// What the first waiting bytes are: a message of `length` bytes, garbled bytes that make no
// message (Garbled: a new garbled stretch; Skip: more of the one already told), or not yet
// known (Wait: more bytes are needed). Garbled bytes stand for `messages` messages of the line's
// protocol (0 when it does not count them).
struct FrameCut {
    enum class Kind { Wait, Message, Garbled, Skip };
    Kind kind = Kind::Wait;
    int length = 0;
    int messages = 0;
};

// Cuts the waiting bytes into messages; the line's own protocol knows how.
class MessageFraming {
public:
    virtual ~MessageFraming() = default;
    // The first cut of `waiting`, which holds at least `threshold` (>= 1) bytes. The cut is
    // always made, so the framing may keep what it learnt.
    virtual FrameCut cut(const QByteArray& waiting, int threshold) = 0;
    // The line went quiet with `waiting` bytes not yet cut (at least one; the threshold may be
    // more): no byte of them is still on its way, so what waits for bytes behind it is decided.
    virtual FrameCut settle(const QByteArray& waiting, int threshold) { return cut(waiting, threshold); }
    // The waiting bytes were thrown away: the next byte starts afresh.
    virtual void restart() {}
    // Whether the line's quiet decides something even with no byte waiting (went_quiet()).
    virtual bool waits_for_quiet() const { return false; }
    virtual void went_quiet() {}
};

class SerialControl : public QObject {
    Q_OBJECT
public:
    // Length of the message that starts with `code`; 0 for an unknown code.
    using FrameLength = std::function<int(unsigned char code)>;

    explicit SerialControl(std::unique_ptr<SerialBackend> backend = nullptr, QObject* parent = nullptr);
    ~SerialControl() override;

    void set_backend(std::unique_ptr<SerialBackend> backend);
    // A known code is cut at its length, an unknown code at the threshold's.
    void set_frame_length(FrameLength f);
    void set_framing(std::unique_ptr<MessageFraming> framing);

    int comm_port() const;
    void set_comm_port(int port);
    QString settings() const;  // "57600,N,8,1"
    void set_settings(const QString& s);

    // Opening closes nothing by itself; returns false with error_text filled on failure.
    bool open(QString* error_text = nullptr);
    void close();
    bool port_open() const;

    int rthreshold() const;
    void set_rthreshold(int n);

    void output(const QByteArray& bytes);  // ignored while closed
    QByteArray input();                    // every waiting byte, removes them
    const QByteArray& waiting() const;     // the waiting bytes, left waiting
    int in_buffer_count() const;
    void discard_input();                  // clears the buffer and any pending receive event
    void set_idle_gather_ms(int ms);       // see SerialBackend::set_idle_gather_ms
    int idle_gather_ms() const;            // as last said to the device

    // Bytes handed to the backend and received from it since construction.
    long long bytes_received() const;

    // Runs any receive event already posted (tests step the line with this).
    void deliver_pending();
    // The line has been quiet for kQuietMs with bytes waiting: the framing settles them. The
    // quiet timer calls it; tests stepping simulated time call it directly.
    void line_quiet();
    // No byte for this long after the last one: the line is quiet, and no byte of a message
    // still waiting is on its way. A USB serial adapter holds what it received for up to its
    // latency timer (16 ms by default) before handing it over, so a message can pause that long
    // in the middle; the bound leaves as much again for a busy machine, and stays under the
    // instrument's reading period (50.53 ms), so the last reading of a stream is handed over
    // before the next one would have come.
    static constexpr int kQuietMs = 45;

signals:
    // One message, as the framing cut it; `held_ms`: how long its last byte waited here before
    // it was handed over (a message may wait long for the byte behind it).
    void message_received(const QByteArray& message, qint64 held_ms);
    // Bytes the framing found to make no message; `more`: more of the stretch already told;
    // `messages`: the messages they stand for, as the framing counts them.
    void garbled_received(const QByteArray& bytes, bool more, int messages);
    void overflow();  // more than 64 KiB waiting
    // The open line went away (see SerialBackend::line_lost); the port is still to be closed.
    void line_lost(const QString& reason);

private:
    void post_receive();
    void receive_event();
    // Hands over what the framing settles, then goes on as a receive event.
    void settle();
    // Bytes wait that the framing holds for bytes behind them: the line's quiet settles them.
    // Not while the device gathers the instrument's own readings on purpose: the next of them
    // comes with the next gathering.
    void watch_quiet();
    // Takes the first cut off the buffer; false while the framing waits for more bytes.
    // `settling`: the framing settles what waits, whatever the threshold.
    struct Cut {
        FrameCut frame;
        QByteArray bytes;
        qint64 held_ms = 0;
    };
    bool take_cut(Cut* cut, bool settling = false);
    void hand_over(const Cut& cut);
    void clear_buffer();

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace taviro
