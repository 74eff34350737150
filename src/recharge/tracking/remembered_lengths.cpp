/*
 * Keeps the full-recharge lengths taught to each ability. A taught range narrows the first kept
 * range it overlaps, or else takes a place of its own under a new generation.
 */
#include "recharge/tracking/remembered_lengths.h"

const RememberedDuration *RememberedFor(const RememberedLengths &remembered, uint32_t ability)
{
    for (int32_t i = 0; i < remembered.count; ++i)
        if (remembered.entries[i].ability == ability)
            return &remembered.entries[i];
    return nullptr;
}

RememberedDuration *RememberedFor(RememberedLengths &remembered, uint32_t ability)
{
    return const_cast<RememberedDuration *>(RememberedFor(static_cast<const RememberedLengths &>(remembered), ability));
}

void RememberLength(RememberedLengths &remembered, uint32_t ability, const LengthRange &range, int32_t *voted)
{
    RememberedDuration *entry = RememberedFor(remembered, ability);
    if (!entry) {
        // Once the table is full, the entry at the ability's remainder is overwritten, lengths and
        // all.
        int32_t at = remembered.count < kRememberedCount ? remembered.count++ : ability % kRememberedCount;
        entry = &remembered.entries[at];
        *entry = RememberedDuration{};
        entry->ability = ability;
    }
    for (RememberedLength &kept : entry->lengths) {
        if (Known(kept.range) && Overlap(kept.range, range)) {
            // 100 to 110 taught 105 to 120 becomes 105 to 110, its generation unchanged.
            kept.range = Both(kept.range, range);
            // A stretch teaches at many looks but votes once.
            if (!*voted)
                ++kept.votes;
            *voted = 1;
            return;
        }
    }
    RememberedLength *place = nullptr;
    for (RememberedLength &kept : entry->lengths)
        if (!place && !Known(kept.range))
            place = &kept;
    // With no place free, the less voted of these two goes, the second on a tie.
    if (!place)
        place = entry->lengths[1].votes <= entry->lengths[0].votes ? &entry->lengths[1] : &entry->lengths[0];
    *place = RememberedLength{range, 1, ++remembered.generations};
    *voted = 1;
}
