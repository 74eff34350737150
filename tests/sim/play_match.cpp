// The text form of a played match, both ways.
#include "play_match.h"

#include <cstdlib>
#include <cstring>

#include "hud_buttons.h"
#include "sim.h"

namespace sim {

namespace {

// The numbers an event's word takes, in this order: at (a squad or a button), ability, value.
struct EventWord {
    // Must hold no white space or ';', since Reader splits there, and must differ from ability,
    // squad, global, play, tick and frames, which ParseMatch tests before it looks in the table.
    const char *word;
    PlayKind kind;
    // Which numbers follow the word. EventText writes by these flags and ParseMatch reads by them,
    // so changing one changes both directions, and texts written before no longer read the same.
    bool at, ability, value;
};

// Tick has no row: DescribeEvents writes it as play or tick, and ParseMatch expands those through
// Repeat. Any other kind needs a row here, or EventText gives "?", which ParseMatch rejects.
const EventWord kEventWords[] = {
    {"select", PlayKind::Select, true, false, false},       {"use", PlayKind::Use, true, true, false},
    {"restart", PlayKind::Restart, true, true, false},      {"end", PlayKind::EndEarly, true, true, false},
    {"freeze", PlayKind::Freeze, true, true, true},         {"lock", PlayKind::Lock, true, true, true},
    {"holdback", PlayKind::HoldBack, true, true, true},     {"sweeps", PlayKind::Sweeps, false, false, true},
    {"order", PlayKind::Order, false, false, true},         {"hitch", PlayKind::Hitch, false, false, true},
    {"guse", PlayKind::GlobalUse, true, false, false},
    {"gfreeze", PlayKind::GlobalFreeze, true, false, true}, {"grestart", PlayKind::GlobalRestart, true, false, false},
    {"gend", PlayKind::GlobalEnd, true, false, false},     {"rate", PlayKind::Rate, true, true, true},
    {"sweepclock", PlayKind::SweepClock, false, false, true}, {"frame", PlayKind::Frame, false, false, true},
};

const EventWord *WordOfKind(PlayKind kind)
{
    for (const EventWord &word : kEventWords)
        if (word.kind == kind)
            return &word;
    return nullptr;
}

const EventWord *WordOfText(const std::string &text)
{
    for (const EventWord &word : kEventWords)
        if (text == word.word)
            return &word;
    return nullptr;
}

std::string EventText(const PlayEvent &event)
{
    const EventWord *word = WordOfKind(event.kind);
    if (!word)
        return "?";
    // A Use with at 0 and ability 101 becomes "use 0 101"; fields the word does not take are
    // dropped.
    std::string text = word->word;
    if (word->at)
        text += Format(" %d", static_cast<int>(event.at));
    if (word->ability)
        text += Format(" %u", event.ability);
    if (word->value)
        text += Format(" %d", static_cast<int>(event.value));
    return text;
}

// Splits the whole text up front and then hands out tokens in order. Line ends are lost in the
// split, so an entry ends where its numbers do, not at its line's end.
class Reader {
public:
    explicit Reader(const std::string &text)
    {
        std::string token;
        // The added space ends the last token, which would otherwise never be stored.
        for (char c : text + " ") {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ';') {
                if (!token.empty())
                    tokens_.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
    }
    bool Done() const { return at_ >= tokens_.size(); }
    bool NextIsNumber() const { return !Done() && IsNumber(tokens_[at_]); }
    // An ability of a squad: "102", or "102:40" with the squad's own length.
    bool NextIsAbility() const
    {
        if (Done())
            return false;
        const std::string &token = tokens_[at_];
        size_t colon = token.find(':');
        return colon == std::string::npos ? IsNumber(token)
                                          : IsNumber(token.substr(0, colon)) && IsNumber(token.substr(colon + 1));
    }
    uint32_t Ability(int *ownTicks)
    {
        Expect(NextIsAbility(), "an ability in the match text at entry %zu", at_);
        const std::string &token = tokens_[at_++];
        size_t colon = token.find(':');
        *ownTicks = colon == std::string::npos ? 0 : static_cast<int>(std::strtol(token.c_str() + colon + 1, nullptr, 0));
        // strtoul stops at the colon, so "102:40" gives 102 here and 40 in ownTicks.
        return static_cast<uint32_t>(std::strtoul(token.c_str(), nullptr, 0));
    }
    std::string Word()
    {
        Expect(!Done(), "a word in the match text after its %zu entries", at_);
        return tokens_[at_++];
    }
    long Number()
    {
        // The Done() test in the message keeps it from indexing past the last token when the text
        // breaks off early.
        Expect(NextIsNumber(), "a number in the match text at entry %zu (%s)", at_,
               Done() ? "its end" : tokens_[at_].c_str());
        // Base 0 takes 0x as hexadecimal and a leading 0 as octal, so "010" reads as 8.
        return std::strtol(tokens_[at_++].c_str(), nullptr, 0);
    }

private:
    static bool IsNumber(const std::string &token)
    {
        char *end = nullptr;
        std::strtol(token.c_str(), &end, 0);
        // On an empty token strtol stops at once on the terminator, so only the empty test rejects
        // it, as for the part after the colon in "102:".
        return !token.empty() && *end == '\0';
    }
    std::vector<std::string> tokens_;
    size_t at_ = 0;
};

// The phase, in thousandths, of frame f of a tick's `frames` spread evenly over it.
int32_t EvenPhase(size_t f, size_t frames)
{
    // Rounds down: three frames stand at 0, 333 and 666. `frames` must not be 0.
    return static_cast<int32_t>(1000 * f / frames);
}

// With `tick`, each round is a tick and its evenly spread frames; without it, frames at phase 0 of
// the tick already running. ParseMatch uses it to undo the shortening DescribeEvents does.
void Repeat(std::vector<PlayEvent> &events, long times, long frames, bool tick)
{
    for (long i = 0; i < times; ++i) {
        if (tick)
            events.push_back(PlayEvent{PlayKind::Tick});
        for (long f = 0; f < frames; ++f)
            events.push_back(PlayEvent{PlayKind::Frame, 0, 0, tick ? EvenPhase(f, frames) : 0});
    }
}

} // namespace

std::string DescribeEvents(const std::vector<PlayEvent> &events)
{
    std::vector<std::string> entries;
    // The run of frames from `at` on: its length when each stands at the phase spread evenly
    // over a tick (or at 0), else -1.
    auto framesAt = [&](size_t at, bool spread) -> long {
        size_t count = 0;
        while (at + count < events.size() && events[at + count].kind == PlayKind::Frame)
            ++count;
        // An even phase depends on the length of the whole run, so one frame out of place refuses
        // all of it. After a tick, phases 0 and 500 give 2, while 0 and 250 give -1 and come out
        // as "tick 1; frame 0; frame 250".
        for (size_t f = 0; f < count; ++f)
            if (events[at + f].value != (spread ? EvenPhase(f, count) : 0))
                return -1;
        return static_cast<long>(count);
    };
    size_t i = 0;
    while (i < events.size()) {
        const PlayEvent &event = events[i];
        // A tick is judged by the frames right after it, a frame by the run it starts. Any other
        // event between frames ends the run, so what follows it is written separately.
        long frames = event.kind == PlayKind::Tick    ? framesAt(i + 1, true)
                      : event.kind == PlayKind::Frame ? framesAt(i, false)
                                                      : -1;
        if (event.kind == PlayKind::Tick && frames >= 0) {
            size_t times = 0;
            // Holds at least once, as `frames` was measured at this same tick, so `i` moves on.
            // Five ticks with frames at 0 and 500 each merge into "play 5 2".
            while (i < events.size() && events[i].kind == PlayKind::Tick && framesAt(i + 1, true) == frames) {
                ++times;
                i += 1 + static_cast<size_t>(frames);
            }
            entries.push_back(frames ? Format("play %zu %ld", times, frames) : Format("tick %zu", times));
        } else if (event.kind == PlayKind::Frame && frames > 0) {
            entries.push_back(Format("frames %ld", frames));
            i += static_cast<size_t>(frames);
        } else {
            // Only the tick is consumed here; its unevenly placed frames follow as entries of
            // their own.
            entries.push_back(event.kind == PlayKind::Tick ? "tick 1" : EventText(event));
            ++i;
        }
    }
    std::string text;
    for (size_t e = 0; e < entries.size(); ++e)
        text += (e == 0 ? "" : e % 8 == 0 ? ";\n" : "; ") + entries[e];
    return text;
}

std::string DescribeMatch(const PlayMatch &match)
{
    std::string text;
    for (const PlayAbility &ability : match.abilities)
        text += Format("ability %u %d\n", ability.ability, ability.ticks);
    for (const PlaySquad &squad : match.squads) {
        text += Format("squad %u %u", squad.ownerKind, squad.owner);
        for (size_t i = 0; i < squad.abilities.size(); ++i) {
            // ownTicks may be shorter than abilities or empty; a missing length counts as 0 and is
            // written without a colon.
            int own = i < squad.ownTicks.size() ? squad.ownTicks[i] : 0;
            text += own > 0 ? Format(" %u:%d", squad.abilities[i], own) : Format(" %u", squad.abilities[i]);
        }
        text += "\n";
    }
    for (const PlayGlobal &global : match.globals)
        text += Format("global %d %u %u %u\n", global.button, global.ownerKind, global.owner, global.ability);
    return text + DescribeEvents(match.events);
}

PlayMatch ParseMatch(const std::string &text)
{
    PlayMatch match;
    Reader reader(text);
    while (!reader.Done()) {
        std::string word = reader.Word();
        if (word == "ability") {
            uint32_t ability = static_cast<uint32_t>(reader.Number());
            match.abilities.push_back(PlayAbility{ability, static_cast<int>(reader.Number())});
        } else if (word == "squad") {
            PlaySquad squad{};
            squad.ownerKind = static_cast<uint32_t>(reader.Number());
            squad.owner = static_cast<uint32_t>(reader.Number());
            // The list ends at the first token that is not an ability, normally the next entry's
            // word.
            while (reader.NextIsAbility()) {
                int own = 0;
                squad.abilities.push_back(reader.Ability(&own));
                // Stored even when 0, so that ownTicks keeps the same indices as abilities.
                squad.ownTicks.push_back(own);
            }
            match.squads.push_back(squad);
        } else if (word == "global") {
            PlayGlobal global{};
            global.button = static_cast<int>(reader.Number());
            global.ownerKind = static_cast<uint32_t>(reader.Number());
            global.owner = static_cast<uint32_t>(reader.Number());
            global.ability = static_cast<uint32_t>(reader.Number());
            match.globals.push_back(global);
        } else if (word == "play") {
            // Read into a variable first: C++ leaves the order of evaluating arguments open, so
            // two Number() calls in one call could swap the counts.
            long times = reader.Number();
            Repeat(match.events, times, reader.Number(), true);
        } else if (word == "tick") {
            Repeat(match.events, reader.Number(), 0, true);
        } else if (word == "frames") {
            Repeat(match.events, 1, reader.Number(), false);
        } else {
            const EventWord *event = WordOfText(word);
            Expect(event != nullptr, "a known entry in the match text, found \"%s\"", word.c_str());
            // Numbers the word does not take stay at their default of 0.
            PlayEvent parsed{event->kind};
            if (event->at)
                parsed.at = static_cast<int32_t>(reader.Number());
            if (event->ability)
                parsed.ability = static_cast<uint32_t>(reader.Number());
            if (event->value)
                parsed.value = static_cast<int32_t>(reader.Number());
            match.events.push_back(parsed);
        }
    }
    return match;
}

// A seeded shuffle that depends on nothing but the seed, so an "order 7" in a printed match gives
// the same order when replayed. Changing the arithmetic changes what existing texts play.
std::vector<int> UpdateOrderFromSeed(int32_t seed)
{
    std::vector<int> order(kAbilityButtons);
    for (int i = 0; i < kAbilityButtons; ++i)
        order[i] = i;
    uint32_t state = static_cast<uint32_t>(seed);
    // Seed 0 skips the shuffle and leaves 0..15 in place.
    for (int i = kAbilityButtons - 1; seed != 0 && i > 0; --i) {
        // Meant to wrap: unsigned overflow is well defined.
        state = state * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat after short periods in a generator of this
        // kind. The remainder picks from 0..i, so an entry may stay where it is.
        std::swap(order[i], order[(state >> 8) % static_cast<uint32_t>(i + 1)]);
    }
    return order;
}

} // namespace sim
