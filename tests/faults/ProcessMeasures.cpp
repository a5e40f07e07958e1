/*
 * Reads the kernel's files on this process under /proc/self afresh on each call, so a measure is
 * the state at that moment and nothing is kept between calls.
 */
#include "ProcessMeasures.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::size_t StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // For "VmRSS:   5120 kB", stoul skips the blanks and stops before the unit, giving 5120. A
    // field that isn't listed gives 0.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoul(line.substr(field.size() + 1));
    return 0;
}

} // namespace

std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    // The iterator's own descriptor on the directory is counted too; it cancels out when two
    // counts are compared.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::size_t ResidentKib() {
    return StatusKib("VmRSS");
}

std::size_t PeakResidentKib() {
    return StatusKib("VmHWM");
}

void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool ResidentMemoryShowsGrowth() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    return true;
#endif
}
