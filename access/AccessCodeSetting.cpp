#include "access/AccessCodeSetting.h"

namespace {

constexpr const char* kAccessCodeKey = "AccessCode";

// The record of the code that every PCS accepts from the factory.
constexpr const char* kFactoryAccessCodeRecord =
    "pbkdf2-sha256$100000$48bf0e954a819a63a905fd04a9825acf$"
    "770f50b1712e49ce4fb2ef955d5024f8463466888607204c1645a3d8213db9bf";

} // namespace

std::optional<AccessCodeRecord> LoadAccessCodeRecord() {
    return ParseAccessCodeRecord(
        ReadProfileString(kAccessCodeKey).value_or(kFactoryAccessCodeRecord));
}

ProfileWriteResult StoreAccessCodeRecord(const AccessCodeRecord& record) {
    return WriteProfileString(kAccessCodeKey, FormatAccessCodeRecord(record));
}
