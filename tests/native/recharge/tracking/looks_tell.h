// What the looks at one course of a sweep drawn from the game's clock tell, for the tests and
// the benchmark: every pair of them bounding the length, exactly and at any cost.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recharge/tracking/length_bounds.h"

// What the looks of one course tell, pair by pair: the lengths every pair of them allows, a
// look at tick k drawn anywhere from k to k + 1. A look no length allows with the looks before
// begins the set again.
class LooksTell {
public:
    void Look(uint32_t tick, float share)
    {
        double low = low_, high = high_;
        for (const Seen &before : seen_) {
            double rise = static_cast<double>(share) - before.share;
            double rounding = (static_cast<double>(share) + before.share) * kShareRounding;
            double ticks = static_cast<double>(tick) - before.tick;
            if (rise > rounding)
                high = std::min(high, (ticks + 1) / (rise - rounding));
            low = std::max(low, (ticks - 1) / (rise + rounding));
        }
        if (low > high) {
            seen_.clear();
            low = 0.0;
            high = kUnboundedLength;
        }
        low_ = low;
        high_ = high;
        seen_.push_back(Seen{tick, share});
    }
    // The time left at the last look pinned within `ms` either way.
    bool Pins(double ms) const
    {
        return high_ < kUnboundedLength && (1.0 - seen_.back().share) * (high_ - low_) * 0.5 * 100.0 <= ms;
    }
    bool Allows(double length) const { return low_ <= length && length <= high_; }

private:
    struct Seen {
        uint32_t tick;
        float share;
    };
    std::vector<Seen> seen_;
    double low_ = 0.0, high_ = kUnboundedLength;
};

