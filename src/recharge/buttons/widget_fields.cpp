/*
 * Reads fields of the host's objects at fixed offsets, probing the bytes with IsReadable before
 * each read. A field that cannot be read gives a fallback value, and a path that fails its tests
 * gives false, so callers need no probe of their own.
 */
#include "recharge/buttons/widget_fields.h"

#include <cstring>

#include "movie/movie_value.h"
#include "patch/memory_probe.h"

namespace {

const uint8_t *At(const void *object, uint32_t offset)
{
    return static_cast<const uint8_t *>(object) + offset;
}

} // namespace

uint32_t ReadHostWord(const void *object, uint32_t offset, uint32_t otherwise)
{
    if (!object || !IsReadable(At(object, offset), 4))
        return otherwise;
    uint32_t value;
    // Copied rather than dereferenced, so the address need not be aligned.
    std::memcpy(&value, At(object, offset), 4);
    return value;
}

uint8_t ReadHostByte(const void *object, uint32_t offset, uint8_t otherwise)
{
    if (!object || !IsReadable(At(object, offset), 1))
        return otherwise;
    return *At(object, offset);
}

void *ReadHostPointer(const void *object, uint32_t offset)
{
    // An unreadable field reads as 0 and so comes back as null.
    return reinterpret_cast<void *>(ReadHostWord(object, offset));
}

bool ReadIdentificationPath(const void *widget, char out[64])
{
    if (!widget)
        return false;
    const char *path = reinterpret_cast<const char *>(At(widget, kWidgetIdentification));
    if (!IsReadable(path, 16) || path[0] != '/')
        return false;
    // Beyond the 16 bytes known readable, each further 16 are probed before they are read.
    for (int i = 0; i < 63; ++i) {
        // If the bytes from 32 on are unreadable, out keeps the first 32 characters and the path
        // still counts as read.
        if (i % 16 == 0 && i > 0 && !IsReadable(path + i, 16)) {
            out[i] = '\0';
            return true;
        }
        out[i] = path[i];
        if (path[i] == '\0')
            return true;
    }
    out[63] = '\0';
    return true;
}

bool ReadButtonPaths(const void *widget, char slash[64], char dot[64])
{
    if (!widget)
        return false;
    const char *path = reinterpret_cast<const char *>(At(widget, kWidgetSlashPath));
    if (!IsReadable(path, kWidgetSlashPathBytes) || !SlashToDotPath(path, kWidgetSlashPathBytes, dot, 64))
        return false;
    // Written only once both tests passed, so slash is left untouched on failure.
    std::memcpy(slash, path, kWidgetSlashPathBytes);
    slash[kWidgetSlashPathBytes] = '\0';
    return true;
}
