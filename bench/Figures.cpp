/*
 * Takes time and memory measurements and reduces lists of them to single figures. The median and
 * percentile sort a copy, so a caller's list keeps its round order, which MedianRatio needs to
 * pair figures by index.
 */
#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

double MedianOf(std::vector<double> values) {
    if (values.empty())
        throw std::invalid_argument("no values");
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // Four values give middle 2, so indexes 1 and 2 are averaged; five values also give 2, which
    // is the middle one itself.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double PercentileOf(std::vector<double> values, double fraction) {
    if (values.empty())
        throw std::invalid_argument("no values");
    std::sort(values.begin(), values.end());
    // The cast rounds down: for 10 values, fraction 0.95 gives 8.55 and so index 8.
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[rank];
}

double MedianRatio(const std::vector<double>& numerators, const std::vector<double>& denominators) {
    if (numerators.size() != denominators.size())
        throw std::invalid_argument("figures of different rounds");
    std::vector<double> ratios;
    for (std::size_t round = 0; round < numerators.size(); ++round)
        ratios.push_back(numerators[round] / denominators[round]);
    // Two empty lists pass the size check above and are refused here by MedianOf.
    return MedianOf(ratios);
}

double SecondsTaken(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    throw std::runtime_error("no VmHWM in /proc/self/status");
}
