// Carries out a step on the GUI thread while the calling worker waits for it.
#pragma once

#include <functional>

void RunOnGuiThread(const std::function<void()>& step);
