// The host's HUD movie: an object whose virtual table lies in the host's read-only data,
// slot 11 SetPathValue and slot 18 CallFunction, over a tree of clips addressed by dot path
// ("ability_btn07.count.count_text"). Every call is recorded; the add-on calls it from the
// HUD thread while scenarios read it, so each operation here takes the movie's lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim.h"

namespace sim {

// The host's 16-byte value record: kind, a reserved word, an 8-byte payload.
enum MovieKind : uint32_t { kMovieNone = 0, kMovieBoolean = 2, kMovieNumber = 3, kMovieString = 4 };
struct MovieRecord {
    uint32_t kind;
    uint32_t reserved;
    uint32_t payload[2];  // Boolean: 0/1, 0; Number: a double; String: the text's address, 0
};
static_assert(sizeof(MovieRecord) == 16, "the host's value record");
MovieRecord BooleanRecord(bool value);
MovieRecord NumberRecord(double value);
MovieRecord StringRecord(const char *text);  // the record points at `text`, it does not copy it

// A record as the movie understood it; strings are copies.
struct MovieValue {
    uint32_t kind = kMovieNone;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::string Describe() const;  // none, true, false, 12.5, "text"
};
MovieValue BooleanValue(bool value);
MovieValue NumberValue(double value);
MovieValue StringValue(const std::string &text);
bool operator==(const MovieValue &a, const MovieValue &b);

// Virtual-table slots the host's movie answers; every other slot ends the scenario.
constexpr int kMovieSlots = 19;
constexpr int kSlotSetPathValue = 11;
constexpr int kSlotCallFunction = 18;

struct MovieCall {
    std::string operation;  // "CallFunction" or "SetPathValue"
    std::string name;       // the function's name, or the path
    std::vector<MovieValue> args;  // SetPathValue: the value
    uint32_t mode = 0;      // SetPathValue's third argument
    bool wantsResult = false;
    MovieValue result;      // what the movie wrote into the result record
    bool returned = false;  // CallFunction's AL; SetPathValue: whether a property was set
    bool known = false;     // a command or path the movie understood
    std::string fault;      // the caller broke the host's rules: what, or ""
    DWORD thread = 0;
    DWORD ms = 0;  // the tick count of the call
};

// The colour of the game's own count text on its buttons: not white, so that a colour the
// add-on guessed for it shows.
constexpr uint32_t kGameCountTextColor = 0xE8D9A0;

// A clip; the properties "_visible", "_x", "_y" and "htmlText" set through SetPathValue
// also change `visible`, `x`, `y` and `text`. A text field's `textColor` is its colour: the
// game's own until "Receive_SetTextColor" sets it (`textColorSet`).
struct Clip {
    bool exists = false;
    bool visible = true;
    bool textField = false;
    std::string text;
    double x = 0, y = 0, scaleX = 100, scaleY = 100;
    double depth = 0, width = 0, height = 0;  // createTextField's
    bool textColorSet = false;
    uint32_t textColor = 0;
    std::map<std::string, MovieValue> properties;
};

struct HudMovie {
    uint32_t vtable;  // in HOST_RDATA_RANGE; the movie's state is the simulator's, beside it
};

// The standard HUD: ability_btn00..15 and global_abilities.global_btn00..07, each with a
// child "count" holding the text field "count_text" in kGameCountTextColor. Clips named in
// `without` (dot paths) are left out with their children. A "Receive_DuplicateMovieClip" whose
// copy would take the name of a clip that is there is a fault, and makes nothing: what the
// game does then is its own to decide (the clip replaced, or no copy made).
HudMovie *MakeHudMovie(const std::vector<std::string> &without = {});
// A movie holding only the clips given (each with its parents).
HudMovie *MakeMovie(const std::vector<std::string> &clips);
// Where the movies' virtual table lies in the host's read-only data.
uint32_t MovieVtable();
// A clip's geometry as the game's movie has it before any command (a background's own size,
// a clip's place in its parent).
void SetClipGeometry(HudMovie *movie, const std::string &path, double x, double y, double width, double height);
// The clip and its children gone, as a reloaded HUD loses what an add-on made in it.
void RemoveClip(HudMovie *movie, const std::string &path);
// The game freed the movie: the object's first word no longer leads to the movies' table
// (the clips stay readable here for the scenario).
void RetireMovie(HudMovie *movie);
// The game freed the movie and its memory holds an object of another class of the game now:
// its first word leads to another virtual table in the host's read-only data, of 19 entries
// that count every call (ECX = the object, any of the movie's two operations' arguments, AL 0).
void ReuseMovieMemory(HudMovie *movie);
// Calls into such objects so far.
long CallsIntoReusedMemory();
// While refused, "_root.createTextField" makes nothing and returns false.
void RefuseTextFields(HudMovie *movie, bool refused);

// The clip at a dot path; `exists` false when there is none.
Clip ClipState(HudMovie *movie, const std::string &path);
// Every clip inside the clip at a dot path (not the clip itself), by dot path, in order.
std::vector<std::pair<std::string, Clip>> ClipsInside(HudMovie *movie, const std::string &path);
std::vector<std::string> ClipPaths(HudMovie *movie);
// Every call so far, in order, and forgetting them.
std::vector<MovieCall> MovieCalls(HudMovie *movie);
size_t MovieCallCount(HudMovie *movie);
void ClearMovieCalls(HudMovie *movie);
// The first call that broke the host's rules (a malformed value, a result record not
// cleared, the wrong arguments for a command, a mode other than 0), or "".
std::string MovieFault(HudMovie *movie);
void ClearMovieFault(HudMovie *movie);

// The two operations called as the add-on calls them: through the movie's virtual table,
// ECX = movie, the arguments on the stack, every other register a sentinel. Checks that
// EBX, ESI, EDI, EBP come back and the callee removed its arguments.
bool CallMovieFunction(HudMovie *movie, const char *name, MovieRecord *result, const MovieRecord *args,
                       uint32_t count, std::string *problem = nullptr);
bool SetMoviePathValue(HudMovie *movie, const char *path, const MovieRecord &value, uint32_t mode = 0,
                       std::string *problem = nullptr);

} // namespace sim
