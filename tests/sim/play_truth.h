// The numbers on the HUD held against the simulator's truth after every frame, by these rules:
// 1. a number is never more than a second from the true remaining seconds (rounded up); in
//    the last TenthsSeconds seconds it shows the true tenths (rounded up), exactly on a global
//    button, within two tenths on an ability button, whose whole seconds above them may stand
//    for a time within two tenths of the truth;
// 2. no number on a button whose ability is not recharging, or is locked;
// 3. a number is shown as soon as the add-on can know it. Where the sweep steps per tick: a
//    length right for the pair is known (two agreeing steps of its own at the rate it runs now,
//    or, without them, every length its ability was taught in this match is the pair's) and
//    either the game draws the sweep now, moving within the last 15 ticks, or the sweep was last
//    seen moving on this recharge and the recharge ran on as it was since. Where the game draws
//    the sweep from its clock, once the looks pin the time left within half a second
//    (play_clock_truth.h); a frame there without a due number is counted, and a run of them
//    fails when more than one in a thousand due numbers were missing;
// 4. a number at or under SoonSeconds is in SoonColor and at SoonSize (DigitSize's while it is
//    0), one above it in Color, or in the game's own colour of the count text while Color is
//    FFFFFF, and at DigitSize;
// 5. no number on a recharge shorter than MinSeconds: a pair's own length, a global
//    ability's ticks left when the add-on first saw its recharge (at a frame); rule 3 does
//    not hold there.
// Nobody can know the remaining time where the sweep is not drawn and the recharge changed
// course since it was last seen (a stand, a restart, a new use or rate the add-on never saw);
// and, where the sweep steps per tick, where the pair's looks lie on one line across a change of
// course that none of them showed, until a line on one course gives the pair (and its ability) a
// length; where the length the add-on may hold is not the pair's (its rate changed and its own
// looks do not yet show the new one beyond their noise, or it has none and its ability was taught
// other lengths by other squads). Where the game draws the sweep from its clock,
// play_clock_truth.h says. Rule 1 is not held there, and those frames are counted apart, each
// with its reason.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "play_clock_truth.h"
#include "play_match.h"
#include "recharge_host.h"

namespace sim {

// A drawn sweep that stood longer than this since it last rose shows no number.
constexpr int kStandTicks = 15;
// A share seen unchanged after a longer gap than this may be another recharge's.
constexpr int kStandSeenTicks = 4;

struct PlayFigures {
    long matches = 0;
    long frames = 0;
    long compared = 0;  // numbers shown and compared with the truth
    long due = 0;       // button frames where a number was due
    long blankDue = 0;  // of them, where the sweep is drawn from the clock, without a number
    // Button frames nobody could know, not compared: their sum, and by why (Unknowable).
    long unknowable = 0;
    long unseen = 0, staleLength = 0, beforeRise = 0, mixedLooks = 0, otherLength = 0, unsureStand = 0;
    long violations = 0;
    // A run with more due numbers missing than this fails.
    bool TooManyBlank() const { return blankDue * 1000 > due; }
    void CountUnknowable(Unknowable why);
};
// Every figure, as random play reports them.
std::string DescribeFigures(const PlayFigures &figures);

// The [Quellin] values a match is played with; the defaults unless given.
struct PlaySettings {
    int soonSeconds = 0;
    uint32_t soonColor = 0xFF3030;
    uint32_t color = 0xFFFFFF;
    int minSeconds = 0;
    int digitSize = 26;
    int tenthsSeconds = 0;
    int soonSize = 0;
    bool trace = false;  // every button's trace in Quellin.log
    // Their lines for Quellin.ini; "" for the defaults.
    std::string IniLines() const;
};

// Which rule a fault broke, so that shrinking keeps the same fault.
enum class TruthRule { None, Accuracy, NoNumberDue, NumberDue, Colour };

struct TruthFault {
    TruthRule rule = TruthRule::None;
    std::string what;
};

class TruthCheck {
public:
    explicit TruthCheck(const PlaySettings &settings = PlaySettings()) : settings_(settings) {}
    void NewMatch(const PlayMatch &match);
    // An event at this tick that changed the course of this owner's recharge of this ability.
    void CourseChanged(uint32_t ownerKind, uint32_t owner, uint32_t ability, int32_t tick);
    // After a frame: every ability and global button against the truth; the first fault.
    TruthFault CheckFrame(PlayFigures &figures);

private:
    struct Sight {
        int32_t tick;
        float share;
    };
    struct Pair {
        int32_t lookTick = -1;
        float lookShare = 0;
        uint32_t lookCourse = 0;
        bool lookFrozen = false;
        int32_t movedTick = -1;
        int stretch = 0;           // rising looks of the stretch the last look ends
        double lookFullTicks = 0;  // the pair's length when it was last looked at
        double ownLength = 0;      // the length the add-on has from the pair's own looks; 0 none
        // The lengths the pair's sweep was seen moving at since: what the add-on may have
        // measured from its looks, a length between them where its looks span a change of rate.
        std::set<double> seen;
        // A line across a change of course that no look showed gave the add-on a length no
        // course ran at, which it may hold, not the pair's, until a line on one course gives it
        // another.
        bool mixed = false;
        // The stretch as the looks show it, whatever the course did between them: the rising
        // looks on one exact line from its first, its lengths, and the changes of course it may
        // have run on (a look at the tick of a change lies on both).
        Sight lineFirst{0, 0};
        int lineSteps = -1;  // -1: none (the sweep stood)
        double lineLow = 0, lineHigh = 0;
        uint32_t lineCourseLow = 0, lineCourseHigh = 0;
    };
    using PairKey = RechargePair;
    TruthFault CheckAbilityButton(int button, PlayFigures &figures);
    TruthFault CheckGlobalButton(int button, PlayFigures &figures);
    // Where the sweep steps per tick: a look at a drawn sweep, and what a button frame can know.
    void Look(Pair &pair, const PairKey &key, int32_t tick, float share, bool frozen, double fullTicks);
    void Extended(Pair &pair, uint32_t ability, int32_t tick, double fullTicks);
    ButtonJudgement JudgeStep(const PairKey &key, const Pair &pair, bool drawn, const AbilityTruth &truth,
                              uint32_t course);
    void LineLook(Pair &pair, const PairKey &key, int32_t tick, float share, double fullTicks);
    uint32_t Course(const PairKey &key);
    std::pair<uint32_t, uint32_t> CoursesAt(const PairKey &key, int32_t tick);
    void StartLine(Pair &pair, const PairKey &key, int32_t tick, float share);
    bool OnLine(Pair &pair, const PairKey &key, int32_t tick, float share);
    // Whether the length the add-on may hold for the pair is not the one it runs at now.
    bool Stale(const Pair &pair, uint32_t ability, double fullTicks) const;
    // Rule 4 for a number shown; none when it has none.
    TruthFault CheckColour(const std::string &where, const ShownNumber &number, const std::string &clip) const;
    // Rule 1 for a number shown, given the true milliseconds left; `exact` for a global button.
    TruthFault CheckAccuracy(const std::string &where, const ShownNumber &number, uint32_t msLeft, bool exact,
                             const std::string &clip, PlayFigures &figures) const;
    bool ShorterThanMinimum(double ticks) const;

    PlaySettings settings_;
    // Per global button, as the add-on follows it: the ticks left when its recharge was first
    // seen, and at the frame before.
    int globalFirstTicks_[8] = {};
    int globalLastTicks_[8] = {};

    std::map<PairKey, Pair> pairs_;
    // The tick of each of a pair's changes of course; their count numbers the course it runs on.
    std::map<PairKey, std::vector<int32_t>> courseTicks_;
    std::map<uint32_t, std::set<double>> taught_;  // per ability, the lengths its squads taught
    bool fromClock_ = false;                      // the match's sweeps are drawn from the clock
    ClockTruth clock_;
};

} // namespace sim
