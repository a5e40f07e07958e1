/*
 * Holds the registers of a simulated PCS by address, each with its permitted range and current
 * value, and separates testing a write from doing it.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>

// Both bounds are inclusive.
struct RegisterRange {
    std::uint16_t address = 0;
    std::uint16_t minimum = 0;
    std::uint16_t maximum = 0;
};

enum class WriteCheck { Accepted, NoSuchRegister, OutOfRange };

// The writable parameter registers of the simulated PCS; every register starts at 0.
class RegisterMap {
public:
    static RegisterMap Default();

    void Define(const RegisterRange& range);
    std::optional<std::uint16_t> Read(std::uint16_t address) const;
    // Gives the answer Write would give, without storing the value.
    WriteCheck Check(std::uint16_t address, std::uint16_t value) const;
    WriteCheck Write(std::uint16_t address, std::uint16_t value);
    std::map<std::uint16_t, std::uint16_t> Values() const;

private:
    struct Register {
        RegisterRange range;
        std::uint16_t value = 0;
    };

    std::map<std::uint16_t, Register> registers_;
};
