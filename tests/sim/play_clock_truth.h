// What the looks at a sweep the game draws from its clock tell of each recharge, and what the
// truth holds the add-on to there. Before a share rose between two looks of one tick nobody can
// know anything: no look tells such a sweep from one stepping per tick at another rate.
//
// A look: at a frame, on an ability button whose pair (owner kind, owner, ability) recharges
// with its sweep drawn (0 < share < 0.999), the tick k and the drawn share, taken at a game
// time t in [k, k + 1) that no design can know. On one course of a recharge (between two of its
// changes: a use, a restart, an end, a stand or its end, a rate) share = (t - T0) / L, L its
// ticks per share, drawn as a float (up to 4.8e-7 of the share off). Two looks of one course d
// ticks apart with a rise r allow the lengths (d - 1) / (r + e) to (d + 1) / (r - e),
// e = 4.8e-7 (s1 + s2); looks allow together what every two of them allow, which is exact: a T0
// puts L through all of them iff it puts L through every two.
//
// Breaks any design can see: a fall (a share more than 1e-6 below the look before), a share
// seen again (not more than 1e-6 above it: a stand, or two frames at one time) and a look off
// every line (no length allows it with the looks since the last break). The looks since the last
// break are the pair's set: after a fall or a look off every line it begins with that look,
// after a share seen again with the next rising look. A gap between looks is no break. Where a
// look is off every line, the change lay between two of the looks before it, and nothing tells
// which: the last looks of the set before that some length allows with the new set may be the
// new course's first as well. While some do, a design may count them in, and they are the set's
// might-be looks; one of another course that lies off the new course's line (where the truth
// knows its sweep stood within the look's tick) makes the set with them mixed. A design that
// counted such looks in sees the look that rules them out off its line: from then on a number is
// due only where the looks after that look pin the time, with what other sets taught.
//
// Every set of two looks or more teaches its ability the lengths it allows, labelled with its
// course's true length, or mixed while its looks lie on more than one course (a change of
// course none of them showed); the buttons updated after it in the frame know it. A pair's pin:
// the lengths its own set allows and every one its ability was taught at the length the pair
// runs at now; the time left, (1 - share) L, is pinned within half a second when
// (1 - share) (high - low) / 2 is at most half a second.
//
// Nobody can know a button frame (Unknowable), where
// - the sweep is not drawn and the recharge changed course since its last look;
// - the pair's set spans a change of course that none of its looks showed, or would span one with
//   its might-be looks (taught to the ability as mixed);
// - the set alone does not pin the time, and it allows lengths its ability was taught at another
//   length than the pair's now, or mixed: the add-on may hold one (the pair's own earlier rate,
//   another squad's length);
// - the sweep is not drawn and the last look cannot tell whether the recharge stands: it rose to
//   a share the recharge stood at, or saw its share again within a tick of the look that first
//   showed it (a running sweep seen twice at about one time looks the same; one that did not
//   rise over more than a tick stands, as no recharge lasts a million ticks).
// Elsewhere every number is held to the truth. One is due where the sweep is drawn and the time
// pinned within half a second, the pin wholly above half a tick of time left, and the sweep rose
// within the last 15 ticks (a recharge the game holds still shows its number for 1.5 s, then
// none until the sweep moves again); where the sweep is not drawn and the recharge ran on as at
// its last look, none is due. The add-on looks at a sweep from the match's first tick on.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "hud_model.h"

namespace sim {

using RechargePair = std::tuple<uint32_t, uint32_t, uint32_t>;  // owner kind, owner, ability

// Why nobody can know a button frame's time left; None where the add-on is held to it.
enum class Unknowable {
    None,
    Unseen,       // not drawn; the recharge did what no look showed since its last look
    StaleLength,  // where the sweep steps per tick: the length the add-on may hold is not the pair's
    BeforeRise,   // from the clock, and no share rose within a tick yet
    MixedLooks,   // from the clock: the looks since the last break span an unseen change of course
    OtherLength,  // from the clock: they allow a length taught at another, or mixed
    UnsureStand,  // from the clock, counted on from a look that cannot tell a stand from a run
};

struct ButtonJudgement {
    Unknowable unknowable = Unknowable::None;
    bool lengthTheirs = false;  // every length the add-on may hold for the pair is the pair's
    bool due = false;
};

class ClockTruth {
public:
    void NewMatch();
    // A look at a drawn sweep, in the order the frame updated the buttons, at game time `time`
    // (in ticks) that no design knows.
    void Look(const RechargePair &pair, int32_t tick, float share, uint32_t course, double fullTicks, bool frozen,
              double time);
    // A button frame of a recharging pair, after its look where the sweep is drawn.
    ButtonJudgement Judge(const RechargePair &pair, bool drawn, const AbilityTruth &truth, uint32_t course) const;

private:
    struct Lengths {
        double low = 0, high = 0;  // high 0: unbounded
        bool Pins(float share) const;
        bool Overlaps(const Lengths &other) const;
    };
    // A set's looks in one tick: as every pair's bounds rise with the earlier share, the lowest
    // and the highest bound as closely as all of them.
    struct TickLooks {
        int32_t tick;
        float lowest, highest;
        uint32_t firstCourse, lastCourse;
    };
    struct Looks {
        bool seen = false;
        int32_t lastTick = 0;
        float lastShare = 0;
        uint32_t lastCourse = 0;
        bool lastFrozen = false;
        bool lastRose = false;  // the last look began or extended the set (not a share seen again)
        int32_t roseTick = 0;   // the tick of the last look that did
        // The look before a run of shares seen again.
        int32_t standFromTick = 0;
        float standFromShare = 0;
        std::vector<TickLooks> set;  // empty after a share seen again
        Lengths allowed;
        uint32_t setCourse = 0;
        double setFullTicks = 0;
        bool mixed = false;
        long taughtAt = -1;  // the set's entry in its ability's taught lengths; -1 none yet
        // The looks before the set that some length allows with all of it, after a look off every
        // line (earliest first), and what they allow with the set.
        std::vector<TickLooks> mightBe;
        Lengths withMightBe;
        bool mightBeMixed = false;  // the set with them spans more than one course
        long mightBeTaughtAt = -1;
        // Once might-be looks of another course are ruled out: the first tick after that look,
        // and what the set's looks from it allow (-1: none ruled out).
        int32_t dueFromTick = -1;
        Lengths dueAllowed;
    };
    struct Taught {
        Lengths lengths;
        double fullTicks;  // 0: mixed
    };

    void BeginSet(Looks &looks, int32_t tick, float share, uint32_t course, double fullTicks);
    bool Extend(Looks &looks, int32_t tick, float share, uint32_t course);
    // The course of a look: its sweep's start (in ticks, share 0 on its line), ticks per share,
    // and whether it stands.
    struct CourseLine {
        double start, fullTicks;
        bool frozen;
    };
    void KeepMightBe(Looks &looks, bool afresh, const CourseLine &line);
    static bool MixedWith(const Looks &looks, const CourseLine &line);
    void Teach(Looks &looks, uint32_t ability);

    std::map<RechargePair, Looks> pairs_;
    std::map<uint32_t, std::vector<Taught>> taught_;  // per ability
    bool movesInTick_ = false;
};

} // namespace sim
