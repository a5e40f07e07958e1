// The benchmarks' one way to let the event loop run: until a condition holds, within a bound.
#pragma once

#include <chrono>
#include <functional>
#include <string>

// Handles events until `done` holds; throws std::runtime_error naming `what` once `limit`
// has passed first.
void RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::string& what);
