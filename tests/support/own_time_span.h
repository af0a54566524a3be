#pragma once
// The program's own time (machine_time.h) from a moment the test marks, such as the arrival of the
// reading that completes a zero, to a moment it notes, such as its box coming up; a bound on it
// catches a handler that sleeps, blocks or spins before the operator is told.

#include "machine_time.h"
#include "test_env.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <optional>

namespace taviro::test {

class OwnTimeSpan {
public:
    // The first call starts the span; later ones change nothing.
    void start()
    {
        if (!clock_)
            clock_.emplace();
    }
    bool started() const { return clock_.has_value(); }
    // The first call after start() ends the span.
    void note()
    {
        if (clock_ && !noted_) {
            noted_ = true;
            own_ms_ = clock_->own_ms();
            elapsed_ms_ = clock_->elapsed_ms();
        }
    }

    // Whether the span ended within `grant_ms` of the program's own time. Where the machine does
    // not say what it took, the whole time counts, with kPatientMs on top.
    ::testing::AssertionResult within(qint64 grant_ms) const
    {
        if (!clock_)
            return ::testing::AssertionFailure() << "the span never started";
        if (!noted_)
            return ::testing::AssertionFailure() << "the span never ended";
        if (!clock_->measured()) {
            MachineTime::note_unmeasured();
            if (elapsed_ms_ <= grant_ms + kPatientMs)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << elapsed_ms_ << " ms in all";
        }
        if (own_ms_ <= grant_ms)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << own_ms_ << " ms of the program's own time (" << elapsed_ms_
                                             << " ms in all), over the grant of " << grant_ms << " ms";
    }

private:
    std::optional<MachineTime> clock_;
    bool noted_ = false;
    qint64 own_ms_ = 0;
    qint64 elapsed_ms_ = 0;
};

}  // namespace taviro::test
