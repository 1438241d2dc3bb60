#pragma once

namespace cocos2d {

// (ours) Whether the program has a screen to open its window on, or was told on purpose where to draw
// instead: false when neither DISPLAY nor WAYLAND_DISPLAY names a display and SDL_VIDEODRIVER names no
// driver (a start from a terminal over ssh, or before the desktop session is up). SDL would then pick a
// driver that draws where no one sees it. Reads the environment only; opens and starts nothing.
bool hasScreenOrChosenDriver();

}  // namespace cocos2d
