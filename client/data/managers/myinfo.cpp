// The user state's own operations: the friend request, the name colour, the
// selected value, the extra security service's dates, the request throttles
// and the operator flags.
#include "client/data/managers/session.h"

#include "client/core/app/appservices.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <string>

namespace {

// An item code and the font colour it gives to the user's name.
struct SColourItem {
    std::uint32_t code;
    const char16_t* colour;
};
constexpr SColourItem kColourItems[] = {
    {67000, u"blue"},    {69000, u"red"},     {620100, u"orange"},
    {620600, u"green"},  {620700, u"purple"}, {620800, u"dung"},
};

// After 1970-01-01 00:00 UTC, the local date taken in the current zone; a
// date the calendar does not hold is not.
bool IsAfterEpoch(const SYSTEMTIME& local)
{
    // The comparison is made in UTC: in a zone nine hours ahead, 09:00:00 on 1970-01-01 is the
    // epoch itself and does not count, while 09:00:01 does. A zeroed date has month 0 and fails
    // the first conversion.
    FILETIME lf {}, utc {};
    if (!SystemTimeToFileTime(&local, &lf) || !LocalFileTimeToFileTime(&lf, &utc))
        return false;
    const ULONGLONG t = (ULONGLONG(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    return t > platform::kUnixEpochAsFileTime;
}

// A typed name without the spaces and tabs around it.
std::u16string TrimSpaces(std::u16string_view text)
{
    // Only the plain space and the tab are trimmed; blanks inside the name stay.
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

// The match is exact, upper case included.
bool IsServiceKind(std::u16string_view kind)
{
    return kind == u"MOTP" || kind == u"GOTP" || kind == u"PHONE" || kind == u"APPOINT";
}

} // namespace

// Takes the given name as it is, or asks for one and trims it. Returns true only when the request
// was sent: a cancelled question returns false silently, and each refusal shows its own message
// first.
bool CMyInfo::AddFriend(const ZXStringW* given)
{
    if (!m_seams)
        return false; // no friend list and no boxes to answer with
    ZXStringW name;
    if (given)
        name = *given;
    else if (!m_seams->AskText(ZXStringW(u"친구로 등록할 아이디를 입력하세요."), kFriendNameChars, name))
        return false;
    else
        name = ZXStringW(TrimSpaces(View(name)).c_str());
    // The view reads a text that outlives it (a temporary would not).
    const ZXStringW ownName = GetNickname();
    // Both names are cut to the same length before they are compared, so a longer nickname still
    // matches its own typed form.
    const std::u16string_view own = View(ownName).substr(0, kFriendNameChars);
    // The first matching refusal wins: with a full list, a name already on it is reported as
    // existing, not as one too many.
    if (name.GetLength() == 0)
        m_seams->ShowMessage(ZXStringW(u"잘못된 친구 이름 입니다."));
    else if (m_seams->HasFriendNamed(name))
        m_seams->ShowMessage(ZXStringW(u"이미 있는 친구 이름 입니다."));
    else if (m_seams->GetFriendCount() >= kMaxFriends)
        m_seams->ShowMessage(ZXStringW(u"더이상 친구를 추가할 수 없습니다."));
    else if (View(name).substr(0, kFriendNameChars) == own)
        m_seams->ShowMessage(ZXStringW(u"자기 자신은 친구로 등록할 수 없습니다."));
    else {
        CSendPacket p(kFriendRequestMessage);
        p.WriteU8(1);
        p.WriteString(name);
        m_sink(nullptr, p, 0, 0);
        return true;
    }
    return false;
}

// The item with the most time left decides the colour: 100 seconds of blue and 500 of red give
// red. On a tie the earlier row stays, and with no time left on any item the name is black.
ZXStringW CMyInfo::GetNameColorText() const
{
    const char16_t* colour = u"black";
    double latest = 0;
    if (m_seams)
        for (const SColourItem& item : kColourItems) {
            const double left = m_seams->GetItemSecondsLeft(item.code);
            if (left > latest) {
                latest = left;
                colour = item.colour;
            }
        }
    // The nickname goes inside markup, so its own markup characters are escaped first. The local
    // string also keeps c_str() valid during the formatting.
    const std::u16string name = EscapeMarkupText(View(GetNickname()));
    return ZXStringW::Formatted(u"<font color='%s'>%s</font>", colour, name.c_str());
}

// Setting the value already held does nothing, not even when `send` is true.
void CMyInfo::SetSelectedValue(std::int32_t value, bool send)
{
    if (value == m_selectedValue)
        return;
    m_selectedValue = value;
    if (send) {
        CSendPacket p(kSelectedValueMessage);
        // A negative value travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF.
        p.WriteU32(static_cast<std::uint32_t>(value));
        m_sink(nullptr, p, 0, 0);
    }
}

// A lone underscore stands for no kind and is stored as empty.
void CMyInfo::SetServiceKind(const ZXStringW& kind) { m_serviceKind = kind == u"_" ? ZXStringW() : kind; }

void CMyInfo::SetServiceDate(const ZXStringW& text)
{
    // The zeros replace an empty text only in the kept copy; the date is parsed from the text as
    // given.
    m_serviceDateText = text.GetLength() ? text : ZXStringW(u"000000");
    ParseDateDigits(View(text), m_serviceDate);
}

void CMyInfo::SetDesignatedPcDate(const ZXStringW& text)
{
    m_designatedPcDateText = text.GetLength() ? text : ZXStringW(u"00000000000000");
    ParseDateDigits(View(text), m_designatedPcDate);
}

// APPOINT has a date of its own and does not depend on the user's service kind. Any other kind
// counts only when it is the one the user has.
bool CMyInfo::HasServiceDate(const ZXStringW& kind) const
{
    if (kind == u"APPOINT")
        return IsAfterEpoch(m_designatedPcDate);
    // The length test keeps an empty kind from matching an empty stored one.
    if (kind.GetLength() && kind == m_serviceKind)
        return IsAfterEpoch(m_serviceDate);
    return false;
}

// Due once strictly more than kServiceDueSeconds have passed since the kind's date. The time is
// passed in so that the rule can be checked without the clock.
bool CMyInfo::IsServiceDue(const ZXStringW& kind, const SYSTEMTIME& localNow) const
{
    if (!IsServiceKind(View(kind)) || !HasServiceDate(kind))
        return false;
    const SYSTEMTIME& date = kind == u"APPOINT" ? m_designatedPcDate : m_serviceDate;
    return SystemTimeDiffSeconds(localNow, date) > kServiceDueSeconds;
}

bool CMyInfo::IsServiceDue(const ZXStringW& kind) const
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return IsServiceDue(kind, now);
}

// Index 0 is refused like one past the end. Returns 1 when the value was stored and 0 when it was
// not.
int CMyInfo::SetBit(int index, std::int32_t data)
{
    if (index < 1 || index >= kFlagValues)
        return 0;
    m_flagValues[index] = {1, data};
    return 1;
}

// Reads the fields by position and takes year and month from localToday: "0018 07:30" gives day
// 18, 07:30. The first two characters and the separators are not looked at. For "_" the text is
// kept and the time stays zero.
void ParseDayTime(const ZXStringW& text, SDayTime& out, const SYSTEMTIME& localToday)
{
    out.text = text;
    out.time = SYSTEMTIME {};
    if (text == u"_")
        return;
    const std::u16string_view t = View(text);
    // Characters that are not digits count 0, as the date digits do.
    auto number = [&](std::size_t from, std::size_t to) {
        int v = 0;
        // The end check lets a short text yield 0 for missing fields. The remainder keeps `v`
        // under 100000, so a minute text of any length cannot overflow the int.
        for (std::size_t i = from; i < to && i < t.size(); ++i)
            v = (v * 10 + (t[i] >= u'0' && t[i] <= u'9' ? t[i] - u'0' : 0)) % 100000;
        return WORD(v);
    };
    out.time = localToday;
    out.time.wDay = number(2, 4);
    out.time.wHour = number(5, 7);
    out.time.wMinute = number(8, t.size());
    out.time.wSecond = 0;
    out.time.wMilliseconds = 0;
}

void ParseDayTime(const ZXStringW& text, SDayTime& out)
{
    SYSTEMTIME today {};
    GetLocalTime(&today);
    ParseDayTime(text, out, today);
}
