#pragma once
#include "recharge/recharge_settings.h"

// Run first by every button update, on the thread that draws the numbers: at most once a
// second it looks at Quellin.ini, and an edit read puts its values in force, says so in one
// line and hides every number when Enabled turned 0 (the other values reach the numbers on
// screen as their buttons are drawn next). Returns the values in force for this update.
RechargeSettings SettingsForUpdate();
