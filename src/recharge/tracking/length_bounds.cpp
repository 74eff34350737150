#include "recharge/tracking/length_bounds.h"

namespace {

// Positive where the turn from a through b to c is to the left.
double Turn(const HullPoint &a, const HullPoint &b, double share, double ticks)
{
    return (static_cast<double>(b.share) - a.share) * (ticks - a.ticks) -
           (static_cast<double>(b.ticks) - a.ticks) * (share - a.share);
}

// Appends a point at a share above every point of the hull; `upper` keeps the chain turning
// right, else left. A full hull gives up its second point: the first, farthest back, binds most.
void Push(HullPoint *points, int32_t &count, bool upper, float share, float ticks)
{
    while (count >= 2) {
        double turn = Turn(points[count - 2], points[count - 1], share, ticks);
        if (upper ? turn < 0.0 : turn > 0.0)
            break;
        --count;
    }
    if (count == kHullPoints) {
        for (int32_t i = 1; i + 1 < count; ++i)
            points[i] = points[i + 1];
        --count;
    }
    points[count++] = HullPoint{share, ticks};
}

} // namespace

void StartHull(LookHull &hull, float share, uint32_t earliest, uint32_t latest)
{
    hull.firstTick = earliest;
    hull.low = 0.0;
    hull.high = kUnboundedLength;
    hull.earliest[0] = HullPoint{share, 0.0f};
    hull.latest[0] = HullPoint{share, static_cast<float>(latest - earliest)};
    hull.earliestCount = hull.latestCount = 1;
}

namespace {

// The fewest lengths a look allows against an earlier one: its latest time against the
// earlier's earliest, over the least rise the rounding leaves; unbounded for no rise.
double Most(const HullPoint &before, double share, double last)
{
    double rise = share - before.share;
    double rounding = (share + before.share) * kShareRounding;
    return rise > rounding ? (last - before.ticks) / (rise - rounding) : kUnboundedLength;
}

// The most lengths: its earliest time against the earlier's latest, over the most rise.
double Least(const HullPoint &before, double share, double first)
{
    double rise = share - before.share;
    double rounding = (share + before.share) * kShareRounding;
    return (first - before.ticks) / (rise + rounding);
}

// The tangent from a point beyond a hull's last share: along the hull the bound falls to it
// and rises after it (a most bound; a least bound the other way round), so halving finds it.
template <typename Bound, typename Closer>
double Tangent(const HullPoint *points, int32_t count, Bound bound, Closer closer)
{
    int32_t low = 0, high = count - 1;
    while (low < high) {
        int32_t middle = (low + high) / 2;
        if (closer(bound(points[middle + 1]), bound(points[middle])))
            low = middle + 1;
        else
            high = middle;
    }
    return bound(points[low]);
}

} // namespace

bool TakeIntoHull(LookHull &hull, float share, uint32_t earliest, uint32_t latest)
{
    double first = static_cast<double>(earliest - hull.firstTick);
    double last = static_cast<double>(latest - hull.firstTick);
    double at = share;
    double most = Tangent(hull.earliest, hull.earliestCount,
                          [at, last](const HullPoint &before) { return Most(before, at, last); },
                          [](double a, double b) { return a < b; });
    double least = Tangent(hull.latest, hull.latestCount,
                           [at, first](const HullPoint &before) { return Least(before, at, first); },
                           [](double a, double b) { return a > b; });
    double low = least > hull.low ? least : hull.low;
    double high = most < hull.high ? most : hull.high;
    if (low > high)
        return false;
    hull.low = low;
    hull.high = high;
    Push(hull.earliest, hull.earliestCount, true, share, static_cast<float>(first));
    Push(hull.latest, hull.latestCount, false, share, static_cast<float>(last));
    return true;
}

bool HullBounded(const LookHull &hull)
{
    return hull.low > 0.0 && hull.high < kUnboundedLength;
}
