/*
 * Seeds a generator from the system's random source on each call, then draws every letter and
 * digit evenly; both ranges include their ends.
 */
#include "GeneratedAccessCode.h"

#include <random>

std::string GeneratedAccessCode() {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int index = 0; index < 3; ++index)
        code += static_cast<char>('A' + letter(random));
    for (int index = 0; index < 6; ++index)
        code += static_cast<char>('0' + digit(random));
    return code;
}
