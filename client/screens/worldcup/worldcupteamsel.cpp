// The World Cup PVP team selections.
#include "client/screens/worldcup/worldcupteamsel.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <sstream>

namespace {

// Shows the two team selection dialogs, final and preliminary, which share one template and differ
// in layout, captions, cost column and outcome. The combo's item data goes through
// WorldCupTeamSelIds to SetTeams, which rebuilds the list records that the row panes then draw. A
// list selection or a click inside a row stores the team and country in the dialog, and the
// confirm button reads them back. Confirming runs the invite dialog first, and its answer decides
// whether the modal result is the team id or -1.
constexpr char16_t kTitleText[] = u"팀을 선택해 주세요.";
constexpr char16_t kHighExplain[] =
    u"인기가 많은 팀일수록 토너먼트에\n참여하려면 더 오래 기다려야\n합니다. 팀의 총 스탯이 낮은\n팀일수록 같은 성적이라도 "
    u"더\n높은 보상이 부여됩니다.\n\n";
constexpr char16_t kNormalExplain[] =
    u"인기가 적은 팀일수록 더 높은\n배율의 보상을 지급 받을 수\n있습니다. 팀의 총 스탯이 낮은\n팀일수록 같은 성적이라도 "
    u"더\n높은 보상이 부여됩니다.\n\n";
// Takes three pairs of an int and a double, in this order. The call in OnInitialUpdate must change
// together with the placeholders.
constexpr char16_t kBands[] =
    u"<font color='green'>스탯 %d 이상 국가</font>\n배율 : x %.2f\n<font color='green'>스탯 %d 이상 국가</font>\n배율 : x "
    u"%.2f\n<font color='green'>스탯 %d 미만 국가</font>\n배율 : x %.2f";
constexpr char16_t kHighCaption[] = u"결선 토너먼트";
constexpr char16_t kHighText[] =
    u"최고 실력을 가진 유저들이\n참여하는 토너먼트 경기입니다. 높은 보상이 주어지며,\n참여하시려면 결선 토너먼트\n참여 "
    u"티켓이 필요합니다.";
constexpr char16_t kHighNoTeam[] = u"결선 토너먼트에 참가 할 팀을 선택 해 주세요.";
constexpr char16_t kNormalNoTeam[] = u"예선 토너먼트에 참가 할 팀을 선택 해 주세요.";
constexpr char16_t kTsNoStars[] =
    u"스타포인트가 부족하여 해당팀을 고를 수 없습니다.\n 구매 하시려면 구매 버튼을 눌러주세요.";

// The data value is what the combo hands back on a selection. It ends up in WorldCupTeamSelIds, so
// it is a filter code and not a row position.
struct SFilter {
    char16_t const* text;
    int data;
};
// Array order is the order of the combo rows, independent of the codes: the first row carries 8
// and the third carries 1.
constexpr SFilter kFilters[] = {{u"월드컵 출전국", 8}, {u"전체 대륙", 7}, {u"유럽", 1}, {u"아프리카", 5},
                                {u"아시아", 4},       {u"오세아니아", 6}, {u"북아메리카, 카리브", 2}, {u"남아메리카", 3}};

std::u16string TsText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

template <class T>
void TsRegisterFinder(char const* name)
{
    // The lambda captures nothing and searches on each call, so a finder holds no pointer to a
    // dialog that may have closed since.
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

// Runs one dialog from creation to result. A layout that fails to load also gives -1, so callers
// can't tell it from an unconfirmed invitation except by the log. The reference held here keeps
// the dialog alive until its result has been logged.
template <class Dlg>
int TsRun(char const* name)
{
    ZRef<Dlg> d = new Dlg();
    if (!d->Create()) {
        LogError("[%s] the layout did not load", name);
        return -1;
    }
    LogInfo("[%s] shown: %d teams", name, d->TeamList() ? d->TeamList()->ItemCount() : 0);
    const int r = d->DoModal();
    LogInfo("[%s] ended with %d", name, r);
    return r;
}

} // namespace

// The factor is looked up by the bound of the band, not by the total itself. A total of 15200
// fails the 17000 test, passes the 14000 one and asks for the factor of 14000; 13999 falls through
// to 1.5. The upper bound has to be tested first, since every total above it also passes the lower
// test.
float WorldCupStatMultiplier(int statTotal)
{
    if (statTotal >= kWorldCupStatUpper)
        return GetWorldCupPvpTeamFactor(kWorldCupStatUpper);
    if (statTotal >= kWorldCupStatLower)
        return GetWorldCupPvpTeamFactor(kWorldCupStatLower);
    return 1.5f;
}

// Column numbers are the child indexes of the caption panes, the same ones listed as the dialog's
// Keys. An unknown column gives each row the same empty key, so it imposes no order.
SSortKey GetSortKey(SWorldCupTeamHighSelData const& r, int column)
{
    switch (column) {
    case 7: return SSortKey(r.name);
    case 8: return SSortKey(r.statTotal);
    case 9: return SSortKey(r.spare);
    // Scaling by ten before the cast keeps the first decimal: 1.5 sorts as 15, where a plain cast
    // would give 1.
    case 10: return SSortKey(static_cast<std::int32_t>(r.multiplier * 10));
    case 11: return SSortKey(r.selectValue);
    default: return SSortKey(ZXStringW());
    }
}

// From column 9 on, the numbers mean something else than in the final list, because this one has
// no waiting time. The two overloads can't be merged without mapping the columns.
SSortKey GetSortKey(SWorldCupTeamNormalSelData const& r, int column)
{
    switch (column) {
    case 7: return SSortKey(r.name);
    case 8: return SSortKey(r.statTotal);
    case 9: return SSortKey(static_cast<std::int32_t>(r.multiplier * 10));
    case 10: return SSortKey(r.selectValue);
    case 11: return SSortKey(static_cast<std::int32_t>(r.starPointCost));
    default: return SSortKey(ZXStringW());
    }
}

std::vector<std::int32_t> WorldCupTeamSelIds(int data)
{
    CWorldCupTeamData const* teams = CWorldCupTeamData::GetInstance();
    ZArray<std::int32_t> ids, countries;
    // The first argument switches to the participants' groups, otherwise the code selects by
    // continent. The call fills both arrays, but just the team ids are passed on.
    teams->CollectWorldCupTeamsOfChoice(data == kWorldCupParticipants, data, ids, countries);
    return std::vector<std::int32_t>(ids.begin(), ids.end());
}

// Draws one record into a row's child panes. A null id means the data is for the row itself;
// anything addressed to a child goes straight to the base class.
int PWorldCupPVPTeamSelListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer carries a CTRLDATA pointer, so it must be cast back to that type first. The
    // dynamic_cast then yields null for a record of another kind.
    auto* r = dynamic_cast<SWorldCupTeamSelData*>(reinterpret_cast<CTRLDATA*>(param));
    // A record with no country or no team counts as blank and its texts are not written.
    if (!r || r->countryId == 0 || r->teamId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    if (CPane* flag = GetChildByIndex(1)) {
        ZXStringW path;
        GetWorldCupFlagPath(path, 0, r->countryId);
        flag->SetBkImage(TsText(path), 0, 0);
    }
    SetPaneText(GetChildByIndex(2), TsText(r->name));
    if (CPane* text = GetChildByIndex(2))
        text->SetPaneName(TsText(r->name));
    SetPaneText(GetChildByIndex(3), LobbyFormat(u"%d", r->statTotal));
    // Child 4 is written just for rows built with a cost. %g drops trailing zeros, so 1.5 shows as
    // "1.5" and 2.0 as "2".
    if (m_withCost)
        SetPaneText(GetChildByIndex(4), LobbyFormat(u"%g", static_cast<double>(r->starPointCost)));
    SetPaneText(GetChildByIndex(5), LobbyFormat(u"%2.1f", static_cast<double>(r->multiplier)));
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupPVPHighTeamSelList::PWorldCupPVPHighTeamSelList()
{
    // One creator per row, under ids 0 to 12. The count must agree with the rows in the layout.
    for (int r = 0; r < kWorldCupTeamSelRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPVPHighTeamSelListItem>, SStaticID {r});
}

PWorldCupPVPNormalTeamSelList::PWorldCupPVPNormalTeamSelList()
{
    for (int r = 0; r < kWorldCupTeamSelRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPVPNormalTeamSelListItem>, SStaticID {r});
}

template <class List, bool Prelim, int... Keys>
TWorldCupPVPTeamSelDlg<List, Prelim, Keys...>::TWorldCupPVPTeamSelDlg()
    : Base(Prelim ? kWorldCupTeamSelNormalLayout : kWorldCupTeamSelHighLayout, 2)
{
    this->RegisterChildCreator(&NewPane<List>, SStaticID {kList});
    this->RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

template <class List, bool Prelim, int... Keys>
int TWorldCupPVPTeamSelDlg<List, Prelim, Keys...>::OnInitialUpdate()
{
    SetPaneText(this->GetChildByIndex(kTitle), LobbyText(kTitleText));
    // The lower bound is passed twice because the third band is described as "below" it. The
    // literal 1.5 repeats the fallback of WorldCupStatMultiplier, so both must change together.
    SetPaneText(this->GetChildByIndex(kExplain),
                LobbyText(Prelim ? kNormalExplain : kHighExplain) +
                    LobbyFormat(kBands, kWorldCupStatUpper, static_cast<double>(WorldCupStatMultiplier(kWorldCupStatUpper)),
                                kWorldCupStatLower, static_cast<double>(WorldCupStatMultiplier(kWorldCupStatLower)),
                                kWorldCupStatLower, 1.5));
    // Captions start at child 7 in both layouts: four up to child 10 here, five up to child 11 for
    // the final.
    if (Prelim) {
        char16_t const* captions[] = {u"국가", u"스탯", u"배율", u"선택"};
        for (int i = 0; i < 4; ++i)
            SetPaneText(this->GetChildByIndex(7 + i), LobbyText(captions[i]));
    } else {
        char16_t const* captions[] = {u"국가", u"스탯", u"대기시간", u"배율", u"선택"};
        for (int i = 0; i < 5; ++i)
            SetPaneText(this->GetChildByIndex(7 + i), LobbyText(captions[i]));
    }
    if (auto* combo = dynamic_cast<CComboCtrl*>(this->GetChildByIndex(kCombo))) {
        combo->ResetContent();
        for (SFilter const& f : kFilters)
            combo->AddItem(LobbyText(f.text), f.data, 0, 0, {});
        combo->SelectByData(kWorldCupParticipants, 1);
    }
    if (!Prelim) {
        SetPaneText(this->GetChildByIndex(14), LobbyText(kHighCaption));
        SetPaneText(this->GetChildByIndex(15), LobbyText(kHighText));
    }
    return Base::OnInitialUpdate();
}

// Replaces the whole list with records for the given ids, in their order. Zero ids and teams
// without game data are dropped, so the list can end up shorter than the input.
template <class List, bool Prelim, int... Keys>
void TWorldCupPVPTeamSelDlg<List, Prelim, Keys...>::SetTeams(std::vector<std::int32_t> const& ids)
{
    List* list = TeamList();
    if (!list)
        return;
    list->Items().RemoveAll();
    COBPermanentData const* data = COBPermanentData::Published();
    CWorldCupTeamData const* teams = CWorldCupTeamData::GetInstance();
    for (std::int32_t id : ids) {
        if (id == 0)
            continue;
        // A World Cup team the game data lacks cannot be shown: skipped
        // (looked up directly: the store's finder reports every miss).
        OBTeam const* team = data ? data->m_teams.Lookup(id) : nullptr;
        if (!team) {
            LogInfo("[CWorldCupPVPTeamSelDlg] team %d has no record: skipped", id);
            continue;
        }
        using Record = typename std::remove_reference<decltype(list->Current())>::type;
        // The record type is deduced from the list, so each dialog creates its own kind. The click
        // handler asks the rows for that same type.
        ZRef<typename std::remove_const<Record>::type> r = new typename std::remove_const<Record>::type();
        r->countryId = static_cast<std::int16_t>(teams->GetWorldCupTeamCountry(id));
        r->teamId = static_cast<std::uint32_t>(id);
        // Dereferencing data is valid here: when it is null, team is null too and the loop has
        // already moved on.
        r->statTotal = GetTeamStatTotal(*data, id, false);
        r->multiplier = WorldCupStatMultiplier(r->statTotal);
        // Half a star point per grade: grade 3 costs 1.5. Final records keep the default of 0.
        if (Prelim)
            r->starPointCost = static_cast<float>(WorldCupPreliminaryGrade(r->statTotal)) * 0.5f;
        r->name = team->name;
        list->Items().Add(r);
    }
    list->RefreshItems(1);
    if (CPane* parent = list->GetParent())
        parent->UpdateAll();
}

template <class List, bool Prelim, int... Keys>
int TWorldCupPVPTeamSelDlg<List, Prelim, Keys...>::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kList) {
        if (List* list = TeamList()) {
            auto const& r = list->Current();
            // Selecting a blank row leaves the earlier choice in place.
            if (r.countryId != 0 && r.teamId != 0) {
                m_selectedTeam = r.teamId;
                m_selectedCountry = r.countryId;
                LogInfo("[CWorldCupPVPTeamSelDlg] team %u taken", m_selectedTeam);
            }
        }
        return 1;
    }
    if (child == kCombo) {
        auto* combo = dynamic_cast<CComboCtrl*>(this->GetChildByIndex(kCombo));
        // The low byte of the parameter is the selected row. It is checked against the item count
        // before it is used as an index.
        const int sel = static_cast<int>(param & 0xFF);
        if (combo && sel < static_cast<int>(combo->Items().size())) {
            const int d = combo->Items()[static_cast<std::size_t>(sel)].data;
            SetTeams(WorldCupTeamSelIds(d));
            this->UpdateAll();
            LogInfo("[CWorldCupPVPTeamSelDlg] filter %d: %d teams", d, TeamList() ? TeamList()->ItemCount() : 0);
        }
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

template <class List, bool Prelim, int... Keys>
int TWorldCupPVPTeamSelDlg<List, Prelim, Keys...>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kConfirm) {
        // Without a team the dialog stays open and just shows a message; the preliminary one also
        // requires a country.
        if (m_selectedTeam == 0 || (Prelim && m_selectedCountry == 0)) {
            LobbyHost().ShowMessage(LobbyText(Prelim ? kNormalNoTeam : kHighNoTeam), 3);
            return 1;
        }
        // Set before the invite dialog starts, so the tournament kind is already in the context
        // while that dialog runs.
        CGameContext::GetInstance()->pvpTournamentKind = Prelim ? 1 : 2;
        // The preliminary passes the number of stored histories as the round, so two entries give
        // 2; the final passes 0.
        const int round = Prelim ? CWorldCupPVPHistories::GetInstance()->m_list.GetCount() : 0;
        const bool confirmed = RunWorldCupInviteDialog(3, round, m_selectedTeam) == kInviteResultConfirm;
        this->EndDialog(confirmed ? static_cast<int>(m_selectedTeam) : -1);
        // Any answer but a confirmation leads to the star-point offer, opened after this dialog
        // has been told to end.
        if (Prelim && !confirmed)
            OpenWorldCupStarPointRepurchase();
        return 1;
    }
    // A click on a row's selection button takes that row, as its check does.
    if (id && CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kList)
        if (List* list = TeamList())
            if (CPane* row = list->GetChildByIndex(CPaneID::GetIndex(id, 1))) {
                using Record = typename std::remove_const<typename std::remove_reference<decltype(list->Current())>::type>::type;
                // The id path is list, row, button, so its middle index picks the row. Blank rows
                // are ignored, and the click still reaches the base class below.
                if (Record const* r = GetItemData<Record>(row))
                    if (r->countryId != 0 && r->teamId != 0) {
                        m_selectedTeam = r->teamId;
                        m_selectedCountry = r->countryId;
                        LogInfo("[CWorldCupPVPTeamSelDlg] team %u taken", m_selectedTeam);
                    }
            }
    // A preliminary cancel ends with 0, which callers can tell from the -1 of an unconfirmed
    // invitation.
    if (child == kCancel) {
        if (Prelim)
            this->EndDialog(0);
        else
            this->Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The member templates are defined in this source file, so both variants must be instantiated here
// for other files to link. The arguments have to match the aliases in the header exactly,
// including the order of the keys.
template class TWorldCupPVPTeamSelDlg<PWorldCupPVPHighTeamSelList, false, 7, 8, 9, 10, 11>;
template class TWorldCupPVPTeamSelDlg<PWorldCupPVPNormalTeamSelList, true, 7, 8, 11, 9, 10>;

int RunWorldCupPVPHighTeamSelDialog() { return TsRun<CWorldCupPVPHighTeamSelDlg>("CWorldCupPVPHighTeamSelDlg"); }
int RunWorldCupPVPNormalTeamSelDialog() { return TsRun<CWorldCupPVPNormalTeamSelDlg>("CWorldCupPVPNormalTeamSelDlg"); }

void OpenWorldCupStarPointRepurchase()
{
    // The popup on top is reused; the item is listed once.
    IScreenServices& s = ScreenServices();
    s.OpenRepurchase(kWorldCupStarPointItem, LobbyText(kTsNoStars), LobbyText(u"구매"), LobbyText(u"취소"));
    s.AddRepurchaseItem(kWorldCupStarPointItem);
    LogInfo("[PRepurchase] offered: item %u", kWorldCupStarPointItem);
}

void RegisterWorldCupTeamSelFinders()
{
    TsRegisterFinder<CWorldCupPVPNormalTeamSelDlg>("wcteamsel");
    TsRegisterFinder<CWorldCupPVPHighTeamSelDlg>("wcteamselhigh");
}
