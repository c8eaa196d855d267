// PC-room kinds, the booster and the application record's PC-room answers.
#include "client/core/app/pcroom.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "platform/base/clocks.h"

int GetPCRoomKind(int nation)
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

DWORD CPCBangBoosterClient::ElapsedSeconds() const { return (timeGetTime() - receiveTime) / 1000; }

bool CPCBangBoosterClient::IsActive() const
{
    return static_cast<std::int64_t>(duration) - static_cast<std::int64_t>(ElapsedSeconds()) > 0;
}

void CPCBangBoosterClient::Start(std::int32_t seconds)
{
    receiveTime = timeGetTime();
    duration = seconds;
}

bool CClientApp::HasPCRoomGrade(int nation) const
{
    switch (GetPCRoomKind(nation)) {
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
    switch (GetPCRoomKind(nation)) {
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
    // A kind the table lacks is never earned, not even by a room of grade
    // 255, which would reach the stand-in minimum.
    const unsigned char* minimum = t.Lookup(static_cast<E_IGR_BONUS_TABLE>(kind));
    if (!minimum)
        return 0;
    const int kindOfRegion = GetPCRoomKind(nation);
    const int grade = kindOfRegion == 1 ? 1 : kindOfRegion == 2 ? m_pcRoomCode[1] : 0;
    return grade >= *minimum ? 1 : 0;
}

bool CClientApp::IsPCRoomBoosterActive(bool boosterFeatureOn, int nation) const
{
    return boosterFeatureOn && IsPCRoom(nation) && m_booster.IsActive();
}

bool CClientApp::HasPCRoomGrade() const { return HasPCRoomGrade(GetNationCode()); }
bool CClientApp::IsPCRoom() const { return IsPCRoom(GetNationCode()); }
int CClientApp::GetPCRoomBonus(int kind) const { return GetPCRoomBonus(kind, GetNationCode(), nullptr); }
