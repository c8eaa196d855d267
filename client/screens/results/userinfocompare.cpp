// The comparison page of the user information popup.
#include "client/screens/results/userinfocompare.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/handlers/teamhandlers.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/common/bufftooltip.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

#include <cstring>
#include <iterator>

namespace {

// A null pane, or one that is not a text control, fails the cast and is skipped, so callers can
// pass GetChildByIndex results unchecked.
void CompareText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// Clears two bytes by their offset inside the block and leaves the rest as it was.
// BuildCompareTeam applies it to the right side's players.
void ZeroBlockWord(PlayerStatBlock& block)
{
    // The write below goes by a raw byte offset, so a change to the block's layout that pushes the
    // word past its end has to stop the build.
    static_assert(kCompareHiddenBlockOffset + 2 <= static_cast<int>(sizeof(PlayerStatBlock)));
    std::memset(reinterpret_cast<std::uint8_t*>(&block) + kCompareHiddenBlockOffset, 0, 2);
}

// The record of the list's row that the chain {row, ...} starts with.
SPlayerRow const* RowRecord(PUserInfoPlayerList* list, CPaneID* rowChain)
{
    // This is the row's place among the list's child panes, not an index into its items. A
    // negative index, a missing pane or item data of another type ends in null.
    const int row = CPaneID::GetIndex(rowChain, 0);
    CPane* pane = list && row >= 0 ? list->GetChildByIndex(row) : nullptr;
    auto* ctrl = dynamic_cast<CCtrl*>(pane);
    return ctrl ? dynamic_cast<SPlayerRow const*>(ctrl->m_itemData.get()) : nullptr;
}

} // namespace

// ------------------------------------------------------------ the team instance

bool UserHasFullCardSet(SUserInfoResult const& user)
{
    // The squad is the players whose first position code is at most kCompareSquadLastCode; those
    // with higher codes do not count towards the full set.
    ZList<std::int32_t> squad;
    for (OBMMPlayer const& p : user.players)
        if (p.GetPosition(0) <= kCompareSquadLastCode)
            squad.AddTail(static_cast<std::int32_t>(p.playerId));
    // The pool is local to this check, so the one BuildCompareTeam hands to the players is not
    // touched by it.
    CCardPool pool;
    pool.AssignCards(user.cards);
    return pool.HasCardsForAll(squad);
}

// Turns a user's record into the team a side shows: cards and header fields first, then the active
// decks, then one filled player per record, and the squad arranged last. rightSide changes nothing
// but the players' two stat blocks.
SCompareTeam BuildCompareTeam(SUserInfoResult const& user, bool rightSide, COBPermanentData const* data)
{
    SCompareTeam out;
    CCardPool pool;
    pool.AssignCards(user.cards);
    // Has to be known before the player loop, since Fill takes it for every player.
    out.fullCardSet = UserHasFullCardSet(user);

    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->SetCards(user.cards, 0);
    SUserBaseInfo const& base = user.profile;
    team->OwnerId = base.GetUserId();
    team->TeamId = static_cast<std::uint32_t>(base.GetTeamId());
    // The custom team's number, and the block's settings at 72, 76 and 497.
    team->TeamByte = base.U32(SUserBaseInfo::kOwnCrestAt);
    team->TeamWord = base.U32(72);
    team->ModeByte = base.block[76];
    team->ModeWord = static_cast<std::int32_t>(base.U32(497));
    // The first tactic set alone is copied; SetTeamInfo reads the formation from it.
    team->TacticSets[0] = user.tacticSets[0];
    // Bounds the loop below: decks stays under kCompareDeckSlots at each write, and that many
    // slots must fit into Decks.
    static_assert(kCompareDeckSlots * sizeof(SDeck) <= sizeof(INSTANTTEAM::Decks));
    // Active decks are packed to the front in the order of the user's map: with active flags 0, 1,
    // 1 the second deck goes to slot 0 and the third to slot 1. Active decks beyond the last slot
    // are left out.
    int decks = 0;
    for (auto const& d : user.decks)
        if (d.value.active != 0 && decks < kCompareDeckSlots)
            team->Decks[decks++] = d.value;

    SInstantPlayerSources sources;
    sources.data = data;
    for (OBMMPlayer const& mp : user.players) {
        // INSTANTPLAYER is wrapped to give it a reference count, so the team's map shares
        // ownership and the player outlives this loop.
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.Fill(mp, out.fullCardSet, &pool, 0, false, 0, sources);
        // Done after Fill so that the cleared word is not filled in again. Both blocks are
        // cleared, as the rows' ratings and the graph read EffectiveStats.
        if (rightSide) {
            ZeroBlockWord(p->value.BaseStats);
            ZeroBlockWord(p->value.EffectiveStats);
        }
        team->Players.SetAt(static_cast<std::int32_t>(mp.playerId), p);
    }
    // Arranging needs the complete player map, so it follows the loop. The player list is later
    // filled by walking the team's Order.
    team->ArrangeSquad(true, 0, data);
    out.team = team;
    return out;
}

// ------------------------------------------------------------ rows

int PUserInfoPlayerListitem::OnInitialUpdate()
{
    // The row's look follows its line backgrounds, whichever is shown.
    for (int i = kCompareRowGoalkeeperBg; i <= kCompareRowAttackBg; ++i)
        if (auto* b = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(i)))
            AddTrigger(b, false);
    // The triggers are added before the base class runs its own initial update.
    return CInrCtrl::OnInitialUpdate();
}

// Every line background is a trigger, but a row shows at most one of them, so a change coming from
// a hidden one is dropped and cannot recolour the row.
void PUserInfoPlayerListitem::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* b = dynamic_cast<CRawBtnCtrl*>(trigger);
    if (!b || !b->IsVisible())
        return;
    // Relies on the order of BTN_STATE: every value from CHECKOVER to CHECKED, both included,
    // counts as lit.
    const bool lit = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED;
    SetPlayerBuffIcon(GetChildByIndex(kCompareRowPosition), GetChildByIndex(kCompareRowBuffMark),
                      GetChildByIndex(kCompareRowLine), lit, lit ? kCompareRowLitColour : kCompareRowDimColour);
}

// Fills the row's children from its record. A call with an id concerns something below the row and
// goes straight to the base class; a null id brings the row's own record in param.
int PUserInfoPlayerListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer is first turned back into the base pointer CTRLDATA, so that the dynamic cast
    // can check the real type. Casting it straight to SPlayerRow would skip that check.
    auto* row = dynamic_cast<SPlayerRow*>(reinterpret_cast<CTRLDATA*>(param));
    // Player id 0 marks an empty record; the children then keep what they showed before.
    if (!row || row->player.PlayerId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    INSTANTPLAYER const& p = row->player;
    const int code = p.PositionCodes[0];
    const int line = GetPositidaZuri(code);
    if (auto* image = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCompareRowLine)))
        image->TStateTrigger<int>::SetState(line + 1);
    if (CPane* position = GetChildByIndex(kCompareRowPosition)) {
        if (auto* font = dynamic_cast<CFontCtrl*>(position); font && GetNationCode() == 1)
            font->SetFontSize(10, 1);
        CompareText(position, ToU16String(GetPositionName(code, false)));
        position->SetTooltipText(GetLongPositionName(code));
    }
    CPane* name = GetChildByIndex(kCompareRowName);
    CompareText(name, ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.PlayerId))));
    // The rating is the sum over the effective stats, which on the right side had a word cleared
    // when the team was built.
    CompareText(GetChildByIndex(kCompareRowRating), ToU16String(FormatLocalized(u"%d", SumPlayerStats(p.EffectiveStats, false))));
    // All backgrounds are set, not just the matching one, because the pane is reused for other
    // records and may still show the previous line.
    for (int i = kCompareRowGoalkeeperBg; i <= kCompareRowAttackBg; ++i)
        if (CPane* bg = GetChildByIndex(i))
            bg->Show(i == line ? 1 : 0, 0);
    // The uniform card: its frame and level, none without a card.
    const STmUniformCard card = UniformCardMark(p.Card, p.CardBonusResult);
    CPane* frame = GetChildByIndex(kCompareRowCardFrame);
    CPane* level = GetChildByIndex(kCompareRowCardLevel);
    for (CPane* c : {frame, level})
        if (c)
            c->Show(card.shown ? 1 : 0, 0);
    if (card.shown) {
        if (auto* image = dynamic_cast<CImgCtrl*>(frame))
            image->TStateTrigger<int>::SetState(card.frame);
        CompareText(level, card.bonusText);
        if (auto* font = dynamic_cast<CFontCtrl*>(level))
            font->SetFontColor(card.bonusColour);
    }
    FillRowPlayerBuff(static_cast<std::int32_t>(p.PlayerId), *this, GetChildByIndex(kCompareRowBuffMark), name,
                      GetChildByIndex(kCompareRowPosition));
    // The record's own text is the player's extra line under the name's
    // tooltip (the buff rollover above may have set that tooltip).
    if (name)
        name->SetTooltipText(PlayerTooltipWithExtra(name->GetTooltipText(), row->text));
    return CInrCtrl::OnChildItemData(id, param);
}

PUserInfoPlayerList::PUserInfoPlayerList()
{
    // Creators are registered by row index, so the list's children 0 to kPlayerListRows - 1 are
    // row panes, which RowRecord depends on.
    for (int i = 0; i < kPlayerListRows; ++i)
        RegisterChildCreator(&NewPane<PUserInfoPlayerListitem>, SStaticID {i});
}

int PUserInfoPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kCompareRowName);
    return TSelCtrl<SPlayerRow>::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ a side

PUserInfoTeam::PUserInfoTeam()
{
    RegisterChildCreator(&NewPane<PUserInfoPlayerList>, SStaticID {kTeamList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kTeamPager});
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kTeamPitch});
}

PPositionList* PUserInfoTeam::Pitch() { return GetChild<PPositionList>(kTeamPitch); }

int PUserInfoTeam::OnInitialUpdate()
{
    // The mark stays hidden until SetMarkLevel brings a level other than 0.
    if (CPane* mark = GetChildByIndex(kTeamMark))
        mark->Show(0, 0);
    return Base::OnInitialUpdate();
}

// Level 0 hides the mark. Other levels count from 1 while the image states count from 0, so level
// 3 shows state 2. The level is stored even when the mark pane is missing.
void PUserInfoTeam::SetMarkLevel(std::int32_t level)
{
    m_markLevel = level;
    CPane* mark = GetChildByIndex(kTeamMark);
    if (!mark)
        return;
    mark->Show(level != 0 ? 1 : 0, 1);
    if (auto* image = dynamic_cast<CImgCtrl*>(mark); image && level != 0)
        image->TStateTrigger<int>::SetState(level - 1);
}

// The order matters: both calls below read m_team, and SetTeamInfo passes the list's current
// player to the pitch, so the list must already hold the new team.
void PUserInfoTeam::SetTeam(ZRef<INSTANTTEAM> team, bool rightSide)
{
    m_team = std::move(team);
    FillPlayerList();
    SetTeamInfo(rightSide);
    if (CPane* hidden = GetChildByIndex(kTeamHiddenText))
        hidden->Show(0, 0);
}

void PUserInfoTeam::SetManagerName(std::u16string const& name) { CompareText(GetChildByIndex(kTeamManager), name); }

void PUserInfoTeam::SetCrestImage(std::u16string const& path)
{
    if (CPane* crest = GetChildByIndex(kTeamCrest))
        crest->SetBkImage(path, 0, 0);
}

void PUserInfoTeam::ShowFace(std::uint32_t playerId)
{
    m_facePlayer = playerId;
    SetPlayerFaceImage(GetChildByIndex(kTeamFace), static_cast<std::int32_t>(playerId), 0, 0, true);
}

// Rebuilds the rows in the team's Order. Without a team the list ends up empty, and an id in Order
// that has no player is skipped.
void PUserInfoTeam::FillPlayerList()
{
    PUserInfoPlayerList* list = List();
    if (!list)
        return;
    // The rows get other records: the old selection means nothing now.
    list->SelectItem(-1, 0, 0);
    list->Items().RemoveAll();
    if (m_team)
        for (std::int32_t id : m_team->Order)
            if (INSTANTPLAYER const* p = m_team->GetPlayer(static_cast<std::uint32_t>(id))) {
                ZRef<SPlayerRow> row = new SPlayerRow();
                // The row holds its own copy of the player, so it does not point into the team.
                row->player = *p;
                list->Items().Add(row);
            }
    list->RefreshItems(1);
    UpdateAll();
}

void PUserInfoTeam::SetTeamInfo(bool rightSide)
{
    m_rightSide = rightSide;
    // Without a team the formation id is 0. When no formation is found the name is set to an empty
    // text, which removes the previous team's name.
    m_formationId = m_team ? static_cast<std::int32_t>(m_team->TacticSets[0].formationId) : 0;
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* formation = data ? data->FindFormation(m_formationId) : nullptr;
    CompareText(GetChildByIndex(kTeamFormationName), formation ? ToU16String(formation->name) : std::u16string());
    if (PPositionList* pitch = Pitch()) {
        PUserInfoPlayerList* list = List();
        pitch->ShowFormation(m_team.get(), list ? list->Current().player.PlayerId : 0, rightSide);
    }
}

int PUserInfoTeam::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The chain here reads {kTeamList, row, ...}. The length test comes first because Next() drops
    // the list's index and RowRecord needs a row after it: {kTeamList, 3} leaves {3}.
    if (CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kTeamList)
        if (SPlayerRow const* row = RowRecord(List(), id->Next()); row && row->player.PlayerId != 0) {
            ShowFace(row->player.PlayerId);
            if (PPositionList* pitch = Pitch())
                pitch->ShowFormation(m_team.get(), row->player.PlayerId, m_rightSide);
        }
    return Base::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ the page

CUserInfoCompare::CUserInfoCompare()
{
    // Both sides are the same class; SetTeamSide tells them apart by comparing the pane with the
    // right child.
    RegisterChildCreator(&NewPane<PUserInfoTeam>, SStaticID {kCompareLeft});
    RegisterChildCreator(&NewPane<PUserInfoTeam>, SStaticID {kCompareRight});
    RegisterChildCreator(&NewPane<PPlayerInfo2>, SStaticID {kCompareInfo});
    RegisterChildCreator(&NewPane<PPlayerPentagonGraph>, SStaticID {kComparePentagon});
}

PPlayerInfo2* CUserInfoCompare::Info() { return GetChild<PPlayerInfo2>(kCompareInfo); }

PPlayerPentagonGraph* CUserInfoCompare::Pentagon() { return GetChild<PPlayerPentagonGraph>(kComparePentagon); }

// Uses the m_mySide callback as the source of the record when one is set, otherwise the local
// user's data, and rebuilds the left side from it.
void CUserInfoCompare::RefreshMySide()
{
    SUserInfoResult me;
    if (m_mySide) {
        m_mySide(me);
    } else {
        MakeLocalUserInfoResult(me);
        // Before the session holds the nickname, the chosen manager's name.
        if (me.name.IsEmpty())
            me.name = ZXStringW(LobbyHost().ManagerName().c_str());
    }
    SetTeamSide(me, Side(kCompareLeft));
}

void CUserInfoCompare::SetTeamSide(SUserInfoResult const& user, PUserInfoTeam* side)
{
    if (!side)
        return;
    // The side is recognised by its pointer, so the same call serves both, and the flag reaches
    // both the stat blocks and the pitch.
    const bool right = side == Side(kCompareRight);
    SCompareTeam built = BuildCompareTeam(user, right, COBPermanentData::Published());
    side->SetMarkLevel(static_cast<std::int32_t>(user.valueB));
    side->SetTeam(built.team, right);
    // The local user's own record may carry the nickname only beside the
    // block.
    const ZXStringW nick = user.profile.GetNickname();
    const std::u16string manager = ToU16String(nick.IsEmpty() ? user.name : nick);
    const std::u16string crest = ToU16String(user.profile.GetCrestPath());
    side->SetManagerName(manager);
    side->SetCrestImage(crest);
    LogInfo("[CUserInfoCompare] %s side: %s, team %d (crest \"%s\"), %d players%s", right ? "right" : "left",
            platform::Utf16ToUtf8(manager).c_str(), user.profile.GetTeamId(), platform::Utf16ToUtf8(crest).c_str(),
            static_cast<int>(built.team->Order.GetCount()), built.fullCardSet ? ", full card set" : "");
}

// Side 0 is the left and 1 the right. The info panel takes the side, while the graph has a single
// main outline shared by both.
void CUserInfoCompare::ShowPlayer(int side, INSTANTPLAYER const& player)
{
    if (PPlayerInfo2* info = Info())
        info->SetInstantPlayer(side, &player, false);
    // Only the cyan outline: a yellow one drawn by a hover stays until the
    // next hover redraws it.
    if (PPlayerPentagonGraph* graph = Pentagon())
        graph->SetPlayer(player.EffectiveStats);
}

// Keeps one selected player across both lists: choosing a row on one side clears the other.
// Returns 1 for a change in either player list and 0 for anything else.
int CUserInfoCompare::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    int side = -1;
    if (CPaneID::MatchesStaticID(id, SStaticID {kCompareLeft, kTeamList}))
        side = 0;
    if (CPaneID::MatchesStaticID(id, SStaticID {kCompareRight, kTeamList}))
        side = 1;
    if (side < 0)
        return 0;
    PUserInfoTeam* own = Side(side == 0 ? kCompareLeft : kCompareRight);
    PUserInfoTeam* other = Side(side == 0 ? kCompareRight : kCompareLeft);
    PUserInfoPlayerList* list = own ? own->List() : nullptr;
    if (!list)
        return 1;
    // Taken by value, so the record stays the same through the selection changes below and for the
    // log line.
    const INSTANTPLAYER player = list->Current().player;
    // A change that leaves an empty record draws nothing and does not touch the other list, so the
    // clearing below cannot bounce back and undo the new selection.
    if (player.PlayerId != 0) {
        ShowPlayer(side, player);
        if (PUserInfoPlayerList* otherList = other ? other->List() : nullptr)
            otherList->SelectItem(-1, 1, 0);
        LogInfo("[CUserInfoCompare] player %u of the %s side selected", static_cast<unsigned>(player.PlayerId),
                side == 0 ? "left" : "right");
    }
    return 1;
}

int CUserInfoCompare::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The page sees one level more than the side does: {side, kTeamList, row, ...}. Hence at least
    // three entries, and two Next() calls to reach the row.
    const int child = CPaneID::GetIndex(id, 0);
    if (CPaneID::Length(id) < 3 || (child != kCompareLeft && child != kCompareRight) ||
        CPaneID::GetIndex(id, 1) != kTeamList)
        return CInrCtrl::OnChildMouseEnter(id, param);
    PUserInfoTeam* left = Side(kCompareLeft);
    PUserInfoTeam* right = Side(kCompareRight);
    PUserInfoTeam* own = child == kCompareLeft ? left : right;
    SPlayerRow const* row = RowRecord(own ? own->List() : nullptr, id->Next()->Next());
    if (!row || row->player.PlayerId == 0)
        return 1;
    // A selection on either side counts, since the hovered player may be compared with one from
    // the other team or from the same one.
    const bool selected = (left && left->List() && left->List()->GetSelectedRow()) ||
                          (right && right->List() && right->List()->GetSelectedRow());
    // With nothing selected the hover acts as a preview and fills the info panel and the main
    // outline. With a selection those stay, and the hovered player becomes the graph's compare
    // outline.
    if (!selected)
        ShowPlayer(child == kCompareLeft ? 0 : 1, row->player);
    else if (PPlayerPentagonGraph* graph = Pentagon()) {
        graph->SetComparePlayer(row->player.EffectiveStats);
        LogInfo("[CUserInfoCompare] player %u drawn over the selected one", static_cast<unsigned>(row->player.PlayerId));
    }
    return 1;
}

int CUserInfoCompare::OnPacket(int type, CInPacket& packet)
{
    // The base class gets every packet, whatever its type, before this page looks at it.
    CInrCtrl::OnPacket(type, packet);
    if (type != kMyTeamUpdateMessage)
        return 0;
    PUserInfoTeam* left = Side(kCompareLeft);
    PUserInfoPlayerList* list = left ? left->List() : nullptr;
    // Read before the refresh, because FillPlayerList drops the selection. -1 stands for no
    // selection, and then nothing is restored.
    const int selected = list && list->GetSelectedRow() ? list->GetCurSel() : -1;
    RefreshMySide();
    // The selection comes back by its number, not by player id, after the rows have been rebuilt.
    if (list && selected >= 0)
        list->SelectItem(selected, 1, 0);
    LogInfo("[CUserInfoCompare] own side rebuilt (136)");
    return 0;
}
