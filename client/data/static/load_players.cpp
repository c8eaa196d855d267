// Players, their local-script names, famous and removed players, the
// display-name index and the name search; legendary and world-eleven lists.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/loadworkers.h"
#include "client/data/static/keyindex.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textpool.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {



bool LocalScriptNation(int nation) { return nation == 0 || nation == 1 || nation == 3; }
bool SurnameFirst(int nationality) { return nationality == 166 || nationality == 167; }

bool HasHangulSyllable(const ZXStringW& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] >= 0xAC00 && s[i] <= 0xD7A3)
            return true;
    return false;
}

} // namespace

namespace {

// One player row as read from the table, before it meets the store (rows
// are read on several threads, the records made on one).
struct SPlayerRow
{
    ZXStringW first, last; // from the reading part's name pool
    std::int32_t id, playerClass, linked, flagA, valueX, valueN;
    std::int32_t valuesIM[5];
    SYSTEMTIME birthDate;
    std::int16_t height, weight, preferred, preferredFoot, valueT, valueY, valueP, valueE, valueF, valueD, valueB,
        valueC, valueG, valueH, valueO, nationality;
    std::int16_t valuesZ[6], valuesQRS[3], valuesUVW[3], attr[23];
    std::uint8_t flags[11];
    std::uint8_t invalidTruthWords; // CheckBool's error lines owed
    bool noCountry;                 // the nationality is not in the country table
    std::int32_t nationGroup;
};

int TruthWord(std::u16string_view text, SPlayerRow& row)
{
    bool invalid = false;
    const int value = ReadTruthWord(text, invalid);
    row.invalidTruthWords = static_cast<std::uint8_t>(row.invalidTruthWords + (invalid ? 1 : 0));
    return value;
}

// The columns after the region words (fields 7 to 77 of the row).
constexpr int kPlayerColumns = 71;
void ReadPlayerColumns(CDbTableReader& r, const std::u16string_view* f, SPlayerRow& row)
{
    auto shortAt = [&](int column) { return static_cast<std::int16_t>(r.IntOf(f[column - 7])); };
    auto intAt = [&](int column) { return r.IntOf(f[column - 7]); };
    row.invalidTruthWords = 0;
    row.flagA = TruthWord(f[0], row);         // 7
    ParseDate(f[1], row.birthDate);      // 8
    row.height = shortAt(9);
    row.weight = shortAt(10);
    row.preferred = shortAt(11);
    row.preferredFoot = shortAt(12);
    row.valueT = shortAt(13);
    row.valueY = shortAt(14);
    row.valueP = shortAt(15);
    row.valueE = shortAt(16);
    row.valueF = shortAt(17);
    row.valueD = shortAt(18);
    row.valueB = shortAt(19);
    row.valueC = shortAt(20);
    for (int i = 0; i < 6; ++i)               // 21-26
        row.valuesZ[i] = shortAt(21 + i);
    row.valueG = shortAt(27);
    row.valueH = shortAt(28);
    row.valueX = intAt(29);
    for (int i = 0; i < 23; ++i)              // 30-52
        row.attr[i] = shortAt(30 + i);
    for (int i = 0; i < 11; ++i)              // 53-63
        row.flags[i] = static_cast<std::uint8_t>(TruthWord(f[53 + i - 7], row));
    row.valueN = intAt(64);
    row.valueO = shortAt(65);
    row.nationality = shortAt(66);
    for (int i = 0; i < 3; ++i)               // 67-69
        row.valuesQRS[i] = shortAt(67 + i);
    for (int i = 0; i < 5; ++i)               // 70-74
        row.valuesIM[i] = intAt(70 + i);
    for (int i = 0; i < 3; ++i)               // 75-77
        row.valuesUVW[i] = shortAt(75 + i);
}

// A record from its row (a row of a player seen before overwrites every
// field the row holds, so the record is that of the player's last row).
void ApplyRow(OBPlayer& p, SPlayerRow& row, std::int16_t growthDefault)
{
    OBPlayerVarAttrAndPosition& base = p.blocks.GetOrAdd(0);
    // Moved: no reference count touched for the row's copy.
    p.firstName = std::move(row.first);
    p.lastName = std::move(row.last);
    p.playerClass = row.playerClass;
    p.linkedPlayerId = row.linked;
    p.flagA = row.flagA;
    p.birthDate = row.birthDate;
    p.height = row.height;
    p.weight = row.weight;
    p.preferredFoot = row.preferredFoot;
    p.valueT = row.valueT;
    p.valueY = row.valueY;
    p.valueP = row.valueP;
    p.valueE = row.valueE;
    p.valueF = row.valueF;
    p.valueD = row.valueD;
    p.valueB = row.valueB;
    p.valueC = row.valueC;
    std::copy(std::begin(row.valuesZ), std::end(row.valuesZ), p.valuesZ);
    p.valueG = row.valueG;
    p.valueH = row.valueH;
    p.valueX = row.valueX;
    base = OBPlayerVarAttrAndPosition {};
    std::copy(std::begin(row.attr), std::end(row.attr), base.block.attr);
    std::copy(std::begin(row.flags), std::end(row.flags), p.flags);
    p.valueN = row.valueN;
    p.valueO = row.valueO;
    p.nationality = row.nationality;
    std::copy(std::begin(row.valuesQRS), std::end(row.valuesQRS), p.valuesQRS);
    std::copy(std::begin(row.valuesIM), std::end(row.valuesIM), p.valuesIM);
    std::copy(std::begin(row.valuesUVW), std::end(row.valuesUVW), p.valuesUVW);
    base.block.preferredPosition = static_cast<std::uint16_t>(row.preferred);
    base.block.extra[1] = 70;
    base.block.growthValue = growthDefault;
    base.block.termWord = 60;
    base.position = 0;
    p.nationGroup = row.nationGroup;
}

} // namespace

int COBPermanentData::LoadPlayerTable()
{
    CTableLoad t(*this, "player.db");
    if (!t.Open())
        return 0;
    m_playersPerPosition.RemoveAll();
    m_searchKeysBuilt = false;
    m_playerSlots.Reset(0);

    // The rows are read in parts of the text on the loading threads, then
    // walked in table order on this thread (log lines, counts, which row of
    // each player counts).
    t.CutIntoParts(PartsFor(static_cast<std::size_t>(t.Text().GetLength()) / 256));
    struct SPart
    {
        std::vector<SPlayerRow> rows;
        bool endedTable = false, cut = false;
    };
    // Many players share a first or a last name: one buffer per name (and
    // loading thread; each pool on cache lines of its own).
    struct alignas(64) SPool
    {
        CTextPool pool;
    };
    // Kept until the records are made.
    struct SLeftovers
    {
        std::vector<SPart> found;
        std::vector<SPool> names;
    };
    SLeftovers leftovers;
    std::vector<SPart>& found = leftovers.found;
    found.resize(static_cast<std::size_t>(t.PartCount()));
    std::vector<SPool>& names = leftovers.names;
    names.resize(static_cast<std::size_t>(std::max(s_workers ? s_workers->Threads() : m_loadThreads, 1)));
    // A fresh store makes its records apart on the loading threads and links
    // them into the map afterwards, as adding them row by row would have.
    using Pair = ZMap<std::int32_t, OBPlayer, std::int32_t>::_PAIR;
    const bool fresh = m_players.IsEmpty();
    RunParts(t.PartCount(), [&](int i) {
        // Filled here and handed over at the end: parts next to each other
        // in found share cache lines, and growing their vectors in place
        // from several threads would pass those lines back and forth.
        std::vector<SPlayerRow> rows;
        rows.reserve(static_cast<std::size_t>(t.Text().GetLength() / t.PartCount() / 200 + 1));
        CTextPool& pool = names.at(static_cast<std::size_t>(CLoadWorkers::Worker())).pool;
        auto r = t.PartReader(i);
        // Views into the record: valid until the next record is read.
        std::u16string_view f[6 + kPlayerColumns];
        while (r->NextRecord()) {
            SPlayerRow row;
            // The region words decide whether the rest of the row is read
            // at all (a field cut there counts only when it is).
            r->Fields(f, 6);
            row.id = r->IntOf(f[0]);
            row.playerClass = r->IntOf(f[3]);
            row.linked = r->IntOf(f[4]);
            const std::u16string_view words = f[5];
            if (!IsForCurrentNation(words, m_nation) || (NamesThailand(words) && !Feature(eFEATURE_THAILAND_DATA)) ||
                (row.playerClass == 4 && !Feature(eFEATURE_WORLD_ELEVEN)))
                continue;
            row.first = pool.Get(f[1]);
            row.last = pool.Get(f[2]);
            r->Fields(f + 6, kPlayerColumns);
            ReadPlayerColumns(*r, f + 6, row);
            const OBCountry* c = m_countries.Lookup(row.nationality);
            row.noCountry = !c;
            row.nationGroup = c ? c->nationGroup : 8;
            rows.push_back(std::move(row));
        }
        SPart& part = found[static_cast<std::size_t>(i)];
        part.rows = std::move(rows);
        part.endedTable = r->EndedTable();
        part.cut = r->WasCut();
    });

    // The rows hold everything of the text that is kept: it goes before the
    // records are made, which lowers the load's peak memory.
    t.Text().Empty();

    // In table order, up to the part that met the table's end: the log
    // lines, the position counts, and the players (each row of a player
    // seen before replaces its record).
    std::vector<SPlayerRow*> rows;
    for (SPart& part : found) {
        for (SPlayerRow& row : part.rows)
            rows.push_back(&row);
        if (part.endedTable)
            break;
    }
    for (SPart& part : found) {
        if (part.cut)
            t.NoteCut();
        if (part.endedTable)
            break;
    }
    m_playerSlots.Reset(rows.size());
    if (!fresh) {
        // Loading again over loaded players: in place, row by row.
        for (SPlayerRow* row : rows) {
            for (int i = 0; i < row->invalidTruthWords; ++i)
                LogInvalidTruthWord();
            OBPlayer& p = m_players.GetOrAdd(row->id);
            m_playerSlots.SetRecord(m_playerSlots.FindOrAdd(row->id), &p);
            ApplyRow(p, *row, m_growthDefault);
            if (row->noCountry)
                LogError("[LoadPlayerTable] no OBCountry! playerid:%d nationality:%d", row->id, p.nationality);
            if (row->playerClass != 1)
                ++m_playersPerPosition.GetOrAdd(row->preferred);
        }
    } else {
        std::vector<SPlayerRow*> last;      // each player's last row, by first appearance
        std::vector<std::uint32_t> hashes;  // the map's hash of each player's id
        last.reserve(rows.size());
        hashes.reserve(rows.size());
        bool seenAfterLastNew = false;
        {
            for (std::size_t k = 0; k < rows.size(); ++k) {
                SPlayerRow* row = rows[k];
                // The id table is larger than the caches: its entry for a
                // row a few on is fetched now.
                if (k + kFetchAhead < rows.size())
                    m_playerSlots.Prefetch(rows[k + kFetchAhead]->id);
                for (int i = 0; i < row->invalidTruthWords; ++i)
                    LogInvalidTruthWord();
                // A player's slot is the place of its first row.
                const std::int32_t at = m_playerSlots.FindOrAdd(row->id);
                seenAfterLastNew = at < static_cast<std::int32_t>(last.size());
                if (seenAfterLastNew) {
                    last[static_cast<std::size_t>(at)] = row;
                } else {
                    last.push_back(row);
                    hashes.push_back(ZMap<std::int32_t, OBPlayer, std::int32_t>::HashKey(row->id));
                }
                if (row->noCountry)
                    LogError("[LoadPlayerTable] no OBCountry! playerid:%d nationality:%d", row->id, row->nationality);
                if (row->playerClass != 1)
                    ++m_playersPerPosition.GetOrAdd(row->preferred);
            }
        }
        const std::uint32_t n = static_cast<std::uint32_t>(last.size());
        const ZMapLayout layout = ZMapReplayAdds(hashes.data(), n, m_players.GetBucketCount(), seenAfterLastNew);
        // Within LoadAll the squad table's blocks are made with the records
        // when it could be read ahead (see LoadTeamPlayerTable).
        SSlotPlaces squad = SquadPlacesAhead();
        const bool squadBlocks = !squad.first.empty();
        std::vector<void*> taken = TakeRecycled(Pair::Recycler(), n, true);
        std::vector<Pair*> pairs(n);
        for (std::uint32_t i = 0; i < n; ++i)
            pairs[i] = static_cast<Pair*>(taken[i]);
        const int parts = PartsFor(n);
        RunParts(parts, [&](int part) {
            const std::size_t begin = n * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
            const std::size_t end = n * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
            for (std::size_t i = begin; i < end; ++i) {
                Pair* p = ::new (static_cast<void*>(pairs[i])) Pair(last[i]->id);
                ApplyRow(p->value, *last[i], m_growthDefault);
                if (squadBlocks)
                    for (std::uint32_t k = squad.first[i]; k < squad.first[i + 1]; ++k)
                        m_squadPlaceBlocks[k] = AddSquadBlock(p->value, squad.places[k]);
                const std::int32_t next = layout.next[i];
                p->next = next >= 0 ? pairs[static_cast<std::size_t>(next)] : nullptr;
            }
        });
        m_players.AdoptLinked(layout, pairs.data(), n);
        for (std::uint32_t i = 0; i < n; ++i)
            m_playerSlots.SetRecord(static_cast<std::int32_t>(i), &pairs[i]->value);
        m_squadBlocksAhead = squadBlocks;
        if (squadBlocks)
            m_squadSlotPlaces = std::move(squad);
    }
    LogInfo("Load [%s] success. num[%d]\n", "player.db", static_cast<int>(m_players.GetCount()));
    return 1;
}

int COBPermanentData::LoadPlayerNameTable()
{
    // These nations take the names from the player language pack.
    std::optional<CTableLoad> t;
    ZXStringW packText;
    std::optional<CDbTableReader> packReader;
    const char* source = "player_kor.db";
    if (UsesLanguagePacks()) {
        source = "player.lng";
        try {
            packText = ReadLanguagePack(u"", u"player.db");
        } catch (const ZException& e) {
            ReportLanguagePackError(u"player.db", e.GetCode());
            return 0;
        }
        if (packText.IsEmpty()) {
            LogError("can't open file [%s]\n", source);
            return 0;
        }
        packReader.emplace(packText.c_str());
    } else {
        t.emplace(*this, source);
        if (!t->Open())
            return 0;
    }
    CDbTableReader& r = t ? t->Reader() : *packReader;
    // Few distinct first and last names: each is made once.
    CTextPool names;
    while (r.NextRecord()) {
        const std::int32_t id = ScanInt(r.NextField());
        if (id == 0)
            continue;
        // Filled in place: every field is set, as a new record would have it.
        OBPlayerKorName& n = m_playerNames.GetOrAdd(id);
        n.firstName = names.Get(TrimBlanks(r.NextField()));
        n.lastName = names.Get(TrimBlanks(r.NextField()));
        std::u16string_view full = TrimBlanks(r.NextField());
        n.fullName = full == u"0" ? ZXStringW() : ToZ(full);
    }
    LogInfo("Load [%s] success. num[%d]\n", source, static_cast<int>(m_playerNames.GetCount()));
    return 1;
}

int COBPermanentData::LoadFamousPlayerTable()
{
    CTableLoad t(*this, "famousplayer.db");
    if (!t.Open())
        return 0;
    m_famousPlayers.RemoveAll();
    CDbTableReader& r = t.Reader();
    std::vector<std::int32_t> ids;
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        if (m_players.Lookup(id))
            ids.push_back(id);
    }
    m_famousPlayers.SetSize(static_cast<int>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        m_famousPlayers[static_cast<int>(i)] = ids[i];
    LogInfo("Load [%s] success. num[%d]\n", t.File(), m_famousPlayers.GetCount());
    return 1;
}

int COBPermanentData::LoadRemovedPlayerTable()
{
    CTableLoad t(*this, "RosterUpdateDelPlayer.db", 4095, 4095);
    if (!t.Open())
        return 0;
    m_removedPlayers.RemoveAll();
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        if (m_players.Lookup(id))
            continue;
        OBPlayerName& n = m_removedPlayers.GetOrAdd(id);
        n.firstName = ToZ(TrimBlanks(r.NextField()));
        n.lastName = ToZ(TrimBlanks(r.NextField()));
        n.thirdName = ZXStringW();
        n.value = NextShort(r);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_removedPlayers.GetCount()));
    return 1;
}

namespace {

// Reads a list of player ids with their buff texts; rows of unknown players
// are skipped, rows that reject keeps them out of the lists.
template <class Reject>
void ReadBuffList(CDbTableReader& r, const ZMap<std::int32_t, OBPlayer, std::int32_t>& players,
                  ZArray<std::int32_t>& ids, ZArray<ZXStringW>& texts, Reject reject)
{
    std::vector<std::int32_t> newIds;
    std::vector<ZXStringW> newTexts;
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        if (!players.Lookup(id))
            continue;
        std::u16string words(r.NextField());
        if (reject(id, words))
            continue;
        newIds.push_back(id);
        newTexts.push_back(ReplaceBackslashN(r.NextField()));
    }
    const int n0 = ids.GetCount();
    ids.SetSize(n0 + static_cast<int>(newIds.size()));
    texts.SetSize(n0 + static_cast<int>(newIds.size()));
    for (size_t i = 0; i < newIds.size(); ++i) {
        ids[n0 + static_cast<int>(i)] = newIds[i];
        texts[n0 + static_cast<int>(i)] = newTexts[i];
    }
}

ZXStringW TextOfLast(const ZArray<std::int32_t>& ids, const ZArray<ZXStringW>& texts, std::int32_t id)
{
    for (int i = ids.GetCount() - 1; i >= 0; --i)
        if (ids[i] == id)
            return i < texts.GetCount() ? texts[i] : ZXStringW();
    return ZXStringW();
}

} // namespace

int COBPermanentData::LoadLegendaryPlayerTable()
{
    CTableLoad t(*this, "LegendaryPlayer.db", 4095, 4095);
    if (!t.Open())
        return 0;
    ReadBuffList(t.Reader(), m_players, m_legendaryIds, m_legendaryTexts,
                 [this](std::int32_t id, const std::u16string& words) {
                     if (IsForCurrentNation(words, m_nation))
                         return false;
                     // Not for this region: the player leaves the game.
                     if (OBTeam* team = m_teams.Lookup(111205)) {
                         for (int i = team->squad.GetCount() - 1; i >= 0; --i)
                             if (team->squad[i] == id)
                                 team->squad.RemoveAt(i);
                     }
                     if (m_beforePlayersRemoved)
                         m_beforePlayersRemoved();
                     // The squad step's blocks may lie in the record that goes.
                     m_squadPlaces.clear();
                     m_squadPlaceBlocks.clear();
                     m_players.RemoveKey(id);
                     m_searchKeysBuilt = false;
                     return true;
                 });
    LogInfo("Load [%s] success.\n", "LegendaryPlayer.db");
    return 1;
}

int COBPermanentData::LoadWorldElevenPlayerTable()
{
    CTableLoad t(*this, "OrbaWorld11Player.db", 4095, 4095);
    if (!t.Open())
        return 0;
    ReadBuffList(t.Reader(), m_players, m_worldElevenIds, m_worldElevenTexts,
                 [](std::int32_t, const std::u16string&) { return false; });
    LogInfo("Load [%s] success.\n", "OrbaWorld11Player.db");
    return 1;
}

int COBPermanentData::IsLegendaryPlayer(std::int32_t id) const { return ArrayHolds(m_legendaryIds, id) ? 1 : 0; }
int COBPermanentData::IsWorldElevenPlayer(std::int32_t id) const { return ArrayHolds(m_worldElevenIds, id) ? 1 : 0; }
ZXStringW COBPermanentData::GetLegendaryText(std::int32_t id) const { return TextOfLast(m_legendaryIds, m_legendaryTexts, id); }
ZXStringW COBPermanentData::GetWorldElevenText(std::int32_t id) const
{
    return TextOfLast(m_worldElevenIds, m_worldElevenTexts, id);
}

// ---------------------------------------------------------------------------
// Names

namespace {

// "ab" and "a b" without going through the formatter (these run for every
// squad place at start-up).
ZXStringW Joined(const ZXStringW& a, const char16_t* middle, int middleLength, const ZXStringW& b)
{
    const int na = a.GetLength(), nb = b.GetLength();
    ZXStringW out;
    if (na + middleLength + nb == 0)
        return out;
    char16_t* p = out.GetBuffer(na + middleLength + nb, false);
    std::copy_n(a.c_str(), na, p);
    std::copy_n(middle, middleLength, p + na);
    std::copy_n(b.c_str(), nb, p + na + middleLength);
    out.ReleaseBuffer(na + middleLength + nb);
    return out;
}

} // namespace

ZXStringW COBPermanentData::BuildPlayerShortName(std::int32_t playerId) const
{
    const OBPlayer* p = FindPlayer(playerId);
    return p ? ShortNameOf(*p) : ZXStringW();
}

ZXStringW COBPermanentData::ShortNameOf(const OBPlayer& player) const
{
    const OBPlayer* p = &player;
    const bool local = (!p->localFirstName.IsEmpty() || !p->localLastName.IsEmpty()) && !(m_nation >= 4 && m_nation <= 7);
    const ZXStringW& first = local ? p->localFirstName : p->firstName;
    const ZXStringW& last = local ? p->localLastName : p->lastName;
    if (first.IsEmpty())
        return last;
    if (SurnameFirst(p->nationality))
        return Joined(last, u"", 0, first);
    if (p->firstName.IsEmpty())
        return last.IsEmpty() ? first : last;
    if (last.IsEmpty())
        return first;
    const char16_t initial[3] = {p->firstName[0], u'.', u' '};
    return Joined(ZXStringW(), initial, 3, last);
}

ZXStringW COBPermanentData::GetPlayerFullName(std::int32_t playerId) const
{
    const OBPlayer* p = FindPlayer(playerId);
    return p ? FullNameOf(*p) : ZXStringW();
}

COBPermanentData::SNameParts COBPermanentData::FullNameParts(const OBPlayer& player) const
{
    const OBPlayer* p = &player;
    const bool local = LocalScriptNation(m_nation) && !p->localFirstName.IsEmpty() && !p->localLastName.IsEmpty();
    const ZXStringW& first = local ? p->localFirstName : p->firstName;
    const ZXStringW& last = local ? p->localLastName : p->lastName;
    if (SurnameFirst(p->nationality))
        return SNameParts {last, u"", first};
    return SNameParts {first, u" ", last};
}

ZXStringW COBPermanentData::FullNameOf(const OBPlayer& player) const
{
    const SNameParts n = FullNameParts(player);
    return Joined(n.first, n.middle.data(), static_cast<int>(n.middle.size()), n.last);
}

ZXStringW COBPermanentData::GetPlayerLongName(std::int32_t playerId) const
{
    ZXStringW full = GetPlayerFullName(playerId);
    if (!LocalScriptNation(m_nation) || !HasHangulSyllable(full))
        return full;
    ZXStringW out;
    return out.Format(u"%s (%s)", full, GetPlayerNamePair(playerId));
}

ZXStringW COBPermanentData::GetPlayerDisplayName(std::int32_t playerId) const
{
    const OBPlayer* p = FindPlayer(playerId);
    return p ? p->displayName : ZXStringW();
}

void COBPermanentData::RemoveNameSpaces(ZXStringW& text)
{
    text.TrimLeft();
    text.TrimRight();
    for (int i = text.Find(u' '); i >= 0; i = text.Find(u' '))
        text = text.Mid(i + 1) + text.Left(i);
}

void COBPermanentData::BuildDisplayNameIndex()
{
    // The same map as adding every player's id under its name in player
    // (map) order, built on the loading threads: the players are walked in
    // ranges of buckets, their names grouped in shards by hash (each shard
    // keeps first-seen order), the index's own growth replayed on plain
    // arrays, and its pairs made apart and linked as the adds would have
    // linked them.
    m_displayNameIndex.RemoveAll();
    m_searchKeysBuilt = false;
    using Pair = IndexPair;
    struct SPlayer
    {
        const ZXStringW* name;
        std::u16string_view text;
        std::uint64_t hash;    // HashText of the name
        std::uint32_t keyHash; // the index's own hash of the name
        std::int32_t id;
        std::uint32_t at; // the player's place within its walk part
    };
    // Each walk part sorts its players into the shards of the name's hash
    // (a name lies in one shard only), so that every shard reads its own.
    const int shards = PartsFor(m_players.GetCount());
    const std::uint32_t buckets = m_players.HasTable() ? m_players.GetBucketCount() : 0;
    const int walkParts = PartsFor(m_players.GetCount());
    std::vector<std::vector<std::vector<SPlayer>>> walked(static_cast<std::size_t>(walkParts)); // by part, shard
    std::vector<std::uint32_t> walkedCount(static_cast<std::size_t>(walkParts), 0);
    std::vector<char> emptyWithBuffer(static_cast<std::size_t>(walkParts), 0);
    constexpr std::uint32_t kAhead = 8;
    RunParts(walkParts, [&](int part) {
        const std::uint32_t from = static_cast<std::uint32_t>(std::uint64_t(buckets) * part / walkParts);
        const std::uint32_t to = static_cast<std::uint32_t>(std::uint64_t(buckets) * (part + 1) / walkParts);
        // Handed over at the end (see LoadPlayerTable's parts).
        std::vector<std::vector<SPlayer>> out(static_cast<std::size_t>(shards));
        for (auto& o : out)
            o.reserve(m_players.GetCount() / static_cast<std::size_t>(walkParts * shards) + 16);
        std::uint32_t count = 0;
        bool emptyBuffer = false;
        for (std::uint32_t b = from; b < to; ++b) {
            if (b + kAhead < to)
                if (const auto* ahead = m_players.BucketHead(b + kAhead))
                    FetchRecord(&ahead->value, &ahead->value.displayName);
            // Halfway there the record has arrived: its name's text is
            // fetched next (its header lies just before the characters).
            if (b + kAhead / 2 < to)
                if (const auto* near = m_players.BucketHead(b + kAhead / 2))
                    if (const char16_t* chars = near->value.displayName.GetData()) {
                        FetchText(near->value.displayName);
                        __builtin_prefetch(chars + 16);
                    }
            for (const auto* p = m_players.BucketHead(b); p; p = p->next) {
                const ZXStringW& name = p->value.displayName;
                const std::u16string_view text = View(name);
                // An empty text with a buffer is a key the map never finds
                // again (its stored copy is the null text).
                if (name.GetData() && text.empty())
                    emptyBuffer = true;
                // Both hashes while the text is at hand.
                const std::uint64_t hash = HashText(text);
                out[static_cast<std::size_t>(static_cast<int>(hash >> 40) % shards)].push_back(
                    SPlayer {&name, text, hash, name.Hash(), p->key, count++});
            }
        }
        walked[static_cast<std::size_t>(part)] = std::move(out);
        walkedCount[static_cast<std::size_t>(part)] = count;
        emptyWithBuffer[static_cast<std::size_t>(part)] = emptyBuffer;
    });
    if (std::find(emptyWithBuffer.begin(), emptyWithBuffer.end(), 1) != emptyWithBuffer.end()) {
        // The plain way, which such a key needs.
        for (auto& q : m_players)
            m_displayNameIndex.GetOrAdd(q.value.displayName).Add(q.key);
        return;
    }
    // Players are numbered in map order: a part's players follow those of
    // the parts before it.
    std::vector<std::uint32_t> partStart(static_cast<std::size_t>(walkParts) + 1, 0);
    for (std::size_t p = 0; p < walked.size(); ++p)
        partStart[p + 1] = partStart[p] + walkedCount[p];
    std::vector<std::int32_t> ids(partStart.back());
    for (std::size_t p = 0; p < walked.size(); ++p)
        for (const auto& shard : walked[p])
            for (const SPlayer& pl : shard)
                ids[partStart[p] + pl.at] = pl.id;

    // Distinct names, each with its first and last player, by shard.
    struct SName
    {
        const ZXStringW* name;
        std::u16string_view text;
        std::uint64_t hash;    // HashText of the name
        std::uint32_t keyHash; // the index's own hash of the name
        std::int32_t first, last, count;
    };
    std::vector<std::vector<SName>> shardNames(static_cast<std::size_t>(shards));
    std::vector<std::int32_t> lastLookup(static_cast<std::size_t>(shards), -1); // the shard's last known-name look-up
    // The next player of the same name (-1 at the end).
    std::vector<std::int32_t> nextOfName(ids.size(), -1);
    RunParts(shards, [&](int shard) {
        std::vector<SName> names; // handed over at the end
        std::int32_t lastKnown = -1;
        std::size_t slots = 16;
        std::size_t mine = 0;
        for (const auto& w : walked)
            mine += w[static_cast<std::size_t>(shard)].size();
        while (slots < 2 * mine + 16)
            slots *= 2;
        std::vector<std::uint32_t> table(slots, 0); // name number + 1; 0 is free
        for (std::size_t p = 0; p < walked.size(); ++p) {
            for (const SPlayer& pl : walked[p][static_cast<std::size_t>(shard)]) {
                const std::size_t i = partStart[p] + pl.at;
                std::size_t at = pl.hash & (slots - 1);
                // The full hashes first: the texts lie all over memory.
                while (table[at] && (names[table[at] - 1].hash != pl.hash || names[table[at] - 1].text != pl.text))
                    at = (at + 1) & (slots - 1);
                if (table[at] == 0) {
                    names.push_back(SName {pl.name, pl.text, pl.hash, pl.keyHash, static_cast<std::int32_t>(i),
                                           static_cast<std::int32_t>(i), 0});
                    table[at] = static_cast<std::uint32_t>(names.size());
                } else {
                    SName& n = names[table[at] - 1];
                    nextOfName[static_cast<std::size_t>(n.last)] = static_cast<std::int32_t>(i);
                    n.last = static_cast<std::int32_t>(i);
                    lastKnown = static_cast<std::int32_t>(i);
                }
                ++names[table[at] - 1].count;
            }
        }
        shardNames[static_cast<std::size_t>(shard)] = std::move(names);
        lastLookup[static_cast<std::size_t>(shard)] = lastKnown;
    });
    // All names in first-seen order: each shard marks its names at their
    // first players, then one pass collects them.
    std::vector<const SName*> firstOf(ids.size(), nullptr);
    RunParts(shards, [&](int shard) {
        for (const SName& n : shardNames[static_cast<std::size_t>(shard)])
            firstOf[static_cast<std::size_t>(n.first)] = &n;
    });
    std::vector<SName> names;
    names.reserve(ids.size());
    for (const SName* n : firstOf)
        if (n)
            names.push_back(*n);
    const std::int32_t lastNew = names.empty() ? -1 : names.back().first;
    const std::int32_t lastKnown = *std::max_element(lastLookup.begin(), lastLookup.end());
    shardNames.clear();

    const std::uint32_t count = static_cast<std::uint32_t>(names.size());
    if (count == 0)
        return;
    std::vector<std::uint32_t> hashes(count);
    for (std::uint32_t i = 0; i < count; ++i)
        hashes[i] = names[i].keyHash;
    // A look-up of a known name after the last new one may grow the table.
    const ZMapLayout layout =
        ZMapReplayAdds(hashes.data(), count, m_displayNameIndex.GetBucketCount(), lastKnown > lastNew);
    const std::vector<void*> taken = TakeRecycled(Pair::Recycler(), count, false);
    std::vector<Pair*> pairs(count);
    const int parts = PartsFor(count);
    RunParts(parts, [&](int part) {
        const std::size_t begin = count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t end = count * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        for (std::size_t k = begin; k < end; ++k)
            pairs[k] = static_cast<Pair*>(taken[k]);
        for (std::size_t k = begin; k < end; ++k) {
            if (k + kAhead < end)
                __builtin_prefetch(names[k + kAhead].name);
            const SName& n = names[k];
            Pair* p = ::new (static_cast<void*>(pairs[k])) Pair(*n.name);
            p->value.SetSize(n.count);
            std::int32_t* out = p->value.GetData();
            for (std::int32_t j = n.first; j >= 0; j = nextOfName[static_cast<std::size_t>(j)])
                *out++ = ids[static_cast<std::size_t>(j)];
        }
    });
    RunParts(parts, [&](int part) {
        const std::size_t begin = count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t end = count * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        for (std::size_t k = begin; k < end; ++k) {
            const std::int32_t next = layout.next[k];
            pairs[k]->next = next >= 0 ? pairs[static_cast<std::size_t>(next)] : nullptr;
        }
    });
    m_displayNameIndex.AdoptLinked(layout, pairs.data(), count);
    // The auto-complete field searches the same names by their beginnings.
    FillKeyDataIndex(*this, CKeyDataIndex::Instance());
}

void COBPermanentData::BuildSearchKeys() const
{
    m_searchKeys.clear();
    m_searchKeys.reserve(m_players.GetCount());
    for (auto& p : m_players) {
        SSearchKeys k;
        k.id = p.key;
        k.player = &p.value;
        ZXStringW keys[3] = {GetPlayerFullName(p.key), GetPlayerLongName(p.key), p.value.displayName};
        for (int i = 0; i < 3; ++i) {
            keys[i].MakeLower();
            RemoveNameSpaces(keys[i]);
            k.keys[i].assign(View(keys[i]));
        }
        m_searchKeys.push_back(std::move(k));
    }
    m_searchKeysBuilt = true;
}

int COBPermanentData::SearchPlayersByName(std::u16string_view query, ZArray<std::int32_t>& out) const
{
    out.RemoveAll();
    std::u16string q(View(LowerText(TrimBlanks(query))));
    std::vector<std::u16string> words;
    for (size_t start = 0;;) {
        size_t sp = q.find(u' ', start);
        words.emplace_back(TrimBlanks(std::u16string_view(q).substr(start, sp == q.npos ? q.npos : sp - start)));
        if (sp == q.npos)
            break;
        start = sp + 1;
    }
    if (!m_searchKeysBuilt)
        BuildSearchKeys();
    std::vector<std::int32_t> exact, other;
    for (const SSearchKeys& k : m_searchKeys) {
        bool all = true;
        for (const auto& w : words)
            if (k.keys[0].find(w) == std::u16string::npos && k.keys[1].find(w) == std::u16string::npos &&
                k.keys[2].find(w) == std::u16string::npos) {
                all = false;
                break;
            }
        if (!all)
            continue;
        bool isExact = false;
        for (const auto& w : words)
            if (w == View(k.player->localFirstName) || w == View(k.player->localLastName) || w == k.keys[0] ||
                w == k.keys[1] || w == k.keys[2]) {
                isExact = true;
                break;
            }
        (isExact ? exact : other).push_back(k.id);
    }
    // Exact matches go to the front as they are found, so the latest first.
    const int n = static_cast<int>(exact.size() + other.size());
    out.SetSize(n);
    int i = 0;
    for (auto it = exact.rbegin(); it != exact.rend(); ++it)
        out[i++] = *it;
    for (std::int32_t id : other)
        out[i++] = id;
    return n;
}
