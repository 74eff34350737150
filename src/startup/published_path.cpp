#include "startup/published_path.h"

namespace {

uint32_t CurrentIndex(uint32_t sequence)
{
    return (sequence >> 1) & 1;
}

} // namespace

void PublishPath(PublishedPath &path, const wchar_t *text)
{
    // Taking the sequence from even to odd is the writers' turn; another writer waits.
    uint32_t even;
    for (;;) {
        even = __atomic_load_n(&path.sequence, __ATOMIC_RELAXED) & ~1u;
        if (__atomic_compare_exchange_n(&path.sequence, &even, even + 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            break;
    }
    __atomic_thread_fence(__ATOMIC_RELEASE);
    wchar_t *to = path.buffers[CurrentIndex(even) ^ 1];
    size_t at = 0;
    for (; text && text[at] != L'\0' && at < kPathChars - 1; ++at)
        __atomic_store_n(&to[at], text[at], __ATOMIC_RELAXED);
    __atomic_store_n(&to[at], L'\0', __ATOMIC_RELAXED);
    __atomic_store_n(&path.sequence, even + 2, __ATOMIC_RELEASE);
}

const wchar_t *CurrentPath(const PublishedPath &path)
{
    return path.buffers[CurrentIndex(__atomic_load_n(&path.sequence, __ATOMIC_ACQUIRE))];
}

void CopyPublishedPath(const PublishedPath &path, wchar_t *out)
{
    for (;;) {
        uint32_t before = __atomic_load_n(&path.sequence, __ATOMIC_ACQUIRE);
        const wchar_t *from = path.buffers[CurrentIndex(before)];
        for (size_t i = 0; i < kPathChars; ++i) {
            out[i] = __atomic_load_n(&from[i], __ATOMIC_RELAXED);
            if (out[i] == L'\0')
                break;
        }
        out[kPathChars - 1] = L'\0';
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        // The buffer read is written again only by the second writer after `before`, which
        // first takes the sequence to before + 3 at the least (before + 2 from odd).
        uint32_t after = __atomic_load_n(&path.sequence, __ATOMIC_RELAXED);
        if (after - before <= 1 || (after - before == 2 && (before & 1) == 0))
            return;
    }
}
