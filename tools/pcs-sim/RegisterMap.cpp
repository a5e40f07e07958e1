/*
 * Keeps the registers in a map by address, where Check decides about a value and Write relies on
 * that decision.
 */
#include "RegisterMap.h"

namespace {

constexpr std::uint16_t DEFAULT_FIRST_REGISTER = 4096;
constexpr std::uint16_t DEFAULT_LAST_REGISTER = 4351;

} // namespace

// Defines 256 registers, 4096 to 4351, each taking the full 16-bit range.
RegisterMap RegisterMap::Default() {
    RegisterMap map;
    for (std::uint32_t address = DEFAULT_FIRST_REGISTER; address <= DEFAULT_LAST_REGISTER;
         ++address) {
        map.Define({static_cast<std::uint16_t>(address), 0, 0xFFFF});
    }
    return map;
}

void RegisterMap::Define(const RegisterRange& range) {
    // A second definition of an address replaces the range and sets the value back to 0. That 0 is
    // not held against the range: a register of 10 to 20 reads 0 until it is written.
    registers_[range.address] = Register{range, 0};
}

std::optional<std::uint16_t> RegisterMap::Read(std::uint16_t address) const {
    const auto found = registers_.find(address);
    if (found == registers_.end()) {
        return std::nullopt;
    }
    return found->second.value;
}

WriteCheck RegisterMap::Check(std::uint16_t address, std::uint16_t value) const {
    const auto found = registers_.find(address);
    if (found == registers_.end()) {
        return WriteCheck::NoSuchRegister;
    }
    const RegisterRange& range = found->second.range;
    if (value < range.minimum || value > range.maximum) {
        return WriteCheck::OutOfRange;
    }
    return WriteCheck::Accepted;
}

WriteCheck RegisterMap::Write(std::uint16_t address, std::uint16_t value) {
    const WriteCheck check = Check(address, value);
    if (check == WriteCheck::Accepted) {
        // Check has found the address, so operator[] cannot add a register here.
        registers_[address].value = value;
    }
    return check;
}

std::map<std::uint16_t, std::uint16_t> RegisterMap::Values() const {
    std::map<std::uint16_t, std::uint16_t> values;
    for (const auto& [address, entry] : registers_) {
        values[address] = entry.value;
    }
    return values;
}
