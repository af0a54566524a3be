// Command bytes, reply lengths, the command ring and the link timer's tick.
#include "link_fixture.h"

#include "link/message_queue.h"
#include "link/protocol.h"
#include "log_capture.h"

using namespace taviro;
using namespace taviro::test;

namespace {

// One row sets the state fields that encode_message reads and gives the expected message as
// hex_line prints it; an empty string means that the command has no message.
struct EncodeCase {
    const char* name;
    int16_t command;
    double target;
    double start;
    double stop;
    int16_t speed;
    const char* bytes;
};

const EncodeCase encode_cases[] = {
    {"goto 500", CMD_GOTO_READ, 500, 0, 0, 0, "06 01 f4"},
    {"goto 1100", CMD_GOTO_READ, 1100, 0, 0, 0, "06 04 4c"},
    {"zero 767.5 rounds both bytes", CMD_GOTO_ZERO, 767.5, 0, 0, 0, "07 03 00"},
    {"goto 766.5 halves to even", CMD_GOTO_READ, 766.5, 0, 0, 0, "06 02 fe"},
    {"goto 255.6 carries into high byte", CMD_GOTO_READ, 255.6, 0, 0, 0, "06 01 00"},
    {"goto negative clamps", CMD_GOTO_READ, -5, 0, 0, 0, "06 00 00"},
    {"range sample speed 1", CMD_SCAN_RANGE_SAMPLE, 0, 390, 810, 1, "0b 01 86 13 2a"},
    {"range baseline speed 2", CMD_SCAN_RANGE_BASELINE, 0, 390, 810, 2, "0a 01 86 23 2a"},
    {"range speed 0", CMD_SCAN_RANGE_SAMPLE, 0, 390, 810, 0, "0b 01 86 03 2a"},
    {"range unknown speed adds nothing", CMD_SCAN_RANGE_SAMPLE, 0, 390, 810, 3, "0b 01 86 03 2a"},
    {"connect", CMD_CONNECT, 0, 0, 0, 0, "01"},
    {"ready query", CMD_READY_QUERY, 0, 0, 0, 0, "78"},
    {"read gain", CMD_READ_GAIN, 0, 0, 0, 0, "0d"},
    {"spare 9", CMD_SPARE_9, 0, 0, 0, 0, "09"},
    {"no command", 99, 0, 0, 0, 0, ""},
    {"zero code", 0, 0, 0, 0, 0, ""},
};

TEST(LinkProtocol, EncodesCommandsFromState)
{
    for (const auto& c : encode_cases) {
        // A fresh state for each row keeps one row's wavelengths and speed out of the next.
        SharedState state;
        set_target_wavelength(state, c.target);
        state.scan_start_wavelength = c.start;
        state.scan_stop_wavelength = c.stop;
        state.spectrum_state.scan_speed = c.speed;
        EXPECT_EQ(hex_line(encode_message(state, c.command)), QString::fromLatin1(c.bytes)) << c.name;
    }
}

TEST(LinkProtocol, ReplyLengthsFollowTheTable)
{
    // The length counts the code byte itself. Zero marks a byte that begins no reply, as 0, 0xEE
    // and 255 do here.
    const std::pair<int, int> cases[] = {
        {REPLY_READY, 6},          {REPLY_CONNECTED, 1},       {REPLY_ERROR_DATA, 7},
        {REPLY_ZERO_POSITION_FOUND, 1}, {REPLY_ZERO_POSITION_FAILED, 1}, {REPLY_DARK_VALUE, 6},
        {REPLY_GAIN_TABLE, 6},     {REPLY_BASELINE_START, 1},  {REPLY_SCAN_COMPLETE, 6},
        {REPLY_BANDWIDTH_START, 1}, {REPLY_BANDWIDTH_POINT, 6}, {REPLY_WAVELENGTH, 6},
        {REPLY_MEASURE_START, 6},  {REPLY_READING, 6},         {0, 0}, {0xEE, 0}, {255, 0},
    };
    for (auto [code, length] : cases)
        EXPECT_EQ(reply_length(static_cast<unsigned char>(code)), length) << code;
    // This is the length of the first reply to a command, not of all that follows: a goto is
    // acknowledged with 1 byte, and its reading comes as a separate 6-byte message.
    EXPECT_EQ(command_reply_length(CMD_READ_ERROR_DATA), 7);
    EXPECT_EQ(command_reply_length(CMD_READ_GAIN), 6);
    EXPECT_EQ(command_reply_length(CMD_GOTO_READ), 1);
    EXPECT_EQ(command_reply_length(42), 0);
}

// A ring situation: a script of actions and the bytes that must reach the line.
// s<n>: send_message(n); t: tick; r: REPLY_READY arrives; x: the link is restarted.
struct RingCase {
    const char* name;
    std::vector<const char*> script;
    QStringList expected;
    // The index after the script. Each send_message in the table moves it by one, even for an
    // unknown code, but the ready queries that ticks write do not.
    int write_index;
};

class LinkRing : public LinkFixture {
protected:
    // A tick, and the instrument answers what it wrote: a command left unanswered for ten
    // seconds would be told as silence.
    void answered_tick()
    {
        // A tick may have nothing to write, so the count tells whether there is a command to
        // answer.
        const qsizetype before = written.size();
        link->tick();
        if (written.size() == before)
            return;
        // The command's first reply has the command's own code.
        const auto code = static_cast<unsigned char>(QByteArray::fromHex(written.last().toLatin1()).at(0));
        // Apart from the code the reply is all zeros. The command's code must have a reply length
        // of at least 1, or there is no byte 0 to set.
        QByteArray reply(reply_length(code), '\0');
        reply[0] = static_cast<char>(code);
        deliver(reply);
    }

    void run(const RingCase& c)
    {
        for (const char* step : c.script) {
            const QString s = QString::fromLatin1(step);
            if (s.startsWith('s'))
                link->send_message(static_cast<int16_t>(s.mid(1).toInt()));
            else if (s == "t")
                link->tick();
            else if (s == "r")
                deliver(reply24(REPLY_READY, 0));
            else if (s == "x") {
                // With the link not ready, ticks write ready queries in place of the stored
                // command until REPLY_READY arrives.
                state.link_ready = false;
                state.ready_query_count = 0;
            }
        }
    }
};

TEST_F(LinkRing, CaseTable)
{
    // In the second case s6 fills slot 0 and s7 slot 1; the first tick writes only slot 1 and
    // frees both, so the second tick has nothing left to write. The last case has no tick at all:
    // send_message itself writes the query.
    const RingCase cases[] = {
        {"stored command goes out on the next tick", {"s6", "t", "t"}, {"06 01 f4"}, 1},
        {"newest of two wins, the older is freed", {"s6", "s7", "t", "t"}, {"07 01 f4"}, 2},
        {"connect at once, free newest slot leaves the line alone", {"s1", "t", "t"}, {"01"}, 1},
        {"unknown code stores nothing but moves the index", {"s99", "t"}, {}, 1},
        {"not ready: query, answer, then the command", {"x", "s6", "t", "t", "r", "t", "t"},
         {"78", "78", "06 01 f4"}, 1},
        {"ready query is written at once", {"s120"}, {"78"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new state loses the pointers to the form, the forms and the serial port, so they are
        // set again before the link is used. The link itself is kept, and its port is opened only
        // for the first case.
        state = SharedState();
        state.main_form = &main_form;
        state.forms = &forms;
        state.comm = &link->serial();
        state.link_ready = true;
        // Gives the 01 f4 in the expected goto and zero commands.
        set_target_wavelength(state, 500);
        written.clear();
        if (!link->port_open())
            open();
        run(c);
        EXPECT_EQ(written, c.expected);
        EXPECT_EQ(state.queue_write_index, c.write_index);
    }
}

TEST_F(LinkRing, OvertakenSlotIsFreedAndMarkedSent)
{
    open();
    link->send_message(CMD_GOTO_READ);
    link->send_message(CMD_READ_DARK);
    link->tick();
    // Slot 0 was never written, yet it is marked sent like slot 1: the flag means that the slot is
    // finished with, not that its bytes went out.
    for (int slot : {0, 1}) {
        EXPECT_TRUE(state.message_queue[slot].payload.isEmpty()) << slot;
        EXPECT_TRUE(state.message_queue[slot].sent) << slot;
        EXPECT_EQ(state.message_queue[slot].reply_length, 0) << slot;
    }
    // Two commands per tick around the ring more than once: every tick still writes one.
    written.clear();
    // These 3000 commands go three times around the 1000 slots. If overtaken slots stayed taken,
    // the index would meet one after about 500 ticks and send_message would store nothing more.
    for (int i = 0; i < 1500; ++i) {
        link->send_message(CMD_GOTO_READ);
        link->send_message(CMD_READ_GAIN);
        answered_tick();
    }
    EXPECT_EQ(written.size(), 1500);
    EXPECT_EQ(written.count("0d"), 1500);
}

TEST_F(LinkRing, RingWrapsAfterSlot999)
{
    open();
    for (int i = 0; i < 1000; ++i) {
        // Command i goes into slot i, and the answered tick frees it before the index comes round
        // again.
        EXPECT_EQ(state.queue_write_index, i);
        link->send_message(CMD_READ_DARK);
        answered_tick();
    }
    EXPECT_EQ(state.queue_write_index, 0);
    link->send_message(CMD_READ_GAIN);
    EXPECT_FALSE(state.message_queue[0].payload.isEmpty());
    // Slot 1000 exists in the array but is not part of the ring; the command after slot 999 goes
    // to slot 0.
    EXPECT_TRUE(state.message_queue[1000].payload.isEmpty());
    link->tick();
    EXPECT_EQ(written.size(), 1001);
    EXPECT_EQ(written.last(), "0d");
}

TEST_F(LinkRing, StoredCommandSetsStatusAndThreshold)
{
    open();
    // The threshold is the length of the command's first reply, so reading the dark voltage waits
    // for 1 byte although a dark value has 6.
    const std::tuple<int16_t, const char*, int> cases[] = {
        {CMD_READ_ERROR_DATA, "Receiving error data...", 7},
        {CMD_SEARCH_ZERO_POSITION, "Zero searching...", 1},
        {CMD_READ_DARK, "Receiving dark voltage...", 1},
        {CMD_MEASURE_BANDWIDTH, "Measuring bandwidth...", 1},
        {CMD_READ_GAIN, "", 6},
    };
    for (auto [command, status, threshold] : cases) {
        // Cleared each time, so that the empty text expected for CMD_READ_GAIN shows that this
        // command sets no status.
        main_form.panels[6] = "";
        link->send_message(command);
        EXPECT_EQ(main_form.panels[6], QString::fromLatin1(status)) << command;
        // The slot just filled lies one behind the index; this holds only because five commands do
        // not wrap the ring.
        EXPECT_EQ(state.message_queue[state.queue_write_index - 1].reply_wait, 200);
        link->tick();
        EXPECT_EQ(link->serial().rthreshold(), threshold) << command;
    }
}

TEST_F(LinkRing, ClosedPortAndTakenSlotStoreNothing)
{
    // With the port closed even a connect is dropped: no slot, no status text and nothing kept for
    // later.
    link->send_message(CMD_CONNECT);
    link->send_message(CMD_GOTO_READ);
    link->tick();
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(state.queue_write_index, 0);
    EXPECT_TRUE(main_form.panels[6].isEmpty());

    open();
    // A taken slot is not overwritten and the index stays on it, so the new command is the one
    // lost.
    state.message_queue[0].payload = "\x05";  // a slot still taken
    link->send_message(CMD_GOTO_READ);
    EXPECT_EQ(state.queue_write_index, 0);
    EXPECT_EQ(state.message_queue[0].payload, QByteArray("\x05"));
}

TEST_F(LinkRing, ReadyQueriesStopAtTwenty)
{
    open();
    state.link_ready = false;
    state.ready_query_count = 0;
    // No answer is delivered, so the link stays not ready and the ticks beyond the limit write
    // nothing.
    for (int i = 0; i < 30; ++i)
        link->tick();
    EXPECT_EQ(written.count("78"), MAX_READY_QUERIES);
    EXPECT_EQ(state.ready_query_count, MAX_READY_QUERIES);
    EXPECT_EQ(link->serial().rthreshold(), 6);
}

TEST_F(LinkRing, WritingDiscardsWaitingBytesAndResetsReadingCount)
{
    open();
    link->serial().set_rthreshold(0);  // no receive events: the bytes just wait
    line->to_program(msg({0x44, 1, 2, 3, 0, 0, 0x44}));
    EXPECT_EQ(link->serial().in_buffer_count(), 7);
    // Set by hand to a value other than 0, so that the reset shows. Bytes and a count left from an
    // earlier exchange would otherwise be mixed with the new command's reply.
    link->dispatcher().reading_index = 7;
    link->send_message(CMD_GOTO_READ);
    link->tick();
    EXPECT_EQ(link->serial().in_buffer_count(), 0);
    EXPECT_EQ(link->dispatcher().reading_index, 0);
}

TEST_F(LinkRing, ConnectReplyLaterThanOneTickIsReceived)
{
    open();
    state.current_function = FUNC_IDLE;
    link->send_message(CMD_CONNECT);
    EXPECT_EQ(main_form.panels[6], "Connecting...");
    // Ticks with nothing to write must leave the threshold of the connect reply in place, or its
    // single byte would raise no receive event.
    for (int i = 0; i < 5; ++i)
        link->tick();
    EXPECT_EQ(link->serial().rthreshold(), 1);
    deliver(msg({REPLY_CONNECTED}));
    EXPECT_EQ(main_form.panels[4], "On-line");
}

TEST_F(LinkRing, TwoMessagesInOneReadAreBothHandled)
{
    open();
    state.current_function = FUNC_IDLE;
    link->serial().set_rthreshold(1);
    // Acknowledgement, then measure start and a reading in one write.
    deliver(msg({REPLY_GOTO_READ, REPLY_MEASURE_START, 0, 0, 0, 0, 0, REPLY_READING, 0, 1, 0, 0, 0}));
    // The 13 bytes are messages of 1, 6 and 6. All have to be taken in one go, since no further
    // bytes come to raise another event. The 1 in the reading's second data byte counts 256.
    EXPECT_EQ(link->dispatcher().reading_index, 1);
    EXPECT_EQ(link->dispatcher().now_readings[0], 256);
    EXPECT_EQ(link->unexpected_reply_count(), 0);
}

TEST_F(LinkRing, SerialTrafficIsLoggedAtDebugLevelOnly)
{
    open();
    state.current_function = FUNC_IDLE;
    const QByteArray reply = msg({REPLY_GOTO_READ});
    auto exchange = [&] {
        link->send_message(CMD_GOTO_READ);
        link->tick();
        link->serial().set_rthreshold(1);
        deliver(reply);
    };
    {
        // The block ends this capture before the next one starts with its own logging rule.
        LogCapture log;
        exchange();
        EXPECT_TRUE(log.lines_of("taviro.link").isEmpty());  // debug is off unless asked for
    }
    LogCapture log("taviro.link.debug=true");
    exchange();
    // The whole list is compared, so an extra line in this category fails too. The 01 f4 needs a
    // target wavelength of 500, which this test does not set itself.
    EXPECT_EQ(log.lines_of("taviro.link"),
              QStringList({"taviro.link debug: sent 06 01 f4", "taviro.link debug: received " + hex_line(reply)}));
}

}  // namespace
