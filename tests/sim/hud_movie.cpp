// The host's HUD movie: its virtual table in the host's read-only data, the clip tree its
// commands work on, and the record of every call.
#include "hud_movie.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// One entry address per slot of the movies' virtual table; NewMovie copies them to kMovieVtable
// before the first movie exists.
extern "C" const uint32_t SimMovieSlotEntries[sim::kMovieSlots];
// Calls the address stored at `targetPlace`, with the eight words as registers in the order
// CallSlot lays them out. The same words hold the registers after the call, so the order must
// match on both sides.
extern "C" void SimRegisterCall(const uint32_t *targetPlace, uint32_t registers[8], const uint32_t *arguments,
                                uint32_t count);

namespace sim {

namespace {

// A free place in the host's read-only data for the movies' virtual table.
const uint32_t kMovieVtable = 0x01240000;
// Movies stay registered once made, retired ones included, so this limits how many one run can
// make.
const size_t kMaxMovies = 16;
// Text must end within this many bytes: 4095 characters and the terminator pass, while 4096
// characters without one are refused.
const size_t kMaxText = 4096;

// Everything one movie knows, kept apart from the object the HUD sees, so overwriting that
// object's memory leaves the clips and recorded calls readable.
struct MovieState {
    CRITICAL_SECTION lock;
    // The sorted order matters: ClipsInside finds a clip's descendants as one run of keys.
    std::map<std::string, Clip> clips;  // by dot path
    std::vector<MovieCall> calls;
    // The first fault since ClearMovieFault; later ones are kept with their own calls and do not
    // replace it.
    std::string fault;
    std::string commandFault;  // what a command found against the host's rules, for its call
    // Makes _root.createTextField return false and give no result.
    bool refusesTextFields = false;
};

// Parallel to g_states: the movie at index i has its state at index i.
HudMovie *g_movies[kMaxMovies];
MovieState *g_states[kMaxMovies];
// Only grows. Entries below it are complete, so a search up to it needs no lock.
volatile long g_movieCount;

// Holds the movie's lock for a scope, so that an early return releases it too.
class Locked {
public:
    explicit Locked(MovieState &state) : state_(state) { EnterCriticalSection(&state_.lock); }
    ~Locked() { LeaveCriticalSection(&state_.lock); }

private:
    MovieState &state_;
};

// Compares addresses and reads nothing through the pointer, so a movie whose virtual table pointer
// was overwritten is still found.
MovieState &StateOf(HudMovie *movie)
{
    for (long i = 0; i < g_movieCount; ++i)
        if (g_movies[i] == movie)
            return *g_states[i];
    Fail("a HUD movie of the simulator, given %p", static_cast<void *>(movie));
}

// What `use` makes of the movie's state, read or changed under its lock: the HUD thread
// may be calling the movie meanwhile.
template <typename Use> auto UnderLock(HudMovie *movie, Use use)
{
    MovieState &state = StateOf(movie);
    Locked lock(state);
    // The `auto` return type is a plain value, so what `use` returns is copied out before the lock
    // is released. A lambda must not return a pointer into the state.
    return use(state);
}

// The character after the root must be a dot: with root "a.b", "a.b.c" is inside, while "a.bc" is
// a different clip.
bool IsChildOrSelf(const std::string &path, const std::string &root)
{
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '.');
}

// Walks the whole map, since a root and its descendants need not be neighbours: "a-b" sorts
// between "a" and "a.b". A root that does not exist is no error.
void EraseTree(MovieState &state, const std::string &root)
{
    for (auto it = state.clips.begin(); it != state.clips.end();)
        it = IsChildOrSelf(it->first, root) ? state.clips.erase(it) : std::next(it);
}

void AddWithParents(MovieState &state, const std::string &path, bool textField)
{
    // Each dot ends one ancestor: "a.b.c" enters "a", then "a.b". An ancestor already there keeps
    // its other fields.
    for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
        state.clips[path.substr(0, dot)].exists = true;
    Clip &clip = state.clips[path];
    clip.exists = true;
    clip.textField = textField;
}

HudMovie *NewMovie()
{
    // The table is laid once, before any movie points at it; later movies share it.
    if (g_movieCount == 0)
        LayBytes(kMovieVtable, SimMovieSlotEntries, sizeof SimMovieSlotEntries);
    // Checked before the arrays are written, as the count is the next index.
    Expect(g_movieCount < static_cast<long>(kMaxMovies), "at most %zu HUD movies", kMaxMovies);
    auto *movie = new HudMovie{kMovieVtable};
    auto *state = new MovieState;
    InitializeCriticalSection(&state->lock);
    g_movies[g_movieCount] = movie;
    g_states[g_movieCount] = state;
    InterlockedIncrement(&g_movieCount);  // published after its state: the HUD thread may look it up
    return movie;
}

// ---- values crossing into the movie ----

bool Decode(const MovieRecord *record, MovieValue *value, std::string *fault)
{
    // The record's address comes from the caller, so it is probed before the first field is read.
    if (IsBadReadPtr(record, sizeof *record)) {
        *fault = Format("a value record at %p that cannot be read", static_cast<const void *>(record));
        return false;
    }
    if (record->reserved != 0) {
        *fault = Format("the reserved word of a value record 0, found %08X", record->reserved);
        return false;
    }
    // Set before the payload is checked, so a value refused below already has its kind.
    value->kind = record->kind;
    switch (record->kind) {
    case kMovieNone:
        return true;
    case kMovieBoolean:
        if (record->payload[0] > 1 || record->payload[1] != 0) {
            *fault = Format("a Boolean payload 0 or 1 then 0, found %08X %08X", record->payload[0],
                            record->payload[1]);
            return false;
        }
        value->boolean = record->payload[0] == 1;
        return true;
    case kMovieNumber:
        // The double fills both payload words, so unlike the other kinds there is no spare word to
        // check. Copying bytes avoids reading the words through a double pointer.
        std::memcpy(&value->number, record->payload, sizeof value->number);
        return true;
    case kMovieString: {
        const char *text = reinterpret_cast<const char *>(record->payload[0]);
        // The order matters: null first, then whether the memory can be read, then whether the
        // text ends within the limit.
        if (!text || IsBadStringPtrA(text, kMaxText) || strnlen(text, kMaxText) == kMaxText) {
            *fault = Format("a String payload naming readable text, found %08X", record->payload[0]);
            return false;
        }
        if (record->payload[1] != 0) {
            *fault = Format("the second payload word of a String 0, found %08X", record->payload[1]);
            return false;
        }
        value->text = text;  // a copy: callers reuse their buffers
        return true;
    }
    default:
        *fault = Format("a value kind 0, 2, 3 or 4, found %u", record->kind);
        return false;
    }
}

// A slash path ("/ability_btn07/count") as a dot path, or "" when it is not one.
std::string DotPathOfSlashPath(const std::string &path)
{
    // Refuses a lone "/" and a path without the leading slash; the caller takes the empty answer
    // as no such clip.
    if (path.size() < 2 || path[0] != '/')
        return "";
    std::string dot = path.substr(1);
    for (char &c : dot)
        if (c == '/')
            c = '.';
    return dot;
}

// ---- the commands ----

struct Command {
    // Compared with the whole name of the call, so "_root.createTextField" is one name and not a
    // path to resolve.
    const char *name;
    // Its length is also the number of arguments: "SNN" takes exactly a String and two Numbers.
    const char *kinds;  // S, N, B per argument
    // Runs with the lock held and after the arguments were matched against `kinds`, so it may
    // index `args` unchecked. The return value is the call's own boolean; `result` is what goes
    // into the caller's result record.
    bool (*run)(MovieState &state, const std::vector<MovieValue> &args, MovieValue *result);
};

// The pointer stays good while other clips are added, but not once this clip is erased; use it
// under the lock.
Clip *Find(MovieState &state, const std::string &path)
{
    auto it = state.clips.find(path);
    return it == state.clips.end() ? nullptr : &it->second;
}

// A path without a clip changes nothing and still returns true, as with the other setters here.
// The call's boolean therefore does not tell whether the clip exists.
bool SetVisible(MovieState &state, const std::vector<MovieValue> &args, MovieValue *)
{
    if (Clip *clip = Find(state, args[0].text))
        clip->visible = args[1].boolean;
    return true;
}

// The answer is in the result record; the call itself returns true either way.
bool DoesInstanceExist(MovieState &state, const std::vector<MovieValue> &args, MovieValue *result)
{
    *result = BooleanValue(Find(state, args[0].text) != nullptr);
    return true;
}

bool DuplicateMovieClip(MovieState &state, const std::vector<MovieValue> &args, MovieValue *result)
{
    // The source is a slash path, but the second argument is a bare name for a sibling of the
    // source.
    std::string source = DotPathOfSlashPath(args[0].text);
    *result = BooleanValue(false);
    // A bad path, a missing source or an empty name is no fault: the result says false and the
    // call returns true.
    if (source.empty() || !Find(state, source) || args[1].text.empty())
        return true;
    size_t dot = source.rfind('.');
    // Keeps the source's parent: "ability_btn07.count" with the name "extra" gives
    // "ability_btn07.extra". A source without a dot gives just "extra".
    std::string copy = dot == std::string::npos ? args[1].text : source.substr(0, dot + 1) + args[1].text;
    if (Find(state, copy)) {
        // Goes through commandFault because a command cannot reach its call's record;
        // SimMovieCallFunctionBody moves it there.
        state.commandFault = Format("no copy %s made over the clip of that name", copy.c_str());
        return true;
    }
    // Collected first, so the map is not added to while it is being walked.
    std::vector<std::pair<std::string, Clip>> copies;
    // The part after the source's path is kept: empty for the source itself, ".count_text" for a
    // child of that name. Each copy starts with its original's whole state, such as position,
    // visibility and text.
    for (const auto &entry : state.clips)
        if (IsChildOrSelf(entry.first, source))
            copies.emplace_back(copy + entry.first.substr(source.size()), entry.second);
    // The copy's own path is known to be free here, so this can only clear entries lying beneath
    // it.
    EraseTree(state, copy);
    for (const auto &entry : copies)
        state.clips[entry.first] = entry.second;
    *result = BooleanValue(true);
    return true;
}

bool SetPosition(MovieState &state, const std::vector<MovieValue> &args, MovieValue *)
{
    if (Clip *clip = Find(state, args[0].text)) {
        clip->x = args[1].number;
        clip->y = args[2].number;
    }
    return true;
}

bool SetScale(MovieState &state, const std::vector<MovieValue> &args, MovieValue *)
{
    if (Clip *clip = Find(state, args[0].text)) {
        clip->scaleX = args[1].number;
        clip->scaleY = args[2].number;
    }
    return true;
}

bool SetTextColor(MovieState &state, const std::vector<MovieValue> &args, MovieValue *)
{
    if (Clip *clip = Find(state, args[0].text)) {
        // Tells a colour set by this command from the one MakeHudMovie gives, which leaves this
        // flag alone.
        clip->textColorSet = true;
        // Colours arrive as Numbers: 16711680.0 becomes 0xFF0000, and a fraction would be cut off.
        clip->textColor = static_cast<uint32_t>(args[1].number);
    }
    return true;
}

// Writes the same field as the htmlText property, so whichever was set last is what ClipState
// shows.
bool SetText(MovieState &state, const std::vector<MovieValue> &args, MovieValue *)
{
    if (Clip *clip = Find(state, args[0].text))
        clip->text = args[1].text;
    return true;
}

bool CreateTextField(MovieState &state, const std::vector<MovieValue> &args, MovieValue *result)
{
    const std::string &name = args[0].text;
    // Fields are made directly under the root, so a dotted name is refused. Returning false
    // without a result leaves the caller's record as it was.
    if (name.empty() || name.find('.') != std::string::npos || state.refusesTextFields)
        return false;
    // A clip of that name goes with everything inside it, so the new field starts from default
    // values.
    EraseTree(state, name);
    Clip &clip = state.clips[name];
    clip.exists = true;
    clip.textField = true;
    // The Numbers come as depth, x, y, width, height.
    clip.depth = args[1].number;
    clip.x = args[2].number;
    clip.y = args[3].number;
    clip.width = args[4].number;
    clip.height = args[5].number;
    *result = BooleanValue(true);
    return true;
}

// A name missing here is recorded with `known` false and returns false, without a fault.
const Command kCommands[] = {
    {"Receive_SetVisible", "SB", SetVisible},
    {"Receive_DoesInstanceExist", "S", DoesInstanceExist},
    {"Receive_DuplicateMovieClip", "SS", DuplicateMovieClip},
    {"Receive_SetMovieClipPosition", "SNN", SetPosition},
    {"Receive_SetMovieClipScale", "SNN", SetScale},
    {"Receive_SetTextColor", "SN", SetTextColor},
    {"Receive_SetText", "SS", SetText},
    {"_root.createTextField", "SNNNNN", CreateTextField},
};

// Properties whose value has one kind in the game's movies, and what setting them changes.
struct Property {
    const char *name;
    char kind;  // S, N, B
    // Null where the kind is checked but no field of the clip changes; the value is then kept in
    // the clip's `properties` alone.
    void (*apply)(Clip &clip, const MovieValue &value);
};

// A property not listed is taken with any kind of value and stored under its name.
const Property kProperties[] = {
    {"_visible", 'B', [](Clip &clip, const MovieValue &value) { clip.visible = value.boolean; }},
    {"_x", 'N', [](Clip &clip, const MovieValue &value) { clip.x = value.number; }},
    {"_y", 'N', [](Clip &clip, const MovieValue &value) { clip.y = value.number; }},
    {"htmlText", 'S', [](Clip &clip, const MovieValue &value) { clip.text = value.text; }},
    {"html", 'B', nullptr},
    {"selectable", 'B', nullptr},
    {"_alpha", 'N', nullptr},
    {"autoSize", 'S', nullptr},
};

// Any letter but S and N counts as Boolean, so a new letter in the tables needs a case here.
uint32_t KindOfLetter(char letter)
{
    return letter == 'S' ? kMovieString : letter == 'N' ? kMovieNumber : kMovieBoolean;
}

// Needs the lock held. Runs at the end of both bodies, so calls at fault are recorded too.
void Record(MovieState &state, MovieCall &call)
{
    call.thread = GetCurrentThreadId();
    call.ms = GetTickCount();
    // Keeps the earliest fault, as later ones may just follow from it.
    if (!call.fault.empty() && state.fault.empty())
        state.fault = call.operation + " " + call.name + ": " + call.fault;
    state.calls.push_back(call);
}

// The whole record must be zero, reserved word and payload included, not just its kind. The caller
// goes by `fault` and ignores the return value.
bool ResultCleared(const MovieRecord *result, std::string *fault)
{
    static const MovieRecord kCleared = {};
    if (IsBadWritePtr(const_cast<MovieRecord *>(result), sizeof *result)) {
        *fault = Format("a result record at %p that can be written", static_cast<const void *>(result));
        return false;
    }
    if (std::memcmp(result, &kCleared, sizeof kCleared) != 0) {
        *fault = Format("the result record cleared before the call, found kind %u", result->kind);
        return false;
    }
    return true;
}

} // namespace

MovieRecord BooleanRecord(bool value)
{
    return MovieRecord{kMovieBoolean, 0, {value ? 1u : 0u, 0}};
}

MovieRecord NumberRecord(double value)
{
    MovieRecord record{kMovieNumber, 0, {0, 0}};
    std::memcpy(record.payload, &value, sizeof value);
    return record;
}

// The record holds the text's address, not a copy, so the text must outlive the call it is passed
// to.
MovieRecord StringRecord(const char *text)
{
    return MovieRecord{kMovieString, 0, {reinterpret_cast<uint32_t>(text), 0}};
}

MovieValue BooleanValue(bool value)
{
    MovieValue v;
    v.kind = kMovieBoolean;
    v.boolean = value;
    return v;
}

MovieValue NumberValue(double value)
{
    MovieValue v;
    v.kind = kMovieNumber;
    v.number = value;
    return v;
}

MovieValue StringValue(const std::string &text)
{
    MovieValue v;
    v.kind = kMovieString;
    v.text = text;
    return v;
}

// Compares only the field the kind names; leftovers in the others do not count, and two values
// without a kind are equal.
bool operator==(const MovieValue &a, const MovieValue &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case kMovieBoolean:
        return a.boolean == b.boolean;
    case kMovieNumber:
        return a.number == b.number;
    case kMovieString:
        return a.text == b.text;
    default:
        return true;
    }
}

std::string MovieValue::Describe() const
{
    switch (kind) {
    case kMovieBoolean:
        return boolean ? "true" : "false";
    case kMovieNumber:
        // Six significant digits: 1234567 reads 1.23457e+06, so two unequal numbers can look the
        // same in a message.
        return Format("%g", number);
    case kMovieString:
        return "\"" + text + "\"";
    default:
        return "none";
    }
}

HudMovie *MakeHudMovie(const std::vector<std::string> &without)
{
    HudMovie *movie = NewMovie();
    // Used without the lock, as nobody else has been given this movie yet.
    MovieState &state = StateOf(movie);
    // Each path brings its parents: sixteen buttons make 48 clips, and the global ones below add
    // 25, their shared parent included.
    for (int nn = 0; nn < 16; ++nn)
        AddWithParents(state, Format("ability_btn%02d.count.count_text", nn), true);
    for (int nn = 0; nn < 8; ++nn)
        AddWithParents(state, Format("global_abilities.global_btn%02d.count.count_text", nn), true);
    // Only the count texts are text fields, so their parents keep the default colour.
    for (auto &entry : state.clips)
        if (entry.second.textField)
            entry.second.textColor = kGameCountTextColor;
    for (const std::string &path : without) {
        // Each path must still be there when its turn comes: leaving out "ability_btn03" and then
        // "ability_btn03.count" fails, as the first took the second with it.
        Expect(Find(state, path) != nullptr, "a clip %s in the standard HUD to leave out", path.c_str());
        EraseTree(state, path);
    }
    return movie;
}

// Every clip named is a plain one; a text field comes from _root.createTextField or MakeHudMovie.
HudMovie *MakeMovie(const std::vector<std::string> &clips)
{
    HudMovie *movie = NewMovie();
    for (const std::string &path : clips)
        AddWithParents(StateOf(movie), path, false);
    return movie;
}

uint32_t MovieVtable()
{
    return kMovieVtable;
}

void SetClipGeometry(HudMovie *movie, const std::string &path, double x, double y, double width, double height)
{
    UnderLock(movie, [&](MovieState &state) {
        Clip *clip = Find(state, path);
        // Unlike the movie's own commands, which pass over a missing clip, a test placing one must
        // name a clip that exists.
        Expect(clip != nullptr, "a clip %s to place", path.c_str());
        clip->x = x;
        clip->y = y;
        clip->width = width;
        clip->height = height;
    });
}

void RetireMovie(HudMovie *movie)
{
    // Called for its check alone: a pointer that is not one of these movies fails before anything
    // is written to it.
    StateOf(movie);
    // Swapped in one step, as the HUD thread may be reading the pointer. The object is not freed,
    // so its address stays readable and is not given to another movie.
    InterlockedExchange(reinterpret_cast<volatile long *>(&movie->vtable), static_cast<long>(0xFEEEFEEEu));
}

namespace {

// Another class's virtual table, beside the movies' in the host's read-only data.
const uint32_t kReusedVtable = kMovieVtable + 0x400;
// Incremented by the generated code through its address, so it must stay a plain 32-bit variable
// at a fixed place.
volatile long g_reusedCalls;

} // namespace

// Makes the movie's memory look like an object of another class: calls through it are counted and
// return 0, and none reaches the movie's record.
void ReuseMovieMemory(HudMovie *movie)
{
    StateOf(movie);
    // One table serves every movie reused this way, so it is built only once.
    static bool laid = false;
    if (!laid) {
        // The callee removes its arguments from the stack: four words (16 bytes) for CallFunction,
        // three (12) for SetPathValue. A wrong number would leave the caller's stack shifted.
        uint32_t table[kMovieSlots];
        for (int slot = 0; slot < kMovieSlots; ++slot) {
            // inc [calls]; xor eax, eax; ret with the arguments of the movie's operation there.
            uint8_t pops = slot == kSlotCallFunction ? 16 : slot == kSlotSetPathValue ? 12 : 0;
            table[slot] = Code()
                              .Increment(reinterpret_cast<uint32_t>(&g_reusedCalls))
                              .Bytes({0x31, 0xC0, 0xC2, pops, 0x00})
                              .Finish();
        }
        LayBytes(kReusedVtable, table, sizeof table);
        laid = true;
    }
    // Only after the table is laid, since a call may come through the pointer at once.
    InterlockedExchange(reinterpret_cast<volatile long *>(&movie->vtable), static_cast<long>(kReusedVtable));
}

// Counts over all reused movies and is not reset, so compare it before and after.
long CallsIntoReusedMemory()
{
    return g_reusedCalls;
}

void RemoveClip(HudMovie *movie, const std::string &path)
{
    UnderLock(movie, [&path](MovieState &state) { EraseTree(state, path); });
}

void RefuseTextFields(HudMovie *movie, bool refused)
{
    UnderLock(movie, [refused](MovieState &state) { state.refusesTextFields = refused; });
}

// Returns a copy, so it does not follow later calls. A missing clip gives a default Clip.
Clip ClipState(HudMovie *movie, const std::string &path)
{
    return UnderLock(movie, [&path](MovieState &state) {
        Clip *clip = Find(state, path);
        return clip ? *clip : Clip{};
    });
}

std::vector<std::pair<std::string, Clip>> ClipsInside(HudMovie *movie, const std::string &path)
{
    return UnderLock(movie, [&path](MovieState &state) {
        std::vector<std::pair<std::string, Clip>> inside;
        // The dot keeps out the clip itself and names that merely begin alike. Keys with this
        // prefix lie together in the map, so the loop ends at the first one without it.
        const std::string prefix = path + ".";
        for (auto it = state.clips.lower_bound(prefix);
             it != state.clips.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
            inside.push_back(*it);
        return inside;
    });
}

std::vector<std::string> ClipPaths(HudMovie *movie)
{
    return UnderLock(movie, [](MovieState &state) {
        std::vector<std::string> paths;
        for (const auto &entry : state.clips)
            paths.push_back(entry.first);
        return paths;
    });
}

// A snapshot: calls made while the caller looks at it are not in it.
std::vector<MovieCall> MovieCalls(HudMovie *movie)
{
    return UnderLock(movie, [](MovieState &state) { return state.calls; });
}

size_t MovieCallCount(HudMovie *movie)
{
    return UnderLock(movie, [](MovieState &state) { return state.calls.size(); });
}

// Leaves the kept fault alone; ClearMovieFault clears that, and in turn leaves the calls.
void ClearMovieCalls(HudMovie *movie)
{
    UnderLock(movie, [](MovieState &state) { state.calls.clear(); });
}

std::string MovieFault(HudMovie *movie)
{
    return UnderLock(movie, [](MovieState &state) { return state.fault; });
}

void ClearMovieFault(HudMovie *movie)
{
    UnderLock(movie, [](MovieState &state) { state.fault.clear(); });
}

namespace {

// Calls the movie as the game would, through its virtual table with the object in ECX, and reports
// in `problem` any register the callee should have kept but did not.
Registers CallSlot(HudMovie *movie, int slot, const std::vector<uint32_t> &arguments, const char *what,
                   std::string *problem)
{
    // Known values in the registers make a change by the callee show up.
    Registers in = SentinelRegisters();
    in.ecx = reinterpret_cast<uint32_t>(movie);
    uint32_t file[8] = {in.eax, in.ebx, in.ecx, in.edx, in.esi, in.edi, in.ebp, 0};
    // Read from the object at each call, so a retired or reused movie is called through whatever
    // its pointer holds now.
    const auto *vtable = reinterpret_cast<const uint32_t *>(movie->vtable);
    SimRegisterCall(&vtable[slot], file, arguments.data(), static_cast<uint32_t>(arguments.size()));
    // Same order as `file` above; the eighth word went in as 0 and comes back as a signed number.
    Registers out{file[0], file[1], file[2], file[3], file[4], file[5], file[6], static_cast<int32_t>(file[7])};
    CheckRegisters(problem, in, out, kKeptByCallee, what);
    return out;
}

} // namespace

bool CallMovieFunction(HudMovie *movie, const char *name, MovieRecord *result, const MovieRecord *args,
                       uint32_t count, std::string *problem)
{
    Registers out = CallSlot(movie, kSlotCallFunction,
                             {reinterpret_cast<uint32_t>(name), reinterpret_cast<uint32_t>(result),
                              reinterpret_cast<uint32_t>(args), count},
                             "the movie's CallFunction", problem);
    // Only the low byte counts: 009E3700 is false although EAX is not zero. ReturnedBoolean fills
    // the other bytes to catch a caller that tests them.
    return (out.eax & 0xFF) != 0;
}

bool SetMoviePathValue(HudMovie *movie, const char *path, const MovieRecord &value, uint32_t mode,
                       std::string *problem)
{
    // The address of `value` is passed, so the record is read in place during the call.
    Registers out = CallSlot(movie, kSlotSetPathValue,
                             {reinterpret_cast<uint32_t>(path), reinterpret_cast<uint32_t>(&value), mode},
                             "the movie's SetPathValue", problem);
    return (out.eax & 0xFF) != 0;
}

} // namespace sim

using namespace sim;

namespace {

// Takes no lock: entries below the count are complete. ECX comes from the caller, so it is only
// compared, never followed.
MovieState &CalledMovie(uint32_t movie, const char *operation)
{
    for (long i = 0; i < g_movieCount; ++i)
        if (reinterpret_cast<uint32_t>(g_movies[i]) == movie)
            return *g_states[i];
    Fail("ECX of the movie's %s to be a HUD movie, found %08X", operation, movie);
}

// A bad address gives an empty name, which matches no command or property, and the fault goes into
// the call's record.
std::string ReadName(uint32_t address, std::string *fault)
{
    const char *text = reinterpret_cast<const char *>(address);
    if (!text || IsBadStringPtrA(text, kMaxText) || strnlen(text, kMaxText) == kMaxText) {
        *fault = Format("a readable name or path, found %08X", address);
        return "";
    }
    return text;
}

// The movie's boolean is its result's low byte; the rest of EAX is whatever the movie left
// there, and a caller must not read it.
uint32_t ReturnedBoolean(const MovieState &state, bool returned)
{
    // The count of calls varies the upper bytes, and 0x100 keeps them from being zero. After the
    // first call false is 009E3700 and true 009E3701; after the second false is 013C6F00.
    return (static_cast<uint32_t>(state.calls.size()) * 0x9E3700u & 0xFFFFFF00u) | 0x100u | (returned ? 1u : 0u);
}

} // namespace

// Checks the call step by step and runs the command only if no fault was found. The call is
// recorded either way, and one at fault before its command ran returns false.
extern "C" uint32_t SimMovieCallFunctionBody(uint32_t flags, uint32_t movie, uint32_t name, MovieRecord *result,
                                             const MovieRecord *args, uint32_t count)
{
    MovieState &state = CalledMovie(movie, "CallFunction");
    Locked lock(state);
    MovieCall call;
    call.operation = "CallFunction";
    call.name = ReadName(name, &call.fault);
    call.wantsResult = result != nullptr;
    if (flags & kDirectionFlag)
        call.fault = "the direction flag clear";
    // Checked before the command runs, since the answer is later written into this same record.
    if (result && call.fault.empty())
        ResultCleared(result, &call.fault);
    // A fault here also keeps the loop below from reading the array.
    if (count > 16 || (count > 0 && !args))
        call.fault = Format("at most 16 arguments in an array, given %u at %p", count, static_cast<const void *>(args));
    // Stops at the first bad argument, so `args` holds those decoded before it.
    for (uint32_t i = 0; call.fault.empty() && i < count; ++i) {
        MovieValue value;
        if (Decode(&args[i], &value, &call.fault))
            call.args.push_back(value);
        else
            call.fault = Format("argument %u: %s", i + 1, call.fault.c_str());
    }
    const Command *command = nullptr;
    for (const Command &candidate : kCommands)
        if (call.name == candidate.name)
            command = &candidate;
    // Tells whether the name is a command, even when the call is at fault.
    call.known = command != nullptr;
    if (command && call.fault.empty()) {
        // The count is compared first, so the loop cannot run past the end of `kinds`.
        bool fits = std::strlen(command->kinds) == call.args.size();
        for (size_t i = 0; fits && i < call.args.size(); ++i)
            fits = call.args[i].kind == KindOfLetter(command->kinds[i]);
        if (!fits) {
            // Spells the kinds given in the table's letters: Receive_SetVisible with a String and
            // a Number reads "arguments SB, given SN".
            std::string given;
            for (const MovieValue &arg : call.args)
                given += arg.kind == kMovieString ? 'S' : arg.kind == kMovieNumber ? 'N' : arg.kind == kMovieBoolean ? 'B' : '0';
            call.fault = Format("arguments %s, given %s", command->kinds, given.c_str());
        }
    }
    if (command && call.fault.empty()) {
        call.returned = command->run(state, call.args, &call.result);
        // The call's fault is empty here, so the swap moves in what the command found and leaves
        // nothing behind for the next call.
        call.fault.swap(state.commandFault);
        state.commandFault.clear();
        // Written only when the caller passed a record and the command gave an answer; otherwise
        // the record stays cleared.
        if (result && call.result.kind == kMovieBoolean)  // the only kind the commands give back
            *result = BooleanRecord(call.result.boolean);
    }
    Record(state, call);
    // Worked out after Record has added the call and while the lock is still held, so the count is
    // at least 1 and cannot change meanwhile.
    return ReturnedBoolean(state, call.returned);
}

// Sets one property of one clip. A path that leads to no clip is recorded with `known` false and
// returns false, but is no fault.
extern "C" uint32_t SimMovieSetPathValueBody(uint32_t flags, uint32_t movie, uint32_t path, const MovieRecord *value,
                                             uint32_t mode)
{
    MovieState &state = CalledMovie(movie, "SetPathValue");
    Locked lock(state);
    MovieCall call;
    call.operation = "SetPathValue";
    call.name = ReadName(path, &call.fault);
    call.mode = mode;
    MovieValue decoded;
    if (flags & kDirectionFlag)
        call.fault = "the direction flag clear";
    else if (call.fault.empty() && Decode(value, &decoded, &call.fault))
        call.args.push_back(decoded);
    if (call.fault.empty() && mode != 0)
        call.fault = Format("mode 0, given %u", mode);
    const std::string root = "_root.";
    size_t dot = call.name.rfind('.');
    // "_root._visible" is passed over, since its last dot belongs to the root and no clip is
    // named; so is a path ending in a dot.
    if (call.fault.empty() && call.name.compare(0, root.size(), root) == 0 && dot >= root.size() &&
        dot + 1 < call.name.size()) {
        // The last dot parts clip from property: "_root.ability_btn07.count._visible" sets
        // "_visible" on the clip "ability_btn07.count".
        std::string name = call.name.substr(dot + 1);
        const Property *property = nullptr;
        for (const Property &candidate : kProperties)
            if (name == candidate.name)
                property = &candidate;
        // Checked before the clip is looked up, so a wrong kind is a fault even where the clip is
        // missing.
        if (property && decoded.kind != KindOfLetter(property->kind))
            call.fault = Format("a %c value for %s, given kind %u", property->kind, name.c_str(), decoded.kind);
        Clip *clip = Find(state, call.name.substr(root.size(), dot - root.size()));
        if (clip && call.fault.empty()) {
            // Kept under its name for every property, listed or not; `apply` then also updates the
            // field that the commands and ClipState use.
            clip->properties[name] = decoded;
            if (property && property->apply)
                property->apply(*clip, decoded);
            call.known = call.returned = true;
        }
    }
    Record(state, call);
    return ReturnedBoolean(state, call.returned);
}

// Looks up no movie first, so a call with a wrong object is reported with its slot as well.
extern "C" void SimMovieWrongSlotBody(uint32_t slot, uint32_t movie)
{
    Fail("only slots %d and %d of the HUD movie's virtual table to be called, slot %u called on %08X",
         kSlotSetPathValue, kSlotCallFunction, slot, movie);
}
