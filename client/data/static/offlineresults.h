#pragma once
// Offline game result bonuses: time-limited stat bonuses the server grants
// to players or whole teams. The bonus kinds come from the static data; the
// server's definition text says which kinds run when and for whom, and is
// cached in the file ogrd.dat of the user's state folder as one framed,
// compressed packet, so that lobby entry can compare checksums and ask for
// a new definition only when it changed.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/criticalsection.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>

class INSTANTTEAM;
#include <string>

class COBPermanentData;

class COfflineGameResultMgr : public TAutoSingleton<COfflineGameResultMgr>
{
public:
    struct SStaticInfo
    {
        std::int16_t index = 0;
        std::int16_t bonus = 0;        // added to every stat
        std::int16_t durationDays = 0;
        std::int16_t targetKind = 0;   // non-zero: players listed; 0: teams
        ZXStringW text;
    };
    struct SDynamicInfo
    {
        SYSTEMTIME start {};
        SYSTEMTIME end {};
        ZList<std::int32_t> players; // base ids
        std::int32_t lastTeamId = 0;
    };
    struct SSortedOfflineGameResultList
    {
        ZList<std::int16_t> indices; // ascending, no repeats
    };

    // Over a given store (null: the process's) and the file in a given
    // folder (empty: the user's state folder).
    explicit COfflineGameResultMgr(const COBPermanentData* data = nullptr, std::u16string folder = {});
    ~COfflineGameResultMgr();

    bool AddStaticInfo(std::int16_t index, std::int16_t bonus, std::int16_t durationDays, std::int16_t targetKind,
                       const ZXStringW& text);
    // Forgets the bonus kinds, so that a new load of the static data (the
    // store is the process's, and outlives a load) replaces them.
    void ClearStaticInfo();
    // Parses the definition; on success it becomes the cached definition.
    // A failure keeps the entries read before it and stores no text.
    bool InitDynamicInfo(const ZXStringW& text);
    bool AddPlayer(std::int16_t index, std::int32_t playerId, SDynamicInfo& record);
    void SetDefinition(const ZXStringW& text);
    void Clear();

    // Reads ogrd.dat (a missing, empty, short or corrupt file leaves the
    // static entries only); throws ZException for a corrupt section.
    void LoadLocalFile();
    // Writes the definition packet to ogrd.dat through a temporary file
    // renamed into place; false when it could not be written.
    bool SaveLocalFile();
    std::u16string LocalFilePath() const;

    std::uint32_t GetChecksum();
    ZXStringW GetDefinitionText();
    // Seconds from local to server time; set at lobby entry.
    void SetTimeOffset(double seconds);
    double GetTimeOffset();
    SYSTEMTIME ServerNow();

    // The bonus of the player's first running index, 0 when none.
    std::int16_t GetTrainingBonus(std::int32_t playerId);
    // The player is in the squad's player map and has a running bonus.
    // Defined with the squad class (client/data/managers), which builds on
    // this module.
    bool IsPlayerInBonus(const INSTANTTEAM& team, std::int32_t playerId);
    // The rollover texts of the player's running bonuses (variant 1 or 2).
    ZXStringW GetRolloverText(std::int32_t playerId, int variant);

    const SStaticInfo* FindStatic(std::int16_t index) const { return m_static.Lookup(index); }
    const SDynamicInfo* FindDynamic(std::int16_t index) const { return m_dynamic.Lookup(index); }
    std::uint32_t PlayerListCount() const { return m_perPlayer.GetCount(); }

    // Tests: the local clock.
    void SetClockForTesting(std::function<SYSTEMTIME()> clock) { m_clock = std::move(clock); }

    static constexpr const char16_t* kFileName = u"ogrd.dat";

private:
    const COBPermanentData* Data() const;
    std::int32_t BaseIdOf(std::int32_t playerId) const;
    // The running indices of a player at the server's today, ascending.
    struct SRunning
    {
        const SStaticInfo* info;
        const SDynamicInfo* dynamic;
    };
    std::vector<SRunning> RunningFor(std::int32_t playerId, const SYSTEMTIME& today);
    SYSTEMTIME ServerToday();

    ZMap<std::int16_t, SStaticInfo, std::int16_t> m_static;
    ZMap<std::int16_t, SDynamicInfo, std::int16_t> m_dynamic;
    ZMap<std::int32_t, SSortedOfflineGameResultList, std::int32_t> m_perPlayer;
    CCriticalSectionOwner m_lock;
    std::uint32_t m_checksum = 0;
    CSendPacket m_definition;
    double m_timeOffset = 0;
    const COBPermanentData* m_data;
    std::u16string m_folder;
    std::function<SYSTEMTIME()> m_clock;
};

// Tests: runs between writing ogrd.dat's temporary file and renaming it.
void SetOfflineResultBeforeRenameHookForTesting(std::function<void()> hook);

// The bonus of a player from the process's result store.
std::int16_t GetTrainingBonus(std::int32_t playerId, COfflineGameResultMgr* mgr = nullptr);
// dest = source with the player's bonus added to its 23 attributes; gives
// the bonus.
std::int16_t AddTrainingBonusStats(const PlayerStatBlock& source, PlayerStatBlock& dest, std::int32_t playerId,
                                   COfflineGameResultMgr* mgr = nullptr);
