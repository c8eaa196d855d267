// The player transfer dialog: the squad rows (marks, tick, sort, card of
// the pointed-at player), the confirmation's checks and the item use that
// carries the move to the server.
#include "client/screens/cards/playertransferdialog.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

namespace {

// Carries a player from the user's squad to another manager of the same account. The item use
// first checks that there is another manager and a player to move, then runs the modal dialog. In
// the dialog the left list holds row snapshots of the squad with at most one tick, and the right
// view holds the receiving manager. Confirm combines both into a target, has it checked, and
// writes the choice into a result that the item use owns. Only then are the ids appended to the
// request; every other way out clears it.
constexpr int kStoragePosition = 36, kTrainingPosition = 37;
constexpr int kLoanFirst = 1, kLoanLast = 10;
constexpr std::int32_t kLegendaryKind = 3, kWorldElevenKind = 4;
constexpr std::uint32_t kRowFont = 0xff000000;

constexpr char16_t kPlayersNote[] = u"같은 계정 내 다른 감독으로 이동 시킬 선수를 선택해 주세요.\n"
                                    u"(임대,보관,훈련 선수는 선택 할 수 없습니다.)";
constexpr char16_t kViewNote[] = u"옮겨 받을 감독을 선택 해 주세요.";
constexpr char16_t kStoredText[] = u"보관 선수는 옮길 수 없습니다.";
constexpr char16_t kLoanedText[] = u"임대 선수는 옮길 수 없습니다.";
constexpr char16_t kTrainingText[] = u"훈련 선수는 옮길 수 없습니다.";
constexpr char16_t kNoTeamData[] = u"이동 할 감독의 팀 정보가 없어 선수를 이동 할 수 없습니다.";
constexpr char16_t kPickPlayer[] = u"이동할 선수를 선택해 주세요.";
constexpr char16_t kFull[] = u"이동 할 감독의 선수가 29명 이상으로 선수 이동 할 수 없습니다.";
constexpr char16_t kSamePlayer[] = u"이동 할 감독에 이미 선수가 있습니다.";
// The first %s takes the player's name and the second the manager's, so a translation has to keep
// that order. The text is markup, which is why the manager's name is escaped before it goes in.
constexpr char16_t kQuestion[] =
    u"<font color='green'>%s</font> 선수를<font color='blue'> %s</font> 감독에게 이동 하시겠습니까?";
constexpr char16_t kOneManager[] = u"계정 내에 옮겨 받을 감독이 없어 아이템을 사용 할 수 없습니다.";
constexpr char16_t kNoPlayers[] = u"이동 할 선수가 없어 아이템을 사용 할 수 없습니다.";

constexpr char16_t kMarkLegendary[] = u"teammanagement\\transfer_legendary.tga";
constexpr char16_t kMarkWorldEleven[] = u"teammanagement\\transfer_orbaworld11.tga";
constexpr char16_t kMarkStar[] = u"teammanagement\\transfer_star.tga";
constexpr char16_t kMarkSemiStar[] = u"teammanagement\\transfer_semistar.tga";

template <class... A>
std::u16string Format(char16_t const* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

// A missing pane or one that is not a text control is passed over, so callers can hand in the
// result of a child lookup unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void ShowPane(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

// Lets a caller supply its own static data; null falls back to the published set, which can itself
// be null.
COBPermanentData const* Data(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }

// The base player of an id; players without a static record have none and
// never match.
std::int32_t BasePlayer(std::uint32_t id, COBPermanentData const* data)
{
    const auto player = static_cast<std::int32_t>(id);
    if (!data || !id || !data->FindPlayer(player))
        return -1;
    return data->BasePlayerIdOf(player);
}

// Can be null, so each caller tests it before walking the squad.
INSTANTTEAM* OwnTeam() { return OwnFormationTeam(); }

// The squad players in the team's order: records that exist with a
// positive id.
template <class F>
void ForEachSquadPlayer(INSTANTTEAM& team, F f)
{
    for (std::int32_t id : team.Order) {
        auto const* holder = team.Players.Lookup(id);
        // Two tests are needed: the lookup may find no entry, and an entry may hold no record.
        INSTANTPLAYER const* p = holder && *holder ? &(*holder)->value : nullptr;
        if (p && static_cast<std::int32_t>(p->PlayerId) > 0)
            f(*p);
    }
}

std::u16string ManagerName(SManagerSlot const& slot)
{
    const std::u16string name(slot.managerName);
    if (!name.empty())
        return name;
    // A licensed id of 0 is passed on as -1, together with the slot's custom name, when the
    // manager has no name of his own.
    const int licensed = slot.licensedTeamId ? static_cast<int>(slot.licensedTeamId) : -1;
    return ToU16String(GetTeamNameOrCustom(licensed, std::u16string(slot.customTeamName).c_str()));
}

}  // namespace

// Any column outside 1 to 4 gives every row the same key, so such a column does not tell rows
// apart.
SSortKey GetSortKey(SPlayerTransferData const& row, int key)
{
    switch (key) {
    case 1: return SSortKey(static_cast<std::int32_t>(row.position));
    case 2: return SSortKey(GetPlayerSurname(static_cast<int>(row.playerId)));
    case 3: return SSortKey(row.totalStat);
    case 4: return SSortKey(row.ticked);
    default: return SSortKey(0);
    }
}

SPlayerTransferData PlayerTransferRow(INSTANTPLAYER const& player)
{
    SPlayerTransferData row;
    row.position = static_cast<std::int16_t>(player.EffectiveStats.preferredPosition);
    row.playerId = player.PlayerId;
    row.totalStat = static_cast<std::int32_t>(SumPlayerStats(player.EffectiveStats, false));
    // Special kinds 1 to 10, both ends included, count as a loan; kind 0 or 11 does not.
    row.onLoan = player.SpecialKind >= kLoanFirst && player.SpecialKind <= kLoanLast ? 1 : 0;
    // Storage and training both come from the first position code, so a row never has both. The
    // loan comes from another field and can go together with either.
    row.inStorage = player.PositionCodes[0] == kStoragePosition ? 1 : 0;
    row.inTraining = player.PositionCodes[0] == kTrainingPosition ? 1 : 0;
    return row;
}

std::vector<SPlayerTransferData> PlayerTransferRows(INSTANTTEAM& team)
{
    // Runs before the loop because each row copies its position and total out of EffectiveStats.
    // The rows are snapshots and do not follow later changes to the team.
    RecomputeFormationStats(team);
    std::vector<SPlayerTransferData> rows;
    ForEachSquadPlayer(team, [&](INSTANTPLAYER const& p) { rows.push_back(PlayerTransferRow(p)); });
    return rows;
}

// Empty text means the player can be moved. The first state that applies wins: a loaned player who
// is also in storage gets the storage text.
std::u16string PlayerTransferBlockedText(SPlayerTransferData const& row)
{
    if (row.inStorage)
        return Format(kStoredText);
    if (row.onLoan)
        return Format(kLoanedText);
    if (row.inTraining)
        return Format(kTrainingText);
    return {};
}

// The card kind outranks the total, so a legendary card keeps its own mark however high its total
// is. A total that reaches both limits gets the star, which is tested first; one that reaches
// neither gets an empty path.
std::u16string PlayerTransferMark(std::int32_t cardKind, std::int32_t total)
{
    if (cardKind == kLegendaryKind)
        return kMarkLegendary;
    if (cardKind == kWorldElevenKind)
        return kMarkWorldEleven;
    if (total >= kTransferStarTotal)
        return kMarkStar;
    if (total >= kTransferSemiStarTotal)
        return kMarkSemiStar;
    return {};
}

void TogglePlayerTransfer(std::vector<SPlayerTransferData*> const& rows, SPlayerTransferData const& clicked)
{
    // The clicked row is normally one of the rows the loop changes. The copy keeps the value that
    // every row is compared with fixed while the ticks change.
    const SPlayerTransferData target = clicked;
    // Works as a single choice that can be taken back: with A ticked, a click on B clears A and
    // ticks B, and a second click on B leaves nothing ticked.
    for (SPlayerTransferData* r : rows) r->ticked = *r == target ? !r->ticked : 0;
}

// Returns 0 when nothing is ticked and also when the first ticked row is on loan or in storage.
// The check then treats both cases as no player chosen.
std::uint32_t ChosenTransferPlayer(std::vector<SPlayerTransferData const*> const& rows)
{
    for (SPlayerTransferData const* r : rows)
        if (r->ticked)
            return r->onLoan || r->inStorage ? 0 : r->playerId;
    return 0;
}

// The tests run in a fixed order and the first that fails decides the text, so a missing team is
// reported before a missing player. The number in each verdict is handed to the message box as its
// kind.
SPlayerTransferVerdict CheckPlayerTransfer(SPlayerTransferTarget const& target, std::uint32_t player,
                                           COBPermanentData const* data)
{
    data = Data(data);
    SPlayerTransferVerdict v;
    if (target.teamId <= 0) {
        v = {EPlayerTransferCheck::NoTeamData, Format(kNoTeamData), 3};
    } else if (player == 0) {
        v = {EPlayerTransferCheck::NoPlayer, Format(kPickPlayer), 1};
    } else if (target.players.size() >= static_cast<std::size_t>(kPlayerTransferFull)) {
        // Reaching the limit is already a refusal, since the moved player would come on top of
        // those counted here.
        v = {EPlayerTransferCheck::Full, Format(kFull), 1};
    } else {
        // Compares base players rather than ids, so two different ids with one base count as the
        // same player. The test against -1 keeps two players without a static record, who both
        // give -1, from matching each other.
        const std::int32_t base = BasePlayer(player, data);
        for (std::uint32_t other : target.players)
            if (base != -1 && BasePlayer(other, data) == base)
                return {EPlayerTransferCheck::SamePlayer, Format(kSamePlayer), 1};
        // The manager's name may be one the user typed: it goes in as text.
        v = {EPlayerTransferCheck::Ask,
             Format(kQuestion, GetPlayerNameWithIcon(static_cast<int>(player)),
                    ZXStringW(EscapeMarkupText(target.name).c_str())),
             3};
    }
    return v;
}

// ------------------------------------------------------------ rows

PPlayerTransferLeftListItem::PPlayerTransferLeftListItem()
{
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kPtRowButton});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kPtRowCheck});
}

int PPlayerTransferLeftListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is meant for this row itself; anything else belongs to a child and
    // goes to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is a plain integer, so it is first turned back into the base type CTRLDATA and
    // only then cast dynamically. Data of another type gives null and is left to the base class.
    auto* row = dynamic_cast<SPlayerTransferData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // A record without a player hides the row; the Show further down brings the pane back when it
    // gets a real player.
    if (row->playerId == 0) {
        Show(0, 0);
        return 1;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(row->playerId)) : nullptr;
    if (!player || !player->blocks.Lookup(0))
        return CInrCtrl::OnChildItemData(id, param);
    Show(1, 0);
    if (auto* check = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kPtRowCheck)))
        check->SetCheck(row->ticked ? 1 : 0, 1);
    // Only the low byte of the position is passed on.
    ShowTransferPosition(GetChildByIndex(kPtRowLine), GetChildByIndex(kPtRowPosition), row->position & 0xff);
    // The mark is set on every fill, even when its path is empty, because the same pane shows
    // different players as the list moves.
    if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kPtRowButton))) {
        button->TStateMachine<BTN_STATE>::SetStateData(
            BTN_STATE_NORMAL, new BTNSTATEDATA(PlayerTransferMark(player->playerClass, row->totalStat), kRowFont));
        button->UpdateState();
    }
    CPane* name = GetChildByIndex(kPtRowName);
    SetText(name, ToU16String(GetPlayerNameWithIcon(static_cast<int>(row->playerId))));
    ShowPane(name, true);
    SetText(GetChildByIndex(kPtRowTotal), Format(u"%d", static_cast<int>(row->totalStat)));
    ShowPane(GetChildByIndex(kPtRowLoan), row->onLoan != 0);
    ShowPane(GetChildByIndex(kPtRowStorage), row->inStorage != 0);
    ShowPane(GetChildByIndex(kPtRowTraining), row->inTraining != 0);
    // Any of the three states turns off both the button and the tick box, so a blocked row cannot
    // be ticked with the mouse. The tooltip set below gives the reason.
    const bool blocked = row->onLoan || row->inStorage || row->inTraining;
    for (int c : {kPtRowButton, kPtRowCheck})
        if (CPane* p = GetChildByIndex(c))
            p->Enable(blocked ? 0 : 1);
    FillRowPlayerBuff(static_cast<std::int32_t>(row->playerId), *this, GetChildByIndex(kPtRowBuff), name,
                      GetChildByIndex(kPtRowPosition));
    // Set for free players too: their empty text replaces the reason left by a blocked player
    // shown in this pane before.
    SetTooltipText(PlayerTransferBlockedText(*row));
    return CInrCtrl::OnChildItemData(id, param);
}

// ------------------------------------------------------------ list and view

PPlayerTransferLeftList::PPlayerTransferLeftList()
{
    // The panes are a fixed window onto the records: pane r shows record GetFirstIndex() + r, and
    // the click and hover handlers rely on the same sum.
    for (int r = 0; r < kPlayerTransferRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PPlayerTransferLeftListItem(); }, SStaticID {r});
}

void PPlayerTransferLeftList::Fill()
{
    // Rebuilds the list from nothing, so earlier records and their ticks are gone. Without an own
    // team the list stays empty.
    Items().RemoveAll();
    if (INSTANTTEAM* team = OwnTeam())
        for (SPlayerTransferData const& row : PlayerTransferRows(*team))
            Items().Add(ZRef<SPlayerTransferData>(new SPlayerTransferData(row)));
    RefreshItems(1);
    LogInfo("[PPlayerTransfer] %zu squad players listed", Records().size());
}

std::vector<SPlayerTransferData const*> PPlayerTransferLeftList::Records() const
{
    std::vector<SPlayerTransferData const*> rows;
    // The pointers are borrowed from the list's references and must not be kept past the next
    // Fill. The cast only gives a const method access to Items(); nothing is changed through it.
    for (ZRef<SPlayerTransferData> const& r : const_cast<PPlayerTransferLeftList*>(this)->Items())
        rows.push_back(r.get());
    return rows;
}

int PPlayerTransferLeftList::OnInitialUpdate()
{
    // The records have to be in place before the base class does its first update.
    Fill();
    return TSelCtrl::OnInitialUpdate();
}

int PPlayerTransferLeftList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A tick box id has two levels, the row pane and the child in it. Clicks on anything else take
    // the base class's path.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != kPtRowCheck)
        return TSelCtrl::OnChildBtnClicked(id, param);
    // With first index 10, a click in pane 3 means record 13. A pane beyond the last record gives
    // an index out of range; that click is consumed without effect.
    const int clicked = GetFirstIndex() + CPaneID::GetIndex(id, 0);
    if (clicked < 0 || clicked >= ItemCount())
        return 1;
    std::vector<SPlayerTransferData*> rows;
    for (ZRef<SPlayerTransferData> const& r : Items()) rows.push_back(r.get());
    TogglePlayerTransfer(rows, *rows[static_cast<std::size_t>(clicked)]);
    LogInfo("[PPlayerTransfer] player %u %s", rows[static_cast<std::size_t>(clicked)]->playerId,
            rows[static_cast<std::size_t>(clicked)]->ticked ? "ticked" : "not ticked");
    // One click can change two records, the newly ticked one and the one that lost its tick, so
    // the whole list is drawn again, followed by the parent.
    RefreshItems(1);
    if (CPane* parent = GetParent())
        parent->UpdateAll();
    return 1;
}

int PPlayerTransferLeftList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kPtRowName);
    return TSelCtrl::OnChildMouseEnter(id, param);
}

PPlayerTransferLeftView::PPlayerTransferLeftView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kPlayerTransferCard});
    RegisterChildCreator([]() -> CPane* { return new PPlayerTransferLeftList(); }, SStaticID {kPlayerTransferList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kPlayerTransferPager});
}

PPlayerTransferLeftList* PPlayerTransferLeftView::List()
{
    return GetChild<PPlayerTransferLeftList>(kPlayerTransferList);
}

int PPlayerTransferLeftView::OnInitialUpdate()
{
    INSTANTTEAM* team = OwnTeam();
    // Without an own team there is nothing to choose from, so the view closes before the base
    // class's first update.
    if (!team) {
        Close();
        return 1;
    }
    bool shown = false;
    ForEachSquadPlayer(*team, [&](INSTANTPLAYER const& p) {
        // The squad walk cannot be stopped early. The flag makes all players after the first do
        // nothing, so the card starts with the first valid player in team order.
        if (shown)
            return;
        shown = true;
        if (auto* card = GetChild<PCardPlayer>(kPlayerTransferCard))
            card->SetCard(p.PlayerId, 0, 0);
    });
    return TSelCtrlAutomatable::OnInitialUpdate();
}

int PPlayerTransferLeftView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PPlayerTransferLeftList* list = List();
    // Accepts longer ids as well, so the card also follows the pointer onto a child within a row.
    // The second level is the row pane, turned into a record index by adding the first visible
    // one.
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kPlayerTransferList) {
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount())
            if (auto* card = GetChild<PCardPlayer>(kPlayerTransferCard))
                card->SetCard(list->Items()[item]->playerId, 0, 0);
    }
    return TSelCtrlAutomatable::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ dialog

PPlayerTransfer::PPlayerTransfer(SPlayerTransferResult& result) : Base(kPlayerTransferLayout, 2), m_result(result)
{
    // The result passed in must outlive the dialog, since Confirm writes the choice into it.
    RegisterChildCreator([]() -> CPane* { return new PPlayerTransferLeftView(); },
                         SStaticID {kPlayerTransferPlayers});
    // The other methods fetch this child as PTransferView, so a replacement has to derive from
    // that class.
    RegisterChildCreator([]() -> CPane* { return new PCardTransferManagerView(); }, SStaticID {kPlayerTransferView});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kPlayerTransferConfirm});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kPlayerTransferCancel});
}

int PPlayerTransfer::OnInitialUpdate()
{
    // The manager view shows the chosen manager's players.
    if (auto* view = GetChild<PTransferView>(kPlayerTransferView))
        view->SetTab(kTransferTabPlayers);
    SetText(GetChildByIndex(kPlayerTransferPlayersNote), Format(kPlayersNote));
    SetText(GetChildByIndex(kPlayerTransferViewNote), Format(kViewNote));
    LogInfo("[PPlayerTransfer] shown");
    return Base::OnInitialUpdate();
}

int PPlayerTransfer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only the dialog's own two buttons are handled here; clicks from inside the two views go on
    // to the base class.
    switch (DirectChildIndex(id)) {
    case kPlayerTransferConfirm: Confirm(); return 1;
    case kPlayerTransferCancel: Close(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void PPlayerTransfer::Confirm()
{
    auto* players = GetChild<PPlayerTransferLeftView>(kPlayerTransferPlayers);
    auto* view = GetChild<PTransferView>(kPlayerTransferView);
    PPlayerTransferLeftList* list = players ? players->List() : nullptr;
    SPlayerTransferTarget target;
    // 0 stands for no chosen manager, and also for a missing view.
    target.manager = view ? view->ChosenTeam() : 0;
    // The view holds the manager's team only once its reply for him came.
    if (view && target.manager != 0 && static_cast<std::uint32_t>(view->Team().profile.U32(0)) == target.manager) {
        // Set only inside this branch, so a manager whose team has not arrived yet, or a view
        // still holding another manager's team, ends in the check for missing team data.
        target.teamId = static_cast<std::int32_t>(target.manager);
        for (OBMMPlayer const& p : view->Team().players)
            if (static_cast<std::int32_t>(p.playerId) > 0)
                target.players.push_back(p.playerId);
    }
    for (SManagerSlot const& slot : CardTransferHost().OwnTeams())
        if (slot.teamId == target.manager)
            target.name = ManagerName(slot);
    // 0 covers a missing list as well as no usable tick, and the check refuses it.
    const std::uint32_t player = list ? ChosenTransferPlayer(list->Records()) : 0;
    const SPlayerTransferVerdict v = CheckPlayerTransfer(target, player);
    LogInfo("[PPlayerTransfer] player %u to manager %u: %s", player, target.manager,
            v.check == EPlayerTransferCheck::Ask ? "asked" : "refused");
    // The box comes first in the condition so that refusals are shown too. Only a question that
    // was agreed to ends the dialog; after a refusal it stays open for another choice.
    if (TransferBox(v.text, v.kind) && v.check == EPlayerTransferCheck::Ask && target.manager != 0) {
        // The result is filled before the dialog ends, because the item use reads it as soon as
        // the modal run returns.
        m_result.player = player;
        m_result.manager = target.manager;
        EndDialog(kPlayerTransferConfirm);
    }
}

// ------------------------------------------------------------ item use

int UsePlayerTransferItem(CSendPacket& request, std::uint32_t ownManager,
                          std::function<int(SPlayerTransferResult&)> run)
{
    // A single own team means there is no other manager to receive a player, so the dialog is not
    // opened.
    if (CardTransferHost().OwnTeams().size() == 1) {
        request.Clear();
        TransferBox(Format(kOneManager), 3);
        return 1;
    }
    // Counts with the same walk that fills the list, so a team whose records are all missing or
    // without a positive id counts as empty.
    int squad = 0;
    if (INSTANTTEAM* team = OwnTeam())
        ForEachSquadPlayer(*team, [&](INSTANTPLAYER const&) { ++squad; });
    if (squad == 0) {
        request.Clear();
        TransferBox(Format(kNoPlayers), 3);
        return 1;
    }
    SPlayerTransferResult result;
    int code = 0;
    // A supplied function takes the place of the dialog: it fills the result and returns the
    // closing code, and the checks below apply to it equally.
    if (run) {
        code = run(result);
    } else {
        // The reference keeps the dialog alive through its modal run. If it cannot be created the
        // code is 0 and the result is left as it was.
        ZRef<PPlayerTransfer> dialog = new PPlayerTransfer(result);
        code = dialog->Create() ? dialog->DoModal() : 0;
    }
    // The code alone is not enough: both ids must be set as well, so a request never goes on with
    // a manager or player of 0.
    if (code != kPlayerTransferConfirm || result.manager == 0 || result.player == 0) {
        request.Clear();
        return 1;
    }
    // The order is fixed: giving manager, receiving manager, player, each as 32 bits, 12 bytes in
    // all, appended to what the request already holds.
    request.WriteU32(ownManager);
    request.WriteU32(result.manager);
    request.WriteU32(result.player);
    // Every path returns 1, so the return value does not tell a move from a cancel; the difference
    // lies in whether the request was cleared.
    return 1;
}
