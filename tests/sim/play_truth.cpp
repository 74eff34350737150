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
    clock_.NewMatch();
    for (int button = 0; button < kGlobalButtons; ++button)
        globalFirstTicks_[button] = globalLastTicks_[button] = 0;
}

bool TruthCheck::ShorterThanMinimum(double ticks) const
{
    return ticks > 0 && ticks * kTickMs < settings_.minSeconds * 1000.0;
}

void PlayFigures::CountUnknowable(Unknowable why)
{
    ++unknowable;
    switch (why) {
    case Unknowable::None:
        break;
    case Unknowable::Unseen:
        ++unseen;
        break;
    case Unknowable::StaleLength:
        ++staleLength;
        break;
    case Unknowable::BeforeRise:
        ++beforeRise;
        break;
    case Unknowable::MixedLooks:
        ++mixedLooks;
        break;
    case Unknowable::OtherLength:
        ++otherLength;
        break;
    case Unknowable::UnsureStand:
        ++unsureStand;
        break;
    }
}

std::string DescribeFigures(const PlayFigures &figures)
{
    return Format("%ld matches, %ld frames, %ld numbers compared with the truth, %ld button frames nobody could "
                  "know (not compared: %ld unseen changes, %ld stale lengths, %ld before a rise within a tick, %ld "
                  "mixed looks, %ld other lengths, %ld unsure stands), %ld numbers due, %ld of them missing, %ld "
                  "violations",
                  figures.matches, figures.frames, figures.compared, figures.unknowable, figures.unseen,
                  figures.staleLength, figures.beforeRise, figures.mixedLooks, figures.otherLength,
                  figures.unsureStand, figures.due, figures.blankDue, figures.violations);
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

constexpr double kShareRounding = 1e-7;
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

// A rising look that extends the pair's stretch; the third of it on gives the pair its length.
void TruthCheck::Extended(Pair &pair, uint32_t ability, int32_t tick, double fullTicks)
{
    ++pair.stretch;
    pair.seen.insert(fullTicks);
    pair.movedTick = tick;
    if (pair.stretch < 3)
        return;
    pair.ownLength = fullTicks;
    pair.seen = {fullTicks};
    taught_[ability].insert(fullTicks);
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

// A length comes from two agreeing steps of the looks, whatever the course did between them: a
// stand, a restart or a rate unseen may leave three looks on one line of another length. A line
// across such a change gives the pair a length nobody knows (and its ability, for the squads
// without their own) until a line on one course gives it another.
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
    if (pair.lookTick == tick && !(share < pair.lookShare))
        return;
    LineLook(pair, key, tick, share, fullTicks);
    bool rose = share > pair.lookShare;
    // A change that left the share where the course before puts it (held still and let go again
    // within a tick) is none that any look can show.
    bool unmoved = rose && SameLength(fullTicks, pair.lookFullTicks) &&
                   std::fabs(share - (pair.lookShare + (tick - pair.lookTick) / fullTicks)) <= kShareRounding * 4 * share;
    bool changed = course != pair.lookCourse && !unmoved;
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
            Extended(pair, ability, tick, pair.lookFullTicks);
        started = true;
    } else if (changed || pair.stretch == 0) {
        started = true;
    } else {
        Extended(pair, ability, tick, fullTicks);
    }
    if (started) {
        pair.stretch = 1;
        pair.seen.insert(fullTicks);
        pair.movedTick = tick;
    }
    pair.lookTick = tick;
    pair.lookShare = share;
    pair.lookCourse = course;
    pair.lookFrozen = frozen;
    pair.lookFullTicks = fullTicks;
}

// What a button frame can know where the sweep steps per tick; the look, where the sweep is
// drawn, already taken.
ButtonJudgement TruthCheck::JudgeStep(const PairKey &key, const Pair &pair, bool drawn,
                                      const AbilityTruth &truth, uint32_t course)
{
    uint32_t ability = std::get<2>(key);
    int32_t tick = HostMatchTicks();
    ButtonJudgement judged;
    judged.lengthTheirs = !Stale(pair, ability, truth.fullTicks);
    bool lastLookMoving = pair.lookTick >= 0 && pair.movedTick == pair.lookTick;
    bool ranOn = pair.lookTick >= 0 && pair.lookCourse == course && !pair.lookFrozen && !truth.frozen;
    // Seen standing at its last look, the add-on knows better than to count on.
    if (!(drawn || ranOn || (pair.lookTick >= 0 && !lastLookMoving && pair.lookCourse == course)))
        judged.unknowable = Unknowable::Unseen;
    else if (!judged.lengthTheirs)
        judged.unknowable = Unknowable::StaleLength;
    bool moving = tick - pair.movedTick <= kStandTicks;
    // The last tick of a recharge whose rate changed may leave less than half a tick, which
    // shows none.
    judged.due = judged.unknowable == Unknowable::None && (pair.ownLength > 0 || taught_.count(ability) != 0) &&
                 truth.msLeft > 60 && (drawn ? moving : ranOn && lastLookMoving);
    return judged;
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
    // The game draws the sweep of a recharge, locked or not; the add-on looks at it once the
    // match has run its first tick.
    bool drawn = SweepsDrawn() && truth.recharging && ShareDrawn(truth.share) && tick > 0;
    if (drawn && fromClock_)
        clock_.Look(key, tick, truth.share, course, truth.fullTicks, truth.frozen, ModelTime());
    else if (drawn)
        Look(pair, key, tick, truth.share, truth.frozen, truth.fullTicks);
    if (!truth.recharging || truth.locked) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a button that is %s", where.c_str(), shown,
                                                        !ability ? "empty" : truth.locked ? "locked" : "not recharging"),
                         clip);
        return {};
    }
    ButtonJudgement judged =
        fromClock_ ? clock_.Judge(key, drawn, truth, course) : JudgeStep(key, pair, drawn, truth, course);
    if (judged.lengthTheirs && ShorterThanMinimum(truth.fullTicks)) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a recharge of %.1f ticks, shorter than "
                                                        "MinSeconds=%d",
                                                        where.c_str(), shown, truth.fullTicks, settings_.minSeconds),
                         clip);
        return {};
    }
    if (judged.unknowable != Unknowable::None) {
        figures.CountUnknowable(judged.unknowable);
        return {};
    }
    TruthFault accuracy = CheckAccuracy(where, number, truth.msLeft, false, clip, figures);
    if (accuracy.rule != TruthRule::None)
        return accuracy;
    if (!judged.due)
        return {};
    ++figures.due;
    if (shown != 0)
        return {};
    // Where the sweep is drawn from the clock, a number missing is counted over the run.
    if (fromClock_) {
        ++figures.blankDue;
        return {};
    }
    return Fault(TruthRule::NumberDue,
                 Format("%s shows no number with %d s true (%s)", where.c_str(), seconds,
                        drawn ? "the sweep drawn" : "counted on from its last look"),
                 clip);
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
