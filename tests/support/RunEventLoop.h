// Runs the event loop of a session test until a condition holds or a limit passes.
#pragma once

#include <chrono>
#include <functional>

// True once `done` holds; false when `limit` passed first.
bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
