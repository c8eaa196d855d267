// Client utility functions: system texts, character rules, SHA-1 text,
// request throttle, small texts and code tables.
#include "client/data/managers/clientutil.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/crypto/sha1.h"
#include "client/core/framework/zmap.h"
#include "client/data/static/features.h"
#include "platform/base/codepage.h"
#include "platform/base/memstatus.h"
#include "platform/base/sysinfo.h"
#include "platform/d3d9/d3d9.h"

#include <chrono>
#include <mutex>
#include <string>

namespace {

// Collects small helpers that mostly depend on their arguments and the system code page. The
// character rules convert text through ToCodePage and judge the resulting bytes, and the name
// check combines them by nation. The request throttle is the part with changing state, kept behind
// one lock. The text helpers pick from this table by position.
SLocalizedText g_texts[] = {
    u"클럽장", u"부클럽장", u"정식멤버", u"준멤버", u"우승", u"준우승", u"3위", u"4위", u"%d위",
};
CLocalizedTextRelease g_textsRelease(g_texts);
// Offsets into g_texts: club grades 1 to 4 at 0 to 3, the first four places at 4 to 7 and the
// numbered form at 8. Reordering the table means changing these.
enum { kClubGrade1 = 0, kPlace0 = 4, kPlaceN = 8 };

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Every double-byte character of the form lies in rows 0xB0-last with
// cells 0xA1-0xFE; false when there is none.
bool InHanziOrHangulRows(const std::string& form, UINT codePage, unsigned char lastRow, bool needDouble)
{
    bool sawDouble = false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const auto lead = static_cast<unsigned char>(form[i]);
        // Single bytes, and a lead byte with nothing after it, are passed over rather than
        // refused.
        if (!IsDBCSLeadByteEx(codePage, lead) || i + 1 >= form.size())
            continue;
        // Advancing here keeps the trail byte from being taken for the next lead byte.
        const auto trail = static_cast<unsigned char>(form[++i]);
        if (lead < 0xB0 || lead > lastRow || trail < 0xA1 || trail > 0xFE)
            return false;
        sawDouble = true;
    }
    // Text without a double-byte character passes only if the caller did not ask for one.
    return sawDouble || !needDouble;
}

// The lock covers all three other members. An empty clock means the monotonic one is used.
struct SThrottle
{
    std::mutex lock;
    ZMap<ZXStringW, long, ZXStringW> intervals;
    ZMap<ZXStringW, std::int64_t, ZXStringW> last;
    std::function<std::int64_t()> clock;
};
SThrottle& Throttle()
{
    static SThrottle t;
    return t;
}

std::int64_t MonotonicSeconds()
{
    // The steady clock does not jump when the system time is set, so an interval can neither be
    // skipped nor stretched that way.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rows are modes 0 to 7 and columns variants 0 to 4; a 0 marks a combination that does not exist.
constexpr int kRoomSlots[8][5] = {
    {2, 4, 3, 4, 5}, {4, 8, 0, 0, 0}, {8, 16, 0, 0, 0}, {2, 4, 0, 0, 0},
    {2, 4, 0, 0, 0}, {4, 4, 0, 0, 0}, {4, 4, 3, 4, 5}, {4, 4, 3, 4, 5},
};

// The two public tests differ only in the counter they pass, 4 or 5. The injury, fatigue and
// position conditions are shared, and any one of them is enough.
bool IsUnavailable(const OBMMPlayer& p, int counter)
{
    const std::int16_t code = p.GetPosition(0);
    return p.status.counters[counter] >= 2 || p.status.injury > 0 || p.status.fatigue >= 80 || code == 36 ||
           code == 37;
}

} // namespace

std::string ToCodePage(const ZXStringW& text, UINT codePage)
{
    const int n = text.GetLength();
    if (n == 0)
        return {};
    // The first call only measures. As the length is passed explicitly, no terminator is counted
    // and the string gets exactly the converted bytes.
    const int bytes = WideCharToMultiByte(codePage, 0, text.c_str(), n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), n, out.data(), bytes, nullptr, nullptr);
    return out;
}

ZXStringW GetOsInfoText()
{
    OSVERSIONINFOW v {};
    // The system reads this size to recognise the structure, so it has to be set before the call.
    v.dwOSVersionInfoSize = sizeof v;
    ZXStringW text;
    if (GetVersionExW(&v))
        text.Format(u"OS %d %d", static_cast<int>(v.dwMajorVersion), static_cast<int>(v.dwMinorVersion));
    return text;
}

ZXStringW GetCpuInfoText()
{
    SYSTEM_INFO info {};
    GetSystemInfo(&info);
    DWORD mhz = 0;
    ZXStringW text;
    if (platform::GetProcessorMhz(mhz))
        text.Format(u"CPU C:%d T:%d S:%d", static_cast<int>(info.dwNumberOfProcessors),
                    static_cast<int>(info.wProcessorArchitecture), static_cast<int>(mhz));
    return text;
}

ZXStringW GetRamInfoText()
{
    MEMORYSTATUS m {};
    GlobalMemoryStatus(&m);
    ZXStringW text;
    // Shifting by 20 turns bytes into mebibytes: 536870912 becomes 512.
    text.Format(u"RAM %d", static_cast<int>(m.dwTotalPhys >> 20));
    return text;
}

ZXStringW GetVideoInfoText()
{
    ZXStringW text;
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d)
        return text;
    D3DADAPTER_IDENTIFIER9 id {};
    if (d3d->GetAdapterIdentifier(0, 0, &id) == D3D_OK && id.Description[0]) {
        ZXStringW description;
        for (const char* c = id.Description; *c; ++c)
            description += static_cast<char16_t>(static_cast<unsigned char>(*c));
        text.Format(u"VIDEO %s", description.c_str());
    }
    // Reached whether or not the adapter was identified, so the Direct3D object is released in
    // both cases.
    d3d->Release();
    return text;
}

bool IsAllDigits(const ZXStringW& text)
{
    // Empty text has no character to fail on and counts as all digits.
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

bool IsAsciiLetter(char16_t ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }

bool IsKsHangulSyllable(char16_t ch)
{
    if (ch < 44032 || ch > 55203)
        return false;
    const char16_t one[2] = {ch, 0};
    // On code page 949 가 is 0xB0A1 and passes, while 똠 is 0x8C63 and fails on its lead byte. A
    // syllable that converts to no double-byte character passes on the range test alone.
    return InHanziOrHangulRows(ToCodePage(ZXStringW(one), CP_ACP), GetACP(), 0xC8, false);
}

bool IsGb2312Hanzi(char16_t ch)
{
    const char16_t one[2] = {ch, 0};
    // The page is fixed at 936 whatever the system uses. A double-byte result is required, so a
    // plain letter is refused.
    return InHanziOrHangulRows(ToCodePage(ZXStringW(one), 936), 936, 0xF7, true);
}

bool ContainsKsHangul(const ZXStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsKsHangulSyllable(text[i]))
            return true;
    return false;
}

bool IsJapaneseKana(char16_t ch)
{
    // Hiragana, full-width katakana, the long-vowel mark and half-width katakana, in that order.
    return (ch >= 12353 && ch <= 12436) || (ch >= 12449 && ch <= 12538) || ch == 12540 || (ch >= 65382 && ch <= 65437);
}

bool IsNameTextAllowedForNation(const ZXStringW& text) { return IsNameTextAllowedForNation(text, GetNationCode()); }

bool IsNameTextAllowedForNation(const ZXStringW& text, int nation)
{
    const int n = text.GetLength();
    switch (nation) {
    case 5:
        // Judges converted bytes, so a character that becomes a double-byte pair fails on its lead
        // byte.
        for (char c : ToCodePage(text, CP_ACP)) {
            const auto u = static_cast<char16_t>(static_cast<unsigned char>(c));
            if (!IsDigit(u) && !IsAsciiLetter(u))
                return false;
        }
        return true;
    case 0:
        for (int i = 0; i < n; ++i)
            if (!IsDigit(text[i]) && !IsAsciiLetter(text[i]) && !IsKsHangulSyllable(text[i]))
                return false;
        return true;
    case 3:
        for (int i = 0; i < n; ++i) {
            const char16_t c = text[i];
            // Besides ASCII, this accepts full-width digits and letters, kana and the ideographs
            // U+4E00 to U+9FA5.
            if (!IsDigit(c) && !(c >= 65296 && c <= 65305) && !IsAsciiLetter(c) && !(c >= 65313 && c <= 65338) &&
                !(c >= 65345 && c <= 65370) && !IsJapaneseKana(c) && !(c >= 19968 && c <= 40869))
                return false;
        }
        return true;
    case 1:
        for (int i = 0; i < n; ++i) {
            const char16_t c = text[i];
            if (c >= 41889 && c <= 41982)
                return false;
            if (IsDigit(c) || IsAsciiLetter(c))
                continue;
            if (!IsGb2312Hanzi(c))
                return false;
        }
        return true;
    default:
        return true;
    }
}

ZXStringW GetSha1HexText(const ZXStringW& text)
{
    // The hash is taken over code page bytes, so text outside ASCII can hash differently on
    // another system code page.
    const std::string form = ToCodePage(text, CP_ACP);
    const auto digest = Sha1Digest(form.data(), form.size());
    ZXStringW out;
    for (std::uint8_t b : digest) {
        ZXStringW part;
        // The leading zero keeps two digits for each byte: 10 gives 0A, and the 20 bytes always
        // give 40 digits.
        part.Format(b < 16 ? u"0%X" : u"%X", static_cast<int>(b));
        out += part;
    }
    return out;
}

void SetRequestInterval(const ZXStringW& key, long seconds)
{
    SThrottle& t = Throttle();
    std::lock_guard<std::mutex> hold(t.lock);
    t.intervals.SetAt(key, seconds);
}

int CheckRequestAllowed(const ZXStringW& key)
{
    SThrottle& t = Throttle();
    std::lock_guard<std::mutex> hold(t.lock);
    const long* interval = t.intervals.Lookup(key);
    // A key with no interval, or one of zero or less, is never throttled, and its time is not
    // recorded.
    if (!interval || *interval <= 0)
        return 1;
    // A replaced clock runs with the lock held, so it must not call the throttle functions itself.
    const std::int64_t now = t.clock ? t.clock() : MonotonicSeconds();
    // With an interval of 5 and a request allowed at 100, one at 104 is refused and one at 105
    // allowed. A refusal leaves the recorded time alone, so repeated attempts do not extend the
    // wait.
    if (const std::int64_t* last = t.last.Lookup(key); last && now - *last < *interval)
        return 0;
    t.last.SetAt(key, now);
    return 1;
}

void SetRequestClockForTesting(std::function<std::int64_t()> clock)
{
    SThrottle& t = Throttle();
    std::lock_guard<std::mutex> hold(t.lock);
    t.clock = std::move(clock);
    // Times taken from the previous clock cannot be compared with the new one, so they are dropped
    // along with the intervals.
    t.intervals.RemoveAll();
    t.last.RemoveAll();
}

ZXStringW GetClubGradeName(int grade)
{
    return grade >= 1 && grade <= 4 ? g_texts[kClubGrade1 + grade - 1].Get() : SLocalizedText(u"").Get();
}

ZXStringW GetPlacementText(int place)
{
    // Places count from 0, so place 0 takes entry 4 and place 4 is formatted with the number 5.
    if (place >= 0 && place <= 3)
        return g_texts[kPlace0 + place].Get();
    // A translation that asks for other than the one number is shown as
    // it stands.
    std::u16string text;
    FormatTranslated(text, g_texts[kPlaceN].source, "i", place + 1);
    return ZXStringW(text.c_str(), static_cast<int>(text.size()));
}

bool IsSpecialTeamEnabled(std::int32_t teamId)
{
    return IsSpecialTeamEnabled(teamId, IsFeatureOn(34));
}

bool IsSpecialTeamEnabled(std::int32_t teamId, bool feature34) { return teamId == 900001 && feature34; }

bool IsDoublePriceItem(std::int32_t itemCode) { return itemCode == 470400 || itemCode == 470600; }

bool IsBelowLeagueLimit(int count, int leagueKind)
{
    // The highest counts that pass are 13, 16 and 19 for kinds 1, 2 and 3. The middle test
    // includes its bound, and any other kind gives false.
    return (leagueKind == 1 && count < 14) || (leagueKind == 2 && count <= 16) || (leagueKind == 3 && count < 20);
}

int GetRoomSlotCount(int mode, int variant)
{
    if (mode < 0 || mode > 7 || variant < 0 || variant > 4 || kRoomSlots[mode][variant] == 0)
        return 0;
    // Modes 6 and 7 give one less than the table: mode 6, variant 0 holds 4 and returns 3.
    return kRoomSlots[mode][variant] - (mode == 6 || mode == 7 ? 1 : 0);
}

bool IsPlayerUnavailableA(const OBMMPlayer& player) { return IsUnavailable(player, 4); }
bool IsPlayerUnavailableB(const OBMMPlayer& player) { return IsUnavailable(player, 5); }
