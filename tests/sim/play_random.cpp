// The random match generator: each tick it looks at the truth and picks what the player and
// the game do, and where among the tick's frames each of it lands.
#include "play_random.h"

#include <algorithm>
#include <cmath>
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

PlayMatch RandomSetup(Random &random, const PlayModel &model)
{
    PlayMatch match;
    int pool = random.Between(6, 24);
    for (int i = 0; i < pool; ++i)
        match.abilities.push_back(PlayAbility{static_cast<uint32_t>(100 + i), RechargeTicks(random)});
    int squads = random.Between(2, 5);
    for (int s = 0; s < squads; ++s) {
        PlaySquad squad{};
        squad.ownerKind = static_cast<uint32_t>(random.Between(0, 2));
        squad.owner = static_cast<uint32_t>(0x500 + 16 * s + random.Between(0, 15));
        int count = std::min(random.Between(1, kAbilityButtons), pool);
        while (static_cast<int>(squad.abilities.size()) < count) {
            const PlayAbility &picked = match.abilities[random.Between(0, pool - 1)];
            if (std::find(squad.abilities.begin(), squad.abilities.end(), picked.ability) != squad.abilities.end())
                continue;
            squad.abilities.push_back(picked.ability);
            // An upgrade or wargear of this squad: 10 to 40% shorter.
            if (model.ownLengths)
                squad.ownTicks.push_back(random.Chance(0.3) ? picked.ticks * random.Between(60, 90) / 100 : 0);
        }
        match.squads.push_back(squad);
    }
    for (int button = 0; button < kGlobalButtons; ++button) {
        if (!random.Chance(0.6))
            continue;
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
    int32_t unfreezeAt = 0, unlockAt = 0, releaseAt = 0;
    int32_t ratePercent = 100;
};

// A frame's phase within its tick, in thousandths.
int32_t Thousandths(double phase)
{
    return std::min(999, static_cast<int32_t>(phase * 1000.0));
}

class Generator {
public:
    Generator(uint32_t seed, PlayRun &run, const PlayModel &model) : random_(seed), run_(run), model_(model) {}

    RandomMatch Play()
    {
        if (model_.mixed) {
            model_.pacing = random_.Chance(0.6);
            model_.sweepClock = random_.Chance(0.5);
            model_.rates = random_.Chance(0.5);
            model_.ownLengths = random_.Chance(0.5);
        }
        RandomMatch played;
        played.match = RandomSetup(random_, model_);
        PlayMatch &match = played.match;
        run_.Start(match);
        match_ = &match;
        int ticks = random_.Between(300, 1000);
        if (model_.sweepClock)
            Emit(PlayEvent{PlayKind::SweepClock, 0, 0, 1});
        if (model_.pacing) {
            NewPace();
            evenPace_ = random_.Chance(0.5);
            nextFrame_ = random_.Between(0, 999) / 1000.0;
            // A fast HUD plays fewer ticks, so that a match costs about as many frames.
            if (framesPerTick_ > 1.5)
                ticks = std::max(150, static_cast<int>(ticks * 1.5 / framesPerTick_));
        }
        int stalled = 0;
        for (int t = 0; t < ticks; ++t) {
            std::vector<int32_t> phases = model_.pacing ? PacedPhases(t + 1) : TickPhases(FramesThisTick(stalled));
            int frames = static_cast<int>(phases.size());
            if (!Emit(PlayEvent{PlayKind::Tick}))
                break;
            std::vector<std::pair<int, PlayEvent>> chosen;  // where among the frames, what
            Decide(chosen, frames);
            std::stable_sort(chosen.begin(), chosen.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            size_t next = 0;
            bool ok = true;
            for (int slot = 0; slot <= frames && ok; ++slot) {
                for (; next < chosen.size() && chosen[next].first == slot && ok; ++next)
                    ok = Emit(chosen[next].second);
                if (slot < frames && ok)
                    ok = Frame(phases[slot]);
            }
            if (!ok)
                break;
        }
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
    bool Frame(int32_t phase)
    {
        if (!Emit(PlayEvent{PlayKind::Frame, 0, 0, phase}))
            return false;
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

    // Where a tick's frames fall within it: spread evenly, unless the sweep is drawn from the
    // clock, where the HUD's frames fall as they may: evenly from any start, at random, or
    // bunched together, even back to back at one time.
    std::vector<int32_t> TickPhases(int frames)
    {
        std::vector<int32_t> phases;
        if (!model_.sweepClock) {
            for (int f = 0; f < frames; ++f)
                phases.push_back(1000 * f / frames);
            return phases;
        }
        int pattern = random_.Between(0, 9);
        double start = random_.Between(0, 999) / 1000.0;
        for (int f = 0; f < frames; ++f) {
            double phase = pattern < 5   ? (start + f) / frames
                           : pattern < 8 ? random_.Between(0, 999) / 1000.0
                                         : 0.9 * start + (random_.Chance(0.5) ? 0.0 : random_.Between(0, 50) / 1000.0);
            phases.push_back(Thousandths(phase));
        }
        std::sort(phases.begin(), phases.end());
        return phases;
    }

    void NewPace()
    {
        // 1 to 60 frames a second of game time, as many slow paces as fast ones.
        framesPerTick_ = 0.1 * std::pow(60.0, random_.Between(0, 1000) / 1000.0);
    }

    // The frames of tick `tick` where the HUD keeps a pace of its own in game time: evenly,
    // or each gap at random up to twice the pace's, now and then a new pace or a stretch of
    // up to 2 s without a frame.
    std::vector<int32_t> PacedPhases(int tick)
    {
        if (random_.Chance(0.005))
            NewPace();
        if (random_.Chance(0.002))
            nextFrame_ = std::max(nextFrame_, static_cast<double>(tick)) + random_.Between(5, 20);
        std::vector<int32_t> phases;
        while (nextFrame_ < tick + 1) {
            if (nextFrame_ >= tick)
                phases.push_back(Thousandths(nextFrame_ - tick));
            double gap = 1.0 / framesPerTick_;
            nextFrame_ += evenPace_ ? gap : 2.0 * gap * random_.Between(1, 1000) / 1000.0;
        }
        return phases;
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
            AbilityTruth truth = TruthOf(squad.ownerKind, squad.owner, ability);
            Pending &pending = pending_[{s, ability}];
            auto event = [&](PlayKind kind, int32_t value = 0) { Add(chosen, frames, PlayEvent{kind, s, ability, value}); };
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
                if (!truth.frozen && pending.unfreezeAt <= now && random_.Chance(0.003)) {
                    event(PlayKind::Freeze, 1);
                    pending.unfreezeAt = now + random_.Between(3, 80);
                } else if (random_.Chance(0.0015)) {
                    event(PlayKind::Restart);
                } else if (random_.Chance(0.0015)) {
                    event(PlayKind::EndEarly);
                    if (random_.Chance(0.5)) {
                        event(PlayKind::HoldBack, 1);
                        pending.releaseAt = now + random_.Between(3, 40);
                    }
                }
            }
            if (!truth.locked && pending.unlockAt <= now && random_.Chance(0.0005)) {
                event(PlayKind::Lock, 1);
                pending.unlockAt = now + random_.Between(10, 60);
            }
            if (model_.rates && random_.Chance(truth.recharging ? 0.004 : 0.001)) {
                pending.ratePercent = NewRate(pending.ratePercent);
                event(PlayKind::Rate, pending.ratePercent);
            }
            pending.wasRecharging = truth.recharging;
        }
    }

    // A modifier begins or ends: back to the recharge's own speed, or 0.5 to 2 times as fast,
    // at least a quarter faster or a fifth slower than now.
    int32_t NewRate(int32_t now)
    {
        if (now != 100 && random_.Chance(0.3))
            return 100;
        for (;;) {
            int32_t rate = random_.Between(50, 200);
            if (rate * 4 >= now * 5 || rate * 5 <= now * 4)
                return rate;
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
            selected_ = random_.Chance(0.1) ? -1 : random_.Between(0, squads - 1);
            Add(chosen, frames, PlayEvent{PlayKind::Select, selected_});
        }
        for (size_t s = 0; s < match.squads.size(); ++s)
            DecideSquad(chosen, frames, static_cast<int>(s), match.squads[s]);
        for (const PlayGlobal &global : match.globals)
            DecideGlobal(chosen, frames, global);
        if (sweepsMissing_ == 0 && random_.Chance(0.01)) {
            sweepsMissing_ = random_.Between(3, 40);
            chosen.emplace_back(0, PlayEvent{PlayKind::Sweeps, 0, 0, 0});
        }
        if (random_.Chance(0.005))
            Add(chosen, frames, PlayEvent{PlayKind::Order, 0, 0, random_.Chance(0.3) ? 0 : random_.Between(1, 1000)});
        // Now and then a frame that hitches for longer than the add-on's wall-clock limits.
        if (random_.Chance(0.0003))
            Add(chosen, frames, PlayEvent{PlayKind::Hitch, 0, 0, random_.Between(130, model_.pacing ? 2000 : 300)});
    }

    Random random_;
    PlayRun &run_;
    PlayModel model_;
    PlayMatch *match_ = nullptr;
    double framesPerTick_ = 1.0, nextFrame_ = 0.0;
    bool evenPace_ = true;
    int selected_ = -1;
    int sweepsMissing_ = 0;
    std::map<std::pair<int, uint32_t>, Pending> pending_;
};

} // namespace

bool PlayModelNamed(const std::string &name, PlayModel *model)
{
    *model = PlayModel{};
    if (name == "pace")
        model->pacing = true;
    else if (name == "clock")
        model->sweepClock = true;
    else if (name == "rates")
        model->rates = true;
    else if (name == "lengths")
        model->ownLengths = true;
    else if (name == "mixed")
        model->mixed = true;
    else if (name != "basic")
        return false;
    return true;
}

RandomMatch PlayRandomMatch(uint32_t seed, PlayRun &run, const PlayModel &model)
{
    return Generator(seed, run, model).Play();
}

} // namespace sim
