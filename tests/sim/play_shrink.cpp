// Shrinking a failing match: parts of its event list taken away as long as it still fails by
// the same rule (delta debugging), first what the player and the game do, then whole ticks.
#include <algorithm>
#include <functional>

#include "play_random.h"

namespace sim {

namespace {

class Shrinker {
public:
    Shrinker(TruthRule rule, PlayRun &run, DWORD budgetMs)
        : rule_(rule), run_(run), start_(GetTickCount()), budgetMs_(budgetMs)
    {
    }

    bool TimeLeft() const { return GetTickCount() - start_ < budgetMs_; }

    // Plays the candidate; on the same fault it is cut after the failing frame.
    bool StillFails(PlayMatch &candidate)
    {
        long failed = run_.Play(candidate);
        if (failed < 0 || run_.Fault().rule != rule_)
            return false;
        candidate.events.resize(static_cast<size_t>(failed) + 1);
        return true;
    }

    // Units are runs of events taken away together; `unitsOf` finds them in the current list.
    void Reduce(PlayMatch &failing, const std::function<std::vector<std::pair<size_t, size_t>>(const PlayMatch &)> &unitsOf)
    {
        size_t parts = 2;
        while (TimeLeft()) {
            std::vector<std::pair<size_t, size_t>> units = unitsOf(failing);
            if (units.empty())
                return;
            parts = std::min(parts, units.size());
            size_t chunk = (units.size() + parts - 1) / parts;
            bool reduced = false;
            for (size_t first = 0; first < units.size() && TimeLeft() && !reduced; first += chunk) {
                size_t last = std::min(first + chunk, units.size());
                PlayMatch candidate = failing;
                // From the back, so that the earlier units' places stay as they were.
                for (size_t u = last; u-- > first;)
                    candidate.events.erase(candidate.events.begin() + units[u].first,
                                           candidate.events.begin() + units[u].second);
                if (StillFails(candidate)) {
                    failing = candidate;
                    parts = std::max<size_t>(parts - 1, 2);
                    reduced = true;
                }
            }
            if (!reduced) {
                if (chunk == 1)
                    return;
                parts = std::min(parts * 2, units.size());
            }
        }
    }

private:
    TruthRule rule_;
    PlayRun &run_;
    DWORD start_, budgetMs_;
};

bool IsTime(PlayKind kind)
{
    return kind == PlayKind::Tick || kind == PlayKind::Frame;
}

// Each event but the last frame, that is neither a tick nor a frame.
std::vector<std::pair<size_t, size_t>> Actions(const PlayMatch &match)
{
    std::vector<std::pair<size_t, size_t>> units;
    for (size_t i = 0; i + 1 < match.events.size(); ++i)
        if (!IsTime(match.events[i].kind))
            units.emplace_back(i, i + 1);
    return units;
}

// Each tick with the frames right after it, but the one of the last frame.
std::vector<std::pair<size_t, size_t>> Ticks(const PlayMatch &match)
{
    std::vector<std::pair<size_t, size_t>> units;
    const std::vector<PlayEvent> &events = match.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind != PlayKind::Tick)
            continue;
        size_t end = i + 1;
        while (end < events.size() && events[end].kind == PlayKind::Frame)
            ++end;
        if (end < events.size())
            units.emplace_back(i, end);
    }
    return units;
}

// Each frame but the last one, where a tick has more than one.
std::vector<std::pair<size_t, size_t>> ExtraFrames(const PlayMatch &match)
{
    std::vector<std::pair<size_t, size_t>> units;
    const std::vector<PlayEvent> &events = match.events;
    for (size_t i = 1; i + 1 < events.size(); ++i)
        if (events[i].kind == PlayKind::Frame && events[i - 1].kind == PlayKind::Frame)
            units.emplace_back(i, i + 1);
    return units;
}

bool NamesSquad(const PlayEvent &event)
{
    switch (event.kind) {
    case PlayKind::Select:
    case PlayKind::Use:
    case PlayKind::Restart:
    case PlayKind::EndEarly:
    case PlayKind::Freeze:
    case PlayKind::Lock:
    case PlayKind::HoldBack:
    case PlayKind::Rate:
        return true;
    default:
        return false;
    }
}

// The match without squad `s`: the events naming a later squad name it one lower.
PlayMatch WithoutSquad(const PlayMatch &match, int s)
{
    PlayMatch without = match;
    without.squads.erase(without.squads.begin() + s);
    for (PlayEvent &event : without.events)
        if (NamesSquad(event) && event.at > s)
            --event.at;
    return without;
}

bool UsesAbility(const PlayMatch &match, uint32_t ability)
{
    for (const PlaySquad &squad : match.squads)
        if (std::find(squad.abilities.begin(), squad.abilities.end(), ability) != squad.abilities.end())
            return true;
    for (const PlayGlobal &global : match.globals)
        if (global.ability == ability)
            return true;
    return false;
}

// Squads no event names, abilities and global abilities the failure does without.
void ShrinkSetup(Shrinker &shrinker, PlayMatch &shrunk)
{
    PlayMatch candidate = shrunk;
    candidate.globals.clear();
    if (!shrunk.globals.empty() && shrinker.StillFails(candidate))
        shrunk = candidate;
    for (int s = static_cast<int>(shrunk.squads.size()) - 1; s >= 0 && shrinker.TimeLeft(); --s) {
        candidate = WithoutSquad(shrunk, s);
        if (shrinker.StillFails(candidate))
            shrunk = candidate;
    }
    for (size_t s = 0; s < shrunk.squads.size(); ++s) {
        for (size_t a = shrunk.squads[s].abilities.size(); a-- > 0 && shrinker.TimeLeft();) {
            candidate = shrunk;
            PlaySquad &squad = candidate.squads[s];
            squad.abilities.erase(squad.abilities.begin() + a);
            if (a < squad.ownTicks.size())
                squad.ownTicks.erase(squad.ownTicks.begin() + a);
            if (!squad.abilities.empty() && shrinker.StillFails(candidate))
                shrunk = candidate;
        }
    }
    std::vector<PlayAbility> used;
    for (const PlayAbility &ability : shrunk.abilities)
        if (UsesAbility(shrunk, ability.ability))
            used.push_back(ability);
    shrunk.abilities = used;
}

} // namespace

PlayMatch ShrinkFailure(const PlayMatch &failing, TruthRule rule, PlayRun &run, DWORD budgetMs)
{
    PlayFigures figures = run.figures;
    Shrinker shrinker(rule, run, budgetMs);
    PlayMatch shrunk = failing;
    for (int round = 0; round < 3 && shrinker.TimeLeft(); ++round) {
        size_t before = shrunk.events.size();
        shrinker.Reduce(shrunk, Actions);
        shrinker.Reduce(shrunk, Ticks);
        shrinker.Reduce(shrunk, ExtraFrames);
        if (shrunk.events.size() == before)
            break;
    }
    ShrinkSetup(shrinker, shrunk);
    run.figures = figures;
    return shrunk;
}

} // namespace sim
