/*
 * Finds the host's movies behind raw pointers and runs their functions through the virtual table.
 * IsHostMovie and WidgetMovie turn an address into a movie or null. The other functions use the
 * movie they get without a check, so the caller must pass one that is not null. The commands build
 * their arguments as an array of MovieValue records on the stack and hand them to CallFunction,
 * which looks up the slot and makes the call. A string record holds only the caller's pointer, so
 * the text must stay in place until the call returns.
 */
#include "movie/hud_movie.h"

#include "patch/host_profile.h"
#include "patch/memory_probe.h"

namespace {

// The host's member calls: the movie in ECX, arguments on the stack, removed by the callee.
using SetPathValueCall = void(__attribute__((thiscall)) *)(HudMovie *, const char *, const MovieValue *, int32_t);
using CallFunctionCall = bool(__attribute__((thiscall)) *)(HudMovie *, const char *, MovieValue *,
                                                           const MovieValue *, uint32_t);

// Slots count 4-byte table entries from 0: slot 11 lies at byte 44 of the table, slot 18 at byte
// 72.
constexpr int kSetPathValueSlot = 11;
constexpr int kCallFunctionSlot = 18;
// Slots 0 to 18, 76 bytes. This must cover the highest slot called, because IsHostMovie probes
// just this much of the table.
constexpr uint32_t kTableBytes = 19 * 4;

void *const *Table(HudMovie *movie)
{
    return *reinterpret_cast<void *const *const *>(movie);
}

// Forms the address without reading it; the word there still has to be probed.
const void *HolderWord(const void *object, uint32_t offset)
{
    return static_cast<const uint8_t *>(object) + offset;
}

// A command taking a clip path and two Numbers.
void CallWithPathAndPair(HudMovie *movie, const char *name, const char *path, double first, double second);

} // namespace

HudMovie *IsHostMovie(const void *holder)
{
    if (!IsReadable(holder, 4))
        return nullptr;
    auto *movie = *static_cast<HudMovie *const *>(holder);
    if (!movie || !IsReadable(movie, 4))
        return nullptr;
    uint32_t table = *reinterpret_cast<const uint32_t *>(movie);
    // A stale or foreign object can hold any word here. Only a table that starts in the
    // executable's read-only data and is readable through slot 18 is accepted, since a call
    // through another would jump to an arbitrary address.
    if (!InHostReadOnlyData(table) || !IsReadable(reinterpret_cast<const void *>(table), kTableBytes))
        return nullptr;
    return movie;
}

HudMovie *WidgetMovie(const void *widget)
{
    if (!widget || !IsReadable(HolderWord(widget, 4), 4))
        return nullptr;
    const void *form = *static_cast<const void *const *>(HolderWord(widget, 4));
    if (!form)
        return nullptr;
    // The form itself has only been tested for null; IsHostMovie probes the word at form + 4
    // before it reads it.
    return IsHostMovie(HolderWord(form, 4));
}

void SetPathValue(HudMovie *movie, const char *path, const MovieValue &value)
{
    reinterpret_cast<SetPathValueCall>(Table(movie)[kSetPathValueSlot])(movie, path, &value, 0);
}

bool CallFunction(HudMovie *movie, const char *name, MovieValue *result, const MovieValue *args, uint32_t count)
{
    // Gives the result a defined kind before the call: if the movie writes nothing, it stays
    // kMovieNone and IsTrue reads it as false.
    if (result)
        Clear(*result);
    return reinterpret_cast<CallFunctionCall>(Table(movie)[kCallFunctionSlot])(movie, name, result, args, count);
}

namespace {

void CallWithPathAndPair(HudMovie *movie, const char *name, const char *path, double first, double second)
{
    MovieValue args[3];
    SetString(args[0], path);
    SetNumber(args[1], first);
    SetNumber(args[2], second);
    CallFunction(movie, name, nullptr, args, 3);
}

} // namespace

void MovieSetVisible(HudMovie *movie, const char *path, bool visible)
{
    MovieValue args[2];
    SetString(args[0], path);
    SetBoolean(args[1], visible);
    CallFunction(movie, "Receive_SetVisible", nullptr, args, 2);
}

bool MovieInstanceExists(HudMovie *movie, const char *path)
{
    MovieValue args[1];
    MovieValue result;
    SetString(args[0], path);
    return CallFunction(movie, "Receive_DoesInstanceExist", &result, args, 1) && IsTrue(result);
}

bool MovieDuplicateClip(HudMovie *movie, const char *slashSource, const char *name)
{
    MovieValue args[2];
    MovieValue result;
    SetString(args[0], slashSource);
    SetString(args[1], name);
    CallFunction(movie, "Receive_DuplicateMovieClip", &result, args, 2);
    // The call's return value can be ignored because CallFunction has cleared the result: without
    // an answer from the movie this is false.
    return IsTrue(result);
}

void MovieSetPosition(HudMovie *movie, const char *path, double x, double y)
{
    CallWithPathAndPair(movie, "Receive_SetMovieClipPosition", path, x, y);
}

void MovieSetScale(HudMovie *movie, const char *path, double x, double y)
{
    CallWithPathAndPair(movie, "Receive_SetMovieClipScale", path, x, y);
}

void MovieSetTextColor(HudMovie *movie, const char *path, uint32_t color)
{
    MovieValue args[2];
    SetString(args[0], path);
    // A double holds every 32-bit integer exactly, so no color bits are lost: 0xFFFFFF goes over
    // as 16777215.0.
    SetNumber(args[1], static_cast<double>(color));
    CallFunction(movie, "Receive_SetTextColor", nullptr, args, 2);
}

void MovieSetText(HudMovie *movie, const char *path, const char *text)
{
    MovieValue args[2];
    SetString(args[0], path);
    SetString(args[1], text);
    CallFunction(movie, "Receive_SetText", nullptr, args, 2);
}
