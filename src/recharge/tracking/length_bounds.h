#pragma once
#include <cstdint>

// The lengths of a full recharge (ticks per share 1.0) that a stretch of looks at one course of
// a sweep allows. A look is a share and the span of game time it may have been drawn in: where
// the game draws the sweep from its clock, from the tick read before the host's update to one
// tick after the tick read after it. Two looks allow the lengths from (the later's earliest
// time - the earlier's latest) / (rise + rounding) to (the later's latest - the earlier's
// earliest) / (rise - rounding), and the stretch allows what every pair of its looks allows:
// exactly what each new look allows against the upper hull of the earlier looks' earliest
// times and the lower hull of their latest times, where the tangent from the new look touches
// each. Each hull keeps at most kHullPoints looks (the looks of a stretch in a strip one tick
// high have seldom more than twenty on a hull); one given up only loosens the bounds.

constexpr int kHullPoints = 24;
constexpr double kUnboundedLength = 1.0e300;
// How far a drawn share may be from the exact elapsed part, as a part of the share: a few units
// of a float's last place, whatever arithmetic the game draws it with.
constexpr float kShareRounding = 4.8e-7f;

// The lengths some looks allow; none while `high` is not above 0.
struct LengthRange {
    double low, high;
};
inline bool Known(const LengthRange &range)
{
    return range.high > 0.0;
}
inline bool Overlap(const LengthRange &a, const LengthRange &b)
{
    return !(a.low > b.high || b.low > a.high);
}
// What both allow.
inline LengthRange Both(const LengthRange &a, const LengthRange &b)
{
    return LengthRange{a.low > b.low ? a.low : b.low, a.high < b.high ? a.high : b.high};
}

struct HullPoint {
    float share;
    float ticks;  // from the stretch's first tick
};

struct LookHull {
    uint32_t firstTick;
    double low, high;  // the lengths every pair of looks allows; high kUnboundedLength at first
    int32_t earliestCount, latestCount;
    HullPoint earliest[kHullPoints];  // upper hull of (share, earliest time)
    HullPoint latest[kHullPoints];    // lower hull of (share, latest time)
};

// The stretch's first look, drawn between ticks `earliest` and `latest`.
void StartHull(LookHull &hull, float share, uint32_t earliest, uint32_t latest);
// Bounds the lengths by a look above the shares before it and keeps it in the hulls; false, and
// nothing changed, when no length allows it together with them: the course changed.
bool TakeIntoHull(LookHull &hull, float share, uint32_t earliest, uint32_t latest);
// Whether the looks bound the length from both sides.
bool HullBounded(const LookHull &hull);
