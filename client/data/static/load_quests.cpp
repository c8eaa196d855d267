// Quests, daily quest sets, reward tiers, World Cup rewards, and the
// lookups over them.
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <vector>

namespace {

ZXStringW Translated(std::u16string_view text)
{
    return ToZ(GetClientServices().Localize(text));
}

// Rows of tier, value, count into tiers[0 .. count - 1]; 0 at a tier
// outside them.
int LoadTiers(CTableLoad& t, ZArray<STierItem>* tiers, int count)
{
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    int rows = 0;
    std::vector<std::vector<STierItem>> items(static_cast<std::size_t>(count));
    while (r.NextRecord()) {
        const std::int32_t tier = r.NextInt();
        if (tier < 0 || tier >= count) {
            // The rows before stay, as row-by-row appending leaves them.
            for (int k = 0; k < count; ++k)
                AppendAll(tiers[k], items[static_cast<std::size_t>(k)]);
            LogError("[%s] tier %d is outside 0 to %d\n", t.File(), tier, count - 1);
            return 0;
        }
        STierItem item;
        item.value = r.NextInt();
        item.count = r.NextInt();
        items[static_cast<std::size_t>(tier)].push_back(item);
        ++rows;
    }
    for (int k = 0; k < count; ++k)
        AppendAll(tiers[k], items[static_cast<std::size_t>(k)]);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), rows);
    return 1;
}

struct SLeagueCode
{
    std::int32_t league, title, cup, badge;
};
constexpr SLeagueCode kLeagueCodes[] = {
    {1, 20001, 21001, 301},   {4, 20002, 21002, 302},   {7, 20003, 21003, 303},   {10, 20004, 21004, 304},
    {13, 20005, 21005, 305},  {14, 20006, 0, 306},      {16, 20007, 21006, 307},  {17, 20008, 0, 308},
    {19, 20009, 21007, 309},  {20, 20010, 0, 310},      {31, 20011, 21008, 311},  {32, 20012, 0, 312},
    {39, 20013, 21009, 313},  {41, 20014, 21010, 314},  {50, 20015, 21011, 315},  {53, 20016, 21012, 316},
    {54, 20017, 0, 317},      {56, 20018, 21013, 318},  {60, 20019, 0, 319},      {61, 20020, 0, 320},
    {65, 20021, 21014, 321},  {66, 20022, 21015, 322},  {68, 20023, 21016, 323},  {78, 0, 0, 300},
    {80, 20026, 21019, 324},  {83, 20027, 21020, 325},  {189, 20028, 21021, 326}, {308, 20029, 21022, 327},
    {319, 20030, 21023, 328}, {341, 20031, 21024, 329}, {351, 20032, 21025, 330}, {900001, 0, 0, 1101},
};

} // namespace

std::int32_t LeagueOfRecordKind(std::int32_t kind)
{
    if (kind == 0)
        return 0;
    for (const SLeagueCode& c : kLeagueCodes)
        if (c.title == kind || c.cup == kind)
            return c.league;
    return 0;
}

std::int32_t RecordKindOfLeague(std::int32_t leagueId)
{
    for (const SLeagueCode& c : kLeagueCodes)
        if (c.league == leagueId)
            return c.title;
    return 0;
}

std::int32_t BadgeOfLeague(std::int32_t leagueId)
{
    for (const SLeagueCode& c : kLeagueCodes)
        if (c.league == leagueId)
            return c.badge;
    return 0;
}

ZXStringW GetLeagueBadgePath(std::int32_t leagueId)
{
    const std::int32_t badge = BadgeOfLeague(leagueId);
    return badge ? ZXStringW::Formatted(u"quest\\badge\\badge_%d.tga", badge) : ZXStringW();
}

int COBPermanentData::LoadWorldCupRewardTable()
{
    CTableLoad t(*this, "WorldCupReward.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    ZList<OBWorldCupReward> running;
    std::int32_t previous = 0;
    while (r.NextRecord()) {
        OBWorldCupReward reward;
        reward.key = r.NextInt();
        reward.value = r.NextInt();
        while (r.FieldsLeft()) {
            OBWorldCupRewardInfo pair;
            pair.first = r.NextInt();
            pair.second = r.NextInt();
            if (pair.first != 0 && pair.second != 0)
                reward.pairs.AddTail(pair);
        }
        if (reward.key != previous) {
            m_worldCupRewards.Add(running);
            running.RemoveAll();
        }
        previous = reward.key;
        running.AddTail(std::move(reward));
    }
    m_worldCupRewards.Add(running);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), m_worldCupRewards.GetCount());
    return 1;
}

int COBPermanentData::LoadWorldCupMatchRewardTable()
{
    CTableLoad t(*this, "WorldCupMatchReward.db", 1023, 511);
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<OBWorldCupMatchReward> rows;
    while (r.NextRecord()) {
        OBWorldCupMatchReward m;
        for (std::int32_t& v : m.values)
            v = r.NextInt();
        m.text = ToZ(r.NextField());
        rows.push_back(m);
    }
    const int count = static_cast<int>(rows.size());
    AppendAll(m_worldCupMatchRewards, rows);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), count);
    return 1;
}

int COBPermanentData::LoadQuestTable()
{
    CTableLoad t(*this, "questinfo.db", 4095, 4095);
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        std::u16string_view f[21];
        r.Fields(f, 21);
        const std::int32_t id = r.IntOf(f[0]);
        if (id == 0)
            LogError("quest id is null\n");
        QUEST_INFO& q = m_quests.GetOrAdd(id);
        q.id = id;
        q.kind = r.IntOf(f[1]);
        q.valueA = r.IntOf(f[2]);
        q.valueH = r.IntOf(f[3]);
        q.title = ToZ(f[4]);
        q.description = ToZ(f[5]);
        q.parentId = r.IntOf(f[6]);
        for (int k = 0; k < 5; ++k)
            q.valuesG[k] = r.IntOf(f[7 + k]);
        q.valueB = r.IntOf(f[12]);
        q.valueC = r.IntOf(f[13]);
        q.valueD = r.IntOf(f[14]);
        q.valueE = r.IntOf(f[15]);
        q.dailySetId = r.IntOf(f[16]);
        q.valueF = r.IntOf(f[17]);
        q.textI = ToZ(f[18]);
        q.valueJ = r.IntOf(f[19]);
        q.textK = ToZ(f[20]);
        if (m_nation != 0) {
            q.title = Translated(View(q.title));
            q.description = Translated(View(q.description));
            q.textI = Translated(View(q.textI));
        }
        if (q.dailySetId != 0)
            m_dailySetQuests.push_back(SDailySetQuest {q.dailySetId, id});
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_quests.GetCount()));
    return 1;
}

int COBPermanentData::LinkFollowUpQuests()
{
    for (auto& e : m_quests) {
        const QUEST_INFO& q = e.value;
        if (e.key == 1 || (q.kind != 1 && q.kind != 3))
            continue;
        if (QUEST_INFO* parent = m_quests.Lookup(q.parentId); parent && parent != &q)
            parent->followUps.AddTail(q);
    }
    return 1;
}

int COBPermanentData::LoadDailyQuestSetTable()
{
    CTableLoad t(*this, "DailyQuestSet.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        CDailyQuestSet set;
        set.id = r.NextInt();
        set.valueA = r.NextInt();
        set.valueB = r.NextInt();
        for (int k = 0; k < 4; ++k) {
            const std::int32_t id = r.NextInt();
            if (const QUEST_INFO* q = id != 0 ? m_quests.Lookup(id) : nullptr)
                set.quests.AddTail(*q);
        }
        m_dailyQuestSets.SetAt(set.id, set);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_dailyQuestSets.GetCount()));
    return 1;
}

int COBPermanentData::LoadBingoRewardTable()
{
    CTableLoad t(*this, "BingoReward.db");
    return LoadTiers(t, m_bingoTiers, kBingoTiers);
}

int COBPermanentData::LoadLevelUpRewardTable()
{
    CTableLoad t(*this, "LevelUpReward.db");
    return LoadTiers(t, m_levelUpTiers, kLevelUpTiers);
}

int COBPermanentData::LoadLevelUpReward2Table()
{
    CTableLoad t(*this, "LevelUpReward2.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SLevelUpReward2> rows;
    while (r.NextRecord()) {
        SLevelUpReward2 row;
        row.a = r.NextInt();
        row.b = r.NextInt();
        row.text = ToZ(r.NextField());
        rows.push_back(row);
    }
    const int count = static_cast<int>(rows.size());
    AppendAll(m_levelUpRewards2, rows);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), count);
    return 1;
}

QUEST_INFO* COBPermanentData::FindQuestInfo(std::int32_t questId) const { return m_quests.Lookup(questId); }

const SDailySetQuest* COBPermanentData::FindQuestInfoInList(std::int32_t setId) const
{
    for (const SDailySetQuest& p : m_dailySetQuests)
        if (p.setId == setId)
            return &p;
    return nullptr;
}

void COBPermanentData::CollectQuestsByColumn2(std::int32_t value, ZList<QUEST_INFO>& out) const
{
    for (auto& e : m_quests)
        if (e.value.kind == value)
            out.AddTail(e.value);
}

void COBPermanentData::CollectQuestsByColumn3(std::int32_t value, ZList<QUEST_INFO>& out) const
{
    for (auto& e : m_quests)
        if (e.value.valueA == value)
            out.AddTail(e.value);
}

CDailyQuestSet* COBPermanentData::FindDailyQuestSet(std::int32_t setId) const { return m_dailyQuestSets.Lookup(setId); }

std::int16_t COBPermanentData::GetWorldCupTeamCountry(std::int32_t key) const
{
    const std::int16_t* v = m_mWorldCupTeamContry.Lookup(key);
    return v ? *v : 0;
}

STierItem COBPermanentData::GetRandomTierItem(std::uint32_t tier) const
{
    if (tier < static_cast<std::uint32_t>(kBingoTiers) && !m_bingoTiers[tier].IsEmpty()) {
        const ZArray<STierItem>& items = m_bingoTiers[tier];
        return items[RandomInRange(static_cast<std::uint32_t>(items.GetCount()), 0)];
    }
    LogError("No item found in tier %u", tier);
    return STierItem {};
}
