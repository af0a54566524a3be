// taviro-sim: the simulated instrument on a pseudo-terminal, in real time.
#include "instrument.h"
#include "line_turns.h"
#include "sim_control.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Runs a simulated instrument behind a pseudo-terminal until SIGINT or SIGTERM arrives. Options
// configure the instrument first, then the terminal, its optional symlink and the optional control
// FIFO are opened, and the terminal's name is printed. After that a single thread loops: poll
// sleeps for as long as LineTurns allows, the instrument's clock catches up with real time,
// control lines and then commands are taken in, and part of the waiting reply bytes is written.
// The instrument is shared by the command line, the control lines and the turns, so the order
// within a turn decides what a command sees.
volatile std::sig_atomic_t stop_requested = 0;

// Only sets the flag, as little else is allowed in a signal handler. The loop finishes its turn
// and main goes on to its clean-up.
void on_signal(int)
{
    stop_requested = 1;
}

void set_nonblocking(int fd)
{
    // The present flags are read first so that O_NONBLOCK is added to them and replaces none.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

bool set_raw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    // Raw mode turns off echo, line editing and character translation, so binary messages cross
    // the terminal unchanged.
    cfmakeraw(&t);
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

int fail(const char* what)
{
    // Returns the exit code for main to pass on, so a failed start ends with 2 and a requested
    // stop with 0.
    std::fprintf(stderr, "taviro-sim: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Simulated instrument on a pseudo-terminal.");
    parser.addHelpOption();
    // Options with a fourth argument have a default, so their value can be read whether or not
    // they were given. Those without one, such as this, are tested with isSet first.
    const QCommandLineOption link_opt("link", "Symlink to create to the pseudo-terminal.", "PATH");
    const QCommandLineOption log_opt("log", "Log one line per command received.", "FILE");
    const QCommandLineOption sample_opt("sample", "blank, bands, ramp or standards.", "NAME", "blank");
    const QCommandLineOption pace_opt("pace", "Reading interval in ms (0: at the byte rate).", "MS",
                                      QString::number(taviro::sim::Instrument::default_pace_ms));
    const QCommandLineOption seed_opt("seed", "Seed of the write split points.", "N", "1");
    const QCommandLineOption control_opt(
        "control",
        "FIFO of control lines: sample NAME, lamp X, drift COUNTS, zero-search fail|ok, gain-table bad|ok, "
        "standard K, silent, resume, hold MS [CODE] (bytes held from the first for MS ms, as a USB adapter holds "
        "them; with CODE from the next reply with that code on), "
        "lose CODE, garble CODE [BYTE [N]], lose-byte CODE OFFSET [N], pause CODE OFFSET MS [N] "
        "(CODE, BYTE, OFFSET, N decimal; each fault hits the next reply with that code once, or the Nth next; "
        "a paused reply stops after OFFSET bytes for MS ms and what follows waits behind it), "
        "point-ms MS, speed-paced on|off, move-ms-per-nm X, zero-search-ms MS, range-end on|off (as the options).",
        "FIFO");
    const QCommandLineOption point_opt("point-ms", "Interval between scan, bandwidth and dark points in ms (0: at the "
                                                   "byte rate; above 0 it wins over --speed-paced).",
                                       "MS", "0");
    const QCommandLineOption speed_opt("speed-paced",
                                       "Points at the instrument's pace: a range scan one every 1, 2 or 4 reading "
                                       "periods by its speed (High, Normal, Low), the others one every period; the "
                                       "gain table and error data one period after their command.");
    const QCommandLineOption move_opt("move-ms-per-nm", "Drive speed while moving, in ms a nm.", "X",
                                      QString::number(taviro::sim::Instrument::default_move_ms_per_nm));
    const QCommandLineOption zero_search_opt("zero-search-ms", "Time the zero-position search takes in ms.", "MS",
                                             QString::number(taviro::sim::Instrument::default_zero_search_ms));
    const QCommandLineOption no_range_end_opt("no-range-end", "A range scan ends with its last point, no end reply.");
    const QCommandLineOption fail_zero_opt("fail-zero-search", "The zero-position search fails.");
    const QCommandLineOption drop_opt("drop", "Drop every Nth reply.", "N", "0");
    const QCommandLineOption garble_opt("garble", "Garble the code of every Nth reply.", "N", "0");
    const QCommandLineOption silent_opt("silent-after", "Answer nothing after N commands.", "N", "-1");
    const QCommandLineOption silent_points_opt("silent-after-points", "Fall silent after N points of a scan.",
                                               "N", "-1");
    parser.addOptions({link_opt, log_opt, sample_opt, pace_opt, seed_opt, control_opt, fail_zero_opt,
                       drop_opt, garble_opt, silent_opt, silent_points_opt, point_opt, speed_opt, move_opt,
                       zero_search_opt, no_range_end_opt});
    // Ends the program by itself on --help or an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);

    taviro::sim::Instrument instrument;
    if (!instrument.set_sample(parser.value(sample_opt)))
        return fail("unknown sample");
    bool ok = false;
    const double pace = parser.value(pace_opt).toDouble(&ok);
    // Text that is no number leaves ok false; 0 is accepted, as it selects the byte rate.
    if (!ok || pace < 0)
        return fail("bad --pace");
    instrument.set_pace_ms(pace);
    // The pace options read as their control lines do.
    for (const QCommandLineOption* option : {&point_opt, &move_opt, &zero_search_opt}) {
        // The option's name doubles as the control word: --point-ms 5 becomes the control line
        // "point-ms 5". Defaults take the same path, so they must be valid control values too.
        const QString name = option->names().constFirst();
        if (!taviro::sim::apply_control(instrument, name + ' ' + parser.value(*option)))
            return fail(qPrintable("bad --" + name));
    }
    instrument.set_speed_paced(parser.isSet(speed_opt));
    instrument.set_range_end(!parser.isSet(no_range_end_opt));
    instrument.set_zero_search_ok(!parser.isSet(fail_zero_opt));
    instrument.set_drop_every(parser.value(drop_opt).toInt());
    instrument.set_garble_every(parser.value(garble_opt).toInt());
    instrument.set_silent_after(parser.value(silent_opt).toInt());
    instrument.set_silent_after_points(parser.value(silent_points_opt).toInt());

    std::FILE* log = nullptr;
    if (parser.isSet(log_opt)) {
        log = std::fopen(parser.value(log_opt).toLocal8Bit().constData(), "w");
        if (!log)
            return fail("cannot open the log file");
    }
    // The hook holds its own copy of the file pointer, so the file may be closed only once no more
    // commands are fed, which is after the loop.
    instrument.on_command = [log](const QByteArray& command) {
        if (!log)
            return;
        std::fprintf(log, "%s\n", taviro::sim::command_log_line(command).toLatin1().constData());
        // Flushed per command so that the log can be followed while the simulator runs.
        std::fflush(log);
    };

    int master = -1;
    int slave = -1;
    char slave_name[256] = {};
    if (openpty(&master, &slave, slave_name, nullptr, nullptr) != 0)
        return fail("openpty failed");
    // Our own slave descriptor stays open, so the program may close and reopen the port
    // without the master end seeing a hang-up.
    set_raw(slave);
    // The read loop below ends when a read would block, and a full line must give a short or
    // failed write instead of stalling the turn.
    set_nonblocking(master);

    QByteArray link_path;
    if (parser.isSet(link_opt)) {
        link_path = parser.value(link_opt).toLocal8Bit();
        struct stat st{};
        // lstat looks at the link itself, so a link left over from a terminal that is gone is
        // still found. It has to go first, because symlink fails on a name that exists.
        if (lstat(link_path.constData(), &st) == 0)
            unlink(link_path.constData());
        if (symlink(slave_name, link_path.constData()) != 0)
            return fail("cannot create the link");
    }

    int control_fd = -1;
    int control_keep = -1;
    if (parser.isSet(control_opt)) {
        const QByteArray path = parser.value(control_opt).toLocal8Bit();
        struct stat st{};
        if (stat(path.constData(), &st) != 0 && mkfifo(path.constData(), 0600) != 0)
            return fail("cannot create the control FIFO");
        // The read end is opened first: without blocking it succeeds with no writer present, while
        // a non-blocking open for writing fails until there is a reader.
        control_fd = open(path.constData(), O_RDONLY | O_NONBLOCK);
        // A writer of our own keeps the FIFO from reporting end-of-file between clients.
        control_keep = open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (control_fd < 0)
            return fail("cannot open the control FIFO");
    }

    // A handled signal interrupts poll even when it sleeps without a time limit, so the loop gets
    // to test the flag.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // With SIGPIPE ignored, output to a closed pipe is a failed write and does not end the
    // simulator.
    std::signal(SIGPIPE, SIG_IGN);
    // Printed once the link and the FIFO exist, so a program that waits for this line can use
    // both. The flush matters when stdout is a pipe, which would otherwise hold the line back.
    std::printf("%s\n", slave_name);
    std::fflush(stdout);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    taviro::sim::LineTurns turns(instrument, parser.value(seed_opt).toUInt());
    QByteArray control_text;
    char buffer[4096];
    while (!stop_requested) {
        // Asleep until a byte is due, a command or control line comes, or waiting output can go.
        const short line_events = turns.blocked() ? POLLIN | POLLOUT : POLLIN;
        // POLLOUT is asked for only while the line is blocked; a line with room is ready at once
        // and would turn every sleep into a busy loop. Without a control FIFO only the first entry
        // is passed to poll.
        pollfd fds[2] = {{master, line_events, 0}, {control_fd, POLLIN, 0}};
        const int sleep_ms = turns.sleep_ms();
        if (poll(fds, control_fd >= 0 ? 2 : 1, sleep_ms) < 0) {
            // After a failed poll, such as one cut short by a signal, the events are cleared so
            // that the turn only moves time on.
            fds[0].revents = 0;
            fds[1].revents = 0;
        }

        const auto now = clock::now();
        // Measured from the previous turn's reading, so time spent working in a turn is counted as
        // well as the sleep.
        const double elapsed = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        // Woken later than planned (a busy machine kept the simulator from its CPU) with a
        // command waiting: the instrument hears a command within a byte, so what it sends by
        // itself goes on only to the planned wake-up, and the command is heard from there.
        const bool command_waits = (fds[0].revents & POLLIN) != 0;
        // With 5 ms planned, 12 ms elapsed and a command waiting, the instrument moves on 5 ms,
        // hears the command, and gets the other 7 ms afterwards. A sleep without limit (-1) has no
        // planned end, so the whole elapsed time is used.
        const double on_time = command_waits && sleep_ms >= 0 ? std::min(elapsed, double(sleep_ms)) : elapsed;
        turns.advance(on_time);

        // Control lines first: a line written before a command takes effect before it.
        if (control_fd >= 0 && fds[1].revents) {
            // Reads until the FIFO is empty, since one turn may find several writes waiting.
            for (;;) {
                const ssize_t n = read(control_fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                control_text.append(buffer, static_cast<int>(n));
            }
            int eol;
            // Only complete lines are applied; text after the last newline stays in control_text
            // until the rest of it comes.
            while ((eol = control_text.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(control_text.left(eol)).trimmed();
                control_text.remove(0, eol + 1);
                if (!line.isEmpty() && !taviro::sim::apply_control(instrument, line))
                    std::fprintf(stderr, "taviro-sim: unknown control line: %s\n", line.toUtf8().constData());
            }
        }

        // The events do not change inside the loop, so it ends through the break, when a read
        // finds nothing more.
        while (fds[0].revents & POLLIN) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            instrument.feed(QByteArray(buffer, static_cast<int>(n)));
        }
        // The time held back above, so that replies to the commands just fed can fall due in this
        // same turn. It is 0 when nothing was held back.
        turns.advance(elapsed - on_time);
        const QByteArray part = turns.part();
        // A failed write returns -1, which wrote() takes as 0 bytes: the part stays queued and the
        // line counts as blocked. After 10 of 30 bytes, the other 20 remain at the front.
        if (!part.isEmpty())
            turns.wrote(write(master, part.constData(), part.size()));
    }

    if (!link_path.isEmpty())
        unlink(link_path.constData());
    if (control_keep >= 0)
        close(control_keep);
    if (control_fd >= 0)
        close(control_fd);
    close(slave);
    close(master);
    if (log)
        std::fclose(log);
    return 0;
}
