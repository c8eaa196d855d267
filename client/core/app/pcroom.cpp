// PC-room kinds, the booster and the application record's PC-room answers.
#include "client/core/app/pcroom.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/translatedformat.h"
#include "client/core/app/nation.h"
#include "platform/base/clocks.h"

int GetPCRoomMode(int nation)
{
    switch (nation) {
    case 0:
    case 3:
        return 1;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
        return 2;
    default:
        return 0;
    }
}

bool HasIGRBonus(const CIGRBonusTable& table, int grade, int bonus)
{
    const unsigned char* minimum = table.Lookup(static_cast<E_IGR_BONUS_TABLE>(bonus));
    return minimum && static_cast<unsigned char>(grade) >= *minimum;
}

namespace {

constexpr int kLadderPercents[10] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
constexpr int kLPLadder[10] = {19, 18, 17, 16, 15, 1, 14, 13, 0, 12};
constexpr int kPlayerExpLadder[10] = {27, 26, 25, 24, 23, 22, 21, 3, 2, 20};
constexpr int kManagerExpLadder[10] = {35, 34, 33, 32, 31, 30, 29, 5, 4, 28};

int LadderPercent(const CIGRBonusTable& table, int grade, const int (&ladder)[10])
{
    for (int i = 0; i < 10; ++i)
        if (HasIGRBonus(table, grade, ladder[i]))
            return kLadderPercents[i];
    return 0;
}

// format(previous, value...) with a translated format; a translation that
// asks for other arguments is appended as it stands.
template <class... A>
void Apply(std::u16string& text, const char16_t* source, const char* kinds, const A&... args)
{
    std::u16string next;
    if (FormatTranslated(next, source, kinds, text, args...))
        text = std::move(next);
    else
        text += next;
}

} // namespace

int GetLPBonusPercent(const CIGRBonusTable& table, int grade) { return LadderPercent(table, grade, kLPLadder); }
int GetPlayerExpBonusPercent(const CIGRBonusTable& table, int grade)
{
    return LadderPercent(table, grade, kPlayerExpLadder);
}
int GetManagerExpBonusPercent(const CIGRBonusTable& table, int grade)
{
    return LadderPercent(table, grade, kManagerExpLadder);
}

void BuildPCRoomBenefitText(const CIGRBonusTable& table, std::u16string& out, int grade)
{
    out = Localized(u"\n\n\n<img>common\\pc1.tga</img>에 오신 것을 환영합니다!\n\n\n<font color='orange'>");
    Apply(out, u"%s\nLP %d%% 추가지급\n", "si", GetLPBonusPercent(table, grade));
    Apply(out, u"%s선수경험치 %d%% 추가지급\n", "si", GetPlayerExpBonusPercent(table, grade));
    Apply(out, u"%s감독경험치 %d%% 추가지급\n", "si", GetManagerExpBonusPercent(table, grade));
    const struct {
        int bonus;
        const char16_t* line;
    } lines[] = {
        {38, u"%s명예점수 2 추가 지급\n"},
        {6, u"%s멀티플레이 리그팀 선택시 기본 체력 100%%\n"},
        {7, u"%s스타포인트 소진 없음\n"},
        {8, u"%s컨디션업, 구급상자, 에너지드링크 5개 지급\n"},
        {9, u"%s캐쉬아이템 10%% 할인\n"},
        {10, u"%s경매 수수료 30%% 할인\n"},
    };
    for (const auto& l : lines)
        if (HasIGRBonus(table, grade, l.bonus))
            Apply(out, l.line, "s");
    if (HasIGRBonus(table, grade, 11))
        Apply(out, u"%s경기 후 블루카드 1장 지급\n", "s");
    else if (HasIGRBonus(table, grade, 36))
        Apply(out, u"%s경기 후 블루카드 2장 지급\n", "s");
    if (HasIGRBonus(table, grade, 37))
        Apply(out, u"%s경기 후 레드카드 1장 지급\n", "s");
    out += u" </font>";
}

int GetPCRoomGrade(const BYTE* record, int nation)
{
    switch (GetPCRoomMode(nation)) {
    case 1:
        return 1;
    case 2:
        return record[1];
    default:
        return 0;
    }
}

int GetManagerExpBonusOfRoom(const BYTE* record, int nation)
{
    return GetManagerExpBonusPercent(*CIGRBonusTable::GetInstance(), GetPCRoomGrade(record, nation));
}

DWORD CPCBangBoosterClient::GetElapsedSeconds() const { return (timeGetTime() - receiveTime) / 1000; }

bool CPCBangBoosterClient::IsBoosting() const
{
    return static_cast<std::int64_t>(duration) - static_cast<std::int64_t>(GetElapsedSeconds()) > 0;
}

void CPCBangBoosterClient::Start(std::int32_t seconds)
{
    receiveTime = timeGetTime();
    duration = seconds;
}

bool CClientApp::HasPCRoomGrade(int nation) const
{
    switch (GetPCRoomMode(nation)) {
    case 1:
        return m_pcRoomGrade >= 0;
    case 2:
        return m_pcRoomCode[1] != 0;
    default:
        return false;
    }
}

bool CClientApp::IsPCRoom(int nation) const
{
    switch (GetPCRoomMode(nation)) {
    case 1:
        return HasPCRoomGrade(nation) && m_pcRoomGrade > 0;
    case 2:
        return m_pcRoomCode[1] != 0;
    default:
        return false;
    }
}

int CClientApp::GetPCRoomBonus(int kind, int nation, const CIGRBonusTable* table) const
{
    if (!IsPCRoom(nation))
        return 0;
    const CIGRBonusTable& t = table ? *table : *CIGRBonusTable::GetInstance();
    return HasIGRBonus(t, GetPCRoomGrade(m_pcRoomCode, nation), kind) ? 1 : 0;
}

bool CClientApp::IsPCRoomBoosterActive(bool boosterFeatureOn, int nation) const
{
    return boosterFeatureOn && IsPCRoom(nation) && m_booster.IsBoosting();
}

bool CClientApp::HasPCRoomGrade() const { return HasPCRoomGrade(GetNationCode()); }
bool CClientApp::IsPCRoom() const { return IsPCRoom(GetNationCode()); }
int CClientApp::GetPCRoomBonus(int kind) const { return GetPCRoomBonus(kind, GetNationCode(), nullptr); }
