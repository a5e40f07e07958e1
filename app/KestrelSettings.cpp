#include "app/KestrelSettings.h"

#include "app/AddressForms.h"

namespace {

constexpr const char* kAccessCodeKey = "AccessCode";
constexpr const char* kPcsAddressKey = "PcsAddress";
constexpr const char* kBatchPcsAddressKey = "BatchPcsAddress";

// The record of the code that every PCS accepts from the factory.
constexpr const char* kFactoryAccessCodeRecord =
    "pbkdf2-sha256$100000$48bf0e954a819a63a905fd04a9825acf$"
    "770f50b1712e49ce4fb2ef955d5024f8463466888607204c1645a3d8213db9bf";

constexpr std::uint32_t kDefaultPcsAddress = 0xC0A8010A;      // 192.168.1.10
constexpr std::uint32_t kDefaultBatchPcsAddress = 0xC0A8010B; // 192.168.1.11

std::uint32_t LoadAddress(const char* key, std::uint32_t fallback) {
    const std::optional<std::string> text = ReadProfileString(key);
    if (!text)
        return fallback;
    return ControlValueFromDottedText(*text).value_or(fallback);
}

} // namespace

std::optional<AccessCodeRecord> LoadAccessCodeRecord() {
    return ParseAccessCodeRecord(
        ReadProfileString(kAccessCodeKey).value_or(kFactoryAccessCodeRecord));
}

ProfileWriteResult StoreAccessCodeRecord(const AccessCodeRecord& record) {
    return WriteProfileString(kAccessCodeKey, FormatAccessCodeRecord(record));
}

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
    return stored(kPcsAddressKey, pcsAddress) && stored(kBatchPcsAddressKey, batchPcsAddress);
}
