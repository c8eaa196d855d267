// The clipboard, date texts, short names and the small comparisons.
#include "client/core/app/appservices.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/timeutil.h"
#include "platform/window/clipboard.h"

#include <algorithm>
#include <cstring>

namespace {

void PutDigits(char16_t* out, unsigned value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
}

WORD TakeDigits(std::u16string_view text, size_t from, int count)
{
    unsigned v = 0;
    for (int i = 0; i < count; ++i) {
        char16_t c = from + i < text.size() ? text[from + i] : u'0';
        v = v * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
    }
    return static_cast<WORD>(v);
}

} // namespace

// The clipboard holds Unicode text, so a copy keeps every character; the
// edit controls still count their limits in the system code page.
void CClientApp::CopyTextToClipboard(std::u16string_view text)
{
    platform::SetClipboardUtf16(text);
}

std::u16string CClientApp::GetClipboardText()
{
    return platform::GetClipboardUtf16();
}

void FormatDateDigits(char16_t (&out)[kDateDigits + 1], SYSTEMTIME const& t)
{
    PutDigits(out, t.wYear, 4);
    PutDigits(out + 4, t.wMonth, 2);
    PutDigits(out + 6, t.wDay, 2);
    PutDigits(out + 8, t.wHour, 2);
    PutDigits(out + 10, t.wMinute, 2);
    PutDigits(out + 12, t.wSecond, 2);
    out[kDateDigits] = 0;
}

void ParseDateDigits(std::u16string_view text, SYSTEMTIME& t)
{
    t = SYSTEMTIME {};
    if (text.empty() || text[0] == 0)
        return;
    // A zero character ends the text, as it ends a C string.
    text = text.substr(0, std::min(text.find(u'\0'), text.size()));
    t.wYear = TakeDigits(text, 0, 4);
    t.wMonth = TakeDigits(text, 4, 2);
    t.wDay = TakeDigits(text, 6, 2);
    t.wHour = TakeDigits(text, 8, 2);
    t.wMinute = TakeDigits(text, 10, 2);
    t.wSecond = TakeDigits(text, 12, 2);
}

bool IsTimeBefore(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    return SystemTimeDiffSeconds(a, b) < 0;
}

void CopyShortName(char16_t (&dest)[kShortNameLength + 1], std::u16string_view source, int n)
{
    size_t count = std::min({source.size(), static_cast<size_t>(std::max(n, 0)), size_t(kShortNameLength)});
    std::copy_n(source.begin(), count, dest);
    dest[count] = 0;
}

bool StringGreater(std::u16string_view a, std::u16string_view b)
{
    return a.compare(b) > 0;
}

bool EqualKeyValue(SKeyValue const& a, SKeyValue const& b)
{
    return a.key == b.key && a.value == b.value;
}
