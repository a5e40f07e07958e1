// Small sums for benchmark figures.
#pragma once

#include <functional>
#include <vector>

double MedianOf(std::vector<double> values);
double SecondsTaken(const std::function<void()>& action);
// VmHWM of this process, in KiB.
long PeakResidentKiB();
