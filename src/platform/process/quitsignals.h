#pragma once

#include <functional>

namespace Platform {

// SIGTERM, SIGINT and SIGHUP become one call of onQuit on the UI thread (through a self-pipe:
// the signal handler only writes a byte).
void installQuitSignals(std::function<void()> onQuit);

} // namespace Platform
