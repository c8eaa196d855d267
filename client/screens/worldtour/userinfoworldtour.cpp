// The user information popup's world-tour page.
#include "client/screens/worldtour/userinfoworldtour.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/net/packet.h"
#include "client/screens/login/optionpane.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdio>

namespace {

// Fills the two sub-pages of a user's world-tour information and switches between them by tab. The
// history page draws the local user from the stored histories, while for another user it sends a
// request and draws when the reply packet arrives; both paths meet in ShowHistory, which reduces
// the seasons with BestOfHistory. The record page needs no request, as it reads its numbers from
// fixed offsets in the profile. Its texts go through this helper, which skips a child that is
// absent or not a text control.
void UiwtText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}

// Widens byte by byte without decoding, so it suits plain ASCII such as the formatted numbers
// below.
std::u16string UiwtAscii(char const* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

std::u16string UiwtNumber(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Gives 0 while there is no local user object.
std::uint32_t UiwtLocalUserId()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me && me->m_user ? me->m_user->userId : 0;
}

// Raw fields are unsigned; this reads them as signed, so 0xFFFFFFFF becomes -1 in comparisons and
// output.
std::int32_t UiwtI32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

} // namespace

// Points and grade are judged separately, so they may come from different seasons, while the rank
// belongs to the best grade. Seasons of grade 5 rank 10, grade 3 rank 200 and grade 3 rank 50 give
// grade 3 rank 50. An empty history returns the struct's defaults.
SWorldTourBest BestOfHistory(ZList<SWorldTourUserHistory> const& history)
{
    SWorldTourBest best;
    for (SWorldTourUserHistory* pos = history.GetHeadPosition(); pos;) {
        // GetNext also advances pos, which is why the loop header has no step.
        const SWorldTourUserHistory& h = *history.GetNext(pos);
        const std::int32_t points = UiwtI32(h.values[kSeasonPointsValue]), grade = UiwtI32(h.values[kSeasonGradeValue]),
                           rank = UiwtI32(h.values[kSeasonRankValue]);
        if (points > best.points)
            best.points = points;
        // A better grade takes its season's rank even if that number is worse, since ranks are
        // compared just within one grade.
        if (grade < best.grade) {
            best.grade = grade;
            best.rank = rank;
        } else if (grade == best.grade && rank < best.rank) {
            best.rank = rank;
        }
    }
    return best;
}

// ------------------------------------------------------------ history

PUserInfoWorldTourHistory::PUserInfoWorldTourHistory()
{
    RegisterChildCreator(&NewPane<PWorldTourGradeBig>, SStaticID {kGrade});
    RegisterChildCreator(&NewPane<PWorldTourPointBig>, SStaticID {kPoints});
    RegisterChildCreator(&NewPane<PWorldTourSeasonRecordBig>, SStaticID {kSeasons});
}

int PUserInfoWorldTourHistory::OnInitialUpdate()
{
    // These starting values remain visible when no history arrives or the history is empty.
    if (auto* grade = GetChild<PWorldTourGradeBig>(kGrade))
        grade->SetGrade(kWorldTourNoGrade, 0);
    if (auto* points = GetChild<PWorldTourPointBig>(kPoints))
        points->SetPoints(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

// Draws at once for the local user; for anyone else it just sends the request, and OnPacket
// finishes the work.
void PUserInfoWorldTourHistory::SetUserInfo(const SUserInfoResult& user)
{
    const std::uint32_t userId = user.profile.GetUserId();
    if (userId == UiwtLocalUserId()) {
        ShowHistory(CWorldTourUserHistories::GetInstance()->m_list);
        return;
    }
    // With no season number of at least 1 nothing is requested, and the page keeps what it shows.
    if (CurrentWorldTourSeason().number < 1)
        return;
    CSendPacket out(kWorldTourHistoryRequest);
    out.WriteU32(userId);
    SendPacket(out, 0, 0);
}

int PUserInfoWorldTourHistory::OnPacket(int type, CInPacket& packet)
{
    CInrCtrl::OnPacket(type, packet);
    if (type != kWorldTourHistoryReply)
        return 0;
    // The user id comes first in the reply and must be read before the histories. A reply about
    // the local user is dropped, since that page is drawn from the stored list.
    if (packet.ReadU32() == UiwtLocalUserId())
        return 0;
    ZList<SWorldTourUserHistory> history;
    ReadWorldTourUserHistories(packet, history);
    ShowHistory(history);
    return 0;
}

void PUserInfoWorldTourHistory::ShowHistory(ZList<SWorldTourUserHistory> const& history)
{
    if (history.IsEmpty())
        return;
    const SWorldTourBest best = BestOfHistory(history);
    if (auto* grade = GetChild<PWorldTourGradeBig>(kGrade))
        grade->SetGrade(best.grade, best.rank);
    if (auto* points = GetChild<PWorldTourPointBig>(kPoints))
        points->SetPoints(best.points, best.points);
    if (auto* seasons = GetChild<PWorldTourSeasonRecordBig>(kSeasons))
        seasons->SetHistory(history);
    LogInfo("[PUserInfoWorldTourHistory] %d seasons, best grade %d rank %d, highest points %d", history.GetCount(),
            best.grade, best.rank, best.points);
}

// ------------------------------------------------------------ record

std::pair<std::int32_t, std::int32_t> SplitStatisticPair(std::uint32_t value)
{
    // The decimal packing puts the first count in the millions: 12000034 splits into 12 and 34.
    // The second count must stay below 1000000, and the signed range limits the first to 2147.
    const std::int32_t v = UiwtI32(value);
    return {v / 1000000, v % 1000000};
}

// Writes the match record and the two streaks first, so they appear even when the statistics table
// is left out.
void PUserInfoWorldTourRecord::SetUserInfo(const SUserInfoResult& user)
{
    using O = SWorldTourRecordOffsets;
    const SUserBaseInfo& b = user.profile;
    const auto at = [&b](int offset) { return UiwtI32(b.U32(offset)); };
    UiwtText(this, kRecord,
            FormatLocalized(u"전적<font color='darkgray'><pos x='165'/>%d</font><font color='gray'> 승</font>    "
                            u"%d<font color='gray'> 패</font>    %d<font color='gray'> dis</font>",
                            at(O::kWins), at(O::kLosses), at(O::kDisconnects))
                .c_str());
    UiwtText(this, kWinStreak,
            FormatLocalized(u"최다연승<font color='blue'><pos x='165'/>%d</font><font color='gray'> 연승</font>",
                            at(O::kBestWinStreak))
                .c_str());
    UiwtText(this, kCleanSheets,
            FormatLocalized(u"최다연속무실점<font color='blue'><pos x='165'/>%d</font><font color='gray'> 회</font>",
                            at(O::kBestCleanSheetStreak))
                .c_str());
    // Returning here leaves the table's panes untouched; they are not cleared.
    if (b.U32(O::kState) == O::kStateNoTable || b.U32(O::kHasStatistics) == 0)
        return;
    const std::int32_t matches = at(O::kMatchCount);
    char buf[32];
    for (int k = 0; k < 9; ++k) {
        const auto [first, second] = SplitStatisticPair(b.U32(O::kPairs[k]));
        // With no matches the average is a fixed "0.0", which avoids a division by zero. Otherwise
        // a second count of 34 over 20 matches shows "1.7".
        if (matches == 0)
            std::snprintf(buf, sizeof buf, "0.0");
        else
            std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(second) / static_cast<double>(matches));
        // Each statistic owns four child indexes and fills three: average, first count, second
        // count. The first uses 10 to 12 and the ninth 42 to 44, just before the percentages start
        // at 46.
        UiwtText(this, kFirstPair + 4 * k, UiwtAscii(buf));
        UiwtText(this, kFirstPair + 1 + 4 * k, UiwtNumber(first));
        UiwtText(this, kFirstPair + 2 + 4 * k, UiwtNumber(second));
    }
    for (int k = 0; k < 3; ++k) {
        const auto [first, second] = SplitStatisticPair(b.U32(O::kPercentPairs[k]));
        // The order is reversed here: the second value goes to the left index. A pair of 55000060
        // puts "60 %" in child 46 and "55 %" in child 47.
        std::snprintf(buf, sizeof buf, "%d %%", second);
        UiwtText(this, kFirstPercent + 4 * k, UiwtAscii(buf));
        std::snprintf(buf, sizeof buf, "%d %%", first);
        UiwtText(this, kFirstPercent + 1 + 4 * k, UiwtAscii(buf));
    }
}

// ------------------------------------------------------------ the page

PUserInfoWorldTour::PUserInfoWorldTour()
{
    RegisterChildCreator(&NewPane<PUserInfoWorldTourHistory>, SStaticID {kHistory});
    RegisterChildCreator(&NewPane<PUserInfoWorldTourRecord>, SStaticID {kRecord});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

int PUserInfoWorldTour::OnInitialUpdate()
{
    // The sub-page bar is a list: a row per record.
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        // The rows must exist before one is selected. Two rows match the two tab numbers handled
        // in OnChildSelChanged.
        FillTabs(*tabs, 2);
        tabs->SelectItem(0, 0, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

// Reacts just to the tab bar itself and returns 0 for other children. The low byte of the
// parameter is the row.
int PUserInfoWorldTour::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kTabs))
        return 0;
    const int tab = static_cast<int>(param & 0xFF);
    // Showing one page hides the other, so both calls belong together. Another row number changes
    // neither page but still counts as handled.
    if (tab == 0 || tab == 1) {
        if (CPane* h = GetChildByIndex(kHistory))
            h->Show(tab == 0, 0);
        if (CPane* r = GetChildByIndex(kRecord))
            r->Show(tab == 1, 0);
    }
    return 1;
}
