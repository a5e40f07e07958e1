/*
 * Spreads the process id over the two middle octets and puts the slot in the last.
 */
#include "UniqueLoopbackAddress.h"

#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int MAX_SLOT = 252;
constexpr int FIRST_HOST_OCTET = 2;
// 255 choices for X (1..255) times 256 for Y.
constexpr int PROCESS_KEYS = 255 * 256;

} // namespace

std::string UniqueLoopbackAddress(int slot) {
    if (slot < 0 || slot > MAX_SLOT) {
        throw std::out_of_range("loopback slot must be 0..252");
    }
    const int key = static_cast<int>(::getpid() % PROCESS_KEYS);
    return "127." + std::to_string(1 + key / 256) + '.' + std::to_string(key % 256) + '.' +
           std::to_string(FIRST_HOST_OCTET + slot);
}
