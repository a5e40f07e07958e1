// Small sums for benchmark figures.
#pragma once

#include <functional>
#include <vector>

double MedianOf(std::vector<double> values);
// The value below which `fraction` (0..1) of the values lie, the nearest one taken.
double PercentileOf(std::vector<double> values, double fraction);
// The median of the ratios of figures taken in the same round: on a shared machine the two
// sides of one round see the same load, so their ratio varies less than either figure.
double MedianRatio(const std::vector<double>& numerators, const std::vector<double>& denominators);
double SecondsTaken(const std::function<void()>& action);
// VmHWM of this process, in KiB.
long PeakResidentKiB();
