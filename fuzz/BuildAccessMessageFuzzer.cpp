/*
 * Checks BuildAccessMessage in both directions: input that breaks a length rule must throw, and
 * input that keeps the rules must come back as the two texts joined. Acceptable restates the rules
 * separately, so the function is not measured against itself.
 */
#include "FuzzRequire.h"
#include "frames/AccessMessage.h"
#include "frames/ModbusConstants.h"

#include <stdexcept>

namespace {

constexpr char SPLIT_BYTE = '\xFF';

bool Acceptable(std::string_view code, std::string_view address) {
    return code.size() == ACCESS_CODE_LENGTH && address.size() <= MAX_ADAPTER_ADDRESS_TEXT_LENGTH;
}

} // namespace

// The input is the access code and the address text, split at the first 0xFF byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(SPLIT_BYTE);
    const std::string_view code = input.substr(0, split);
    // Without a split byte the whole input is the code and the address is empty. The test is
    // needed because npos + 1 wraps to 0, which would make the address the whole input too.
    const std::string_view address =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    std::string message;
    try {
        message = BuildAccessMessage(code, address);
    } catch (const std::invalid_argument&) {
        FuzzRequire(!Acceptable(code, address), "a nine-byte code and short address are accepted");
        return 0;
    }
    FuzzRequire(Acceptable(code, address), "a wrong code length or long address is refused");
    FuzzRequire(message == std::string(code) + std::string(address),
                "the message is the code followed at once by the address");
    return 0;
}
