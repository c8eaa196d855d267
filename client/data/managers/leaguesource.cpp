// The league context source the user state reads through.
#include "client/data/managers/leaguesource.h"

#include "client/data/managers/leaguegrade.h"
#include "client/data/static/permanentdata.h"

// Holds the league context and trade record last read from messages and answers the session's
// questions from them. Reading a context builds a new object and swaps it in; the trade record
// then takes a reference to the current context, so the context has to be read first. Without a
// context the getters fall back to 0, null or false and the setters do nothing. Cup days come from
// the static calendars instead and need no context.
void CTrader::Read(CInPacket& in) { ReadTradePlayers(in, players); }

CLeagueContextSource::CLeagueContextSource(const COBPermanentData* data, std::function<bool()> feature34)
    : m_data(data), m_feature34(std::move(feature34))
{
}

// Looked up on each call when no data was given, so the process's pointer is never cached here.
const COBPermanentData* CLeagueContextSource::Data() const { return m_data ? m_data : GetPermanentData(); }

bool CLeagueContextSource::ReadAndCheck(CInPacket& in)
{
    const COBPermanentData* data = Data();
    auto fresh = std::make_shared<COBLeagueContext>();
    const bool feature34 = m_feature34 ? m_feature34() : data->Feature(COBLeagueContext::kFeature34);
    fresh->Read(in, feature34, data);
    // Swapped in only after Read has returned, so a throw leaves the old context in place. It must
    // precede the check, since HasTeam looks at m_context; a failed restore therefore still leaves
    // the new context installed.
    m_context = std::move(fresh);
    return !HasTeam() || m_context->RestoreLeague(data) != 0;
}

void CLeagueContextSource::Forget()
{
    // Both references have to go: the trade record's league pointer would otherwise keep the
    // context alive.
    m_context.reset();
    m_trader.reset();
}

bool CLeagueContextSource::HasTeam() { return m_context && m_context->GetTeamId() != 0; }

void CLeagueContextSource::RestoreSeasons()
{
    if (!m_context)
        return;
    const COBPermanentData* data = Data();
    if (m_context->GetCupDay() != 0)
        RestoreCupSeason(*m_context, data);
    if (m_context->m_afc.id != 0) {
        m_context->BuildAFCTeamTable(data);
        RestoreAFCSeason(*m_context, data);
    }
}

void CLeagueContextSource::ReadTrader(CInPacket& in)
{
    auto trader = std::make_shared<CTrader>();
    trader->Read(in);
    trader->league = m_context;
    m_trader = std::move(trader);
}

std::int16_t CLeagueContextSource::GetCurrentRound() { return m_context ? m_context->GetCurrentRound() : 0; }

// The grade lives outside the context, so a newly read context does not change it; the context
// only decides whether it is reported.
std::uint8_t CLeagueContextSource::GetLeagueGrade() { return m_context ? MyLeagueGrade().current : 0; }

std::int32_t CLeagueContextSource::GetTeamId() { return m_context ? m_context->GetTeamId() : 0; }

// The pointer leads into the current context and is good only while that context lives.
const OBCupSchedule* CLeagueContextSource::GetCupSchedule(int kind)
{
    // The context keeps the schedule of the cup it runs.
    return m_context && kind == m_context->GetCupKind() ? &m_context->m_cupSchedule : nullptr;
}

std::vector<std::int32_t> CLeagueContextSource::GetCupDays(int kind, std::int32_t round)
{
    const COBPermanentData* data = Data();
    const auto* calendar = !data      ? nullptr
                           : kind == 1 ? &data->m_cupCalendar
                           : kind == 2 ? &data->m_smallCupCalendar
                                       : nullptr;
    const OBCupEnterDay* entry = calendar ? calendar->Lookup(round) : nullptr;
    // An unknown kind, absent static data and a round without an entry all end here as an empty
    // list.
    if (!entry)
        return {};
    return std::vector<std::int32_t>(entry->days.begin(), entry->days.end());
}

// When nothing is found, day keeps the caller's value.
bool CLeagueContextSource::FindCupDay(int kind, std::int32_t round, std::int32_t& day)
{
    const std::vector<std::int32_t> days = GetCupDays(kind, round);
    if (days.empty())
        return false;
    day = days.front();
    return true;
}

std::int32_t CLeagueContextSource::GetLeagueDayCount()
{
    return m_context ? static_cast<std::int32_t>(m_context->m_schedule.GetCount()) : 0;
}

std::int32_t CLeagueContextSource::GetRoundBase() { return GetCurrentRound(); }

int CLeagueContextSource::GetCupKind() { return m_context ? m_context->GetCupKind() : 0; }

std::int32_t CLeagueContextSource::GetCupCount() { return m_context ? m_context->GetCupRounds() : 0; }

std::int16_t CLeagueContextSource::GetCupDay() { return m_context ? m_context->GetCupDay() : 0; }

bool CLeagueContextSource::FindDataRecord(std::int32_t id, std::int32_t& value)
{
    FreeData record;
    if (!m_context || !m_context->GetFreeData(id, record))
        return false;
    value = record.m_nArg1;
    return true;
}

void CLeagueContextSource::SetQuest(const QuestRecord& quest)
{
    // Filed under the record's own id; without a context the quest is dropped silently.
    if (m_context)
        m_context->m_quests.SetAt(quest.questId, quest);
}

const QuestRecord* CLeagueContextSource::FindQuest(std::int32_t id)
{
    return m_context ? m_context->m_quests.Lookup(id) : nullptr;
}

void CLeagueContextSource::SetFreeData(const FreeData& data)
{
    if (m_context)
        m_context->m_freeData.SetAt(data.id, data);
}

const FreeData* CLeagueContextSource::FindFreeData(std::int32_t id)
{
    return m_context ? m_context->m_freeData.Lookup(id) : nullptr;
}

bool CLeagueContextSource::FindEvent(SEvent&) { return false; }

bool CLeagueContextSource::GetPlayerLeagueRecord(std::uint32_t playerId, OBPlayerLeagueRecord& out)
{
    return m_context && m_context->m_playerRecords.Lookup(playerId, out);
}

void CLeagueContextSource::SetPlayerLeagueRecord(std::uint32_t playerId, const OBPlayerLeagueRecord& record)
{
    if (m_context)
        m_context->m_playerRecords.SetAt(playerId, record);
}

std::shared_ptr<COBLeagueContext> GetMyLeagueContext()
{
    // The cast yields null both for no source and for one of another type. The returned shared
    // pointer keeps its context alive across later reads.
    auto* source = dynamic_cast<CLeagueContextSource*>(CMyInfo::GetInstance()->m_league);
    return source ? source->GetContext() : nullptr;
}
