#pragma once
#include "recharge/settings/recharge_settings.h"

// The [Quellin] section of the ini file at `path`; a missing file or key, or an empty path,
// gives the default.
void ReadRechargeSettings(const wchar_t *path, RechargeSettings *settings);
