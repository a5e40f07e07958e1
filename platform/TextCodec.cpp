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
