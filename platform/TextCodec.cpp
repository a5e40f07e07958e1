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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || index + length > text.size())
            return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + next]);
            if ((byte & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (byte & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        index += length;
    }
    return true;
}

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

std::string FileTextToUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : Gbk936ToUtf8(text);
}
