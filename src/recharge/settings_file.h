#pragma once
#include "recharge/recharge_settings.h"

// The [Quellin] section of the ini file at `path`; a missing file or key gives its default.
void ReadRechargeSettings(const wchar_t *path, RechargeSettings *settings);
