#pragma once

// The house and the character shop take the screen over from the road: the road's camera rig and
// level map, the menu's and the HUD's canvases, the top bar's settings button and level caption
// are switched off while they are up and back on when they are left.
namespace RoadView {
void Enable(bool on);
}
