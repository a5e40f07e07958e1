/*
 * Reads the stall limit from the profile, falling back to the default when the text is missing or
 * unusable.
 */
#include "session/StallSetting.h"

#include "platform/Profile.h"

#include <charconv>

namespace {
constexpr const char* kStallSecondsKey = "StallSeconds";
} // namespace

std::chrono::seconds LoadStallLimit() {
    const std::optional<std::string> text = ReadProfileString(kStallSecondsKey);
    if (!text)
        return kDefaultStallLimit;
    long long seconds = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, seconds);
    // Text after the number counts as unusable: "90s" parses as 90 but stops at the s.
    if (error != std::errc() || stop != end || seconds < 1 || seconds > kLongestStallLimit.count())
        return kDefaultStallLimit;
    return std::chrono::seconds(seconds);
}
