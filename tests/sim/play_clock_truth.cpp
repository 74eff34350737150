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
    looks.set.assign(1, TickLooks{tick, share, share});
    looks.allowed = Lengths{};
    looks.setCourse = course;
    looks.setFullTicks = fullTicks;
    looks.mixed = false;
    looks.taughtAt = -1;
}

// The look joins the set when some length allows it with every look of the set; false, and the
// set as it was, when none does.
bool ClockTruth::Extend(Looks &looks, int32_t tick, float share, uint32_t course)
{
    Lengths allowed = looks.allowed;
    for (const TickLooks &earlier : looks.set) {
        double ticks = tick - earlier.tick;
        if (ticks > 1) {
            double rise = static_cast<double>(share) - earlier.highest;
            allowed.low = std::max(allowed.low, (ticks - 1) / (rise + kShareRounding * (share + earlier.highest)));
        }
        double rise = static_cast<double>(share) - earlier.lowest - kShareRounding * (share + earlier.lowest);
        if (rise > 0)
            allowed.high = allowed.high == 0 ? (ticks + 1) / rise : std::min(allowed.high, (ticks + 1) / rise);
    }
    if (allowed.high != 0 && allowed.low > allowed.high)
        return false;
    looks.allowed = allowed;
    if (looks.set.back().tick == tick)
        looks.set.back().highest = share;
    else
        looks.set.push_back(TickLooks{tick, share, share});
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
}

void ClockTruth::Look(const RechargePair &pair, int32_t tick, float share, uint32_t course, double fullTicks,
                      bool frozen)
{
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
    } else if (looks.set.empty() || !Extend(looks, tick, share, course)) {
        BeginSet(looks, tick, share, course, fullTicks);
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
        mixed = !looks->set.empty() && looks->mixed;
        pin = own;
        auto taught = taught_.find(std::get<2>(pair));
        if (taught != taught_.end()) {
            for (const Taught &entry : taught->second) {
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
