// An address in network order as dotted text, for the sessions' outcomes and records.
#pragma once

#include <cstdint>
#include <string>

std::string DottedText(std::uint32_t networkOrder);
