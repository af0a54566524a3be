// restart_link, gain bands and bytes_to_long.

#include "link_helpers.h"

#include "main_form.h"
#include "shared_state.h"

#include "platform/prompts.h"
#include "platform/serial_control.h"

namespace taviro {

namespace {

// Decides whether the instrument may be addressed and keeps one dark signal per gain band. A
// wavelength is turned into a band index by gain_band, and both the storing and the reading of
// darks go through that index, so they agree on the band. Replies arrive as bytes and pass through
// bytes_to_long before they are stored.
struct Band {
    double low;
    double high;
};

constexpr Band kBands[5] = {{320, 379}, {380, 459}, {460, 559}, {560, 759}, {760, 1100}};

}  // namespace

bool instrument_in_reach(const SharedState& state)
{
    return state.comm && state.comm->port_open() && !state.startup_stopped;
}

bool restart_link(SharedState& state)
{
    // Out of reach, both fields stay untouched although the result is still true.
    if (instrument_in_reach(state)) {
        state.link_ready = false;
        state.ready_query_count = 0;
    }
    return true;
}

bool refused_port_closed(SharedState& state)
{
    // A missing comm object is treated like a closed port.
    if (state.comm && state.comm->port_open())
        return false;
    if (state.main_form)
        state.main_form->set_panel_text(6, QStringLiteral("Port closed"));
    prompts().message(QStringLiteral("The port is closed. Please open it (panel 5) first."),
                      QStringLiteral("System Message"), PromptIcon::Information);
    return true;
}

int gain_band(double wavelength)
{
    // Both ends of a band belong to it: 459 gives band 1 and 460 gives band 2.
    for (int b = 0; b < 5; ++b)
        if (wavelength >= kBands[b].low && wavelength <= kBands[b].high)
            return b;
    return -1;
}

int32_t get_band_dark(const SharedState& state)
{
    return get_band_dark_at(state, state.target_wavelength);
}

int32_t get_band_dark_at(const SharedState& state, double wavelength)
{
    const int b = gain_band(wavelength);
    return b < 0 ? 0 : state.band_dark[b];
}

void store_band_dark(SharedState& state, const QByteArray& byte_data)
{
    // Byte 0 is skipped, so the reply needs at least four bytes; a shorter one yields 0, and that
    // 0 is stored as the dark.
    store_band_dark(state, bytes_to_long(1, 3, byte_data));
}

void store_band_dark(SharedState& state, int32_t dark)
{
    const int b = gain_band(state.target_wavelength);
    if (b >= 0)
        state.band_dark[b] = dark;
}

int32_t bytes_to_long(int16_t start, int16_t count, const QByteArray& message_bytes)
{
    // The sum is formed in int, so large int16_t arguments cannot wrap past the bounds test.
    if (start < 0 || count <= 0 || int(start) + int(count) - 1 >= message_bytes.size())
        return 0;
    uint32_t v = 0;
    // The uint8_t cast stops bytes from 0x80 up being sign-extended into the higher bits. Bytes 01
    // 02 03 give 0x010203, which is 66051.
    for (int j = 0; j < count; ++j)
        v = (v << 8) | uint8_t(message_bytes[start + j]);
    return static_cast<int32_t>(v);
}

}  // namespace taviro
