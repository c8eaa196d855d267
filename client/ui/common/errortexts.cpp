// Error texts, the download into a file and the small text conversions.
#include "client/ui/common/errortexts.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/ui/common/screens.h"
#include "platform/base/utf.h"
#include "platform/inet/urlrequest.h"
#include "platform/msgbox/msgbox.h"

#include <cerrno>
#include <cstring>

// Turns numeric codes into messages and a warning box, fetches a URL into a file and converts
// between small text forms. ShowErrorBox takes its text from GetErrorText, which tries three fixed
// codes first and then falls back to GetSystemErrorText; DecimalTextToBase36 ends in ToBase36.
// Nothing is kept between calls except the translated separator in JoinLocationNames.
std::u16string GetErrorText(std::uint32_t code)
{
    switch (code) {
    case kErrorConnectFailed: return Localized(u"서버에 접속할 수 없습니다.");
    case kErrorConnectionLost: return Localized(u"서버와의 접속이 끊어졌습니다.");
    case kErrorBadLeague: return Localized(u"잘못된 리그 정보입니다.");
    default: break;
    }
    std::u16string system;
    // The result can be ignored because a failure leaves the text empty: 0x80004005 lies above
    // 4095 and ends as "error code : -2147467259 ()".
    GetSystemErrorText(code, system);
    return u"error code : " + platform::Utf8ToUtf16(std::to_string(static_cast<std::int32_t>(code))) + u" (" +
           system + u")";
}

bool GetSystemErrorText(std::uint32_t code, std::u16string& out)
{
    out.clear();
    // Codes past the C library's table have no text of their own.
    if (code == 0 || code > 4095)
        return false;
    char const* text = std::strerror(static_cast<int>(code));
    if (!text || !*text)
        return false;
    out = platform::Utf8ToUtf16(text);
    return true;
}

void ShowErrorBox(std::uint32_t code)
{
    const std::u16string text = GetErrorText(code);
    MessageBoxW(nullptr, text.c_str(), u"ZOZarave Error", MB_ICONWARNING);
}

int DownloadUrlToFile(std::u16string const& url, std::u16string const& path)
{
    return platform::DownloadUrlToFile(platform::Utf16ToUtf8(url), platform::Utf16ToUtf8(path), "HTTPTEST",
                                       kMaxDownloadBytes)
               ? 1
               : 0;
}

std::u16string ToBase36(std::uint64_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    std::u16string text;
    // Remainders come lowest digit first, so each goes in at the front: 71 gives 'z' (35), then
    // '1', making "1z". Zero never enters the loop.
    while (value) {
        text.insert(text.begin(), kDigits[value % 36]);
        value /= 36;
    }
    return text;
}

std::u16string DecimalTextToBase36(std::u16string_view text)
{
    // Read as the C library's 64-bit reader reads: blanks, a sign, digits.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) v = v * 10 + (text[i] - u'0');
    // A negative number becomes its 64-bit two's complement, so "-1" converts as the largest
    // unsigned value, "3w5e11264sgsf".
    return ToBase36(negative ? std::uint64_t(0) - v : v);
}

std::u16string Base36ToDecimalText(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::uint64_t sum = 0, place = 1;
    // The test runs before the decrement, so the unsigned index visits size - 1 down to 0 and
    // stops. "1z" adds 35 * 1, then 1 * 36, which makes 71.
    for (size_t k = text.size(); k-- > 0; place *= 36) {
        char16_t c = text[k];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        else
            break;
        sum += static_cast<std::uint64_t>(digit) * place;
    }
    return platform::Utf8ToUtf16(std::to_string(sum));
}

char16_t Windows874ToUnicode(std::uint16_t c)
{
    // Two runs map by a constant offset: 0xA1 to 0xDA become U+0E01 to U+0E3A, and 0xDF to 0xFB
    // become U+0E3F to U+0E5B. 0xA0 and the gap 0xDB to 0xDE fall through unchanged.
    if (c >= 0xA1 && c <= 0xDA)
        return static_cast<char16_t>(0x0E01 + (c - 0xA1));
    if (c >= 0xDF && c <= 0xFB)
        return static_cast<char16_t>(0x0E3F + (c - 0xDF));
    return static_cast<char16_t>(c);
}

void HexTextToBytes(std::string_view text, std::size_t count, std::uint8_t* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t b = 0;
        // Each byte starts at its own pair, so a bad character spoils only that byte: "1G34" gives
        // 1, then 0x34. A lone digit is not shifted, so "A" gives 10.
        for (std::size_t k = 2 * i; k < 2 * i + 2 && k < text.size(); ++k) {
            const char c = text[k];
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                break;
            b = static_cast<std::uint8_t>((b << 4) + v);
        }
        out[i] = b;
    }
}

std::u16string TwoDigitText(int value)
{
    const std::u16string digits = platform::Utf8ToUtf16(std::to_string(value));
    return value <= 9 ? u"0" + digits : digits;
}

char16_t* IntToText(int value, char16_t (&buffer)[kIntTextChars])
{
    // At most 11 characters and the terminator: the buffer always holds it.
    const std::string digits = std::to_string(value);
    std::size_t i = 0;
    for (; i < digits.size() && i + 1 < kIntTextChars; ++i) buffer[i] = static_cast<char16_t>(digits[i]);
    buffer[i] = 0;
    return buffer;
}

std::u16string JoinLocationNames(std::vector<int> const& codes)
{
    static SLocalizedText s_or[] = {u" 또는 "};
    static const CLocalizedTextRelease s_orRelease(s_or);
    std::u16string out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The separator goes before every name but the first, even when a name is empty.
        if (i)
            out += s_or[0].GetText();
        out += GetLocationName(codes[i]);
    }
    return out;
}
