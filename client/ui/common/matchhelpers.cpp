// Match results, away minimums, formation marks, the co-op ban and the
// club league's match limit.
#include "client/ui/common/matchhelpers.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/ui/common/obdialog.h"
#include "platform/base/utf.h"

#include <string>

int MatchResultOf(int goalsFor, int goalsAgainst, bool shootOut, int shootOutFor, int shootOutAgainst)
{
    if (goalsFor != goalsAgainst)
        return goalsFor > goalsAgainst ? 0 : 2;
    if (!shootOut)
        return 1;
    return shootOutFor > shootOutAgainst ? 0 : 2;
}

char const* MatchResultText(int result)
{
    static char const* const kTexts[3] = {"Won", "Drew", "Lost"};
    return result >= 0 && result < 3 ? kTexts[result] : "";
}

char const* ExitReasonText(int reason)
{
    static char const* const kTexts[7] = {"Game over",          "Intentional exit",  "Desync ting", "Drop ting",
                                          "Connection failure", "Data desync", "Seems like intentional exit"};
    return reason >= 0 && reason < 7 ? kTexts[reason] : "";
}

int MinimumAwayValue(int grade)
{
    static constexpr int kMinimum[10] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    return grade >= 0 && grade < 10 ? kMinimum[grade] : 0;
}

namespace {

std::uint32_t MarkBits(FreeData const* record)
{
    if (!record)
        return 0;
    std::uint32_t v = 0;
    for (char16_t c : ToU16String(record->text)) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return v;
}

// The 14 digits yyyyMMddhhmmss; false for any other text.
bool ReadBanEnd(std::u16string const& text, SYSTEMTIME& out)
{
    if (text.size() != 14)
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    auto num = [&](size_t at, size_t n) {
        WORD v = 0;
        for (size_t i = at; i < at + n; ++i) v = static_cast<WORD>(v * 10 + (text[i] - u'0'));
        return v;
    };
    out = SYSTEMTIME {};
    out.wYear = num(0, 4);
    out.wMonth = num(4, 2);
    out.wDay = num(6, 2);
    out.wHour = num(8, 2);
    out.wMinute = num(10, 2);
    out.wSecond = num(12, 2);
    return out.wMonth >= 1 && out.wMonth <= 12 && out.wDay >= 1 && out.wDay <= 31 && out.wHour < 24 &&
           out.wMinute < 60 && out.wSecond < 60;
}

SLocalizedText g_coopBanText[] = {
    u"협동플레이 진행 중 종료 된 유저로 \n<font color='red'>10분간 모드 집입이 금지</font>됩니다.\n\n "
    u"<font color='blue'>남은 시간 : %d분 %d초</font>"};
const CLocalizedTextRelease g_coopBanTextRelease(g_coopBanText);

} // namespace

bool HasAllFormationMarks(FreeData const* record) { return record && (MarkBits(record) & 0x3F) == 0x3F; }

bool HasFormationMark(FreeData const* record, std::uint32_t mask) { return record && (MarkBits(record) & mask) != 0; }

int CoopBanRemainingSeconds(FreeData const* record, SYSTEMTIME const& now)
{
    SYSTEMTIME end;
    if (!record || !ReadBanEnd(ToU16String(record->text), end))
        return 0;
    const double left = SystemTimeDiffSeconds(end, now);
    if (left <= 0)
        return 0;
    return left >= kCoopBanCapSeconds ? kCoopBanCapSeconds : static_cast<int>(left);
}

std::u16string CoopBanText(int remainingSeconds)
{
    std::u16string format = ToU16String(g_coopBanText[0].Get());
    auto put = [&](int value) {
        const size_t at = format.find(u"%d");
        if (at != std::u16string::npos)
            format.replace(at, 2, platform::Utf8ToUtf16(std::to_string(value)));
    };
    put(remainingSeconds / 60);
    put(remainingSeconds % 60);
    return format;
}

bool CheckCoopBan()
{
    SYSTEMTIME now;
    GetServerTime(now);
    const int left = CoopBanRemainingSeconds(CMyInfo::GetInstance()->FindFreeData(kCoopBanFreeData), now);
    if (left <= 0)
        return true;
    ShowMessageBox(CoopBanText(left), 1);
    return false;
}

int ClubLeagueMatchLimit(int members) { return members <= 10 ? 3 : members <= 20 ? 2 : 1; }
