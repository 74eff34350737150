// What the add-on can know of each recharge, from what the game showed it, and the three
// rules held against the truth.
#include "play_truth.h"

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

// Rule 1 for a number shown: within a second of the true seconds.
TruthFault CheckAccuracy(const std::string &where, int shown, int seconds, const std::string &clip,
                         PlayFigures &figures)
{
    if (shown == 0)
        return {};
    ++figures.compared;
    if (shown > 0 && std::abs(shown - seconds) <= 1)
        return {};
    return Fault(TruthRule::Accuracy, Format("%s shows %d with %d s true", where.c_str(), shown, seconds), clip);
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
    return lines;
}

void TruthCheck::NewMatch(const PlayMatch &match)
{
    pairs_.clear();
    courses_.clear();
    learned_.clear();
    lengths_.clear();
    for (const PlayAbility &ability : match.abilities)
        lengths_[ability.ability] = ability.ticks;
    for (int button = 0; button < kGlobalButtons; ++button)
        globalFirstTicks_[button] = globalLastTicks_[button] = 0;
}

bool TruthCheck::ShorterThanMinimum(int ticks) const
{
    return ticks > 0 && static_cast<int64_t>(ticks) * kTickMs < settings_.minSeconds * 1000;
}

TruthFault TruthCheck::CheckColour(const std::string &where, int shown, uint32_t colour, const std::string &clip) const
{
    if (shown <= 0)
        return {};
    bool soon = shown <= settings_.soonSeconds;
    uint32_t want = soon ? settings_.soonColor : settings_.color == 0xFFFFFF ? kGameCountTextColor : settings_.color;
    if (colour == want)
        return {};
    return Fault(TruthRule::Colour,
                 Format("%s shows %d in %06X, not %06X (%s)", where.c_str(), shown, colour, want,
                        soon ? "SoonColor" : "above SoonSeconds"),
                 clip);
}

void TruthCheck::CourseChanged(uint32_t ownerKind, uint32_t owner, uint32_t ability)
{
    ++courses_[PairKey{ownerKind, owner, ability}];
}

// A look at a drawn sweep, judged as the add-on can judge it: a share that fell back or comes
// after a gap starts afresh, one that stood breaks the stretch, one that rose close after the
// last extends it, unless the recharge changed course in between.
void TruthCheck::Look(Pair &pair, uint32_t course, uint32_t ability, int32_t tick, float share, bool frozen)
{
    if (pair.lookTick == tick && !(share < pair.lookShare))
        return;
    if (pair.lookTick < 0 || share < pair.lookShare || tick - pair.lookTick > kCloseLookTicks) {
        pair.stretch = 1;
        pair.movedTick = tick;
    } else if (!(share > pair.lookShare)) {
        pair.stretch = 0;
    } else {
        pair.stretch = pair.stretch == 0 || course != pair.lookCourse ? 1 : pair.stretch + 1;
        pair.movedTick = tick;
    }
    if (pair.stretch >= 3)
        learned_.insert(ability);
    pair.lookTick = tick;
    pair.lookShare = share;
    pair.lookCourse = course;
    pair.lookFrozen = frozen;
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
    TruthFault colour = CheckColour(where, shown, number.color, clip);
    if (colour.rule != TruthRule::None)
        return colour;

    PairKey key{kind, owner, ability};
    uint32_t course = courses_[key];
    Pair &pair = pairs_[key];
    // The game draws the sweep of a recharge, locked or not.
    bool drawn = SweepsDrawn() && truth.recharging && ShareDrawn(truth.share);
    if (drawn)
        Look(pair, course, ability, tick, truth.share, truth.frozen);
    if (!truth.recharging || truth.locked) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a button that is %s", where.c_str(), shown,
                                                        !ability ? "empty" : truth.locked ? "locked" : "not recharging"),
                         clip);
        return {};
    }
    auto length = lengths_.find(ability);
    if (length != lengths_.end() && ShorterThanMinimum(length->second)) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d on a recharge of %d ticks, shorter than "
                                                        "MinSeconds=%d",
                                                        where.c_str(), shown, length->second, settings_.minSeconds),
                         clip);
        return {};
    }
    bool lastLookMoving = pair.lookTick >= 0 && pair.movedTick == pair.lookTick;
    bool ranOn = pair.lookTick >= 0 && pair.lookCourse == course && !pair.lookFrozen && !truth.frozen;
    // Seen standing at its last look, the add-on knows better than to count on.
    bool knowable = drawn || ranOn || (pair.lookTick >= 0 && !lastLookMoving && pair.lookCourse == course);
    if (!knowable) {
        ++figures.unknowable;
        return {};
    }
    TruthFault accuracy = CheckAccuracy(where, shown, seconds, clip, figures);
    if (accuracy.rule != TruthRule::None)
        return accuracy;
    bool learned = learned_.count(ability) != 0;
    bool due = learned && (drawn ? tick - pair.movedTick <= kStandTicks : ranOn && lastLookMoving);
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
    TruthFault colour = CheckColour(where, shown, number.color, clip);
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
    TruthFault accuracy = CheckAccuracy(where, shown, seconds, clip, figures);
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
    for (int button = 0; button < kAbilityButtons; ++button) {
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
