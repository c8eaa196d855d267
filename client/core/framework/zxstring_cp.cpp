// The code-page side of ZXString: the system code page (CP_ACP) and UTF-8.
#include "client/core/framework/zxstring.h"

#include "platform/base/codepage.h"

#include <cstring>
#include <string>

namespace {

int Measure16(const char16_t* s)
{
    const char16_t* e = s;
    while (*e)
        ++e;
    return static_cast<int>(e - s);
}

// Whole characters only: a cut never leaves half a UTF-8 sequence.
void CopyUtf8Truncated(const std::string& utf8, char* dst, int size)
{
    std::size_t n = utf8.size();
    if (n > static_cast<std::size_t>(size - 1))
    {
        n = static_cast<std::size_t>(size - 1);
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n)
        std::memcpy(dst, utf8.data(), n);
    dst[n] = 0;
    dst[size - 1] = 0;
}

std::string ToUtf8(const char16_t* s, int len)
{
    std::string out;
    if (len <= 0)
        return out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, s, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, s, len, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

template <>
void ZXString<char16_t>::AssignAnsi(const char* s)
{
    if (!s)
    {
        ReleaseData();
        return;
    }
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0); // counts the terminator
    if (n <= 0)
    {
        ReleaseData();
        return;
    }
    char16_t* p = GetBuffer(n - 1, false);
    MultiByteToWideChar(CP_ACP, 0, s, -1, p, n);
    ReleaseBuffer(n - 1);
}

template <>
int ZXString<char16_t>::MultiByteLength() const
{
    const int len = GetLength();
    if (len == 0)
        return 0;
    const int n = WideCharToMultiByte(CP_ACP, 0, m_p, len, nullptr, 0, nullptr, nullptr);
    return n > 0 ? n : 0;
}

template <>
void ZXString<char16_t>::ToUTF8(char* dst, int size) const
{
    if (!dst || size <= 0)
        return;
    CopyUtf8Truncated(ToUtf8(m_p, GetLength()), dst, size);
}

// The narrow twin holds text in the system code page already.
template <>
void ZXString<char>::AssignAnsi(const char* s)
{
    Assign(s, -1);
}

template <>
int ZXString<char>::MultiByteLength() const
{
    return GetLength();
}

template <>
void ZXString<char>::ToUTF8(char* dst, int size) const
{
    if (!dst || size <= 0)
        return;
    ZXString<char16_t> wide;
    wide.AssignAnsi(m_p);
    wide.ToUTF8(dst, size);
}

void WideToUtf8(const char16_t* s, char* dst, int size)
{
    if (!dst || size <= 0)
        return;
    CopyUtf8Truncated(ToUtf8(s, s ? Measure16(s) : 0), dst, size);
}
