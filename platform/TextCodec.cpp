/*
 * Turns bytes of uncertain encoding into valid UTF-8 and makes control characters visible.
 * Utf8SequenceAt is the one strict decoder: the check that picks between keeping a text and
 * reading it as GBK uses it, and so does the escaping for display. The GBK path runs through
 * iconv, with one converter for each thread.
 */
#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace {

class Converter {
public:
    Converter() : m_handle(::iconv_open("UTF-8", "GBK")) {}
    ~Converter() {
        if (Valid())
            ::iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

// The length of the strict UTF-8 sequence at `index` (no overlong forms, no surrogates,
// nothing above U+10FFFF) with its code point; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t index, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would go past U+10FFFF.
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || index + length > text.size())
        return 0;
    // Keeps the lead's payload bits. For E4 BD A0, 0xE4 & 0x0F is 4, then the loop makes 0x13D and
    // 0x4F60.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t next = 1; next < length; ++next) {
        const auto byte = static_cast<unsigned char>(text[index + next]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, index, code);
        if (length == 0)
            return false;
        index += length;
    }
    return true;
}

// C0, DEL and C1: what a terminal or a list could take as a command or a line break.
bool IsControl(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void AppendEscaped(std::string& shown, std::uint32_t code) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    shown += "\\x";
    // Two digits are enough, since IsControl accepts nothing above 0x9F: 0x1B gives "1" and "b".
    shown += kHexDigits[code >> 4];
    shown += kHexDigits[code & 0xF];
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace

std::string Gbk936ToUtf8(std::string_view gbk) {
    // An iconv handle carries conversion state, so threads must not share one.
    thread_local Converter converter;
    if (!converter.Valid())
        return std::string(gbk);
    // Three bytes for each input byte cover the worst case, a bad byte replaced by U+FFFD. The
    // replacement loop below relies on this and does not check outLeft.
    std::string utf8(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    ::iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (::iconv(converter.Handle(), &in, &inLeft, &out, &outLeft) !=
            static_cast<std::size_t>(-1))
            break;
        // On other errors iconv leaves `in` at the bad sequence and keeps what it has converted,
        // so the loop can carry on from there.
        if (errno == E2BIG)
            break;
        // An invalid or cut-off sequence: show a replacement and go on after its first byte.
        ++in;
        --inLeft;
        for (char c : kReplacement) {
            *out++ = c;
            --outLeft;
        }
    }
    // outLeft is the unused tail, so this cuts the string to what was written.
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

std::string FileTextToUtf8(std::string_view text) {
    // The text is judged as a whole: one invalid sequence sends all of it through GBK.
    return IsValidUtf8(text) ? std::string(text) : Gbk936ToUtf8(text);
}

std::string DisplaySafeText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    std::uint32_t code = 0;
    for (std::size_t index = 0; index < utf8.size();) {
        const std::size_t length = Utf8SequenceAt(utf8, index, code);
        if (length == 0)
            shown += kReplacement;
        else if (IsControl(code))
            AppendEscaped(shown, code);
        else if (code == '\\')
            shown += "\\\\";
        else
            shown.append(utf8.substr(index, length));
        // A bad byte moves on by one only, so a valid sequence right after it is still found.
        index += length == 0 ? 1 : length;
    }
    return shown;
}
