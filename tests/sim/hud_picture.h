// A picture of the simulated HUD as its movies hold it after the add-on's commands (hud.svg
// of the main job): the Menu button with its plate, label and clock, the victory point and
// minimap panels with their clock fields, the ability and global buttons with their numbers.
#pragma once

#include <string>

namespace sim {

// Writes the SVG picture; the HUD and its forms must be laid.
void WriteHudPicture(const std::wstring &path);

} // namespace sim
