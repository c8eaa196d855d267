/*
 * Answers small questions from the session's state; ResetCurrentTeam is the one function here that
 * clears part of it. Nickname and manager level come from m_user, which is null before login, so
 * they fall back to an empty name and 0. The cup finders narrow the schedule from round to group
 * to day and end in FindMatchOfTeam, reporting a miss as null or -1.
 */
#include "client/data/managers/session.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "platform/cmdline/cmdline.h"

#include <algorithm>
#include <iterator>
#include <string>

ZXStringW SMyUserRecord::Name() const
{
    int n = 0;
    // The bound comes first, so a nickname that fills all 32 units needs no closing 0.
    while (n < kNicknameChars && nickname[n])
        ++n;
    return ZXStringW(nickname, n);
}

ZXStringW CMyInfo::GetNickname() const { return m_user ? m_user->Name() : ZXStringW(); }

// What belongs to the user, such as m_user and m_worldTour, stays. A new member that holds data of
// one team must be cleared here too, or it carries over to the next team.
void CMyInfo::ResetCurrentTeam()
{
    m_teamRecord = SUserTeamRecord {};
    std::fill(std::begin(m_questionCardCounts), std::end(m_questionCardCounts), 0u);
    std::fill(std::begin(m_leagueCardCounts), std::end(m_leagueCardCounts), 0u);
    std::fill(std::begin(m_wCardCounts), std::end(m_wCardCounts), 0);
    std::fill(std::begin(m_seasonCardCounts), std::end(m_seasonCardCounts), 0);
    m_tradeEntries.clear();
    std::fill(std::begin(m_teamBlock), std::end(m_teamBlock), std::uint8_t {0});
}

std::int16_t GetMyManagerLevel(const CMyInfo* info, const COBPermanentData* data)
{
    if (!info)
        info = CMyInfo::GetInstance();
    if (!data)
        data = COBPermanentData::Published();
    // The table can still be null after the fallback, so 0 may mean no login or no table.
    if (!info->m_user || !data)
        return 0;
    return static_cast<std::int16_t>(data->GetManagerLevel(info->m_user->managerExperience));
}

// ---------------------------------------------------------------------------
// Texts

void GetTextInto(SLocalizedText& entry, ZXStringW& out) { out = entry.Get(); }

bool EqualsLocalizedText(const ZXStringW& text, SLocalizedText& entry) { return text == entry.Get(); }

bool LocalizedEquals(SLocalizedText& entry, const ZXStringW& text) { return EqualsLocalizedText(text, entry); }

// The sum is built before it is assigned, so out may be the same string as text.
void PlusLocalized(ZXStringW& out, const ZXStringW& text, SLocalizedText& entry) { out = text + entry.Get(); }

void LocalizedPlus(ZXStringW& out, SLocalizedText& entry, const ZXStringW& text) { out = entry.Get() + text; }

// ---------------------------------------------------------------------------
// Cup schedules

const OBMatchEntry* FindMatchOfTeam(const OBDayMatchInfo& day, std::int32_t team)
{
    // An empty day starts at -1 and falls through to null.
    for (int i = day.matches.GetCount() - 1; i >= 0; --i)
        if (day.matches[i].home == team || day.matches[i].away == team)
            return &day.matches[i];
    return nullptr;
}

const OBMatchEntry* FindCupTeamMatch(const OBCupSchedule& schedule, std::int32_t round, std::int32_t group,
                                     int day, std::int32_t team)
{
    const OBCupRound* r = schedule.Lookup(round);
    const ZArray<OBDayMatchInfo>* days = r ? r->Lookup(group) : nullptr;
    // The day is checked before it is used as an index; a missing round or group ends here too.
    if (!days || day < 0 || day >= days->GetCount())
        return nullptr;
    return FindMatchOfTeam((*days)[day], team);
}

std::int32_t FindCupGroupOfTeam(const OBCupSchedule& schedule, std::int32_t round, std::int32_t team)
{
    const OBCupRound* r = schedule.Lookup(round);
    if (!r)
        return -1;
    for (const auto& g : *r)
        if (g.value.GetCount() > 0 && FindMatchOfTeam(g.value[0], team))
            return g.key;
    return -1;
}

// ---------------------------------------------------------------------------
// Flags and switches

void GetWorldCupFlagPath(ZXStringW& out, int size, std::int32_t country)
{
    static const ZXStringW kFolders[] = {u"worldcup\\flags\\small\\", u"worldcup\\flags\\mid\\",
                                         u"worldcup\\flags\\big\\"};
    // The size is the index into kFolders, so it is checked first. Size 1 with country 7 gives the
    // mid folder and 7.tga.
    if (size < 0 || size > 2) {
        out.Empty();
        return;
    }
    out.Format(u"%s%d.tga", kFolders[size].c_str(), country);
}

bool HasCommandLineSwitch(std::u16string_view commandLine, std::u16string_view name)
{
    const std::u16string key = u"/" + std::u16string(name);
    const std::size_t at = commandLine.find(key);
    if (at == std::u16string_view::npos)
        return false;
    const std::size_t end = at + key.size();
    // The first blank from the switch on must lie right behind it. For "dev", "/dev 1" has end 4
    // and a blank at 4, so it matches; "/device" has neither a blank nor its end at 4.
    return end == commandLine.size() || commandLine.find(u' ', at) == end;
}

bool HasCommandLineSwitch(std::u16string_view name) { return HasCommandLineSwitch(GetCommandLineW(), name); }

bool IsPCRoomBoosterActive(const CClientApp* app)
{
    constexpr int kFeatureBooster = 15;
    if (!app)
        app = GetClientApp();
    // The app makes the decision; this only supplies the feature switch and the nation, and gives
    // false while there is no app.
    return app && app->IsPCRoomBoosterActive(IsFeatureOn(kFeatureBooster), GetNationCode());
}
