// The looks at a sweep drawn from the clock, their breaks and sets, and what they teach.
#include "play_clock_truth.h"

#include <algorithm>
#include <cmath>

#include "match_host.h"
#include "sim.h"

namespace sim {

namespace {

constexpr float kRise = 1e-6f;            // a rise between two looks anybody can see
constexpr double kShareRounding = 4.8e-7;  // a drawn share's rounding, as a part of it
constexpr double kPinnedMs = 500.0;
constexpr double kLeastDueTicks = 0.5;
// A recharge the game holds still shows its number for this long after its sweep last rose, then
// none until the sweep moves again.
constexpr int32_t kHeldTicks = 15;

bool SameLength(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * b;
}

// Narrows the lengths low to high (high 0: unbounded) by what the looks of tick `earlier` and of
// the same or a later tick `later` allow together: the least rise between them bounds the length
// from below, the greatest from above.
template <typename Ticks>
void Bound(double &low, double &high, const Ticks &earlier, const Ticks &later)
{
    double ticks = later.tick - earlier.tick;
    if (ticks > 1) {
        double rise = static_cast<double>(later.lowest) - earlier.highest;
        low = std::max(low, (ticks - 1) / (rise + kShareRounding * (later.lowest + earlier.highest)));
    }
    double rise = static_cast<double>(later.highest) - earlier.lowest - kShareRounding * (later.highest + earlier.lowest);
    if (rise > 0)
        high = high == 0 ? (ticks + 1) / rise : std::min(high, (ticks + 1) / rise);
}

} // namespace

bool ClockTruth::Lengths::Pins(float share) const
{
    return high != 0 && (1.0 - share) * (high - low) / 2 * kTickMs <= kPinnedMs;
}

bool ClockTruth::Lengths::Overlaps(const Lengths &other) const
{
    return (high == 0 || other.low <= high) && (other.high == 0 || low <= other.high);
}

void ClockTruth::NewMatch()
{
    pairs_.clear();
    taught_.clear();
    movesInTick_ = false;
}

void ClockTruth::BeginSet(Looks &looks, int32_t tick, float share, uint32_t course, double fullTicks)
{
    looks.set.assign(1, TickLooks{tick, share, share, course, course});
    looks.allowed = Lengths{};
    looks.setCourse = course;
    looks.setFullTicks = fullTicks;
    looks.mixed = false;
    looks.taughtAt = -1;
    looks.mightBe.clear();
    looks.mightBeMixed = false;
    looks.mightBeTaughtAt = -1;
    looks.dueFromTick = -1;
}

// The might-be looks that some length still allows with the whole set, and whether the set with
// them spans more than one course. After a look joined the set, its ticks narrow what they allow;
// afresh (or where that leaves no length), the longest run of them back from the latest that
// some length allows with the set stays.
void ClockTruth::KeepMightBe(Looks &looks, bool afresh, const CourseLine &line)
{
    if (!afresh) {
        double low = looks.withMightBe.low, high = looks.withMightBe.high;
        for (const TickLooks &earlier : looks.mightBe)
            Bound(low, high, earlier, looks.set.back());
        if (high == 0 || low <= high) {
            looks.withMightBe = Lengths{low, high};
            looks.mightBeMixed = MixedWith(looks, line);
            return;
        }
    }
    double low = looks.allowed.low, high = looks.allowed.high;
    size_t kept = looks.mightBe.size();
    for (; kept > 0; --kept) {
        double narrowedLow = low, narrowedHigh = high;
        const TickLooks &earlier = looks.mightBe[kept - 1];
        Bound(narrowedLow, narrowedHigh, earlier, earlier);
        for (size_t later = kept; later < looks.mightBe.size(); ++later)
            Bound(narrowedLow, narrowedHigh, earlier, looks.mightBe[later]);
        for (const TickLooks &later : looks.set)
            Bound(narrowedLow, narrowedHigh, earlier, later);
        if (narrowedHigh != 0 && narrowedLow > narrowedHigh)
            break;
        low = narrowedLow;
        high = narrowedHigh;
    }
    looks.mightBe.erase(looks.mightBe.begin(), looks.mightBe.begin() + static_cast<long>(kept));
    looks.withMightBe = Lengths{low, high};
    bool wasMixed = looks.mightBeMixed;
    looks.mightBeMixed = MixedWith(looks, line);
    if (wasMixed && !looks.mightBeMixed && !afresh) {
        // A design that counted them in sees this look off its line: its looks begin here.
        looks.dueFromTick = looks.set.back().tick + 1;
        looks.dueAllowed = Lengths{};
    }
}

// Whether a might-be look lies off the line of the set's course: of another course, and not
// where that course's sweep stood within the look's tick. One on it only adds a true point.
bool ClockTruth::MixedWith(const Looks &looks, const CourseLine &line)
{
    for (const TickLooks &earlier : looks.mightBe) {
        if (earlier.firstCourse == looks.setCourse && earlier.lastCourse == looks.setCourse)
            continue;
        if (line.frozen)
            return true;
        double slack = 2 * kShareRounding * line.fullTicks;
        double from = line.start + earlier.lowest * line.fullTicks, to = line.start + earlier.highest * line.fullTicks;
        if (from < earlier.tick - slack || to > earlier.tick + 1 + slack)
            return true;
    }
    return false;
}

// The look joins the set when some length allows it with every look of the set; false, and the
// set as it was, when none does.
bool ClockTruth::Extend(Looks &looks, int32_t tick, float share, uint32_t course)
{
    Lengths allowed = looks.allowed;
    Lengths dueAllowed = looks.dueAllowed;
    TickLooks look{tick, share, share, course, course};
    for (const TickLooks &earlier : looks.set) {
        Bound(allowed.low, allowed.high, earlier, look);
        if (looks.dueFromTick >= 0 && earlier.tick >= looks.dueFromTick)
            Bound(dueAllowed.low, dueAllowed.high, earlier, look);
    }
    if (allowed.high != 0 && allowed.low > allowed.high)
        return false;
    looks.allowed = allowed;
    looks.dueAllowed = dueAllowed;
    if (looks.set.back().tick == tick) {
        looks.set.back().highest = share;
        looks.set.back().lastCourse = course;
    } else {
        looks.set.push_back(TickLooks{tick, share, share, course, course});
    }
    if (course != looks.setCourse && !looks.mixed) {
        // What the looks on the first course allowed stays taught as theirs.
        looks.mixed = true;
        looks.taughtAt = -1;
    }
    return true;
}

void ClockTruth::Teach(Looks &looks, uint32_t ability)
{
    if (looks.allowed.high == 0)
        return;
    std::vector<Taught> &taught = taught_[ability];
    if (looks.taughtAt < 0) {
        looks.taughtAt = static_cast<long>(taught.size());
        taught.push_back(Taught{});
    }
    Taught &entry = taught[looks.taughtAt];
    entry.lengths = looks.allowed;
    entry.fullTicks = looks.mixed ? 0 : looks.setFullTicks;
    if (!looks.mixed)
        Expect(looks.allowed.low <= looks.setFullTicks * (1 + 1e-6) &&
                   looks.setFullTicks * (1 - 1e-6) <= looks.allowed.high,
               "the looks of one course (ability %u) to allow its length %.6f, not only %.6f to %.6f", ability,
               looks.setFullTicks, looks.allowed.low, looks.allowed.high);
    // Counted in with the set, looks of another course teach a mixed length.
    if (!looks.mightBeMixed || looks.withMightBe.high == 0)
        return;
    if (looks.mightBeTaughtAt < 0) {
        looks.mightBeTaughtAt = static_cast<long>(taught.size());
        taught.push_back(Taught{});
    }
    taught[looks.mightBeTaughtAt] = Taught{looks.withMightBe, 0};
}

void ClockTruth::Look(const RechargePair &pair, int32_t tick, float share, uint32_t course, double fullTicks,
                      bool frozen, double time)
{
    CourseLine line{time - share * fullTicks, fullTicks, frozen};
    Looks &looks = pairs_[pair];
    bool fell = looks.seen && share < looks.lastShare - kRise;
    bool rose = looks.seen && share > looks.lastShare + kRise;
    bool again = looks.seen && !fell && !rose;
    if (rose && looks.lastTick == tick)
        movesInTick_ = true;
    if (!looks.seen || fell) {
        BeginSet(looks, tick, share, course, fullTicks);
    } else if (again) {
        if (looks.lastRose) {
            looks.standFromTick = looks.lastTick;
            looks.standFromShare = looks.lastShare;
        }
        looks.set.clear();
    } else if (looks.set.empty()) {
        BeginSet(looks, tick, share, course, fullTicks);
    } else if (!Extend(looks, tick, share, course)) {
        std::vector<TickLooks> before = std::move(looks.set);
        BeginSet(looks, tick, share, course, fullTicks);
        looks.mightBe = std::move(before);
        KeepMightBe(looks, true, line);
    } else if (!looks.mightBe.empty()) {
        KeepMightBe(looks, false, line);
    }
    looks.seen = true;
    looks.lastTick = tick;
    looks.lastShare = share;
    looks.lastCourse = course;
    looks.lastFrozen = frozen;
    looks.lastRose = !again;
    if (!again)
        looks.roseTick = tick;
    if (!looks.set.empty())
        Teach(looks, std::get<2>(pair));
}

ButtonJudgement ClockTruth::Judge(const RechargePair &pair, bool drawn, const AbilityTruth &truth,
                                  uint32_t course) const
{
    ButtonJudgement judged;
    auto found = pairs_.find(pair);
    const Looks *looks = found == pairs_.end() || !found->second.seen ? nullptr : &found->second;
    // Counted on, the recharge runs on the course of its last look.
    bool ranOn = looks && looks->lastCourse == course;
    bool mixed = false, other = false;
    Lengths pin;
    float share = drawn ? truth.share : looks ? looks->lastShare : 0;
    if (looks) {
        Lengths own = looks->set.empty() ? Lengths{} : looks->allowed;
        mixed = !looks->set.empty() && (looks->mixed || looks->mightBeMixed);
        // Where a design may have counted in looks since ruled out, what the looks after tell.
        bool fresh = !looks->set.empty() && looks->dueFromTick >= 0;
        pin = fresh ? looks->dueAllowed : own;
        auto taught = taught_.find(std::get<2>(pair));
        if (taught != taught_.end()) {
            for (size_t i = 0; i < taught->second.size(); ++i) {
                const Taught &entry = taught->second[i];
                if (fresh && static_cast<long>(i) == looks->taughtAt)
                    continue;
                if (entry.fullTicks != 0 && SameLength(entry.fullTicks, truth.fullTicks)) {
                    pin.low = std::max(pin.low, entry.lengths.low);
                    pin.high = pin.high == 0 ? entry.lengths.high : std::min(pin.high, entry.lengths.high);
                } else if (!own.Pins(share) && own.Overlaps(entry.lengths)) {
                    other = true;
                }
            }
        }
        if (!mixed && (drawn || ranOn))
            Expect(pin.high == 0 || pin.low <= pin.high,
                   "the lengths taught at %.6f ticks (ability %u) and the pair's own looks to share one, not %.6f "
                   "to %.6f",
                   truth.fullTicks, std::get<2>(pair), pin.low, pin.high);
    }
    judged.lengthTheirs = !mixed && !other;
    bool surelyStands = looks && !looks->lastRose && looks->lastTick - looks->standFromTick >= 2 &&
                        !(looks->lastShare > looks->standFromShare + kRise);
    if (!movesInTick_)
        judged.unknowable = Unknowable::BeforeRise;
    else if (!drawn && !ranOn)
        judged.unknowable = Unknowable::Unseen;
    else if (mixed)
        judged.unknowable = Unknowable::MixedLooks;
    else if (other)
        judged.unknowable = Unknowable::OtherLength;
    else if (!drawn && (looks->lastRose ? looks->lastFrozen : !surelyStands))
        judged.unknowable = Unknowable::UnsureStand;
    else
        judged.due = drawn && pin.Pins(share) && (1.0 - share) * pin.low > kLeastDueTicks &&
                     HostMatchTicks() - looks->roseTick <= kHeldTicks;
    return judged;
}

} // namespace sim
