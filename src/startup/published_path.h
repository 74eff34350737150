#pragma once
#include <cstdint>

#include "startup/addon_paths.h"

// A path that one thread replaces while others open it. A new path is built in the buffer
// nobody is told about and then published whole by one switch of the sequence word, so a
// reader never sees half of an old path joined to half of a new one.
struct PublishedPath {
    wchar_t buffers[2][kPathChars];
    // Even: buffer (sequence / 2) % 2 is current. Odd: a writer fills the other buffer.
    uint32_t sequence;
};

// Replaces the path with `text`, cut to kPathChars - 1 characters. Writers take turns.
void PublishPath(PublishedPath &path, const wchar_t *text);
// The current path; it stays whole until the path is replaced twice.
const wchar_t *CurrentPath(const PublishedPath &path);
// A whole copy of the current path (kPathChars characters), consistent even while writers
// replace it.
void CopyPublishedPath(const PublishedPath &path, wchar_t *out);
