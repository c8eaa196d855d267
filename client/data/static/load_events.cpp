// Match and event tables: special matches, special-event rewards, PC-room
// play-time rewards, weekly leader board missions, dream-team coupons.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <vector>

namespace {

// Loads the match and event tables into the store, each with its own rule for bad input: some stop
// at the first bad row, others log it and go on. Special matches check their rows against teams
// and players, which must be loaded before them, and fill bad slots with the team's strongest
// players. The two offline-result loaders write to a result store outside the tables, and both
// pick it the same way. Most maps and lists here are added to, not emptied, so a second load
// builds on the first.
int StatTotal(const COBPermanentData& store, std::int32_t playerId)
{
    const OBPlayer* p = store.FindPlayer(playerId);
    // The total comes from block 0 alone. An unknown player, or one without that block, counts as
    // 0 and so ranks with the weakest.
    const OBPlayerVarAttrAndPosition* base = p ? p->blocks.Lookup(0) : nullptr;
    return base ? SumPlayerStats(base->block, false) : 0;
}

} // namespace

int COBPermanentData::LoadSpecialMatchTable()
{
    CTableLoad t(*this, "SpecialMatch.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t teamId = r.NextInt();
        const OBTeam* team = FindTeam(teamId);
        // A row for an unknown team ends the load; the matches stored from earlier rows stay.
        if (!team) {
            LogError("COBPermanentData::LoadSpecialMatchTable, Invalidate, teamplayer.db, TeamID[%d]", teamId);
            return 0;
        }
        // Works on a copy, because the sort below must not change the order of the team's own
        // squad.
        std::vector<std::int32_t> squad(team->squad.GetData(), team->squad.GetData() + team->squad.GetCount());
        OBSpecialMatch m;
        m.valueA = r.NextInt();
        m.valueB = r.NextInt();
        // Substitutes come from the squad, strongest first, once sorted.
        bool sorted = false;
        // Index of the next substitute to try. It lives outside the slot loop so that a later bad
        // slot goes on from where the last one stopped.
        int cursor = -1;
        for (int i = 0; i < 3; ++i) {
            const std::int32_t id = r.NextInt();
            // The listed player must both exist and belong to this squad. The sort only reorders
            // the copy, so this test holds for later slots as well.
            if (FindPlayer(id) && std::find(squad.begin(), squad.end(), id) != squad.end()) {
                m.players[i] = id;
                continue;
            }
            if (!sorted) {
                std::vector<std::pair<int, std::int32_t>> byTotal;
                for (std::int32_t p : squad)
                    byTotal.emplace_back(StatTotal(*this, p), p);
                // Weakest first, since the cursor walks from the back. With totals 10, 40, 30, 40
                // for players 1 to 4 the order becomes 1, 3, 2, 4, so 4 is tried first and then 2.
                std::stable_sort(byTotal.begin(), byTotal.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = 0; k < squad.size(); ++k)
                    squad[k] = byTotal[k].second;
                cursor = static_cast<int>(squad.size()) - 1;
                sorted = true;
            }
            std::int32_t taken = 0;
            bool found = false;
            while (!found && cursor >= 0) {
                taken = squad[static_cast<std::size_t>(cursor--)];
                // Looks only at the slots already filled, and passes over a candidate who is in
                // one of them. For a row listing 4, 9, 1 with 9 invalid, player 4 holds slot 0, so
                // slot 1 gets 2.
                found = std::find(m.players, m.players + i, taken) == m.players + i;
            }
            // The squad has run out of candidates. The match is stored only after all three slots
            // are filled, so this team gets none from this row.
            if (!found) {
                LogError("COBPermanentData::LoadSpecialMatchTable, TeamID[%d], Invalid PlayerID[%d]", teamId, id);
                return 0;
            }
            m.players[i] = taken;
        }
        m_specialMatches.SetAt(teamId, m);
    }
    return 1;
}

const OBSpecialMatch* COBPermanentData::GetSpecialMatch(std::int32_t teamId) const
{
    const OBSpecialMatch* m = m_specialMatches.Lookup(teamId);
    if (!m)
        LogError("COBPermanentData::GetSpecialMatch, No Data TeamID[%d]\n", teamId);
    return m;
}

int COBPermanentData::LoadSpecialEventTable()
{
    CTableLoad t(*this, "SpecialEvent.db");
    // Counts rows, not distinct ids: two rows for one id log 2 but leave one entry with the later
    // values.
    int count = 0;
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            const std::int32_t id = r.NextInt();
            SSpecialEventReward& reward = m_specialEventRewards.GetOrAdd(id);
            for (std::int32_t& v : reward.values)
                v = r.NextInt();
            ++count;
        }
    }
    LogInfo("Load [%s] success. num[%d].\n", t.File(), count);
    return 1;
}

const SSpecialEventReward* COBPermanentData::FindSpecialEventReward(std::int32_t achievement) const
{
    return m_specialEventRewards.Lookup(achievement);
}

int COBPermanentData::LoadPCBangTSBonusTable()
{
    CTableLoad t(*this, "PCBang_TS_Bonus.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<OBTSRewardRow> rows;
    while (r.NextRecord()) {
        OBTSRewardRow row;
        row.minutes = r.NextInt();
        for (int i = 0; i < 3; ++i) {
            row.first[i] = r.NextInt();
            row.second[i] = r.NextInt();
            // Adds 1 when both numbers of the pair are above 0. The pairs (1, 2), (0, 5) and (3,
            // -1) give a count of 1.
            row.pairCount += row.first[i] > 0 && row.second[i] > 0;
        }
        row.extra = r.NextInt();
        rows.push_back(row);
    }
    // Each row goes in front of the ones before: the reward logic walks
    // them from the back, in file order.
    std::vector<OBTSRewardRow> front(rows.rbegin(), rows.rend());
    // Rows from an earlier load go behind the new ones. A file with 60 and then 120 gives 120, 60,
    // followed by the old rows.
    for (const OBTSRewardRow& old : m_tsReward.rows)
        front.push_back(old);
    AssignArray(m_tsReward.rows, std::move(front));
    return 1;
}

int COBPermanentData::LoadWeeklyLeaderBoardTable()
{
    CTableLoad t(*this, "weeklyleaderboard.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        // The map key is the signed 16-bit value while the entry keeps the same bits unsigned: -1
        // is the key for an entry whose id reads 65535.
        const std::int16_t id = static_cast<std::int16_t>(r.NextInt());
        OBWeeklyLeaderBoard& b = m_weeklyLeaderBoards.GetOrAdd(id);
        b.id = static_cast<std::uint16_t>(id);
        for (ZXStringW& text : b.texts)
            text = ToZ(r.NextField());
    }
    // The number logged is the size of the map, which includes entries from earlier loads.
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_weeklyLeaderBoards.GetCount()));
    return 1;
}

const OBWeeklyLeaderBoard* COBPermanentData::FindWeeklyLeaderBoard(std::uint8_t missionId) const
{
    // The caller's id has 8 bits, so this lookup reaches keys 0 to 255 only.
    const OBWeeklyLeaderBoard* b = m_weeklyLeaderBoards.Lookup(static_cast<std::int16_t>(missionId));
    if (!b)
        LogError("Can't find data form [%s] index by ID [%d]\n", "weeklyleaderboard.db", missionId);
    return b;
}

int COBPermanentData::LoadDreamTeamCouponTable()
{
    // Each entry refers to the member list itself, so what the loop appends lands in the store.
    struct SList
    {
        const char* file;
        const char* what;
        ZArray<std::int32_t>& ids;
    } const lists[] = {{"DreamteamCoupon_Teams.db", "team", m_couponTeams},
                       {"DreamteamCoupon_Players.db", "player", m_couponPlayers}};
    for (const SList& l : lists) {
        ZXStringW text;
        if (!ReadTable(l.file, text, false)) {
            // The extra s makes the plural, as in "teams file". If the second file fails, the ids
            // of the first stay in their list.
            LogError("[COBPermanentData::LoadDreamTeamCouponTable] can't open %ss file [%s]\n", l.what, l.file);
            return 0;
        }
        CDbTableReader r(text.c_str());
        std::vector<std::int32_t> ids;
        while (r.NextRecord()) {
            const std::int32_t id = r.NextInt();
            // A bad id costs only its own row: 10, 0, -5, 20 keeps 10 and 20.
            if (id < 1) {
                LogError("[COBPermanentData::LoadDreamTeamCouponTable] invalid %s ID\n", l.what);
                continue;
            }
            ids.push_back(id);
        }
        AppendAll(l.ids, ids);
        LogInfo("[COBPermanentData::LoadDreamTeamCouponTable] Load [%s] success. num[%d]\n", l.file, l.ids.GetCount());
    }
    return 1;
}

int COBPermanentData::LoadOfflineGameResultStaticTable()
{
    CTableLoad t(*this, "OfflineGameResultStatic.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    // Uses the store that was set, or else the shared instance. LoadOfflineGameResults must choose
    // alike, or the static and the cached entries would end up in different stores.
    COfflineGameResultMgr* store = m_offlineResults ? m_offlineResults : COfflineGameResultMgr::GetInstance();
    // The table replaces what an earlier load left there.
    store->ClearStaticInfo();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::int16_t v[4];
        // Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536.
        for (std::int16_t& x : v)
            x = static_cast<std::int16_t>(static_cast<std::uint16_t>(r.NextInt()));
        // The store refuses an index it holds, with its own line.
        if (!store->AddStaticInfo(v[0], v[1], v[2], v[3], ToZ(r.NextField())))
            return 0;
    }
    return 1;
}

int COBPermanentData::LoadOfflineGameResults()
{
    COfflineGameResultMgr* store = m_offlineResults ? m_offlineResults : COfflineGameResultMgr::GetInstance();
    try {
        store->LoadLocalFile();
    } catch (const ZException&) {
        // A corrupt file leaves the static entries only: the next lobby
        // entry finds checksum 0 and asks the server.
        store->Clear();
    }
    // Having no cached definition is a normal state: it is logged and the load still succeeds.
    if (store->GetChecksum() == 0)
        LogInfo("[COBPermanentData::LoadOfflineGameResults] no cached definition in [%s]; static entries only\n",
                "ogrd.dat");
    return 1;
}
