#pragma once

namespace y5::print {

// Drawing text needs a QGuiApplication. Creates one when the process has none (y5cli, tests), on
// the offscreen platform when no platform is chosen and no display is reachable; it lives until
// the process ends. Call from the main thread.
void EnsureGuiApplication();

}  // namespace y5::print
