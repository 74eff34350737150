/*
 * Points an ini section reader at `path` and lets ParseRechargeSettings fill the record.
 */
#include "recharge/settings/settings_file.h"

#include "startup/settings_ini_file.h"

void ReadRechargeSettings(const wchar_t *path, RechargeSettings *settings)
{
    IniFileSection section{L"Quellin", path};
    ParseRechargeSettings(IniFileSectionReader(&section), *settings);
}
