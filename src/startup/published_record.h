#pragma once
#include <cstddef>
#include <cstdint>

// A record that one thread publishes while other threads copy it: a copy is always one whole
// record, never part of one and part of the next. The caller keeps the record as `count`
// 32-bit words beside a sequence word (statics, zero at load), and hands records of exactly
// count * 4 bytes. Writers take turns; nothing allocates and nobody waits for a reader.

// Puts `record` in the words.
void PublishRecord(uint32_t &sequence, uint32_t *words, size_t count, const void *record);
// Copies the record published last into `record`, and returns its sequence: 0 while none was
// published, another one after each publication.
uint32_t CopyPublishedRecord(const uint32_t &sequence, const uint32_t *words, size_t count, void *record);
// The sequence CopyPublishedRecord would return now (odd while a record is being written), for
// a reader that copies only what is new.
uint32_t PublishedSequence(const uint32_t &sequence);
