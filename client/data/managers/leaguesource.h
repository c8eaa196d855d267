#pragma once
// The user state's league context as the session reads it: a fresh
// COBLeagueContext per message (screens holding the old one keep it alive),
// its check through the league restore, the season restores, the trade
// record and the answers CMyInfo asks for (round parts, cup days from the
// static cup calendars, data records, player league records).
#include "client/core/framework/zlist.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/playtime.h"
#include "client/data/managers/session.h"

#include <cstdint>
#include <functional>
#include <memory>

class COBPermanentData;

// The user's trade record: the market list, four values and the league
// context it was read with.
struct CTrader
{
    ZList<OBTradePlayer> players;
    std::uint32_t values[4] = {};
    std::shared_ptr<COBLeagueContext> league;
    // The market list (u16 count, 35-byte entries): the one layout of the
    // record the server is known to send; the four values stay as they are.
    void Read(CInPacket& in);
};

class CLeagueContextSource : public ILeagueContextSource
{
public:
    // data: the static data (null: the process's); feature34: whether the
    // context carries its feature-34 list (empty: the static data's switch).
    explicit CLeagueContextSource(const COBPermanentData* data = nullptr, std::function<bool()> feature34 = {});

    // A context with a team must restore its league from the static data;
    // one without a team has nothing to restore and passes. A short
    // message throws 38 and keeps the previous context.
    bool ReadAndCheck(CInPacket& in) override;
    void Forget() override;
    bool HasTeam() override;
    // The cup season while a cup day runs; the Asian-cup table and season
    // while the user takes part in it.
    void RestoreSeasons() override;
    void ReadTrader(CInPacket& in) override;
    std::int16_t GetCurrentRound() override;
    // The grade message 126 last set (kept apart from the context's record).
    std::uint8_t GetLeagueGrade() override;
    std::int32_t GetTeamId() override;
    const OBCupSchedule* GetCupSchedule(int kind) override;
    // The first day of the round in the static calendar of the cup kind.
    bool FindCupDay(int kind, std::int32_t round, std::int32_t& day) override;
    std::vector<std::int32_t> GetCupDays(int kind, std::int32_t round) override;
    std::int32_t GetLeagueDayCount() override;
    std::int32_t GetRoundBase() override;
    int GetCupKind() override;
    std::int32_t GetCupCount() override;
    std::int16_t GetCupDay() override;
    // The first argument of the context's FreeData of that key.
    bool FindDataRecord(std::int32_t id, std::int32_t& value) override;
    void SetQuest(const QuestRecord& quest) override;
    const QuestRecord* FindQuest(std::int32_t id) override;
    void SetFreeData(const FreeData& data) override;
    const FreeData* FindFreeData(std::int32_t id) override;
    // No record the context is read into holds an event kind or an event
    // record: the context never has one.
    bool FindEvent(SEvent& out) override;
    bool GetPlayerLeagueRecord(std::uint32_t playerId, OBPlayerLeagueRecord& out) override;
    void SetPlayerLeagueRecord(std::uint32_t playerId, const OBPlayerLeagueRecord& record) override;

    // The current context and trade record; null before the first read.
    std::shared_ptr<COBLeagueContext> GetContext() const { return m_context; }
    std::shared_ptr<CTrader> GetTrader() const { return m_trader; }

private:
    const COBPermanentData* Data() const;
    const COBPermanentData* m_data;
    std::function<bool()> m_feature34;
    std::shared_ptr<COBLeagueContext> m_context;
    std::shared_ptr<CTrader> m_trader;
};

// The session's current league context (CMyInfo's source); null before the
// first read or when the session holds another kind of source.
std::shared_ptr<COBLeagueContext> GetMyLeagueContext();
