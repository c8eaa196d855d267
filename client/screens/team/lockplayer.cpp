// The kept players pane.
#include "client/screens/team/lockplayer.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/playerinfodetail.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

constexpr std::uint32_t kLockLitColour = 0xFFFFFFFFu, kLockDarkColour = 0xFF333333u, kLockTextColour = 0xFF000000u;
constexpr int kLockNation1FontSize = 10;

void LockText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

std::u16string LockString(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The row a notification from a list child comes from ({row, ...}).
int RowOf(CPaneID* id) { return id ? id->Index() : -1; }

} // namespace

std::u16string LockRowBackground(int kind, int total)
{
    if (kind == 3)
        return u"teammanagement\\new\\_legendaryplayer_lock_bg.tga";
    if (kind == 4)
        return u"teammanagement\\_orbaworld11_lock_bg.tga";
    if (total >= 1500)
        return u"teammanagement\\new\\_starplayer_lock_bg1.tga";
    if (total >= 1400)
        return u"teammanagement\\new\\_starplayer_lock_bg.tga";
    return {};
}

void _PLockPlayerListItem::SetPlayer(InstantLockPlayerAug const& r)
{
    const int code = r.EffectiveStats.preferredPosition & 0xFF;
    const int line = GetPositidaZuri(r.EffectiveStats.preferredPosition);
    for (int b = kLockLineFirst; b <= kLockLineLast; ++b)
        if (CPane* button = GetChildByIndex(b))
            button->Show(b == line ? 1 : 0, 0);
    if (auto* mark = dynamic_cast<CImgCtrl*>(GetChildByIndex(kLockLineMark)))
        mark->SetState(line + 1);
    if (CPane* position = GetChildByIndex(kLockPosition)) {
        if (GetNationCode() == 1)
            if (auto* font = dynamic_cast<CFontCtrl*>(position))
                font->SetFontSize(kLockNation1FontSize, 1);
        LockText(position, LockString(GetPositionName(code, false)));
        position->SetTooltipText(GetLongPositionName(code));
    }
    const auto id = static_cast<std::int32_t>(r.PlayerId);
    CPane* name = GetChildByIndex(kLockName);
    LockText(name, LockString(GetPlayerNameWithIcon(id)));
    SetPlayerBuffMark(GetChildByIndex(kLockBuffMark), id);
    GetPlayerBuffName(name, id);
    ShowPlayerBuffRollover(id, *this, name, GetChildByIndex(kLockPosition));
    const int total = SumPlayerStats(r.EffectiveStats, false);
    LockText(GetChildByIndex(kLockTotal), LockString(FormatLocalized(u"%d", total)));
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(id) : nullptr;
    const std::u16string path = LockRowBackground(record ? record->playerClass : 0, total);
    for (int b = kLockLineFirst; b <= kLockLineLast; ++b)
        if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(b)))
            button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(path, kLockTextColour));
    if (name)
        name->SetTooltipText(Localized(kLockNameTooltip));
}

_PLockPlayerList::_PLockPlayerList()
{
    for (int i = 0; i < kLockRows; ++i)
        RegisterChildCreator(&NewPane<_PLockPlayerListItem>, SStaticID {i});
}

int _PLockPlayerList::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!TSelCtrl<InstantLockPlayerAug>::LoadFromXml(element, parent))
        return 0;
    // The four line buttons of a row light it up as one.
    for (int i = 0; i < Rows(); ++i)
        if (CPane* row = GetChildByIndex(i))
            for (int b = kLockLineFirst; b <= kLockLineLast; ++b)
                if (auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(b)))
                    AddTrigger(button, false);
    return 1;
}

void _PLockPlayerList::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
    CPane* row = button ? button->GetParent() : nullptr;
    if (!row || row->GetParent() != this)
        return;
    const bool lit = state >= 2 && state <= 5;
    const std::uint32_t colour = lit ? kLockLitColour : kLockDarkColour;
    SetPlayerBuffIcon(row->GetChildByIndex(kLockPosition), row->GetChildByIndex(kLockBuffMark),
                      row->GetChildByIndex(kLockLineMark), lit, colour);
    for (int child : {int(kLockName), int(kLockTotal)})
        if (auto* text = dynamic_cast<CFontCtrl*>(row->GetChildByIndex(child)))
            text->SetFontColor(colour);
}

int _PLockPlayerList::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id || id->Next())
        return 1;
    auto* row = dynamic_cast<_PLockPlayerListItem*>(GetChildByIndex(id->Index()));
    auto const* record = reinterpret_cast<InstantLockPlayerAug const*>(param);
    if (row && record && record->PlayerId != 0)
        row->SetPlayer(*record);
    return 1;
}

int _PLockPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kLockName);
    return TSelCtrl<InstantLockPlayerAug>::OnChildMouseEnter(id, param);
}

int _PLockPlayerList::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this); screen && screen->SelectedPlayer() == 0)
        SelectItem(-1, 0, 0);
    return TSelCtrl<InstantLockPlayerAug>::OnChildMouseLeave(id, param);
}

InstantLockPlayerAug const* _PLockPlayerList::ItemRecord(int row)
{
    // An empty row holds an empty record.
    CPane* pane = row >= 0 && row < Rows() ? GetChildByIndex(row) : nullptr;
    InstantLockPlayerAug const* r = pane ? GetItemData<InstantLockPlayerAug>(pane) : nullptr;
    return r && r->PlayerId ? r : nullptr;
}

int _PLockPlayerList::RowOfPlayer(std::uint32_t player)
{
    for (int i = 0; player && i < Rows(); ++i)
        if (InstantLockPlayerAug const* r = ItemRecord(i); r && r->PlayerId == player)
            return i;
    return -1;
}

void _PLockPlayerList::SelectPlayer(std::uint32_t player)
{
    const int row = RowOfPlayer(player);
    if (GetCurSel() != row)
        SelectItem(row, 0, 0);
}

_PLockPlayerPane::_PLockPlayerPane()
{
    RegisterChildCreator(&NewPane<_PLockPlayerList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int _PLockPlayerPane::OnInitialUpdate()
{
    FillList();
    return TAutoPrevNextCtrl<_PLockPlayerList, CInrCtrl>::OnInitialUpdate();
}

void _PLockPlayerPane::FillList(INSTANTTEAM* team)
{
    if (!team)
        team = CGameContext::GetInstance()->ownTeam.get();
    CTeamFormationMain* formation = FindTeamFormationMain(this);
    const int set = formation ? std::clamp(formation->GetTacticSet(), 0, 3) : 0;
    // Inside the formation screen the team instance is the screen's line-up,
    // whose order places the field's rows: arranging it here would move
    // the players under the pointer, so only the list is filled.
    if (team && !formation)
        team->ArrangeSquad(true, set);
    ShowPlayers(team ? KeptPlayers(*team, set) : std::vector<INSTANTPLAYER>());
}

std::vector<INSTANTPLAYER> KeptPlayers(INSTANTTEAM& team, int set)
{
    std::vector<INSTANTPLAYER> kept;
    for (std::int32_t id : team.Order)
        if (INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id)))
            if (p->PositionCodes[set] == ePOS_LOCK)
                kept.push_back(*p);
    return kept;
}

void _PLockPlayerPane::ShowPlayers(std::vector<INSTANTPLAYER> const& kept)
{
    _PLockPlayerList* list = List();
    if (!list)
        return;
    const int page = list->GetPage();
    list->Items().RemoveAll();
    list->RefreshItems(1);
    for (INSTANTPLAYER const& p : kept)
        list->Items().Add(ZRef<InstantLockPlayerAug>(new InstantLockPlayerAug(p)));
    list->SetPage(std::min(page, std::max(0, list->GetPageCount() - 1)));
    UpdateAll();
}

int _PLockPlayerPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int r = TAutoPrevNextCtrl<_PLockPlayerList, CInrCtrl>::OnChildBtnClicked(id, param);
    // A click on any child of a row ({1, row, ...}).
    if (param == 0 && CPaneID::Length(id) >= 3 && CPaneID::GetIndex(id, 0) == kList)
        if (_PLockPlayerList* list = List())
            if (InstantLockPlayerAug const* row = list->ItemRecord(CPaneID::GetIndex(id, 1))) {
                const std::uint32_t player = row->PlayerId;
                ReleaseKeep(player);
                return 1;
            }
    return r;
}

int _PLockPlayerPane::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kList)
        if (_PLockPlayerList* list = List())
            if (InstantLockPlayerAug const* row = list->ItemRecord(CPaneID::GetIndex(id, 1))) {
                CPlayerInfoDetailDialog::Show(row->PlayerId);
                return 1;
            }
    return TAutoPrevNextCtrl<_PLockPlayerList, CInrCtrl>::OnChildRClicked(id, param);
}

bool _PLockPlayerPane::ReleaseKeep(std::uint32_t player, COBLeagueContext const* league)
{
    if (!ShowMessageBox(Localized(kLockReleaseQuestion), 3))
        return false;
    std::shared_ptr<COBLeagueContext> own;
    if (!league) {
        own = GetMyLeagueContext();
        league = own.get();
    }
    // His code may have changed while the question was open.
    OBMMPlayer const* p = league ? league->FindPlayer(player) : nullptr;
    if (!p || p->positions[0] != ePOS_LOCK)
        return false;
    const std::vector<std::uint8_t> body = BuildSetPositionBody(0, 1, player, ePOS_LOCK);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
    LogInfo("[_PLockPlayerPane] player %u released (68/1)", player);
    return true;
}
