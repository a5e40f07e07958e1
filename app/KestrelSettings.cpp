/*
 * Keeps the two PCS addresses in the profile as dotted text, while callers pass and receive them
 * as address-control values.
 */
#include "app/KestrelSettings.h"

#include "app/AddressForms.h"

namespace {

constexpr const char* kPcsAddressKey = "PcsAddress";
constexpr const char* kBatchPcsAddressKey = "BatchPcsAddress";

// First octet in the highest byte: C0.A8.01.0A is 192.168.1.10.
constexpr std::uint32_t kDefaultPcsAddress = 0xC0A8010A;      // 192.168.1.10
constexpr std::uint32_t kDefaultBatchPcsAddress = 0xC0A8010B; // 192.168.1.11

std::uint32_t LoadAddress(const char* key, std::uint32_t fallback) {
    const std::optional<std::string> text = ReadProfileString(key);
    if (!text)
        return fallback;
    // Text that does not parse as an address counts like a missing key: the fallback is returned
    // and the stored text stays as it is.
    return ControlValueFromDottedText(*text).value_or(fallback);
}

} // namespace

std::uint32_t LoadPcsAddress() {
    return LoadAddress(kPcsAddressKey, kDefaultPcsAddress);
}

std::uint32_t LoadBatchPcsAddress() {
    return LoadAddress(kBatchPcsAddressKey, kDefaultBatchPcsAddress);
}

bool StorePcsAddresses(std::uint32_t pcsAddress, std::uint32_t batchPcsAddress) {
    const auto stored = [](const char* key, std::uint32_t address) {
        return WriteProfileString(key, DottedText(OctetsFromControlValue(address))).status ==
               ProfileWriteStatus::Written;
    };
    // The batch address is written only after the first write succeeds, so false can mean that
    // neither or just the first was stored.
    return stored(kPcsAddressKey, pcsAddress) && stored(kBatchPcsAddressKey, batchPcsAddress);
}
