#pragma once
#include "recharge/settings/recharge_settings.h"

// Run first by every button update, on the thread that draws the numbers: at most once a
// second it looks at Quellin.ini, and an edit read puts its values in force and says so in one
// line. The values reach the numbers on screen as their buttons are drawn next: with Enabled=0
// each is hidden there, through the movie its button is in now. Returns the values in force
// for this update.
RechargeSettings SettingsForUpdate();
