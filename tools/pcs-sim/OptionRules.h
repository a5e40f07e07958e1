#pragma once

#include "SimOptions.h"

#include <span>
#include <string>
#include <string_view>

enum class OptionScope {
    Pcs,     // may differ from PCS to PCS: --for ADDRESSES may give it to some only
    Site,    // one setting for the whole site
    Special, // handled by the parser itself (--address, --for)
};

// Stores an option's value into the options; returns an error text, empty when fine.
using ApplyRule = std::string (*)(SimOptions&, std::string_view);

struct OptionRule {
    std::string_view name;
    bool takesValue;
    OptionScope scope;
    ApplyRule apply; // null for the Special ones
};

// The rule of an option, or null for an option nobody knows.
const OptionRule* FindRule(std::string_view name);
// Every option of the table, --help and --version aside.
std::span<const OptionRule> AllRules();
