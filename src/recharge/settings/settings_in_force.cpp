/*
 * Keeps the settings as an array of 32-bit words beside a sequence number, and both functions pass
 * that pair to the published-record helpers.
 */
#include "recharge/settings/settings_in_force.h"

#include "startup/published_record.h"

namespace {

constexpr size_t kWords = sizeof(RechargeSettings) / sizeof(uint32_t);
// A size that is no multiple of four would round kWords down and leave the record's tail uncopied.
static_assert(sizeof(RechargeSettings) == kWords * sizeof(uint32_t), "whole 32-bit words");

uint32_t g_sequence;
uint32_t g_words[kWords];

} // namespace

void PublishRechargeSettings(const RechargeSettings &settings)
{
    PublishRecord(g_sequence, g_words, kWords, &settings);
}

RechargeSettings RechargeSettingsInForce()
{
    RechargeSettings settings;
    CopyPublishedRecord(g_sequence, g_words, kWords, &settings);
    return settings;
}
