// The random match generator: each tick it looks at the truth and picks what the player and
// the game do, and where among the tick's frames each of it lands.
#include "play_random.h"

#include <algorithm>
#include <map>
#include <utility>

#include "hud_global_buttons.h"
#include "match_host.h"

namespace sim {

namespace {

// SplitMix64 written out, so that a seed gives the same numbers with any standard library, whose
// distributions may differ.
class Random {
public:
    explicit Random(uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1)) {}
    uint32_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // Both ends are included. `high` must not be below `low`: one less would make the divisor 0.
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)); }
    // Scales p to the 32-bit range: 0.25 holds for draws below 1073741824, 0 for none and 1 for
    // all.
    bool Chance(double p) { return Next() < p * 4294967296.0; }

private:
    uint64_t state_;
};

// Recharge lengths from 3 s to 5 min, most of them short enough to end within a match.
int RechargeTicks(Random &random)
{
    // At ten ticks a second, half last 3 to 15 s, three in ten up to a minute, and the rest up to
    // five minutes.
    int pick = random.Between(0, 99);
    if (pick < 50)
        return random.Between(30, 150);
    if (pick < 80)
        return random.Between(151, 600);
    return random.Between(601, 3000);
}

PlayMatch RandomSetup(Random &random)
{
    PlayMatch match;
    int pool = random.Between(6, 24);
    for (int i = 0; i < pool; ++i)
        match.abilities.push_back(PlayAbility{static_cast<uint32_t>(100 + i), RechargeTicks(random)});
    int squads = random.Between(2, 5);
    for (int s = 0; s < squads; ++s) {
        PlaySquad squad{};
        squad.ownerKind = static_cast<uint32_t>(random.Between(0, 2));
        // Owners lie in blocks of 16, so no two squads share one: the first is in 0x500 to 0x50F,
        // the second in 0x510 to 0x51F.
        squad.owner = static_cast<uint32_t>(0x500 + 16 * s + random.Between(0, 15));
        // The loop below draws until it has this many different abilities; without the cap, a pool
        // of 6 could never fill 16 places and it would not end.
        int count = std::min(random.Between(1, kAbilityButtons), pool);
        while (static_cast<int>(squad.abilities.size()) < count) {
            uint32_t ability = match.abilities[random.Between(0, pool - 1)].ability;
            if (std::find(squad.abilities.begin(), squad.abilities.end(), ability) == squad.abilities.end())
                squad.abilities.push_back(ability);
        }
        match.squads.push_back(squad);
    }
    for (int button = 0; button < kGlobalButtons; ++button) {
        if (!random.Chance(0.6))
            continue;
        // Abilities from 900 up cannot meet the squads' pool, which ends at 123.
        uint32_t ability = static_cast<uint32_t>(900 + button);
        match.abilities.push_back(PlayAbility{ability, RechargeTicks(random)});
        match.globals.push_back(
            PlayGlobal{button, static_cast<uint32_t>(random.Between(0, 2)), static_cast<uint32_t>(0x900 + button), ability});
    }
    return match;
}

// What the generator keeps of one recharge between ticks: whether it ran, and when the game
// lets go of a stand, a lock or a hold it put on it.
struct Pending {
    bool wasRecharging = false;
    // Ticks of the match. A time that has passed need not be cleared, since it is tested only for
    // being now or not later than now.
    int32_t unfreezeAt = 0, unlockAt = 0, releaseAt = 0;
};

// Plays the match while writing it: each event is recorded and stepped at once, so the next tick's
// choices rest on the state the earlier ones led to. The order of the random draws is part of what
// a seed means; one more draw anywhere changes all that follows.
class Generator {
public:
    Generator(uint32_t seed, PlayRun &run) : random_(seed), run_(run) {}

    RandomMatch Play()
    {
        RandomMatch played;
        played.match = RandomSetup(random_);
        PlayMatch &match = played.match;
        run_.Start(match);
        match_ = &match;
        int ticks = random_.Between(300, 1000);
        int stalled = 0;
        for (int t = 0; t < ticks; ++t) {
            int frames = FramesThisTick(stalled);
            if (!Emit(PlayEvent{PlayKind::Tick}))
                break;
            std::vector<std::pair<int, PlayEvent>> chosen;  // where among the frames, what
            Decide(chosen, frames);
            // Stable, so events at the same place keep the order they were chosen in, and a seed
            // does not depend on the library's sort.
            std::stable_sort(chosen.begin(), chosen.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            size_t next = 0;
            bool ok = true;
            // There is one more place than frames: with 2 frames, 0 is before the first, 1 between
            // them and 2 after the last. Without frames everything lands at 0, right after the
            // tick.
            for (int slot = 0; slot <= frames && ok; ++slot) {
                for (; next < chosen.size() && chosen[next].first == slot && ok; ++next)
                    ok = Emit(chosen[next].second);
                if (slot < frames && ok)
                    ok = Frame();
            }
            if (!ok)
                break;
        }
        // Emit records an event before stepping it and play stops at the first refusal, so the
        // event at fault is the last in the list.
        if (run_.Fault().rule != TruthRule::None)
            played.failedAt = static_cast<long>(match.events.size()) - 1;
        run_.Finish();
        return played;
    }

private:
    bool Emit(const PlayEvent &event)
    {
        match_->events.push_back(event);
        return run_.Step(event);
    }

    // A frame, and the end of a window in which the game draws no sweep.
    bool Frame()
    {
        if (!Emit(PlayEvent{PlayKind::Frame}))
            return false;
        // The window is counted in frames, so ticks without any do not shorten it. Its end is an
        // event too, and a replay of the list gets it as well.
        if (sweepsMissing_ > 0 && --sweepsMissing_ == 0)
            return Emit(PlayEvent{PlayKind::Sweeps, 0, 0, 1});
        return true;
    }

    // Mostly one frame a tick, sometimes none or several, now and then a stall of a few ticks.
    int FramesThisTick(int &stalled)
    {
        if (stalled > 0) {
            --stalled;
            return 0;
        }
        if (random_.Chance(0.01)) {
            // Counts the ticks still to come: 3 makes at least four in a row without a frame, this
            // one included.
            stalled = random_.Between(1, 7);
            return 0;
        }
        int pick = random_.Between(0, 99);
        // In a hundred ticks about 7 have no frame, 65 one, 20 two and 8 three.
        return pick < 7 ? 0 : pick < 72 ? 1 : pick < 92 ? 2 : 3;
    }

    void Add(std::vector<std::pair<int, PlayEvent>> &chosen, int frames, const PlayEvent &event)
    {
        chosen.emplace_back(random_.Between(0, frames), event);
    }

    void DecideSquad(std::vector<std::pair<int, PlayEvent>> &chosen, int frames, int s, const PlaySquad &squad)
    {
        int32_t now = HostMatchTicks();
        bool selected = s == selected_;
        for (uint32_t ability : squad.abilities) {
            // Read before any of this tick's chosen events lands, so an event may meet a state
            // that another has changed by then.
            AbilityTruth truth = TruthOf(squad.ownerKind, squad.owner, ability);
            Pending &pending = pending_[{s, ability}];
            auto event = [&](PlayKind kind, int32_t value = 0) { Add(chosen, frames, PlayEvent{kind, s, ability, value}); };
            // Equality is enough because this runs once for each tick; a tick passed over would
            // leave the ability frozen.
            if (pending.unfreezeAt == now)
                event(PlayKind::Freeze, 0);
            if (pending.unlockAt == now)
                event(PlayKind::Lock, 0);
            if (pending.releaseAt == now)
                event(PlayKind::HoldBack, 0);
            if (truth.usable) {
                // Again at once after the end, as a player who waited for it.
                if (random_.Chance(pending.wasRecharging ? 0.25 : selected ? 0.03 : 0.01))
                    event(PlayKind::Use);
            } else if (truth.recharging) {
                // No new freeze while a release is still to come. The release is at least 3 ticks
                // away, so it cannot land before the freeze, whatever places the two get.
                if (!truth.frozen && pending.unfreezeAt <= now && random_.Chance(0.003)) {
                    event(PlayKind::Freeze, 1);
                    pending.unfreezeAt = now + random_.Between(3, 80);
                } else if (random_.Chance(0.0015)) {
                    event(PlayKind::Restart);
                } else if (random_.Chance(0.0015)) {
                    event(PlayKind::EndEarly);
                    // Half the early ends are followed by a hold, so that a recharge can be over
                    // while the ability is still held back.
                    if (random_.Chance(0.5)) {
                        event(PlayKind::HoldBack, 1);
                        pending.releaseAt = now + random_.Between(3, 40);
                    }
                }
            }
            // Outside the chain above, so a lock can fall on a usable ability as well as on a
            // recharging one.
            if (!truth.locked && pending.unlockAt <= now && random_.Chance(0.0005)) {
                event(PlayKind::Lock, 1);
                pending.unlockAt = now + random_.Between(10, 60);
            }
            // Kept for the next tick, where it raises the chance of a use; the raise lasts that
            // one tick.
            pending.wasRecharging = truth.recharging;
        }
    }

    void DecideGlobal(std::vector<std::pair<int, PlayEvent>> &chosen, int frames, const PlayGlobal &global)
    {
        int32_t now = HostMatchTicks();
        AbilityTruth truth = GlobalTruth(global.button);
        // Buttons are keyed below zero, 0 as -1 and 3 as -4, so they never share an entry with a
        // squad.
        Pending &pending = pending_[{-1 - global.button, global.ability}];
        auto event = [&](PlayKind kind, int32_t value = 0) { Add(chosen, frames, PlayEvent{kind, global.button, 0, value}); };
        if (pending.unfreezeAt == now)
            event(PlayKind::GlobalFreeze, 0);
        if (truth.usable && random_.Chance(pending.wasRecharging ? 0.2 : 0.02)) {
            event(PlayKind::GlobalUse);
        } else if (truth.recharging) {
            if (!truth.frozen && pending.unfreezeAt <= now && random_.Chance(0.002)) {
                event(PlayKind::GlobalFreeze, 1);
                pending.unfreezeAt = now + random_.Between(3, 80);
            } else if (random_.Chance(0.001)) {
                event(PlayKind::GlobalRestart);
            } else if (random_.Chance(0.001)) {
                event(PlayKind::GlobalEnd);
            }
        }
        pending.wasRecharging = truth.recharging;
    }

    void Decide(std::vector<std::pair<int, PlayEvent>> &chosen, int frames)
    {
        const PlayMatch &match = *match_;
        if (random_.Chance(0.03)) {
            int squads = static_cast<int>(match.squads.size());
            // Takes effect on this tick's chances at once, though the event itself may land behind
            // some of its frames.
            selected_ = random_.Chance(0.1) ? -1 : random_.Between(0, squads - 1);
            Add(chosen, frames, PlayEvent{PlayKind::Select, selected_});
        }
        for (size_t s = 0; s < match.squads.size(); ++s)
            DecideSquad(chosen, frames, static_cast<int>(s), match.squads[s]);
        for (const PlayGlobal &global : match.globals)
            DecideGlobal(chosen, frames, global);
        if (sweepsMissing_ == 0 && random_.Chance(0.01)) {
            sweepsMissing_ = random_.Between(3, 40);
            // Always before the tick's first frame: with 3 frames and a window of 3, a later place
            // could put the start behind the end, and the sweeps would stay off.
            chosen.emplace_back(0, PlayEvent{PlayKind::Sweeps, 0, 0, 0});
        }
        if (random_.Chance(0.005))
            Add(chosen, frames, PlayEvent{PlayKind::Order, 0, 0, random_.Chance(0.3) ? 0 : random_.Between(1, 1000)});
        // Now and then a frame that hitches for longer than the add-on's wall-clock limits.
        if (random_.Chance(0.0003))
            Add(chosen, frames, PlayEvent{PlayKind::Hitch, 0, 0, random_.Between(130, 300)});
    }

    Random random_;
    PlayRun &run_;
    PlayMatch *match_ = nullptr;
    int selected_ = -1;
    int sweepsMissing_ = 0;
    std::map<std::pair<int, uint32_t>, Pending> pending_;
};

} // namespace

// Each call has a Generator of its own, so nothing carries over from an earlier match.
RandomMatch PlayRandomMatch(uint32_t seed, PlayRun &run)
{
    return Generator(seed, run).Play();
}

} // namespace sim
