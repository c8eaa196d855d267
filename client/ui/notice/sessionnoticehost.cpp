// The notices' host over the session's records.
#include "client/ui/notice/sessionnoticehost.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/pcroom.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/itemlimits.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/questrecords.h"
#include "client/ui/panes/pane.h"

#include <algorithm>

// The evaluation is five bytes from offset 74, so the team statistics must hold at least 79 bytes.
// A shorter array stops the build here instead of letting RelativeEvaluation return a pointer that
// runs past its end.
static_assert(kRelativeEvaluationAt + 5 <= sizeof(COBLeagueContext::m_teamStats));

// Fetches the context again on each call and keeps a share of it in m_league, so pointers into it
// stay good after the calling method returns. A later call may store another context, so a pointer
// from RelativeEvaluation should not be kept across further calls to the host.
std::shared_ptr<COBLeagueContext>& CSessionNoticeHost::League()
{
    m_league = GetMyLeagueContext();
    return m_league;
}

bool CSessionNoticeHost::IsPCRoom()
{
    const CClientApp* app = GetClientApp();
    return app && app->IsPCRoom();
}

bool CSessionNoticeHost::IsBoosterActive() { return IsPCRoomBoosterActive(); }

std::int32_t CSessionNoticeHost::BoosterSecondsLeft()
{
    CClientApp* app = GetClientApp();
    if (!app)
        return 0;
    const CPCBangBoosterClient& b = app->Booster();
    // Subtracts in 64 bits and clamps: a duration of 3600 with 4000 seconds elapsed gives -400,
    // which becomes 0.
    const std::int64_t left = std::int64_t(b.duration) - std::int64_t(b.GetElapsedSeconds());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

bool CSessionNoticeHost::InPromotionWindow() { return IsSpecialPeriod(); }

bool CSessionNoticeHost::IsKorea() { return GetNationCode() == 0; }

int CSessionNoticeHost::PCRoomKind() { return IsKorea() ? 1 : GetPCRoomMode(GetNationCode()); }

// In Korea a grade of 0 still counts as active though no time is left, while -1 does not.
// PCRoomSecondsLeft returns 0 for both, so only this method tells them apart.
bool CSessionNoticeHost::IsPCRoomActive()
{
    const CClientApp* app = GetClientApp();
    if (!app)
        return false;
    // Korea keeps the remaining time as kind 1 does.
    return IsKorea() ? app->PcRoomGrade() >= 0 : app->HasPCRoomGrade();
}

// In kind 1 the benefit message's value is the remaining time; below 0
// it is not known yet.
std::int32_t CSessionNoticeHost::PCRoomSecondsLeft()
{
    const CClientApp* app = GetClientApp();
    return app && PCRoomKind() == 1 ? std::max(0, app->PcRoomGrade()) : 0;
}

ZXStringW CSessionNoticeHost::PCRoomBenefitText()
{
    CClientApp* app = GetClientApp();
    if (!app)
        return {};
    std::u16string text;
    BuildPCRoomBenefitText(*CIGRBonusTable::GetInstance(), text, GetPCRoomGrade(app->PcRoomCode(), GetNationCode()));
    return ZXStringW(text.c_str(), static_cast<int>(text.size()));
}

bool CSessionNoticeHost::HasLeagueContext() { return League() != nullptr; }

// A missing context counts as a season that is over.
bool CSessionNoticeHost::IsSeasonOver()
{
    auto& l = League();
    return !l || l->IsSeasonOver();
}

int CSessionNoticeHost::CurrentMatchDay()
{
    auto& l = League();
    return l ? l->GetCurrentRound() : 0;
}

const std::uint8_t* CSessionNoticeHost::RelativeEvaluation()
{
    auto& l = League();
    return l ? l->m_teamStats + kRelativeEvaluationAt : nullptr;
}

// The record is copied out before the set is looked up, so a caller can receive a record along
// with a null result. With no context or no free data 10001, `record` is left untouched; callers
// therefore test the returned set before they read it.
const CDailyQuestSet* CSessionNoticeHost::DailySet(FreeData* record)
{
    auto& l = League();
    FreeData quests;
    if (!l || !l->GetFreeData(kDailyQuestFreeData, quests))
        return nullptr;
    if (record)
        *record = quests;
    const COBPermanentData* data = m_data ? m_data : COBPermanentData::Published();
    return data ? data->FindDailyQuestSet(quests.arg2) : nullptr;
}

// A nonzero first argument marks the quests as active, so 1 and 7 both pass. The other daily-quest
// methods need only a known set and do not look at this argument.
bool CSessionNoticeHost::HasDailyQuests()
{
    FreeData quests;
    return DailySet(&quests) != nullptr && quests.m_nArg1 != 0;
}

std::int32_t CSessionNoticeHost::DailyQuestLP()
{
    const CDailyQuestSet* set = DailySet();
    return set ? questdata::TotalLpReward(*set) : 0;
}

std::vector<SNoticeDailyQuest> CSessionNoticeHost::DailyQuests()
{
    std::vector<SNoticeDailyQuest> out;
    const CDailyQuestSet* set = DailySet();
    if (!set)
        return out;
    for (const QUEST_INFO& q : set->quests) {
        SNoticeDailyQuest d;
        d.listed = questdata::Unlisted(q) == 0;
        d.name = q.title;
        d.lp = questdata::LpReward(q);
        d.gp = questdata::GpReward(q);
        // Item 0 means no item reward. The name also stays empty when no shop is published or the
        // shop does not know the item.
        if (const std::int32_t item = questdata::ItemReward(q))
            if (const CShop* shop = CShop::Published(); const OBItemInfo* info = shop ? shop->FindItemInfo(item) : nullptr)
                d.itemName = info->GetName();
        out.push_back(std::move(d));
    }
    return out;
}

// The index comes straight from the record and is not checked against the number of quests in the
// set; 0 also stands for no set.
int CSessionNoticeHost::CurrentDailyQuest()
{
    FreeData quests;
    return DailySet(&quests) ? quests.arg3 : 0;
}

void CSessionNoticeHost::Send(CPane* pane, CSendPacket& packet, std::uint16_t reply)
{
    if (pane)
        pane->SendPacket(packet, reply, kNextMatchTimeoutMs);
}
