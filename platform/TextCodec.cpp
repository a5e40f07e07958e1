#include "platform/TextCodec.h"

#include <cerrno>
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

} // namespace

std::string Gbk936ToUtf8(std::string_view gbk) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    thread_local Converter converter;
    if (!converter.Valid())
        return std::string(gbk);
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
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

namespace {

// Length of the UTF-8 sequence starting at `text[at]`, or 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= smallest && code <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

std::string FileTextToUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : Gbk936ToUtf8(text);
}
