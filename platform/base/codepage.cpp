#include "platform/base/codepage.h"

#include "platform/base/lasterror.h"
#include "platform/base/utf_codec.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <string>

namespace {

std::atomic<UINT> g_ansiCodePage{949};

struct CodePageInfo {
    UINT codePage;
    const char* iconvName;
    bool singleByte;
    char16_t defaultChar;
};

const CodePageInfo kCodePages[] = {
    {949, "CP949", false, u'\x30FB'},  {936, "CP936", false, u'\x30FB'}, {932, "CP932", false, u'\x30FB'},
    {54936, "GB18030", false, u'?'},   {874, "CP874", true, u'?'},       {1258, "CP1258", true, u'?'},
    {1252, "CP1252", true, u'?'},
};
constexpr int kCount = sizeof kCodePages / sizeof kCodePages[0];

int IndexOf(UINT codePage)
{
    for (int i = 0; i < kCount; ++i)
        if (kCodePages[i].codePage == codePage)
            return i;
    return -1;
}

UINT Resolve(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ? g_ansiCodePage.load() : codePage;
}

// iconv descriptors are not thread-safe; each thread keeps its own.
struct Descriptors {
    iconv_t toWide[kCount];
    iconv_t fromWide[kCount];
    Descriptors()
    {
        for (int i = 0; i < kCount; ++i)
            toWide[i] = fromWide[i] = reinterpret_cast<iconv_t>(-1);
    }
    ~Descriptors()
    {
        for (int i = 0; i < kCount; ++i) {
            if (toWide[i] != reinterpret_cast<iconv_t>(-1))
                iconv_close(toWide[i]);
            if (fromWide[i] != reinterpret_cast<iconv_t>(-1))
                iconv_close(fromWide[i]);
        }
    }
};
thread_local Descriptors t_descriptors;

iconv_t Descriptor(int index, bool toWide)
{
    iconv_t& cd = toWide ? t_descriptors.toWide[index] : t_descriptors.fromWide[index];
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = toWide ? iconv_open("UTF-16LE", kCodePages[index].iconvName)
                    : iconv_open(kCodePages[index].iconvName, "UTF-16LE");
    else
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd;
}

// Single-byte pages decode through a table of what iconv gives for each byte
// alone (0 for bytes without a character). Converting byte by byte keeps
// 1258's combining marks separate, as Windows does, where iconv would
// compose them with the letter before.
struct ByteTable {
    char16_t map[256];
};

const ByteTable& TableOf(int index)
{
    static ByteTable tables[kCount];
    static std::once_flag once[kCount];
    std::call_once(once[index], [index] {
        ByteTable& t = tables[index];
        iconv_t cd = iconv_open("UTF-16LE", kCodePages[index].iconvName);
        for (int b = 0; b < 256; ++b) {
            t.map[b] = 0;
            if (cd == reinterpret_cast<iconv_t>(-1))
                continue;
            char in = static_cast<char>(b);
            char* inp = &in;
            size_t inLeft = 1;
            char16_t out[4];
            char* outp = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) &&
                iconv(cd, nullptr, nullptr, &outp, &outLeft) != static_cast<size_t>(-1) &&
                outp == reinterpret_cast<char*>(out) + 2)
                t.map[b] = out[0];
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    });
    return tables[index];
}

bool IsLeadByte(UINT codePage, unsigned char c)
{
    switch (codePage) {
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 54936: return c >= 0x81 && c <= 0xFE;
    default: return false;
    }
}

// Bytes to skip over a sequence that does not decode: a lead byte takes a
// plausible trail byte with it; anything else goes alone, so that ASCII
// after a broken lead byte survives.
size_t BadSequenceLength(UINT codePage, const unsigned char* p, size_t left)
{
    if (left >= 2 && IsLeadByte(codePage, p[0]) && p[1] >= 0x40 && p[1] != 0x7F && p[1] != 0xFF)
        return 2;
    return 1;
}

// Decodes bytes of a supported page other than UTF-8; false on a bad
// sequence when strict.
bool Decode(int index, const char* text, size_t n, std::u16string& out, bool strict)
{
    const CodePageInfo& info = kCodePages[index];
    if (info.singleByte) {
        const ByteTable& t = TableOf(index);
        for (size_t i = 0; i < n; ++i) {
            char16_t c = t.map[static_cast<unsigned char>(text[i])];
            if (c == 0 && text[i] != 0) {
                if (strict)
                    return false;
                c = info.defaultChar;
            }
            out.push_back(c);
        }
        return true;
    }
    iconv_t cd = Descriptor(index, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t pos = 0;
    char16_t chunk[256];
    while (pos < n) {
        char* in = const_cast<char*>(text) + pos;
        size_t inLeft = n - pos;
        char* o = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof chunk;
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        int error = errno;
        out.append(chunk, (sizeof chunk - outLeft) / 2);
        pos = static_cast<size_t>(in - text);
        if (r != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        if (strict)
            return false;
        out.push_back(info.defaultChar);
        pos += BadSequenceLength(info.codePage, reinterpret_cast<const unsigned char*>(text) + pos, n - pos);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

void Encode(int index, const char16_t* text, size_t n, std::string& out, const char* defaultChar, bool& usedDefault)
{
    iconv_t cd = Descriptor(index, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    size_t pos = 0;  // in UTF-16 units
    char chunk[512];
    while (pos < n) {
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text + pos));
        size_t inLeft = (n - pos) * 2;
        char* o = chunk;
        size_t outLeft = sizeof chunk;
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        int error = errno;
        out.append(chunk, sizeof chunk - outLeft);
        pos = n - inLeft / 2;
        if (r != static_cast<size_t>(-1) || error == E2BIG) {
            if (r != static_cast<size_t>(-1)) {
                o = chunk;
                outLeft = sizeof chunk;
                iconv(cd, nullptr, nullptr, &o, &outLeft);
                out.append(chunk, sizeof chunk - outLeft);
            }
            continue;
        }
        // A character the page lacks, or a lone surrogate.
        out += defaultChar;
        usedDefault = true;
        bool pair = pos + 1 < n && text[pos] >= 0xD800 && text[pos] <= 0xDBFF && text[pos + 1] >= 0xDC00 &&
                    text[pos + 1] <= 0xDFFF;
        pos += pair ? 2 : 1;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// The end of both conversions: the length asked for, or the result copied
// out when it fits.
template <class String>
int Deliver(const String& result, typename String::value_type* out, int outLength)
{
    if (result.size() > 0x7FFFFFFFu)
        return FailWith(ERROR_INVALID_PARAMETER);
    int needed = static_cast<int>(result.size());
    if (outLength == 0)
        return needed;
    std::memcpy(out, result.data(), static_cast<size_t>(std::min(needed, outLength)) * sizeof *out);
    return needed > outLength ? FailWith(ERROR_INSUFFICIENT_BUFFER) : needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outLength)
{
    UINT cp = Resolve(codePage);
    int index = IndexOf(cp);
    if (!text || length == 0 || length < -1 || outLength < 0 || (outLength > 0 && !out) ||
        (cp != CP_UTF8 && index < 0))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (cp == CP_UTF8 ? (flags & ~MB_ERR_INVALID_CHARS) != 0 : (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0)
        return FailWith(ERROR_INVALID_FLAGS);
    const bool strict = flags & MB_ERR_INVALID_CHARS;
    size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);

    std::u16string wide;
    wide.reserve(n);
    if (cp == CP_UTF8) {
        bool invalid = false;
        platform::DecodeUtf8(std::string_view(text, n), wide, &invalid);
        if (invalid && strict)
            return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    } else if (!Decode(index, text, n, wide, strict)) {
        return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    }
    return Deliver(wide, out, outLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outLength,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    UINT cp = Resolve(codePage);
    int index = IndexOf(cp);
    if (!text || length == 0 || length < -1 || outLength < 0 || (outLength > 0 && !out) ||
        (cp != CP_UTF8 && index < 0) || (cp == CP_UTF8 && (defaultChar || usedDefaultChar)))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (cp == CP_UTF8 ? (flags & ~WC_ERR_INVALID_CHARS) != 0 : (flags & ~WC_NO_BEST_FIT_CHARS) != 0)
        return FailWith(ERROR_INVALID_FLAGS);
    size_t n = length == -1 ? std::char_traits<char16_t>::length(text) + 1 : static_cast<size_t>(length);

    std::string bytes;
    bytes.reserve(n * 2);
    if (cp == CP_UTF8) {
        bool invalid = false;
        platform::EncodeUtf8(std::u16string_view(text, n), bytes, &invalid);
        if (invalid && (flags & WC_ERR_INVALID_CHARS))
            return FailWith(ERROR_NO_UNICODE_TRANSLATION);
    } else {
        bool used = false;
        std::string fallback = defaultChar && *defaultChar ? std::string(defaultChar, strnlen(defaultChar, 2)) : "?";
        Encode(index, text, n, bytes, fallback.c_str(), used);
        if (usedDefaultChar)
            *usedDefaultChar = used ? TRUE : FALSE;
    }
    return Deliver(bytes, out, outLength);
}

UINT GetACP() { return g_ansiCodePage.load(); }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) { return IsLeadByte(Resolve(codePage), c) ? TRUE : FALSE; }
BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

namespace platform {

bool SetAnsiCodePage(UINT codePage)
{
    if (codePage != CP_UTF8 && IndexOf(codePage) < 0)
        return false;
    g_ansiCodePage.store(codePage);
    return true;
}

}  // namespace platform
