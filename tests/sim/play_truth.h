// The numbers on the HUD held against the simulator's truth after every frame, by three rules:
// 1. a number is never more than a second from the true remaining seconds (rounded up);
// 2. no number on a button whose ability is not recharging, or is locked;
// 3. a number is shown as soon as the add-on can know it: its ability's length could be
//    learned in this match (three looks at the sweep, rising steadily, close together in game
//    time) and either the game draws the sweep now, moving within the last 15 ticks, or the
//    sweep was last seen moving on this recharge and the recharge ran on as it was since.
// 4. a number at or under SoonSeconds is in SoonColor, one above it in Color, or in the
//    game's own colour of the count text while Color is FFFFFF;
// 5. no number on a recharge shorter than MinSeconds: an ability's own length, a global
//    ability's ticks left when the add-on first saw its recharge (at a frame); rule 3 does
//    not hold there.
// Where the sweep is not drawn and the recharge changed course since it was last seen (a stand,
// a restart, a new use the add-on never saw), nobody can know the remaining time: rule 1 is
// not held there, and those frames are counted apart.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "play_match.h"

namespace sim {

// Ticks between two looks at a sweep that count as close together.
constexpr int kCloseLookTicks = 4;
// A drawn sweep that stood longer than this since it last rose shows no number.
constexpr int kStandTicks = 15;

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
    // An event that changed the course of this owner's recharge of this ability.
    void CourseChanged(uint32_t ownerKind, uint32_t owner, uint32_t ability);
    // After a frame: every ability and global button against the truth; the first fault.
    TruthFault CheckFrame(PlayFigures &figures);

private:
    struct Pair {
        int32_t lookTick = -1;
        float lookShare = 0;
        uint32_t lookCourse = 0;
        bool lookFrozen = false;
        int32_t movedTick = -1;
        int stretch = 0;  // looks of the steady stretch the last look ends
    };
    TruthFault CheckAbilityButton(int button, PlayFigures &figures);
    TruthFault CheckGlobalButton(int button, PlayFigures &figures);
    void Look(Pair &pair, uint32_t course, uint32_t ability, int32_t tick, float share, bool frozen);
    // Rule 4 for a number shown; none when it has none.
    TruthFault CheckColour(const std::string &where, int shown, uint32_t colour, const std::string &clip) const;
    bool ShorterThanMinimum(int ticks) const;

    PlaySettings settings_;
    std::map<uint32_t, int> lengths_;  // ability: its recharge in ticks
    // Per global button, as the add-on follows it: the ticks left when its recharge was first
    // seen, and at the frame before.
    int globalFirstTicks_[8] = {};
    int globalLastTicks_[8] = {};

    using PairKey = std::tuple<uint32_t, uint32_t, uint32_t>;  // owner kind, owner, ability
    std::map<PairKey, Pair> pairs_;
    std::map<PairKey, uint32_t> courses_;
    std::set<uint32_t> learned_;
};

} // namespace sim
