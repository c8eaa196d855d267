#pragma once
// The user's World Cup progression as the status record (message 204, the
// lobby entry's block, 206) carries it: values[0] points, values[1]
// experience, values[2] the level index (0-based; 9 and above the top),
// values[3] tickets times 100, values[4] the preliminary tournament's team,
// values[5] the preliminary rounds played (read as a 16-bit value); blockA
// the day of the last star-point notice (a SYSTEMTIME). The final
// tournament's team is the record's slot that the server never sends: the
// team selection stores its choice there, and a status message leaves it.
// docs/protocol-notes.md keeps the same table.
#include "client/data/managers/worldcup.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <cstring>

class CWorldCupUserManager {
public:
    explicit CWorldCupUserManager(CWorldCupRewardInfo* info = nullptr)
        : m_info(info ? info : CWorldCupRewardInfo::GetInstance())
    {
    }
    std::int32_t Points() const { return m_info->m_status.values[0]; }
    std::int32_t Exp() const { return m_info->m_status.values[1]; }
    std::int32_t Level() const { return m_info->m_status.values[2]; }
    std::int32_t TicketHundredths() const { return m_info->m_status.values[3]; }
    std::uint32_t PreliminaryTeam() const { return static_cast<std::uint32_t>(m_info->m_status.values[4]); }
    std::uint32_t FinalTeam() const { return static_cast<std::uint32_t>(m_info->m_status.choice); }
    std::int16_t PreliminaryHistoryCount() const { return static_cast<std::int16_t>(m_info->m_status.values[5]); }
    // The PVP lobby's entries: the teams of the two tournaments and the
    // preliminary rounds played when the entry was made.
    void SetPreliminaryTeam(std::uint32_t team) { m_info->m_status.values[4] = static_cast<std::int32_t>(team); }
    void SetFinalTeam(std::uint32_t team) { m_info->m_status.choice = static_cast<std::int32_t>(team); }
    void SetPreliminaryHistoryCount(std::int16_t n) { m_info->m_status.values[5] = n; }
    SYSTEMTIME NoticeDate() const
    {
        SYSTEMTIME t {};
        std::memcpy(&t, m_info->m_status.blockA, sizeof t);
        return t;
    }
    void SetNoticeDate(SYSTEMTIME const& t) { std::memcpy(m_info->m_status.blockA, &t, sizeof t); }
    // The experience the current level needs for the next; 0 at the top.
    std::int32_t GetExpForNextLevel() const { return GetWorldCupPvpTargetScore(*m_info); }
    // The reward of level 1 to 9; an empty record otherwise.
    SWorldCupRewardData GetLevelReward(int level) const
    {
        SWorldCupRewardData r;
        GetWorldCupReward(level, r, m_info);
        return r;
    }

private:
    CWorldCupRewardInfo* m_info;
};
static_assert(sizeof(SYSTEMTIME) == 16, "the notice date fills blockA");
