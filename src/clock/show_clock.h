#pragma once

// The clock an older sibling hands over, once its paths are in place: reads the settings
// and, the first time the clock is enabled, hooks the three HUD forms' frame updates.
void ShowClock();
