// Text tables keyed by number (league and country descriptions, club
// names, loading-screen messages) and the players' short display names.
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <vector>

namespace {

// Rows of key, text (textColumn 2) or key, unused, text (textColumn 3).
int LoadKeyedTexts(CTableLoad& t, ZMap<std::int32_t, ZXStringW, std::int32_t>& map, int textColumn)
{
    // Emptied before the file is opened, so a failed load leaves no texts from an earlier one.
    map.RemoveAll();
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t key = r.NextInt();
        // Fields are read in order, so the unused one has to be consumed; otherwise 12|Name|text
        // would store Name under 12.
        if (textColumn == 3)
            r.Skip();
        // A later row with the same key replaces the earlier one. The number logged below is
        // therefore that of distinct keys: keys 12, 13, 13 give 2.
        map.SetAt(key, ReplaceBackslashN(r.NextField()));
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(map.GetCount()));
    return 1;
}

} // namespace

int COBPermanentData::LoadLeagueInfoTable()
{
    CTableLoad t(*this, "LeagueInfo.db");
    return LoadKeyedTexts(t, m_leagueInfoTexts, 3);
}

int COBPermanentData::LoadCountryInfoTable()
{
    CTableLoad t(*this, "CountryInfo.db");
    return LoadKeyedTexts(t, m_countryInfoTexts, 3);
}

int COBPermanentData::LoadClubNameTable()
{
    CTableLoad t(*this, "clubname.db");
    return LoadKeyedTexts(t, m_clubNames, 2);
}

int COBPermanentData::LoadClubNameLowTable()
{
    CTableLoad t(*this, "clubnamelow.db");
    return LoadKeyedTexts(t, m_clubNamesLow, 2);
}

int COBPermanentData::LoadLoadingMessageTable()
{
    for (auto& category : m_loadingMessages)
        category.RemoveAll();
    CTableLoad t(*this, "LoadingMessage.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    int count = 0;
    // Rows of different categories may be mixed in the file; they are sorted here and reach the
    // member lists only after the whole read.
    std::vector<ZXStringW> texts[kLoadingMessageCategories];
    while (r.NextRecord()) {
        // Counted before the range check, so the logged number includes skipped rows.
        ++count;
        const std::int32_t category = r.NextInt();
        if (category < 0 || category >= kLoadingMessageCategories) {
            LogError("[LoadLoadingMessageTable] category %d is not 0 to 2; the row is skipped\n", category);
            continue;
        }
        texts[category].push_back(ReplaceBackslashN(r.NextField()));
    }
    for (int c = 0; c < kLoadingMessageCategories; ++c)
        AppendAll(m_loadingMessages[c], texts[c]);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), count);
    return 1;
}

ZXStringW COBPermanentData::GetLeagueInfoText(std::int32_t leagueId) const { return m_leagueInfoTexts.GetValue(leagueId); }

ZXStringW COBPermanentData::GetCountryInfoText(std::int32_t countryId) const
{
    return m_countryInfoTexts.GetValue(countryId);
}

ZXStringW COBPermanentData::GetRandomLoadingMessage(std::int32_t category) const
{
    // The cast turns a negative category into a very large number (-1 becomes 4294967295), so one
    // comparison rejects both ends of the range.
    if (static_cast<std::uint32_t>(category) >= kLoadingMessageCategories)
        return ZXStringW();
    const ZArray<ZXStringW>& texts = m_loadingMessages[category];
    // An empty list has no valid index to draw, so it must be caught first.
    if (texts.IsEmpty())
        return ZXStringW();
    return texts[RandomInRange(static_cast<std::uint32_t>(texts.GetCount()), 0)];
}

// Only the searched name is lower-cased, and the whole name must match. The names in
// clubnamelow.db therefore have to be in lower case already, or they are not found.
std::int32_t COBPermanentData::FindClubIdByName(std::u16string_view name) const
{
    const std::int32_t* id = m_clubNamesLow.FindKeyOfValue(LowerText(name));
    // 0 means no club, so an id of 0 or below is answered in the same way as an unknown name.
    return id && *id > 0 ? *id : 0;
}

ZXStringW COBPermanentData::GetClubName(std::int32_t clubId) const
{
    if (const ZXStringW* name = m_clubNames.Lookup(clubId))
        return *name;
    return ToZ(GetClientServices().Localize(u""));
}

ZXStringW COBPermanentData::MakePlayerName(std::int32_t playerId) const
{
    const OBPlayerKorName* names = m_playerNames.Lookup(playerId);
    // Tested ahead of the full name: a row that holds only a full name still gives an empty
    // result.
    if (!names || (names->firstName.IsEmpty() && names->lastName.IsEmpty()))
        return ZXStringW();
    const OBPlayer* p = FindPlayer(playerId);
    if (!p)
        return ZXStringW();
    // The short name is built from the player's own record, but it is reached only if the names
    // row has a first or last name.
    if (!UsesLocalScriptNames())
        return ShortNameOf(*p);
    if (!names->fullName.IsEmpty())
        return names->fullName;
    if (names->firstName.IsEmpty())
        return names->lastName;
    if (names->lastName.IsEmpty())
        return names->firstName;
    // For these two nationalities the last name comes first with no space: 박 and 지성 give 박지성.
    if (p->nationality == 166 || p->nationality == 167) {
        ZXStringW s;
        return s.Format(u"%s%s", names->lastName, names->firstName);
    }
    // The initial below comes from the player's own record, not from the names row, so that field
    // must have a first character to take.
    if (p->firstName.IsEmpty())
        return names->lastName;
    ZXStringW s;
    return s.Format(u"%c. %s", p->firstName[0], names->lastName);
}
