// Seeded random byte streams through the framing and the dispatcher: nothing may crash or
// write out of bounds, whatever the function, route and state the bytes meet.
#include "link_fixture.h"

#include "link/message_queue.h"
#include "link/protocol.h"
#include "main/function_modules.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <random>

using namespace taviro;
using namespace taviro::test;

namespace {

class LinkFuzz : public LinkFixture {
protected:
    // Takes the program's own function modules, so that replies passed on by route meet their
    // handlers.
    LinkFuzz() { modules = function_modules(); }
};

TEST_F(LinkFuzz, RandomStreamsThroughFramingAndDispatcher)
{
    open();
    // Scan ends save the baseline often here; the file's durability is not under test.
    QSqlQuery(Database::connection()).exec("PRAGMA synchronous=OFF");
    prompts.allow("Zero searching failed");
    prompts.allow("Reading the gain table failed");
    prompts.allow("does not answer");
    prompts.allow("replies were damaged");
    prompts.allow("The baseline scan was incomplete");
    prompts.allow("The baseline was scanned without light");
    forms.load(FUNC_PHOTOMETRY);
    forms.load(FUNC_SPECTRUM);
    forms.load(FUNC_KINETIC);
    forms.load(FUNC_QUANTITATIVE);
    forms.setup_loaded = true;

    // The fixed seed makes a failure repeatable, but only with the same standard library: the
    // generator's sequence is standardised, the way uniform_int_distribution maps it is not.
    std::mt19937 random(20240611);
    // Both ends are included, hence the size minus one wherever an array index is drawn.
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int16_t functions[] = {0, FUNC_PHOTOMETRY, FUNC_SPECTRUM, FUNC_TIMESCAN, FUNC_KINETIC,
                                 FUNC_QUANTITATIVE, FUNC_VERIFY, FUNC_IDLE, FUNC_SYSTEM_SETUP,
                                 FUNC_PROTEIN, FUNC_TIMESCAN2, FUNC_STARTUP, -7};
    // NaN and 1e12 fit no integer index; a plain cast of either to int is undefined, so code
    // taking a wavelength has to check its range before converting.
    const double wavelengths[] = {500, 319, 1110, 1111, -3, 1e12, 767.5,
                                  std::numeric_limits<double>::quiet_NaN()};
    // Codes that open conversations turn up more often than chance would have them (not the
    // scan end: each saves 791 rows, which would only time the database).
    const uint8_t codes[] = {REPLY_READING, REPLY_BASELINE_POINT, REPLY_DARK_VALUE, REPLY_GAIN_TABLE,
                             REPLY_DARK_START, REPLY_BASELINE_START,
                             REPLY_ZERO_DARK, REPLY_WAVELENGTH, REPLY_MEASURE_START};

    long long delivered = 0;
    // Only the fields below are redrawn. The dispatcher, the command ring and the rest of the
    // state carry over, so later rounds start from whatever earlier streams left behind.
    for (int round = 0; round < 300; ++round) {
        state.current_function = functions[pick(0, std::size(functions) - 1)];
        state.reply_route = static_cast<int16_t>(pick(-1, 10));
        set_target_wavelength(state, wavelengths[pick(0, std::size(wavelengths) - 1)]);
        state.scan_start_wavelength = wavelengths[pick(0, std::size(wavelengths) - 1)];
        state.spectrum_state.scan_start = static_cast<int16_t>(pick(-32768, 32767));
        state.link_ready = pick(0, 3) != 0;
        state.pending_zero.reply_came = pick(0, 1);
        state.lambda_window_measure_mode = static_cast<int16_t>(pick(-1, 3));
        state.timescan_state.zero_done = pick(0, 1);
        state.kinetic_state.zero_done = pick(0, 1);
        // A quarter of the draws store a zero reference; the upper end, 1 << 24, is one more than
        // 24 bits can hold.
        state.reference_signal[pick(0, 790)] = pick(0, 3) ? pick(0, 1 << 24) : 0;
        link->set_scan_baseline_at_start(pick(0, 1));
        link->serial().set_rthreshold(pick(0, 8));

        QByteArray stream;
        const int length = pick(0, 3000);
        while (stream.size() < length) {
            // One pass in three puts a listed code before its random byte, so about a quarter of
            // the stream is such codes and the length may be overshot by one byte.
            if (pick(0, 2) == 0)
                stream.append(static_cast<char>(codes[pick(0, std::size(codes) - 1)]));
            stream.append(static_cast<char>(pick(0, 255)));
        }
        int at = 0;
        while (at < stream.size()) {
            // Short pieces split replies across deliveries and join several in one; mid() clips
            // the last piece.
            const int piece = pick(1, 64);
            line->to_program(stream.mid(at, piece));
            link->serial().deliver_pending();
            at += piece;
            // About every eighth piece a command, known or not, goes in between, so writing also
            // happens with a reply half received.
            if (pick(0, 7) == 0) {
                link->send_message(static_cast<int16_t>(pick(0, 130)));
                link->tick();
            }
        }
        delivered += stream.size();
        QCoreApplication::processEvents();  // posted receive events of the round, all stale now

        const auto& d = link->dispatcher();
        ASSERT_GE(d.dark_index, 0);
        ASSERT_LE(d.dark_index, 4);
        ASSERT_GE(state.queue_write_index, 0);
        ASSERT_LT(state.queue_write_index, QUEUE_RING_SIZE);
        // A dark value is held to 24 bits: 0 to 16777215.
        for (int32_t dark : state.band_dark)
            ASSERT_TRUE(dark >= 0 && dark < (1 << 24));
    }
    // Lengths average 1500, so 300 rounds give about 450000 bytes; far fewer would mean the
    // streams were not built as intended.
    EXPECT_GT(delivered, 300000);
    EXPECT_GT(link->unexpected_reply_count(), 0);
}

}  // namespace
