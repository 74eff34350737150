#include "recharge/settings_in_force.h"

namespace {

constexpr int kWords = sizeof(RechargeSettings) / sizeof(uint32_t);
static_assert(sizeof(RechargeSettings) == kWords * sizeof(uint32_t), "whole 32-bit words");

// A sequence count, odd while a record is being written: a reader that saw it odd, or saw it
// change while it copied, copies again.
uint32_t g_sequence;
uint32_t g_words[kWords];

} // namespace

void PublishRechargeSettings(const RechargeSettings &settings)
{
    const auto *words = reinterpret_cast<const uint32_t *>(&settings);
    uint32_t sequence = __atomic_load_n(&g_sequence, __ATOMIC_RELAXED);
    __atomic_store_n(&g_sequence, sequence + 1, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_RELEASE);
    for (int i = 0; i < kWords; ++i)
        __atomic_store_n(&g_words[i], words[i], __ATOMIC_RELAXED);
    __atomic_store_n(&g_sequence, sequence + 2, __ATOMIC_RELEASE);
}

RechargeSettings RechargeSettingsInForce()
{
    RechargeSettings settings;
    auto *words = reinterpret_cast<uint32_t *>(&settings);
    for (;;) {
        uint32_t before = __atomic_load_n(&g_sequence, __ATOMIC_ACQUIRE);
        for (int i = 0; i < kWords; ++i)
            words[i] = __atomic_load_n(&g_words[i], __ATOMIC_RELAXED);
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        if ((before & 1u) == 0 && __atomic_load_n(&g_sequence, __ATOMIC_RELAXED) == before)
            return settings;
    }
}
