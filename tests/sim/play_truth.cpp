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

} // namespace

void TruthCheck::NewMatch()
{
    pairs_.clear();
    courses_.clear();
    learned_.clear();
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
    int shown = ShownSeconds(button);
    int32_t tick = HostMatchTicks();
    int seconds = SecondsOf(truth);
    std::string where = Format("ability button %d (ability %u of owner %u) at tick %d", button, ability, owner, tick);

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
                         NumberClip(button));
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
    if (shown != 0) {
        ++figures.compared;
        if (shown < 0 || std::abs(shown - seconds) > 1)
            return Fault(TruthRule::Accuracy, Format("%s shows %d with %d s true", where.c_str(), shown, seconds),
                         NumberClip(button));
    }
    bool learned = learned_.count(ability) != 0;
    bool due = learned && (drawn ? tick - pair.movedTick <= kStandTicks : ranOn && lastLookMoving);
    if (due && shown == 0)
        return Fault(TruthRule::NumberDue,
                     Format("%s shows no number with %d s true (%s)", where.c_str(), seconds,
                            drawn ? "the sweep drawn" : "counted on from its last look"),
                     NumberClip(button));
    return {};
}

TruthFault TruthCheck::CheckGlobalButton(int button, PlayFigures &figures)
{
    AbilityTruth truth = GlobalTruth(button);
    int shown = ShownGlobalSeconds(button);
    int seconds = SecondsOf(truth);
    std::string where = Format("global button %d at tick %d", button, HostMatchTicks());
    if (!truth.recharging) {
        if (shown != 0)
            return Fault(TruthRule::NoNumberDue, Format("%s shows %d without a recharge", where.c_str(), shown),
                         GlobalNumberClip(button));
        return {};
    }
    if (shown != 0) {
        ++figures.compared;
        if (shown < 0 || std::abs(shown - seconds) > 1)
            return Fault(TruthRule::Accuracy, Format("%s shows %d with %d s true", where.c_str(), shown, seconds),
                         GlobalNumberClip(button));
    }
    // The game's own exact ticks, shown while it draws the button's sweep.
    if (ShareDrawn(truth.share) && shown == 0)
        return Fault(TruthRule::NumberDue, Format("%s shows no number with %d s true", where.c_str(), seconds),
                     GlobalNumberClip(button));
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
