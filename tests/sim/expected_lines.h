// Lines of the add-on's logs that scenarios of several files expect word for word.
#pragma once

// The log's wording and these constants must change together, or the scenarios that expect them
// fail.
inline constexpr char kCoreLine[] = "match core v2: match state for the cooldown numbers (no clock, no Direct3D)";
inline constexpr char kHooksAll[] = "match end hooks: game over yes, end of scripts yes";
// With "yes" for each hook, this matches only a log where all three were installed.
inline constexpr char kInstalledAll[] = "sim hooks installed: tick yes, match start yes, match end yes";
// Adjacent literals join without a separator, so the blank ending a piece belongs to the expected
// text.
inline constexpr char kBannerOn[] =
    "Quellin 9 (on): the numbers in the game's own button movie; every recharge per squad and ability, only as the "
    "game shows it (reason 0xD / 0xE); no number, no sweep on a usable button";
inline constexpr char kBannerOff[] =
    "Quellin 9 (off, [Quellin] Enabled=0: nothing patched; set Enabled=1 and start the game again): the numbers in "
    "the game's own button movie; every recharge per squad and ability, only as the game shows it (reason 0xD / "
    "0xE); no number, no sweep on a usable button";
inline constexpr char kClockOffLine[] =
    "the clock is off (Enabled=0 in Orvane.ini): nothing hooked; set Enabled=1 and start the game again";
