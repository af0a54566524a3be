// The quantitation and protein readings through the link: the zero, then the mean of ten.
#include "link_fixture.h"

#include "protein/protein_module.h"
#include "quant/quant_module.h"

using namespace taviro;
using namespace taviro::test;

namespace {

// The link on the in-memory line with the quantitation and protein registrations only.
class Dispatcher : public LinkFixture {
protected:
    void SetUp() override { open_idle({&quant_module(), &protein_module()}); }
};

TEST_F(Dispatcher, QuantAndProteinZeroThenMeans)
{
    // Runs whose zero waits for its first reading.
    state.quant_state.zero_done = false;
    state.protein_state.zero_done = false;
    for (auto [route, function] : {std::pair{ROUTE_QUANT, FUNC_QUANTITATIVE}, std::pair{ROUTE_PROTEIN, FUNC_PROTEIN}}) {
        FakeWindow& w = forms.load(function);
        state.reply_route = route;
        readings(3, 10);
        EXPECT_EQ(w.calls.count("show_zero"), 3);
        EXPECT_EQ(link->dispatcher().reading_index, 0);
        state.quant_state.zero_done = true;
        state.protein_state.zero_done = true;
        readings(10, 10);
        readings(10, 30);
        EXPECT_EQ(w.data, (std::vector<double>{10, 30}));
        // Not ready: the readings only count.
        state.link_ready = false;
        readings(10, 50);
        EXPECT_EQ(w.data.size(), 2u);
        state.link_ready = true;
        state.quant_state.zero_done = false;
        state.protein_state.zero_done = false;
    }
}

}  // namespace
