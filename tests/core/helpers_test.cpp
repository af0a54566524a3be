// bytes_to_long, gain bands, restart_link and the small conversions.

#include "core/helpers.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "instrument-sim/memory_line.h"
#include "platform/serial_control.h"

#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

// The arguments are the start index, the number of bytes and the data, and the bytes are read high
// byte first: from index 1, 00 01 00 gives 256 and 01 f4 gives 500.
TEST(Helpers, BytesToLong)
{
    // The explicit length is needed because the text contains zero bytes; without it QByteArray
    // would stop at the first one.
    const QByteArray three("\x44\x00\x01", 3);
    const QByteArray four("\x44\x00\x01\x00", 4);
    EXPECT_EQ(bytes_to_long(1, 3, three), 0);  // runs past the end
    EXPECT_EQ(bytes_to_long(1, 3, four), 256);
    EXPECT_EQ(bytes_to_long(1, 3, QByteArray("\x44\xff\xff\xff", 4)), 0xffffff);
    EXPECT_EQ(bytes_to_long(1, 2, QByteArray("\x32\x01\xf4", 3)), 500);
    EXPECT_EQ(bytes_to_long(2, 1, QByteArray("\x00\x01\x02", 3)), 2);
    EXPECT_EQ(bytes_to_long(0, 1, QByteArray()), 0);
    EXPECT_EQ(bytes_to_long(0, 4, QByteArray("\x80\x00\x00\x00", 4)), INT32_MIN);  // wraps
}

TEST(Helpers, GainBandsPickTheDarkOfTheWavelength)
{
    auto state = std::make_unique<SharedState>();
    // Each band gets a different dark, so a wrong band shows up as a wrong number.
    state->band_dark = {100, 101, 102, 103, 104};
    // The bands have gaps: 379.5 lies past the end of one at 379 and before the next at 380, so it
    // gets 0, as do 319 and 1101.
    const std::pair<double, int32_t> cases[] = {
        {319, 0}, {320, 100}, {379, 100}, {379.5, 0}, {380, 101}, {459, 101}, {460, 102},
        {559, 102}, {560, 103}, {759, 103}, {760, 104}, {1100, 104}, {1101, 0},
    };
    for (const auto& [wl, dark] : cases) {
        EXPECT_EQ(get_band_dark_at(*state, wl), dark) << wl;
        // The same answer must come by the second route, which takes the wavelength from the state
        // instead of an argument.
        set_target_wavelength(*state, wl);
        EXPECT_EQ(get_band_dark(*state), dark) << wl;
    }
}

TEST(Helpers, StoreBandDarkChangesOnlyTheTargetBand)
{
    auto state = std::make_unique<SharedState>();
    // The first byte is not part of the value; the other three make 0x010203.
    const QByteArray reply("\x33\x01\x02\x03", 4);
    // 300 nm lies below the first band, so the reply has no slot to go to and must be dropped.
    set_target_wavelength(*state, 300);
    store_band_dark(*state, reply);
    EXPECT_EQ(state->band_dark, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
    set_target_wavelength(*state, 656);
    store_band_dark(*state, reply);
    EXPECT_EQ(state->band_dark, (std::array<int32_t, 5>{0, 0, 0, 0x010203, 0}));
}

// With the port closed, or open after a start-up that stopped for good, nothing changes.
TEST(Helpers, RestartLinkClearsTheHandshakeOnlyWithTheInstrumentInReach)
{
    auto state = std::make_unique<SharedState>();
    MemoryLine line;
    SerialControl comm(line.make_program_end());
    state->comm = &comm;
    state->link_ready = true;
    state->ready_query_count = 5;
    // The result is true in all three situations here, so it does not tell a caller whether the
    // handshake was cleared; only the two fields show that.
    EXPECT_TRUE(restart_link(*state));  // closed: nothing changes
    EXPECT_TRUE(state->link_ready);
    EXPECT_EQ(state->ready_query_count, 5);

    ASSERT_TRUE(comm.open());
    state->startup_stopped = true;
    EXPECT_TRUE(restart_link(*state));
    EXPECT_TRUE(state->link_ready);
    EXPECT_EQ(state->ready_query_count, 5);

    state->startup_stopped = false;
    EXPECT_TRUE(restart_link(*state));
    EXPECT_FALSE(state->link_ready);
    EXPECT_EQ(state->ready_query_count, 0);
}

TEST(Helpers, SpeedNames)
{
    EXPECT_EQ(speed_name(0), "High");
    EXPECT_EQ(speed_name(1), "Normal");
    EXPECT_EQ(speed_name(2), "Low");
    EXPECT_EQ(speed_name(3), "");
}

}  // namespace
}  // namespace taviro
