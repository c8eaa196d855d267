// The national-team card's open dialog.
#include "client/screens/cards/cardopennational.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/blackcard.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardopenwgroup.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <string>
#include <utility>

namespace {

COBPermanentData const* NationalData(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }

} // namespace

SSortKey GetSortKey(SNationalCardRow const& row, int column)
{
    SListValue v = row.player.GetColumnValue(column);
    return v.isText ? SSortKey(v.text) : SSortKey(v.number);
}

std::vector<std::int32_t> NationalTeams(COBPermanentData const* data)
{
    std::vector<std::int32_t> teams;
    data = NationalData(data);
    OBLeague const* league = data ? data->FindLeague(kNationalTeamsLeague) : nullptr;
    if (!league)
        return teams;
    for (std::int32_t id : league->teams)
        if (id != 0 && data->FindTeam(id))
            teams.push_back(id);
    return teams;
}

std::vector<SNationalCardRow> NationalTeamRows(std::int32_t teamId, COBPermanentData const* data)
{
    std::vector<SNationalCardRow> rows;
    data = NationalData(data);
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    if (!team)
        return rows;
    for (std::int32_t id : team->squad) {
        // A player the static data lack, or one without a block under this
        // team, is left out and the rest still listed.
        OBPlayer const* p = data->FindPlayer(id);
        OBPlayerVarAttrAndPosition const* block = p ? p->blocks.Lookup(teamId) : nullptr;
        if (!block)
            continue;
        SNationalCardRow row;
        row.player.playerId = static_cast<std::uint32_t>(id);
        row.player.teamId = static_cast<std::uint32_t>(teamId);
        row.player.position = block->position;
        row.player.name = GetPlayerNameWithIcon(id, data);
        row.player.statTotal = SumPlayerStats(block->block, false);
        rows.push_back(row);
    }
    return rows;
}

PCardOpenNationalListItem::PCardOpenNationalListItem()
{
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kNationalRowButton});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kNationalRowLine});
    for (int k : {int(kNationalRowPosition), int(kNationalRowName), int(kNationalRowTotal)})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
}

int PCardOpenNationalListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SNationalCardRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // An empty record keeps what the row showed; the list hides the row.
    if (row->player.playerId == 0)
        return 1;
    const int code = row->player.position;
    if (auto* line = GetChild<CImgCtrl>(kNationalRowLine))
        line->SetState(GetPositidaZuri(code) + 1);
    const int nation = GetNationCode();
    auto* position = GetChild<CTxtCtrl>(kNationalRowPosition);
    if (position && nation == 1 && !m_widened) {
        const PANERECT r = position->GetRect();
        position->SetRect(0, r.left - 1, r.top, r.right + 1, r.bottom);
        m_widened = true;
    }
    if (position) {
        if (nation == 1)
            position->SetFontSize(10, 1);
        position->SetText(ToU16String(GetPositionName(code, false)), 1);
        position->SetTooltipText(GetLongPositionName(code));
    }
    if (auto* t = GetChild<CTxtCtrl>(kNationalRowName))
        t->SetText(ToU16String(GetPlayerNameWithIcon(static_cast<int>(row->player.playerId))), 1);
    if (auto* t = GetChild<CTxtCtrl>(kNationalRowTotal))
        t->SetTextInt(static_cast<int>(row->player.statTotal));
    return CInrCtrl::OnChildItemData(id, param);
}

PCardOpenNationalList::PCardOpenNationalList()
{
    for (int r = 0; r < kNationalRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PCardOpenNationalListItem(); }, SStaticID {r});
}

CardOpenNationalDialog::CardOpenNationalDialog()
    : Base(kNationalCardLayout, 2)
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kNationalBackground});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kNationalPager});
    for (int k : {kNationalSortPosition, kNationalSortName, kNationalSortTotal, kNationalConfirm, kNationalCancel})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kNationalFace});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenNationalList(); }, SStaticID {kNationalList});
    for (int k : {kNationalCaption, kNationalQuestion})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {kNationalCombo});
}

void CardOpenNationalDialog::ShowFace(std::uint32_t playerId)
{
    m_facePlayer = playerId;
    if (auto* face = GetChild<PCardPlayer>(kNationalFace))
        face->SetCard(playerId, 0, 1);
}

void CardOpenNationalDialog::FillNationCombo()
{
    COBPermanentData const* data = COBPermanentData::Published();
    auto* combo = GetChild<CComboCtrl>(kNationalCombo);
    if (!combo || !data || !data->FindLeague(kNationalTeamsLeague))
        return;
    combo->ResetContent();
    for (std::int32_t id : NationalTeams(data))
        combo->AddItem(ToU16String(data->FindTeam(id)->name), id, 0, 0, u"");
    combo->SetCurSel(0, 1);
}

void CardOpenNationalDialog::FillPlayerList(std::int32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    PCardOpenNationalList* list = List();
    if (!team || !list)
        return;
    list->Items().RemoveAll();
    for (SNationalCardRow const& row : NationalTeamRows(teamId, data))
        list->Items().Add(ZRef<SNationalCardRow>(new SNationalCardRow(row)));
    list->RefreshItems(1);
    // The team's first player, or a blank face for a team without players.
    ShowFace(team->squad.GetCount() > 0 ? static_cast<std::uint32_t>(team->squad[0]) : 0);
}

int CardOpenNationalDialog::OnInitialUpdate()
{
    FillNationCombo();
    return Base::OnInitialUpdate();
}

void CardOpenNationalDialog::OnUpdate()
{
    Base::OnUpdate();
    if (m_teamName.empty())
        return;
    if (auto* t = GetChild<CTxtCtrl>(kNationalQuestion))
        t->SetText(ToU16String(FormatLocalized(u"선택한 국가 대표팀의 선수 유니폼 카드를 1장 받습니다.\n\n<font "
                                               u"color='blue'>%s 선수의 카드를 받겠습니까?</font>",
                                               m_teamName.c_str())),
                   1);
}

int CardOpenNationalDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kNationalCombo)
        return Base::OnChildSelChanged(id, param);
    auto* combo = GetChild<CComboCtrl>(kNationalCombo);
    const int item = static_cast<int>(param & 0xFF);
    if (!combo || item >= static_cast<int>(combo->Items().size()))
        return 1;
    DropRow const& row = combo->Items()[static_cast<std::size_t>(item)];
    if (row.data == 0)
        return 1;
    m_teamName = row.text;
    m_teamId = row.data;
    FillPlayerList(m_teamId);
    LogInfo("[CardOpenNationalDialog] team %d chosen, %d players", m_teamId, List() ? List()->ItemCount() : 0);
    UpdateAll();
    return 1;
}

int CardOpenNationalDialog::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PCardOpenNationalList* list = List();
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kNationalList) {
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount() && list->Items()[item]->player.playerId != 0) {
            ShowFace(list->Items()[item]->player.playerId);
            LogInfo("[CardOpenNationalDialog] face shows player %u", m_facePlayer);
        }
    }
    return Base::OnChildMouseEnter(id, param);
}

void CardOpenNationalDialog::Confirm()
{
    CSendPacket p(kNationalOpenMessage);
    p.WriteU8(kNationalOpenSubCode);
    p.WriteU32(static_cast<std::uint32_t>(m_teamId));
    LogInfo("[CardOpenNationalDialog] open a card of team %d", m_teamId);
    SendPacket(p, kNationalOpenResultMessage, kNationalOpenTimeoutMs);
}

int CardOpenNationalDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kNationalConfirm) {
        Confirm();
        return 1;
    }
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kNationalCancel) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int CardOpenNationalDialog::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type != kNationalOpenResultMessage)
        return 0;
    SCardOpenAnswer answer;
    if (!ReadCardOpenAnswer(packet, answer)) {
        LogError("[CardOpenNationalDialog] the open result ends early");
        return 0;
    }
    HandleCardOpenResult(answer, this);
    return 1;
}

void RegisterNationalCardDialog()
{
    RegisterInputScriptFinder("nationalcard", [](std::string const& argument) -> CPane* {
        return FollowPopupPath(FindTopmost<CardOpenNationalDialog>(CPaneMan::PublishedRoot(), true), argument);
    });
    RegisterDialogOpener("CNationalCardDialog", [](SDialogRequest const&) {
        ZRef<CardOpenNationalDialog> dialog = new CardOpenNationalDialog();
        if (!dialog->Create())
            LogError("[CardOpenNationalDialog] the layout did not load");
    });
}
