// What the add-on can know of each recharge, from what the game showed it, and the three
// rules held against the truth.
#include "play_truth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hud_global_buttons.h"
#include "match_host.h"
#include "recharge_host.h"

namespace sim {

namespace {

uint32_t ControlWord(int button, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, ButtonControl(button) + offset, 4);
    return value;
}

int SecondsOf(const AbilityTruth &truth)
{
    return static_cast<int>((truth.msLeft + 999) / 1000);
}

// Where the game draws a share the add-on reads (the sweep's ends are no recharge to it).
bool ShareDrawn(float share)
{
    return share > 0.0f && share < 0.999f;
}

// The last commands on a number's clip, with how long ago each was sent: what a failure
// that depends on the wall clock needs to be understood.
std::string LastCommands(const std::string &clip)
{
    std::vector<std::string> found;
    DWORD now = GetTickCount();
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        if (call.args.empty() || call.args[0].text.rfind(clip, 0) != 0)
            continue;
        std::string args;
        for (size_t i = 1; i < call.args.size(); ++i)
            args += " " + call.args[i].Describe();
        found.push_back(Format("%s %s%s %lu ms ago", call.name.c_str(), call.args[0].text.c_str(), args.c_str(),
                               static_cast<unsigned long>(now - call.ms)));
    }
    std::string text;
    for (size_t i = found.size() > 4 ? found.size() - 4 : 0; i < found.size(); ++i)
        text += "; " + found[i];
    return text.empty() ? "; no command on it" : text;
}

TruthFault Fault(TruthRule rule, const std::string &what, const std::string &clip)
{
    return TruthFault{rule, what + LastCommands(clip)};
}

} // namespace

std::string PlaySettings::IniLines() const
{
    std::string lines;
    if (soonSeconds)
        lines += Format("SoonSeconds=%d\r\n", soonSeconds);
    if (soonColor != 0xFF3030)
        lines += Format("SoonColor=%06X\r\n", soonColor);
    if (color != 0xFFFFFF)
        lines += Format("Color=%06X\r\n", color);
    if (minSeconds)
        lines += Format("MinSeconds=%d\r\n", minSeconds);
    if (digitSize != 26)
        lines += Format("DigitSize=%d\r\n", digitSize);
    if (tenthsSeconds)
        lines += Format("TenthsSeconds=%d\r\n", tenthsSeconds);
    if (trace)
        lines += "Trace=1\r\n";
    if (soonSize)
        lines += Format("SoonSize=%d\r\n", soonSize);
    return lines;
}

void TruthCheck::NewMatch(const PlayMatch &)
{
    pairs_.clear();
    courseTicks_.clear();
    taught_.clear();
    fromClock_ = false;
    movesInTick_ = false;
    for (int button = 0; button < kGlobalButtons; ++button)
        globalFirstTicks_[button] = globalLastTicks_[button] = 0;
}

bool TruthCheck::ShorterThanMinimum(double ticks) const
{
    return ticks > 0 && ticks * kTickMs < settings_.minSeconds * 1000.0;
}

TruthFault TruthCheck::CheckColour(const std::string &where, const ShownNumber &number, const std::string &clip) const
{
    if (number.seconds <= 0)
        return {};
    bool soon = number.seconds <= settings_.soonSeconds;
    uint32_t want = soon ? settings_.soonColor : settings_.color == 0xFFFFFF ? kGameCountTextColor : settings_.color;
    int size = soon && settings_.soonSize ? settings_.soonSize : settings_.digitSize;
    if (number.color == want && number.scale == size / 16.0)
        return {};
    return Fault(TruthRule::Colour,
                 Format("%s shows %s in %06X at scale %g, not %06X at %g (%s)", where.c_str(), number.text.c_str(),
                        number.color, number.scale, want, size / 16.0, soon ? "SoonColor" : "above SoonSeconds"),
                 clip);
}

TruthFault TruthCheck::CheckAccuracy(const std::string &where, const ShownNumber &number, uint32_t msLeft, bool exact,
                                     const std::string &clip, PlayFigures &figures) const
{
    if (number.seconds == 0)
        return {};
    ++figures.compared;
    if (ShowsTime(number, msLeft, settings_.tenthsSeconds, exact))
        return {};
    return Fault(TruthRule::Accuracy,
                 Format("%s shows %s with %s true (%u ms)", where.c_str(), number.text.c_str(),
                        TimeText(msLeft, settings_.tenthsSeconds).c_str(), msLeft),
                 clip);
}

void TruthCheck::CourseChanged(uint32_t ownerKind, uint32_t owner, uint32_t ability, int32_t tick)
{
    PairKey key{ownerKind, owner, ability};
    courseTicks_[key].push_back(tick);
}

namespace {

constexpr size_t kBoundingTicks = 4;     // ticks of a stretch's start and of its latest looks kept
constexpr float kRiseWithinTick = 1e-6f;  // a rise within a tick anybody can see
constexpr double kShareRounding = 1e-7;
constexpr double kDueUnsureMs = 250.0;
// Among the lengths an ability was taught: one that a stretch across an unseen change of course
// mixed, known to nobody.
constexpr double kMixedLength = -1.0;
// How far a drawn share may be from the exact elapsed part, as a part of the share: a few units
// in a float's last place.
constexpr double kLineRounding = 4.8e-7;

bool SameLength(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * b;
}

} // namespace

void TruthCheck::StartStretch(Pair &pair, int32_t tick, float share)
{
    pair.stretch = 1;
    pair.first.assign(1, Sight{tick, share});
    pair.latest.clear();
    pair.low = pair.high = 0;
    pair.stretchSpread = 0;
    pair.stretchLengths.clear();
    pair.stretchMixed = false;
}

// The lengths a sweep moving within a tick allows: a look at tick k stands somewhere in game
// time k to k + 1, so two looks d ticks apart lie d - 1 to d + 1 ticks apart. False, and
// nothing changed, when no length allows the look and the stretch's looks before.
bool TruthCheck::Bound(Pair &pair, int32_t tick, float share)
{
    double low = pair.low, high = pair.high;
    for (const std::vector<Sight> *looks : {&pair.first, &pair.latest}) {
        for (const Sight &earlier : *looks) {
            double rise = static_cast<double>(share) - earlier.share;
            if (rise <= 2 * kShareRounding)
                continue;
            double ticks = tick - earlier.tick;
            low = std::max(low, (ticks - 1) / (rise + 2 * kShareRounding));
            double most = (ticks + 1) / (rise - 2 * kShareRounding);
            high = high == 0 ? most : std::min(high, most);
        }
    }
    if (high != 0 && low > high)
        return false;
    pair.low = low;
    pair.high = high;
    // The lowest and the highest share of each tick bound as much as all its looks: kept for
    // the stretch's first ticks, then for its latest.
    auto keep = [&](std::vector<Sight> &looks, bool latest) {
        size_t n = looks.size();
        if (n >= 2 && looks[n - 1].tick == tick && looks[n - 2].tick == tick) {
            looks[n - 1].share = share;  // the highest of the tick so far
            return true;
        }
        size_t ticks = n == 0 ? 0 : 1;
        for (size_t i = 1; i < n; ++i)
            ticks += looks[i].tick != looks[i - 1].tick;
        if (looks.empty() || looks.back().tick == tick || ticks < kBoundingTicks) {
            looks.push_back(Sight{tick, share});
            return true;
        }
        if (!latest)
            return false;
        int32_t oldest = looks.front().tick;
        while (!looks.empty() && looks.front().tick == oldest)
            looks.erase(looks.begin());
        looks.push_back(Sight{tick, share});
        return true;
    };
    if (!keep(pair.first, false))
        keep(pair.latest, true);
    return true;
}

// The pair's own looks gave the add-on a length at the rate it runs now: two agreeing steps
// where the sweep steps per tick; where it moves within a tick, bounds close enough to tell it
// from every other length the add-on may hold for the pair (its own before, or one its looks
// mixed with it across a change of rate), or any bounds when it holds none.
void TruthCheck::Learned(Pair &pair, uint32_t ability, double fullTicks)
{
    if (!fromClock_) {
        pair.ownLength = fullTicks;
        pair.seen = {fullTicks};
        taught_[ability].insert(fullTicks);
        return;
    }
    if (!movesInTick_ || !(pair.low > 0) || pair.high == 0)
        return;
    // The add-on may remember any length the stretch's looks mixed; it pins none of them.
    taught_[ability].insert(pair.seen.begin(), pair.seen.end());
    // Across a change no look showed, the stretch's lengths are nobody's, unless they hold the
    // one the pair runs at now.
    if (pair.stretchMixed && !(pair.low <= fullTicks && fullTicks <= pair.high)) {
        taught_[ability].insert(kMixedLength);
        pair.mixed = true;
        pair.heldLow = pair.low;
        pair.heldHigh = pair.high;
    }
    if (pair.stretchLengths.size() > 1 || pair.stretchMixed)
        return;
    bool replacesHeld = pair.heldHigh == 0 || pair.low > pair.heldHigh || pair.high < pair.heldLow ||
                        pair.high - pair.low < pair.heldHigh - pair.heldLow;
    if (pair.mixed && !replacesHeld)
        return;
    double spread = (pair.high - pair.low) / 2;
    std::set<double> others = pair.seen;
    if (pair.ownLength > 0)
        others.insert(pair.ownLength);
    for (double other : others)
        if (!SameLength(other, fullTicks) && spread > std::fabs(other - fullTicks) / 6)
            return;
    pair.ownLength = fullTicks;
    pair.stretchSpread = spread;
    pair.seen = {fullTicks};
    pair.mixed = false;
    pair.heldLow = pair.heldHigh = 0;
}

// A rising look that extends the pair's stretch; false when it lies off the stretch's line.
bool TruthCheck::Extended(Pair &pair, uint32_t ability, int32_t tick, float share, double fullTicks)
{
    if (fromClock_ && !Bound(pair, tick, share))
        return false;
    ++pair.stretch;
    pair.seen.insert(fullTicks);
    pair.stretchLengths.insert(fullTicks);
    pair.movedTick = tick;
    if (pair.stretch >= 3)
        Learned(pair, ability, fullTicks);
    return true;
}

// The first rise within a tick: what was learned as if the sweep stepped per tick is forgotten
// (the add-on cannot tell it right from wrong), each stretch starting again at its last look.
void TruthCheck::SweepMovesInTick()
{
    movesInTick_ = true;
    taught_.clear();
    for (auto &entry : pairs_) {
        Pair &pair = entry.second;
        pair.ownLength = 0;
        pair.seen.clear();
        pair.mixed = false;
        pair.heldLow = pair.heldHigh = 0;
        if (pair.stretch > 0) {
            StartStretch(pair, pair.lookTick, pair.lookShare);
            pair.seen.insert(pair.lookFullTicks);
        }
    }
}

bool TruthCheck::Stale(const Pair &pair, uint32_t ability, double fullTicks) const
{
    if (pair.mixed)
        return true;
    for (double length : pair.seen)
        if (!SameLength(length, fullTicks))
            return true;
    if (pair.ownLength > 0)
        return !SameLength(pair.ownLength, fullTicks);
    auto taught = taught_.find(ability);
    if (taught == taught_.end())
        return false;
    for (double length : taught->second)
        if (!SameLength(length, fullTicks))
            return true;
    return false;
}

uint32_t TruthCheck::Course(const PairKey &key)
{
    return static_cast<uint32_t>(courseTicks_[key].size());
}

// The courses a look at this tick may lie on: from the one before a change in its tick to the
// one after.
std::pair<uint32_t, uint32_t> TruthCheck::CoursesAt(const PairKey &key, int32_t tick)
{
    const std::vector<int32_t> &ticks = courseTicks_[key];
    return {static_cast<uint32_t>(std::lower_bound(ticks.begin(), ticks.end(), tick) - ticks.begin()),
            static_cast<uint32_t>(std::upper_bound(ticks.begin(), ticks.end(), tick) - ticks.begin())};
}

void TruthCheck::StartLine(Pair &pair, const PairKey &key, int32_t tick, float share)
{
    pair.lineFirst = Sight{tick, share};
    pair.lineSteps = 0;
    pair.lineLow = pair.lineHigh = 0;
    std::tie(pair.lineCourseLow, pair.lineCourseHigh) = CoursesAt(key, tick);
}

// Whether a rising look lies on the line's exact lengths, within the rounding of two shares;
// when it does, it is a step of the line, which runs on the courses all its looks may lie on.
bool TruthCheck::OnLine(Pair &pair, const PairKey &key, int32_t tick, float share)
{
    double rise = static_cast<double>(share) - pair.lineFirst.share;
    double rounding = (static_cast<double>(share) + pair.lineFirst.share) * kLineRounding;
    double ticks = tick - pair.lineFirst.tick;
    double low = std::max(pair.lineLow, ticks / (rise + rounding));
    double most = ticks / (rise - rounding);
    double high = pair.lineHigh == 0 ? most : std::min(pair.lineHigh, most);
    if (!(rise > rounding) || low > high)
        return false;
    pair.lineLow = low;
    pair.lineHigh = high;
    ++pair.lineSteps;
    std::pair<uint32_t, uint32_t> courses = CoursesAt(key, tick);
    pair.lineCourseLow = std::max(pair.lineCourseLow, courses.first);
    pair.lineCourseHigh = std::min(pair.lineCourseHigh, courses.second);
    return true;
}

// Where the sweep steps per tick, a length comes from two agreeing steps of the looks, whatever
// the course did between them: a stand, a restart or a rate unseen may leave three looks on one
// line of another length. A line across such a change gives the pair a length nobody knows (and
// its ability, for the squads without their own) until a line on one course gives it another.
void TruthCheck::LineLook(Pair &pair, const PairKey &key, int32_t tick, float share, double fullTicks)
{
    bool rose = share > pair.lookShare;
    if (pair.lookTick < 0 || share < pair.lookShare) {
        StartLine(pair, key, tick, share);
        return;
    }
    if (!rose) {
        if (tick - pair.lookTick > kStandSeenTicks)
            StartLine(pair, key, tick, share);
        else
            pair.lineSteps = -1;
        return;
    }
    if (pair.lineSteps < 0) {
        StartLine(pair, key, tick, share);
        return;
    }
    if (!OnLine(pair, key, tick, share)) {
        // Off the line: the step to this look begins the next one.
        StartLine(pair, key, pair.lookTick, pair.lookShare);
        OnLine(pair, key, tick, share);
    }
    if (pair.lineSteps < 2)
        return;
    uint32_t ability = std::get<2>(key);
    if (pair.lineLow <= fullTicks * (1 + 1e-6) && fullTicks * (1 - 1e-6) <= pair.lineHigh) {
        // The length the pair runs at now, whatever the course did between the looks.
        pair.ownLength = fullTicks;
        pair.seen = {fullTicks};
        taught_[ability].insert(fullTicks);
        pair.mixed = false;
    } else if (pair.lineCourseLow > pair.lineCourseHigh) {
        pair.mixed = true;
        taught_[ability].insert(kMixedLength);
    }
}

// A look at a drawn sweep, judged as the add-on can judge it: a share that fell back starts
// afresh, one that stood breaks the stretch, one that rose after the last extends it, unless
// the recharge changed course in between; a look in the tick of the change belongs to both.
void TruthCheck::Look(Pair &pair, const PairKey &key, int32_t tick, float share, bool frozen, double fullTicks)
{
    uint32_t course = Course(key);
    uint32_t ability = std::get<2>(key);
    if (pair.lookTick == tick && !(share < pair.lookShare)) {
        if (!fromClock_)
            return;
        // Where the sweep moves within a tick, the same share again in a tick may be a stand.
        if (!(share > pair.lookShare + kRiseWithinTick)) {
            if (movesInTick_)
                pair.stretch = 0;
            return;
        }
        if (!movesInTick_)
            SweepMovesInTick();
    }
    // Where the sweep moves within a tick, nobody sees a change of course that neither brought
    // the share down nor held it still at a look (a stand or a restart between two looks, a new
    // rate) until the looks after it leave the line of those before by more than their phases:
    // the stretch goes on, mixed.
    if (!fromClock_)
        LineLook(pair, key, tick, share, fullTicks);
    bool hidden = movesInTick_ && course != pair.lookCourse;
    bool rose = share > pair.lookShare;
    // Where the sweep steps per tick, a change that left the share where the course before puts
    // it (held still and let go again within a tick) is none that any look can show.
    bool unmoved = !fromClock_ && rose && SameLength(fullTicks, pair.lookFullTicks) &&
                   std::fabs(share - (pair.lookShare + (tick - pair.lookTick) / fullTicks)) <= kShareRounding * 4 * share;
    bool changed = course != pair.lookCourse && !hidden && !unmoved;
    bool started = false;
    if (pair.lookTick < 0 || share < pair.lookShare) {
        started = true;
    } else if (!rose) {
        // Stood, unless seen after a gap: the same share may be another recharge's.
        started = tick - pair.lookTick > kStandSeenTicks;
        pair.stretch = 0;
    } else if (changed && courseTicks_[key][pair.lookCourse] == tick) {
        // Every change since the last look came in this tick: the share is where either course
        // puts it, so the look ends the stretch before and begins the next. After a change in
        // an earlier tick it lies on the new course alone.
        if (pair.stretch > 0)
            Extended(pair, ability, tick, share, pair.lookFullTicks);
        started = true;
    } else if (changed || pair.stretch == 0 || (movesInTick_ && tick - pair.lookTick > kMovingGapTicks)) {
        started = true;
    } else {
        pair.stretchMixed |= hidden;  // before the extension, which may learn from the stretch
        started = !Extended(pair, ability, tick, share, fullTicks);
        if (started && movesInTick_)
            pair.heldLow = pair.heldHigh = 0;  // off the line: what the add-on held is unsure now
    }
    if (started) {
        StartStretch(pair, tick, share);
        pair.seen.insert(fullTicks);
        pair.stretchLengths.insert(fullTicks);
        pair.movedTick = tick;
    }
    pair.lookTick = tick;
    pair.lookShare = share;
    pair.lookCourse = course;
    pair.lookFrozen = frozen;
    pair.lookFullTicks = fullTicks;
}

TruthFault TruthCheck::CheckAbilityButton(int button, PlayFigures &figures)
{
    uint32_t ability = ControlWord(button, kControlAbility);
    uint32_t kind = ControlWord(button, kControlOwnerKind);
    uint32_t owner = ability ? ControlWord(button, kControlOwners + 4 * kind) : 0;
    AbilityTruth truth = ability ? ButtonTruth(button) : AbilityTruth{};
    ShownNumber number = ShownOnButton(button);
    int shown = number.seconds;
    int32_t tick = HostMatchTicks();
    int seconds = SecondsOf(truth);
    std::string where = Format("ability button %d (ability %u of owner %u) at tick %d", button, ability, owner, tick);
    std::string clip = NumberClip(button);
    TruthFault colour = CheckColour(where, number, clip);
    if (colour.rule != TruthRule::None)
        return colour;

    PairKey key{kind, owner, ability};
    uint32_t course = Course(key);
    Pair &pair = pairs_[key];
    // The game draws the sweep of a recharge, locked or not.
    bool drawn = SweepsDrawn() && truth.recharging && ShareDrawn(truth.share);
    if (drawn)
        Look(pair, key, tick, truth.share, truth.frozen, truth.fullTicks);
    if (!truth.recharging || truth.locked) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a button that is %s", where.c_str(), shown,
                                                        !ability ? "empty" : truth.locked ? "locked" : "not recharging"),
                         clip);
        return {};
    }
    bool stale = Stale(pair, ability, truth.fullTicks);
    if (!stale && ShorterThanMinimum(truth.fullTicks)) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a recharge of %.1f ticks, shorter than "
                                                        "MinSeconds=%d",
                                                        where.c_str(), shown, truth.fullTicks, settings_.minSeconds),
                         clip);
        return {};
    }
    bool lastLookMoving = pair.lookTick >= 0 && pair.movedTick == pair.lookTick;
    bool ranOn = pair.lookTick >= 0 && pair.lookCourse == course && !pair.lookFrozen && !truth.frozen;
    // Seen standing at its last look, the add-on knows better than to count on.
    bool knowable = (drawn || ranOn || (pair.lookTick >= 0 && !lastLookMoving && pair.lookCourse == course)) &&
                    !stale && (!fromClock_ || movesInTick_);
    if (!knowable) {
        ++figures.unknowable;
        return {};
    }
    TruthFault accuracy = CheckAccuracy(where, number, truth.msLeft, false, clip, figures);
    if (accuracy.rule != TruthRule::None)
        return accuracy;
    bool moving = tick - pair.movedTick <= kStandTicks;
    bool due;
    // The last tick of a recharge whose rate changed may leave less than half a tick, which
    // shows none.
    if (!fromClock_)
        due = (pair.ownLength > 0 || taught_.count(ability) != 0) && truth.msLeft > 60 &&
              (drawn ? moving : ranOn && lastLookMoving);
    else  // a stretch that spans a stand, a restart or a rate may not show it: only the last one counts
        due = drawn && moving && pair.stretchSpread > 0 && truth.msLeft >= 1000 &&
              (1.0 - truth.share) * pair.stretchSpread * kTickMs <= kDueUnsureMs;
    if (due && shown == 0)
        return Fault(TruthRule::NumberDue,
                     Format("%s shows no number with %d s true (%s)", where.c_str(), seconds,
                            drawn ? "the sweep drawn" : "counted on from its last look"),
                     clip);
    return {};
}

TruthFault TruthCheck::CheckGlobalButton(int button, PlayFigures &figures)
{
    AbilityTruth truth = GlobalTruth(button);
    ShownNumber number = ShownOnGlobalButton(button);
    int shown = number.seconds;
    int seconds = SecondsOf(truth);
    std::string where = Format("global button %d at tick %d", button, HostMatchTicks());
    // The add-on's view of the recharge's length: the ticks left when it first saw it, another
    // recharge when they rose.
    int ticks = TrueGlobalTicksLeft(button);
    int &first = globalFirstTicks_[button], &last = globalLastTicks_[button];
    if (ticks <= 0)
        first = 0;
    else if (first == 0 || ticks > last)
        first = ticks;
    last = ticks > 0 ? ticks : 0;
    std::string clip = GlobalNumberClip(button);
    TruthFault colour = CheckColour(where, number, clip);
    if (colour.rule != TruthRule::None)
        return colour;
    if (ShorterThanMinimum(first)) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a recharge first seen with %d ticks left, "
                                                        "shorter than MinSeconds=%d",
                                                        where.c_str(), shown, first, settings_.minSeconds),
                         clip);
        return {};
    }
    if (!truth.recharging) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d without a recharge", where.c_str(), shown),
                         clip);
        return {};
    }
    TruthFault accuracy = CheckAccuracy(where, number, truth.msLeft, true, clip, figures);
    if (accuracy.rule != TruthRule::None)
        return accuracy;
    // The game's own exact ticks, shown while it draws the button's sweep.
    if (ShareDrawn(truth.share) && shown == 0)
        return Fault(TruthRule::NumberDue, Format("%s shows no number with %d s true", where.c_str(), seconds),
                     clip);
    return {};
}

TruthFault TruthCheck::CheckFrame(PlayFigures &figures)
{
    ++figures.frames;
    fromClock_ = SweepFromClock();
    // In the order the frame updated them: what one button's looks teach the add-on (a sweep
    // that moves within a tick) it knew only for the buttons after it.
    for (int button : AbilityUpdateOrder()) {
        TruthFault fault = CheckAbilityButton(button, figures);
        if (fault.rule != TruthRule::None)
            return fault;
    }
    for (int button = 0; button < kGlobalButtons; ++button) {
        TruthFault fault = CheckGlobalButton(button, figures);
        if (fault.rule != TruthRule::None)
            return fault;
    }
    return {};
}

} // namespace sim
