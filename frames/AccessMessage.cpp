/*
 * Checks both lengths before joining the texts, so a wrong code or address throws before any
 * message is built.
 */
#include "frames/AccessMessage.h"

#include "frames/ModbusConstants.h"

#include <stdexcept>

std::string BuildAccessMessage(std::string_view accessCode, std::string_view adapterAddressText) {
    // Lengths alone are checked, not characters; an empty address passes and yields just the nine
    // code bytes.
    if (accessCode.size() != ACCESS_CODE_LENGTH) {
        throw std::invalid_argument("access code must be exactly 9 bytes");
    }
    if (adapterAddressText.size() > MAX_ADAPTER_ADDRESS_TEXT_LENGTH) {
        throw std::invalid_argument("adapter address text must be at most 15 bytes");
    }
    std::string message;
    message.reserve(accessCode.size() + adapterAddressText.size());
    message.append(accessCode);
    message.append(adapterAddressText);
    return message;
}
