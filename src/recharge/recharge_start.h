#pragma once

// The entry of the recharge numbers: log rotation, settings, banner, patches.
void RechargeStart(const wchar_t *directory, const wchar_t *settingsPath);
