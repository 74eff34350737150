// The numbers on the HUD held against the simulator's truth after every frame, by these rules:
// 1. a number is never more than a second from the true remaining seconds (rounded up); in
//    the last TenthsSeconds seconds it shows the true tenths (rounded up), exactly on a global
//    button, within two tenths on an ability button, whose whole seconds above them may stand
//    for a time within two tenths of the truth;
// 2. no number on a button whose ability is not recharging, or is locked;
// 3. a number is shown as soon as the add-on can know it: a length right for the pair is
//    known (two agreeing steps of its own at the rate it runs now, or, without them, every
//    length its ability was taught in this match is the pair's) and either the game draws the
//    sweep now, moving within the last 15 ticks, or the sweep was last seen moving on this
//    recharge and the recharge ran on as it was since. Where the game draws the sweep from its
//    clock, a step says little: a number is due once the pair's own looks pin its length so
//    that the remaining time is known to a quarter of a second.
// 4. a number at or under SoonSeconds is in SoonColor and at SoonSize (DigitSize's while it is
//    0), one above it in Color, or in the game's own colour of the count text while Color is
//    FFFFFF, and at DigitSize;
// 5. no number on a recharge shorter than MinSeconds: a pair's own length, a global
//    ability's ticks left when the add-on first saw its recharge (at a frame); rule 3 does
//    not hold there.
// Nobody can know the remaining time where the sweep is not drawn and the recharge changed
// course since it was last seen (a stand, a restart, a new use or rate the add-on never saw);
// where the pair's looks lie on one line across a change of course that none of them showed,
// until a line on one course gives the pair (and its ability) a length;
// where the length the add-on may hold is not the pair's (its rate changed and its own looks
// do not yet show the new one beyond their noise, or it has none and its ability was taught
// other lengths by other squads); and, where the game draws the sweep from its clock, until a
// share rose within a tick (before, it cannot be told from a sweep stepping per tick at
// another rate), and after a change of course that no look showed (a stand, a restart or a
// rate between two looks whose shares still rise: within their phases the looks may lie on one
// line that neither course runs on) until a stretch of looks after it gives the pair a length.
// Rule 1 is not held there, and those frames are counted apart.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "play_match.h"
#include "recharge_host.h"

namespace sim {

// A drawn sweep that stood longer than this since it last rose shows no number.
constexpr int kStandTicks = 15;
// A share seen unchanged after a longer gap than this may be another recharge's.
constexpr int kStandSeenTicks = 4;
// Where the sweep moves within a tick, a look after a longer gap than this may follow a stand
// that its phase hides.
constexpr int kMovingGapTicks = 2;

struct PlayFigures {
    long matches = 0;
    long frames = 0;
    long compared = 0;    // numbers shown and compared with the truth
    long unknowable = 0;  // button frames nobody could know, not compared
    long violations = 0;
};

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
        int stretch = 0;  // rising looks of the stretch the last look ends
        // Where the sweep moves within a tick: the lowest and highest share of the stretch's
        // first and latest ticks, and the lengths all its looks allow.
        std::vector<Sight> first, latest;
        double low = 0, high = 0;  // high 0: no bound yet
        double stretchSpread = 0;  // how closely the stretch pinned the length it runs at; 0 not
        double lookFullTicks = 0;  // the pair's length when it was last looked at
        double ownLength = 0;      // the length the add-on has from the pair's own looks; 0 none
        // The lengths the pair's sweep was seen moving at since: what the add-on may have
        // measured from its looks, a length between them where its looks span a change of rate.
        std::set<double> seen;
        std::set<double> stretchLengths;  // the lengths the stretch's looks were taken at
        // Where the sweep moves within a tick: the stretch spans a change of course that no look
        // showed (a stand, a restart, a rate), so that the lengths it allows may be neither
        // course's; and the add-on may hold such lengths, not the pair's, until a stretch on one
        // course gives it others (where the sweep steps per tick, the line's lengths alike).
        bool stretchMixed = false;
        bool mixed = false;
        // The lengths such a stretch gave the add-on last, which it keeps until a stretch on one
        // course disagrees with them or pins the length more closely; 0: none, or unsure since
        // a look off the line.
        double heldLow = 0, heldHigh = 0;
        // Where the sweep steps per tick, the stretch as the looks show it, whatever the course did
        // between them: the rising looks on one exact line from its first, its lengths, and the
        // changes of course it may have run on (a look at the tick of a change lies on both).
        Sight lineFirst{0, 0};
        int lineSteps = -1;  // -1: none (the sweep stood)
        double lineLow = 0, lineHigh = 0;
        uint32_t lineCourseLow = 0, lineCourseHigh = 0;
    };
    using PairKey = std::tuple<uint32_t, uint32_t, uint32_t>;  // owner kind, owner, ability
    TruthFault CheckAbilityButton(int button, PlayFigures &figures);
    TruthFault CheckGlobalButton(int button, PlayFigures &figures);
    void Look(Pair &pair, const PairKey &key, int32_t tick, float share, bool frozen, double fullTicks);
    void StartStretch(Pair &pair, int32_t tick, float share);
    bool Bound(Pair &pair, int32_t tick, float share);
    void Learned(Pair &pair, uint32_t ability, double fullTicks);
    bool Extended(Pair &pair, uint32_t ability, int32_t tick, float share, double fullTicks);
    void SweepMovesInTick();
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
    bool movesInTick_ = false;                    // and a share rose within a tick
};

} // namespace sim
