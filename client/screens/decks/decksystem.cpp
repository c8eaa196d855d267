// The deck system screen (see decksystem.h).
#include "client/screens/decks/decksystem.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/handlers/deckmessages.h"
#include "client/net/packet.h"
#include "client/screens/decks/deckcompose.h"
#include "client/screens/rooms/inviteuserlist.h"
#include "client/screens/decks/userinfodeck.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {

constexpr char16_t kMenuDelete[] = u"삭  제";
constexpr char16_t kMenuRecharge[] = u"충  전";
constexpr char16_t kMenuTitle[] = u"         덱         ";
constexpr char16_t kAskDelete[] = u"<font color=blue>%s</font>\n덱을 삭제하시겠습니까?";
constexpr char16_t kAskRecharge[] = u"<font color=blue>%s</font>\n덱을 충전하시겠습니까?\n(충전비용 :  <font color=red>%s LP</font>)";
constexpr char16_t kShortLp[] = u"충전비용이 부족해서, 덱을 충전할 수 없습니다.";
constexpr char16_t kNoMatchesLeft[] = u"남은 경기 : 0";
constexpr char16_t kShortage[] = u"%d명 부족";
constexpr char16_t kKeeperSwap[] = u"골키퍼와 필드플레이어는 교체할 수없습니다.";
constexpr char16_t kAskRecycle[] = u"선택한 덱을 재활용 하시겠습니까?";
// The remainingGames value of a deck without a match limit. DeckOffersRecharge tests for it by
// name, so such a deck gets no recharge entry.
constexpr std::uint32_t kUnlimited = 0xFFFFFFFFu;
// A starter's position code is below this; from it up the bench and reserve.
constexpr std::int32_t kBenchFrom = 32;
// Codes 32 to 35 go to the bench list. BuildDeckPlayerRows skips players from 36 up, so they
// appear in neither list.
constexpr std::int32_t kLockedFrom = 36;

std::u16string DsText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// A "%s" or "%d" of a format filled in order.
std::u16string DsFormat(std::u16string format, std::vector<std::u16string> const& values)
{
    // Inserted values are not scanned again, so a deck title that itself contains "%s" comes out
    // as written. When the values run out, the remaining placeholders stay in the text. For
    // example, the shortage format with the value "3" gives "3명 부족".
    std::u16string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u's' || format[i + 1] == u'd') &&
            next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The digits and the minus sign are plain ASCII, so widening char by char is enough.
std::u16string DsNumber(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// A null argument means the published data. The result can still be tested for null, as
// DeckShortageText and PredictRecycleGrade do before they look anything up.
COBPermanentData const* DsData(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }
CDeckSystemBase const* DsModel(CDeckSystemBase const* model) { return model ? model : CDeckSystemBase::GetInstance(); }

// The record is borrowed from the row's m_itemData, not owned by the caller. Copy out what is
// needed before the lists are changed or refreshed. A null row, a pane that is no control and a
// row with another kind of data all give null.
SDeckCtrlData* DsRowRecord(CPane* row)
{
    auto* ctrl = dynamic_cast<CCtrl*>(row);
    return ctrl ? dynamic_cast<SDeckCtrlData*>(ctrl->m_itemData.get()) : nullptr;
}

// The search starts at the pane itself and then climbs the parents, so a pane of class T finds
// itself. Code shared by several panels uses it to learn which of them it sits in.
template <class T>
T* DsEnclosing(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

// A null parent or a missing child is passed over silently, so callers need not check the layout
// first.
void DsShow(CPane* parent, int child, bool on, int notify)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(on ? 1 : 0, notify);
}

void DsSetText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? parent->GetChild<CTxtCtrl>(child) : nullptr)
        t->SetText(text, 1);
}

void DsSend(CPane* pane, CSendPacket const& p)
{
    if (pane)
        pane->SendPacket(p, 0, 0);
}

// The record of the row whose deck button is at `id` under `list`
// ({row, 0}); null for any other source.
SDeckCtrlData* DsButtonRecord(CPane* list, CPaneID* id)
{
    // The id has to be exactly two steps long, relative to the list: the row first, then the child
    // inside the row. Hovering any other part of a row gives null.
    if (!list || !id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != PDeckListItem::kButton)
        return nullptr;
    return DsRowRecord(list->GetChildByIndex(CPaneID::GetIndex(id, 0)));
}

// Built on first use and shared by SetDeckMenuSeam and DeckMenuSeam. Until a seam is set its
// functions are empty, which is why RunDeckRowMenu tests each one before calling it.
SDeckMenuSeam& DsMenuSeam()
{
    static SDeckMenuSeam seam;
    return seam;
}

} // namespace

// ------------------------------------------------------------ texts

std::u16string DeckTitle(SDeck const& deck, COBPermanentData const* data)
{
    return DsText(GetDeckConditionText(deck, false, DsData(data)));
}

std::u16string DeckCountText(int count)
{
    return u"(<font color=red>" + DsNumber(count) + u"</font>/" + DsNumber(kDeckCountLimit) + u")";
}

std::u16string DeckShortageText(SDeckCtrlData const& r, COBPermanentData const* data)
{
    // Used-up matches come before the player shortage: a deck with none left shows that text even
    // when players are missing too. After that, a state other than 2 gives an empty text.
    if (r.deck.remainingGames == 0)
        return Localized(kNoMatchesLeft);
    if (r.state != 2)
        return {};
    data = DsData(data);
    SCondition const* c = data ? data->FindDeckCondition(static_cast<std::int32_t>(r.deck.conditionId)) : nullptr;
    const int required = c ? c->requiredCount : 0;
    // A combi condition needs the required count in both of its groups, any other condition in the
    // first group only. With 5 required, 3 starters and 1 on the bench in group one, and 4
    // starters in group two, a combi deck lacks 10 - 0 - 4 - 1 - 3 = 2 players. Without the combi
    // rule the same deck lacks 5 - 1 - 3 = 1.
    const int shortage = c && c->executer == eEXECUTER_COMBI ? 2 * required - r.bench2 - r.starters2 - r.bench1 - r.starters1
                                                             : required - r.bench1 - r.starters1;
    return DsFormat(Localized(kShortage), {DsNumber(shortage)});
}

bool DeckOffersRecharge(SDeck const& deck)
{
    // All three must hold: the deck can be recharged, its matches are limited, and no more than
    // kDeckRechargeFrom of them are left.
    return deck.rechargeable == 1 && deck.remainingGames != kUnlimited && deck.remainingGames <= kDeckRechargeFrom;
}

std::u16string DeckRechargeCostText(std::uint32_t grade)
{
    return DsText(FormatNumberWithCommas(DeckRechargeCost(static_cast<double>(grade))));
}

void SetDeckMenuSeam(SDeckMenuSeam seam) { DsMenuSeam() = std::move(seam); }
SDeckMenuSeam const& DeckMenuSeam() { return DsMenuSeam(); }

// Runs the whole dialogue for one deck: pick an entry, confirm it, for a recharge check the
// balance, then build the request. Both id and out are written only on the way to returning true,
// so a cancelled menu leaves the caller's values untouched. The prompts come through the seam,
// which keeps this function free of panes.
bool RunDeckRowMenu(SDeck const& deck, SDeckMenuSeam const& seam, std::uint16_t& id, CSendPacket& out)
{
    const std::u16string title = DeckTitle(deck);
    std::vector<std::u16string> items {Localized(kMenuDelete)};
    if (DeckOffersRecharge(deck))
        items.push_back(Localized(kMenuRecharge));
    // A seam without a chooser counts as nothing chosen and ends in the range check below.
    const int chosen = seam.choose ? seam.choose(items) : -1;
    if (chosen < 0 || chosen >= static_cast<int>(items.size()))
        return false;
    // The entry is known by its text.
    const ZXStringW wire(title.c_str());
    if (items[static_cast<std::size_t>(chosen)] == Localized(kMenuDelete)) {
        if (!seam.confirm || !seam.confirm(DsFormat(Localized(kAskDelete), {title})))
            return false;
        id = kDeckDeleteMessage;
    } else {
        // The cost follows from deckKind, which serves as the deck's grade here and in
        // DeckRechargeCostText, so the price asked and the price checked agree.
        const std::int32_t cost = DeckRechargeCost(static_cast<double>(deck.deckKind));
        if (!seam.confirm || !seam.confirm(DsFormat(Localized(kAskRecharge), {title, DeckRechargeCostText(deck.deckKind)})))
            return false;
        // The balance is read after the player has confirmed, so LP spent or gained while the
        // question was open counts. A balance equal to the cost is enough. A seam without an lp
        // function is treated as too little.
        if (!seam.lp || seam.lp() < cost) {
            if (seam.notice)
                seam.notice(Localized(kShortLp));
            return false;
        }
        id = kDeckRechargeMessage;
    }
    // Delete and recharge share one body, the deck id followed by the title, and differ only in
    // the message number.
    out = CSendPacket(id);
    out.WriteU32(deck.deckId);
    out.WriteString(wire);
    return true;
}

// ------------------------------------------------------------ deck list

PDeckList::PDeckList()
{
    // Each row index gets its own creator, so the rows are PDeckListItem panes whose deck button
    // sits at kButton. DsButtonRecord and the id patterns of the panels rely on that.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

void PDeckList::SetLine(int line)
{
    // LastLine() must not be negative, as std::clamp needs a lower bound that is not above the
    // upper one.
    line = std::clamp(line, 0, LastLine());
    // An unchanged line returns without a refresh. Code that changes the items has to call
    // RefreshItems itself, as Sort and OnPacket do.
    if (line == m_line)
        return;
    m_line = line;
    RefreshItems(1);
}

int PDeckList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The rollover panel is filled before the base class handles the hover, so it already holds
    // this row's deck by then.
    if (SDeckCtrlData* record = DsButtonRecord(this, id)) {
        CPane* button = FindPaneByID(id);
        if (auto* info = button ? dynamic_cast<PDeckInfo*>(button->GetRolloverPane()) : nullptr)
            info->SetDeck(*record);
        // The hint depends on the panel around the list. On the main panel a double click
        // registers a deck; in the other tabs a single click picks it, and a deck that cannot be
        // recharged gets the text saying it cannot be registered. For a deck that is not the
        // player's own the text stays empty, which also clears a hint left from an earlier record.
        std::u16string tip;
        if (record->own)
            tip = Localized(DsEnclosing<PDeckMain>(this) ? u"더블클릭: 덱등록/해제, 우클릭: 메뉴"
                            : record->deck.rechargeable ? u"클릭: 덱등록/해제, 우클릭: 메뉴"
                                                        : u"충전불가능한 덱은 등록 할 수 없습니다. 우클릭: 메뉴");
        if (button)
            button->SetTooltipText(tip);
    }
    return TSelCtrl<SDeckCtrlData>::OnChildMouseEnter(id, param);
}

int PDeckList::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    UnchooseOnUncheck(*this, id, state);
    return TSelCtrl<SDeckCtrlData>::OnChildCheckChanged(id, state);
}

// ------------------------------------------------------------ scroll list

PDeckScrollList::PDeckScrollList()
{
    RegisterChildCreator(&NewPane<PDeckList>, SStaticID {kList});
}

int PDeckScrollList::SortOrder()
{
    // The order is the data of the chosen combo entry, not its position. With no combo or no
    // choice it is 0, the data of the first entry added in OnInitialUpdate.
    auto* combo = GetChild<CComboCtrl>(kSort);
    const int sel = combo ? combo->GetCurSel() : -1;
    return combo && sel >= 0 && sel < static_cast<int>(combo->Items().size()) ? combo->Items()[sel].data : 0;
}

// Rebuilds every record from the model, so marks kept only in the old records are lost. They are
// restored by asking the parent: a panel that implements IDeckMarks works them out again from its
// own picks. The chosen sort order and, where it still fits, the scroll line are kept.
void PDeckScrollList::Fill(CDeckSystemBase const* model)
{
    PDeckList* list = List();
    model = DsModel(model);
    if (!list || !model)
        return;
    list->Items().RemoveAll();
    auto* marks = dynamic_cast<IDeckMarks*>(GetParent());
    for (auto const& pair : model->Decks()) {
        ZRef<SDeckCtrlData> record = new SDeckCtrlData();
        record->deck = pair.value;
        record->activeMarker = true;
        record->own = true;
        // The deck has to be copied in first, since MarkRecord finds its picks by the record's
        // deck id.
        if (marks)
            marks->MarkRecord(*record);
        list->Items().Add(record);
    }
    // Sort also limits the line, refreshes the rows and places the thumb, so nothing of that is
    // repeated here.
    Sort(SortOrder());
    UpdateCount(model);
}

void PDeckScrollList::Sort(int order)
{
    PDeckList* list = List();
    if (!list || order < kDeckSortGradeDesc || order > kDeckSortNameDesc)
        return;
    // The references are sorted in a separate vector and written back slot by slot. The number of
    // items stays the same, so no slot is added or lost.
    std::vector<ZRef<SDeckCtrlData>> records(list->Items().begin(), list->Items().end());
    SortDeckRecords(records, order);
    for (int i = 0; i < static_cast<int>(records.size()); ++i)
        list->Items()[i] = records[static_cast<std::size_t>(i)];
    list->SetLine(std::min(list->Line(), list->LastLine()));
    list->RefreshItems(1);
    PlaceThumb();
}

void PDeckScrollList::UpdateCount(CDeckSystemBase const* model)
{
    model = DsModel(model);
    DsSetText(this, kCount, DeckCountText(model ? model->Decks().GetCount() : 0));
}

void PDeckScrollList::ClearMarks(std::uint32_t deckId)
{
    PDeckList* list = List();
    if (!list)
        return;
    for (ZRef<SDeckCtrlData>& r : list->Items())
        if (r && r->deck.deckId == deckId) {
            // The marks are cleared on a copy that takes the old entry's place. The old object
            // stays as it was for anything that still holds a reference to it, and the refresh
            // then hands the new one to the rows.
            ZRef<SDeckCtrlData> copy = new SDeckCtrlData(*r);
            copy->recycleMark = copy->baseMark = copy->materialMark = false;
            r = copy;
            break;
        }
    list->RefreshItems(1);
}

void PDeckScrollList::ScrollToTop()
{
    if (PDeckList* list = List())
        list->SetLine(0);
    PlaceThumb();
}

// SetLine does not move the thumb, so Sort, ScrollToTop and the arrow buttons call this once the
// line is settled.
void PDeckScrollList::PlaceThumb()
{
    if (PDeckList* list = List())
        PlaceThumbBetween(GetChildByIndex(kUp), GetChildByIndex(kDown), GetChildByIndex(kThumb), list->Line(),
                          list->LastLine());
}

int PDeckScrollList::OnInitialUpdate()
{
    if (PDeckList* list = List())
        list->SetSelection(nullptr, 0, 0);
    if (auto* combo = GetChild<CComboCtrl>(kSort)) {
        combo->ResetContent();
        static constexpr char16_t const* kOrders[] = {u"높은등급순", u"낮은등급순", u"이름 (A-Z)", u"이름 (Z-A)"};
        // The loop index becomes the entry's data and comes back through SortOrder() as the
        // argument of Sort(). The captions therefore have to stand in the order of the kDeckSort
        // constants; moving one changes what it sorts by.
        for (int i = 0; i < 4; ++i)
            combo->AddItem(Localized(kOrders[i]), i, 0, 0, u"");
        combo->SelectByData(kDeckSortGradeDesc, 0);
    }
    // Fill sorts by the combo's current choice, so it runs after the entries are added and one is
    // selected.
    Fill();
    return CInrCtrl::OnInitialUpdate();
}

int PDeckScrollList::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kSort)) {
        Sort(SortOrder());
        LogInfo("[PDeckScrollList] sorted by order %d, first deck %u", SortOrder(),
                List() && List()->ItemCount() ? List()->Items()[0]->deck.deckId : 0u);
        return 0;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

int PDeckScrollList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PDeckList* list = List();
    if (list && (CPaneID::IsDirect(id, kUp) || CPaneID::IsDirect(id, kDown))) {
        // SetLine limits the result, so pressing an arrow at either end of the list leaves the
        // line where it is.
        list->SetLine(list->Line() + (CPaneID::IsDirect(id, kUp) ? -1 : 1));
        PlaceThumb();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PDeckScrollList::OnPacket(int type, CInPacket& packet)
{
    const int r = CInrCtrl::OnPacket(type, packet);
    // These messages can change many decks at once, so the list is rebuilt from the model.
    if (type == 116 || type == 117 || type == 345) {
        Fill();
    } else if (type == 348) {
        // The byte before the deck id and the string after it are not used here; the byte still
        // has to be read to reach the id.
        packet.ReadU8();
        const std::uint32_t deckId = packet.ReadU32();
        packet.ReadString();
        if (PDeckList* list = List()) {
            // Only the removed deck's entry is taken out. The other records keep their order and
            // their marks, which a full Fill would have to work out again.
            for (int i = 0; i < list->Items().GetCount(); ++i)
                if (list->Items()[i] && list->Items()[i]->deck.deckId == deckId) {
                    list->Items().RemoveAt(i);
                    break;
                }
            list->SetLine(std::min(list->Line(), list->LastLine()));
            list->RefreshItems(1);
        }
        UpdateCount();
    }
    return r;
}

// Turns a click on a deck button into that row's record. Null has two meanings, told apart by
// refused: false for a click elsewhere or on an empty row, true for a deck that cannot be
// recharged and so cannot be picked. Callers use this to choose their return value.
SDeckCtrlData* PickDeckRecord(CPane* panel, int scroll, PDeckList* list, CPaneID* id, bool& refused)
{
    refused = false;
    if (!panel || !list ||
        !CPaneID::MatchesStaticID(id, SStaticID {static_cast<std::uint8_t>(scroll), PDeckScrollList::kList, 0xFF,
                                                 PDeckListItem::kButton}))
        return nullptr;
    // The id runs scroll list, list, row, button, so the row is its third step.
    SDeckCtrlData* shown = DsRowRecord(list->GetChildByIndex(CPaneID::GetIndex(id, 2)));
    if (!shown || shown->deck.deckId == 0)
        return nullptr;
    // The click has already selected the row, so the selection is dropped and a selection change
    // is sent under the panel's id.
    if (!shown->deck.rechargeable) {
        list->SetSelection(nullptr, 0, 0);
        CPaneMan::GetInstance()->RouteNotify(panel->GetPaneID(), NK_SEL_CHANGED, nullptr, 0);
        refused = true;
        return nullptr;
    }
    return shown;
}

// ------------------------------------------------------------ players

void BuildDeckPlayerRows(std::uint32_t deckId, COBLeagueContext const& squad, CDeckSystemBase const* model,
                         COBPermanentData const* data, std::vector<SDeckPlayer>& starters,
                         std::vector<SDeckPlayer>& bench)
{
    starters.clear();
    bench.clear();
    data = DsData(data);
    SDeckEvaluation evaluation;
    evaluation.Init(deckId, DsModel(model), data);
    std::vector<std::size_t> candidates;
    for (OBMMPlayer const& p : squad.m_squad) {
        // Only the first of the player's position sets decides between starter, bench and skipped.
        const std::int32_t code = p.positions[0];
        if (code >= kLockedFrom)
            continue;
        SDeckPlayer r;
        r.playerId = p.playerId;
        r.positionCode = code;
        r.mainPosition = p.baseStats.preferredPosition;
        r.name = DsText(GetPlayerNameWithIcon(static_cast<int>(p.playerId), data));
        r.statSum = static_cast<std::int16_t>(SumPlayerStats(p.baseStats, false));
        bool effect = false, counts = false;
        GetDeckPlayerMark(p.playerId, code, evaluation, r.mark, effect, &counts);
        r.receives = effect;
        if (effect) {
            r.ability1 = evaluation.deck.abilityId1;
            r.ability2 = evaluation.deck.abilityId2;
        }
        if (code < kBenchFrom) {
            // The candidate is remembered by the index its row is about to get. A pointer would go
            // stale when the vector grows.
            if (counts)
                candidates.push_back(starters.size());
            starters.push_back(r);
        } else {
            bench.push_back(r);
        }
    }
    // A best-N deck gives its abilities to the strongest counting starters, and only while its
    // condition is met. With 2 required and candidates of 700, 650 and 720, the players with 720
    // and 700 receive them. A combi condition doubles the number to 4.
    if (evaluation.satisfied && evaluation.hasDeck && evaluation.deck.targetMode == eTARGET_BEST_N &&
        evaluation.condition) {
        const std::size_t n = static_cast<std::size_t>(evaluation.condition->requiredCount) *
                              (evaluation.condition->executer == eEXECUTER_COMBI ? 2 : 1);
        // Sorts the indices, not the rows. Equal sums keep the squad's order, so the same squad
        // gives the same receivers each time.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](std::size_t a, std::size_t b) { return starters[a].statSum > starters[b].statSum; });
        for (std::size_t i = 0; i < candidates.size() && i < n; ++i) {
            SDeckPlayer& r = starters[candidates[i]];
            r.receives = true;
            r.ability1 = evaluation.deck.abilityId1;
            r.ability2 = evaluation.deck.abilityId2;
        }
    }
    // This has to follow the best-N step, because the candidate indices refer to the unsorted
    // rows.
    std::stable_sort(starters.begin(), starters.end(),
                     [](SDeckPlayer const& a, SDeckPlayer const& b) { return a.positionCode < b.positionCode; });
    // On the bench the higher mark comes first, and the position code decides between equal marks.
    std::stable_sort(bench.begin(), bench.end(), [](SDeckPlayer const& a, SDeckPlayer const& b) {
        return a.mark != b.mark ? a.mark > b.mark : a.positionCode < b.positionCode;
    });
}

bool WriteDeckSwap(COBLeagueContext const& squad, std::uint32_t a, std::uint32_t b, CSendPacket& out, bool& mismatch)
{
    mismatch = false;
    OBMMPlayer const* pa = squad.FindPlayer(a);
    OBMMPlayer const* pb = squad.FindPlayer(b);
    if (!pa || !pb || a == 0 || b == 0)
        return false;
    // Preferred position 0 is the goalkeeper. Two keepers or two field players may change places,
    // one of each may not. Only this refusal sets mismatch, so the caller can explain it and stay
    // silent about an unknown player.
    if ((pa->baseStats.preferredPosition == 0) != (pb->baseStats.preferredPosition == 0)) {
        mismatch = true;
        return false;
    }
    out = CSendPacket(kDeckSwapMessage);
    out.WriteU8(0);
    out.WriteU8(1);
    out.WriteU8(2);
    out.WriteU32(a);
    out.WriteU32(b);
    out.WriteU8(0);
    return true;
}

// Carries out a confirmed swap in the local squad. It returns false and leaves the squad unchanged
// when the leading byte is not 2, when a player is not in the squad, or when the position set is
// out of range.
bool ApplyDeckSwap(CInPacket& in, COBLeagueContext& squad)
{
    if (in.ReadU8() != 2)
        return false;
    in.ReadU32();
    const std::uint32_t a = in.ReadU32(), b = in.ReadU32();
    const std::uint8_t set = in.ReadU8();
    OBMMPlayer* pa = nullptr;
    OBMMPlayer* pb = nullptr;
    // The loop works on the squad itself because the entries found are changed below.
    for (OBMMPlayer& p : squad.m_squad) {
        if (p.playerId == a)
            pa = &p;
        if (p.playerId == b)
            pb = &p;
    }
    // set indexes the positions arrays, so it is checked before its first use.
    if (!pa || !pb || set >= 4) {
        LogError("can't find user [%d/%d] to subs", static_cast<int>(a), static_cast<int>(b));
        return false;
    }
    // When either player stands on the bench or beyond in this set, SwapPositions handles the
    // whole exchange. Two starters trade only their code in this one set, so their places in the
    // other sets stay as they are.
    if (pa->positions[set] >= kBenchFrom || pb->positions[set] >= kBenchFrom)
        pa->SwapPositions(*pb);
    else
        std::swap(pa->positions[set], pb->positions[set]);
    return true;
}

int PDeckMyStartingListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that the data is for this row itself. Data for a child, an empty row and
    // another record type go to the base class.
    auto* r = id ? nullptr : dynamic_cast<SDeckPlayer*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->playerId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    // A starter is shown by the position he plays now, a bench player by his main position, since
    // a bench code says nothing about his line.
    const int line = GetPositidaZuri(r->positionCode < kBenchFrom ? r->positionCode : r->mainPosition);
    if (auto* icon = GetChild<CImgCtrl>(kLine))
        icon->SetState(line + 1);
    // Children 0 to 3 are four versions of the row button, one for each line, and exactly one is
    // visible. A line outside 1 to 3 falls back to the first.
    const int shown = line >= 1 && line <= 3 ? line : 0;
    for (int b = 0; b < 4; ++b) {
        if (auto* button = GetChild<CRawBtnCtrl>(b)) {
            button->TStateMachine<BTN_STATE>::SetStateData(
                BTN_STATE_NORMAL,
                // A row without a picture would let clicks through to the
                // row: the plain row has a picture of its own.
                new BTNSTATEDATA(r->receives ? u"deck\\deck_playerlist_yellow.tga" : u"deck\\deck_playerlist.tga",
                                 0xff333333u));
            button->UpdateState();
        }
        DsShow(this, b, b == shown, 1);
    }
    DsSetText(this, kPosition, DsText(GetPositionName(r->positionCode < kBenchFrom ? r->positionCode : r->mainPosition, true)));
    DsSetText(this, kName, r->name);
    DsSetText(this, kStat, DsNumber(r->statSum));
    if (auto* mark = GetChild<CImgCtrl>(kMark))
        mark->SetState(r->mark);
    // The row may now hold another player, so a swap button left from the previous one is hidden.
    DsShow(this, kSwap, false, 0);
    return CInrCtrl::OnChildItemData(id, param);
}

int PDeckMyStartingListitem::OnInitialUpdate()
{
    // The row listens to all four buttons, because any of them can be the visible one. Their
    // changes arrive in OnStateChanged.
    for (int b = 0; b < 4; ++b)
        if (auto* button = GetChild<CRawBtnCtrl>(b))
            AddTrigger(button, false);
    return CInrCtrl::OnInitialUpdate();
}

void PDeckMyStartingListitem::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE state)
{
    // This is a range test on the enum, so it depends on the order in which the BTN_STATE values
    // are declared.
    const bool lit = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED;
    const std::uint32_t colour = lit ? kLitColour : kPlainColour;
    SetPlayerBuffIcon(GetChildByIndex(kPosition), nullptr, GetChildByIndex(kLine), lit, colour);
    if (auto* name = GetChild<CFontCtrl>(kName))
        name->SetFontColor(colour);
    // Back to normal keeps the swap: the pointer went from the row onto it
    // (leaving the row hides it).
    if (state == BTN_STATE_NORMAL)
        return;
    auto* list = DsEnclosing<PDeckPlayerList>(this);
    auto* r = dynamic_cast<SDeckPlayer*>(m_itemData.get());
    // Hidden first and shown again only on rollover, when a player is chosen and this row holds a
    // different one. Checking or pressing the row therefore takes the swap button away.
    DsShow(this, kSwap, false, 0);
    if (state == BTN_STATE_ROLLOVER && list && r && list->SelectedPlayer() != 0 &&
        list->SelectedPlayer() != r->playerId)
        DsShow(this, kSwap, true, 1);
}

int PDeckMyStartingListitem::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    // A null id means that the pointer left the row as a whole, not just one of its children.
    if (!id)
        DsShow(this, kSwap, false, 0);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

int PDeckMyStartingListitem::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // Unchecking the chosen player's row takes the choice away.
    const int b = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    // Only the unchecking of one of the four row buttons is handled here; a check takes the normal
    // path and selects the row.
    if (state || b < 0 || b >= 4)
        return CInrCtrl::OnChildCheckChanged(id, state);
    auto* list = dynamic_cast<CSelCtrlBase*>(GetParent());
    if (list && list->GetSelectedRow() == this) {
        list->SetSelection(nullptr, 0, 0);
        // PDeckPlayerList learns of the lost choice through this notification and reads its chosen
        // player again.
        CPaneMan::GetInstance()->RouteNotify(list->GetPaneID(), NK_SEL_CHANGED, nullptr, 0);
    }
    return 0;
}

int PDeckMyStartingListitem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kSwap))
        return CInrCtrl::OnChildBtnClicked(id, param);
    auto* list = DsEnclosing<PDeckPlayerList>(this);
    auto* r = dynamic_cast<SDeckPlayer*>(m_itemData.get());
    // The first player is the one chosen in either list, the second the one in the row whose swap
    // button was pressed.
    const std::uint32_t a = list ? list->SelectedPlayer() : 0, b = r ? r->playerId : 0;
    if (a == 0 || b == 0)
        return 0;
    std::shared_ptr<COBLeagueContext> squad = GetMyLeagueContext();
    CSendPacket out(kDeckSwapMessage);
    bool mismatch = false;
    // Only a request is sent. The squad stays as it is until the confirmation reaches
    // PDeckMain::OnPacket, which applies it with ApplyDeckSwap and refreshes the panel.
    if (squad && WriteDeckSwap(*squad, a, b, out, mismatch)) {
        LogInfo("[PDeckPlayerList] swap of %u and %u asked (68)", unsigned(a), unsigned(b));
        DsSend(this, out);
        return 0;
    }
    if (mismatch)
        ShowMessageBox(Localized(kKeeperSwap), 1);
    return 1;
}

PDeckMyStartingList::PDeckMyStartingList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckMyStartingListitem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PDeckMyBenchList::PDeckMyBenchList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckMyStartingListitem>, SStaticID {static_cast<std::uint8_t>(r)});
}

PDeckPlayerList::PDeckPlayerList()
{
    RegisterChildCreator(&NewPane<PDeckMyStartingList>, SStaticID {kStarters});
    RegisterChildCreator(&NewPane<PDeckMyBenchList>, SStaticID {kBench});
}

void PDeckPlayerList::Fill(std::uint32_t deckId, COBLeagueContext const* squad, CDeckSystemBase const* model,
                           COBPermanentData const* data)
{
    PDeckMyStartingList* starters = Starters();
    PDeckMyBenchList* bench = Bench();
    // Keeps the league context alive for the whole function while squad points into it.
    std::shared_ptr<COBLeagueContext> mine;
    if (!squad) {
        mine = GetMyLeagueContext();
        squad = mine.get();
    }
    if (!starters || !bench)
        return;
    // Cleared before the squad is looked at, so without a league context both lists end up empty
    // instead of showing old rows.
    starters->Items().RemoveAll();
    bench->Items().RemoveAll();
    std::vector<SDeckPlayer> s, b;
    if (squad)
        BuildDeckPlayerRows(deckId, *squad, model, data, s, b);
    for (SDeckPlayer const& r : s)
        starters->Items().Add(ZRef<SDeckPlayer>(new SDeckPlayer(r)));
    for (SDeckPlayer const& r : b)
        bench->Items().Add(ZRef<SDeckPlayer>(new SDeckPlayer(r)));
    bench->SetScrollOffset(0);
    starters->SetSelection(nullptr, 0, 0);
    bench->SetSelection(nullptr, 0, 0);
    starters->RefreshItems(1);
    bench->RefreshItems(1);
    PlaceThumb();
    // The rows of the former choice are gone, so the chosen player is forgotten along with both
    // selections.
    m_selected = 0;
    data = DsData(data);
    // Deck id 0 stands for no deck: the players are still listed, but the legend stays hidden. It
    // is shown only for a combi condition.
    SDeck const* deck = deckId ? DsModel(model)->FindDeck(deckId) : nullptr;
    SCondition const* c = deck && data ? data->FindDeckCondition(static_cast<std::int32_t>(deck->conditionId)) : nullptr;
    DsShow(this, kLegend, c && c->executer == eEXECUTER_COMBI, 0);
    int receive = 0;
    for (SDeckPlayer const& r : s)
        receive += r.receives ? 1 : 0;
    LogInfo("[PDeckPlayerList] deck %u: %d starters, %d on the bench, %d receive its abilities", unsigned(deckId),
            static_cast<int>(s.size()), static_cast<int>(b.size()), receive);
}

int PDeckPlayerList::OnInitialUpdate()
{
    DsShow(this, kLegend, false, 0);
    Fill(0);
    return TScrollParent::OnInitialUpdate();
}

int PDeckPlayerList::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PDeckMyStartingList* starters = Starters();
    PDeckMyBenchList* bench = Bench();
    if (starters && bench && CPaneID::IsDirect(id, kStarters)) {
        // The two lists share one choice, so choosing in one clears the other. m_selected then
        // names the player for both, which allows a swap between a starter and a bench player.
        bench->SetSelection(nullptr, 0, 0);
        m_selected = starters->Current().playerId;
    } else if (starters && bench && CPaneID::IsDirect(id, kBench)) {
        starters->SetSelection(nullptr, 0, 0);
        m_selected = bench->Current().playerId;
    }
    LogInfo("[PDeckPlayerList] player %u chosen", unsigned(m_selected));
    return 0;
}

// ------------------------------------------------------------ main panel

PDeckMain::PDeckMain()
{
    RegisterChildCreator(&NewPane<PDeckScrollList>, SStaticID {kScroll});
    RegisterChildCreator(&NewPane<PDeckPlayerList>, SStaticID {kPlayers});
    RegisterChildCreator(&NewPane<PDeckMainActiveList>, SStaticID {kActive});
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PDeckProgress>, SStaticID {kProgress});
}

int PDeckMain::OnInitialUpdate()
{
    if (auto* active = GetChild<PDeckMainActiveList>(kActive)) {
        active->SetDecks(CDeckSystemBase::GetInstance()->Decks(), true);
        for (int row : {0, 1})
            if (CPane* item = active->GetChildByIndex(row))
                DsShow(item, PDeckListItem::kRelease, true, 1);
    }
    DsShow(this, kProgress, false, 0);
    m_current = SDeckCtrlData();
    return CInrCtrl::OnInitialUpdate();
}

// Reloads both deck lists from the model but keeps the deck on display, because m_current is a
// separate copy and not a pointer into the lists.
void PDeckMain::ReloadLists()
{
    if (auto* scroll = GetChild<PDeckScrollList>(kScroll)) {
        scroll->Fill();
        scroll->ScrollToTop();
    }
    if (auto* active = GetChild<PDeckMainActiveList>(kActive))
        active->SetDecks(CDeckSystemBase::GetInstance()->Decks(), true);
    Refresh();
}

// Brings the players, info and progress panels in line with m_current. Every change of m_current
// has to be followed by this call.
void PDeckMain::Refresh()
{
    // The squad may have changed since the record was copied, so whether the deck's condition is
    // met is worked out again before anything is drawn.
    m_current.UpdateSatisfaction();
    if (auto* players = GetChild<PDeckPlayerList>(kPlayers))
        players->Fill(m_current.deck.deckId);
    auto* info = GetChild<PDeckInfo>(kInfo);
    if (info && m_current.deck.deckId != 0 && !info->SetDeck(m_current))
        // A deck the data cannot name shows an empty panel, not the last
        // deck's.
        info->Show(0, 1);
    else if (info && m_current.deck.deckId == 0)
        info->Show(0, 1);
    auto* progress = GetChild<PDeckProgress>(kProgress);
    // Progress is shown only for a deck the player owns; with no deck or another's deck the panel
    // is hidden.
    if (progress && m_current.own && m_current.deck.deckId != 0) {
        progress->SetProgress(m_current);
        progress->Show(1, 0);
    } else if (progress) {
        progress->Show(0, 0);
    }
}

int PDeckMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* scroll = GetChild<PDeckScrollList>(kScroll);
    PDeckList* list = scroll ? scroll->List() : nullptr;
    auto* active = GetChild<PDeckMainActiveList>(kActive);
    const bool fromList = CPaneID::MatchesStaticID(id, SStaticID {kScroll, PDeckScrollList::kList});
    const bool fromActive = CPaneID::IsDirect(id, kActive);
    if (!list || !active || (!fromList && !fromActive))
        return CInrCtrl::OnChildSelChanged(id, param);
    // The same steps serve both lists: "from" is the one that reported the change, "other" the one
    // to clear, so at most one deck is selected across the two.
    TSelCtrl<SDeckCtrlData>& from = fromList ? static_cast<TSelCtrl<SDeckCtrlData>&>(*list) : *active;
    TSelCtrl<SDeckCtrlData>& other = fromList ? static_cast<TSelCtrl<SDeckCtrlData>&>(*active) : *list;
    if (from.GetSelectedRow() && from.Current().deck.deckId != 0) {
        m_current = from.Current();
        other.SetSelection(nullptr, 0, 0);
    } else {
        // An empty row or a selection that was taken away shows no deck.
        m_current = SDeckCtrlData();
    }
    LogInfo("[PDeckMain] deck %u shown", unsigned(m_current.deck.deckId));
    Refresh();
    return 0;
}

// Asks for the opposite of the deck's present state: an active deck is to be released, an inactive
// one registered. The double click in the scroll list and the release button in the active list
// both come here. Nothing changes locally; the lists are filled again from the model when a
// message such as 345 arrives.
void PDeckMain::RequestState(CPane* source)
{
    auto* row = DsEnclosing<PDeckListItem>(source);
    SDeckCtrlData* record = DsRowRecord(row);
    if (!record || record->deck.deckId == 0)
        return;
    const std::uint8_t state = record->deck.active ? 0 : 1;
    CSendPacket out(kDeckStateMessage);
    out.WriteU8(state);
    out.WriteU32(record->deck.deckId);
    LogInfo("[PDeckMain] deck %u: state %u asked (294)", unsigned(record->deck.deckId), unsigned(state));
    DsSend(this, out);
}

int PDeckMain::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kScroll, PDeckScrollList::kList, 0xFF, PDeckListItem::kButton}))
        RequestState(FindPaneByID(id));
    (void)param;
    return 0;
}

int PDeckMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kActive, 0xFF, PDeckListItem::kRelease})) {
        RequestState(FindPaneByID(id));
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PDeckMain::OnPacket(int type, CInPacket& packet)
{
    // A message that a child reports as handled goes no further.
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    switch (type) {
    case kDeckSwapConfirmMessage: {
        std::shared_ptr<COBLeagueContext> squad = GetMyLeagueContext();
        // The panels are refreshed only when the swap was really applied to the squad.
        if (squad && ApplyDeckSwap(packet, *squad)) {
            LogInfo("[PDeckMain] swap confirmed (64)");
            Refresh();
        }
        break;
    }
    case 116:
    case 117: Refresh(); break;
    case 345:
        if (auto* active = GetChild<PDeckMainActiveList>(kActive)) {
            active->SetDecks(CDeckSystemBase::GetInstance()->Decks(), true);
            LogInfo("[PDeckMain] %d decks, %d active", CDeckSystemBase::GetInstance()->Decks().GetCount(),
                    active->ItemCount());
        }
        break;
    case 348: {
        packet.ReadU8();
        const std::uint32_t deckId = packet.ReadU32();
        packet.ReadString();
        // If the removed deck is the one on display, the panels are emptied. Otherwise the display
        // stays, as the scroll list takes out its own row.
        if (deckId == m_current.deck.deckId && deckId != 0) {
            m_current = SDeckCtrlData();
            Refresh();
        }
        LogInfo("[PDeckMain] deck %u removed", unsigned(deckId));
        break;
    }
    default: break;
    }
    return 0;
}

// ------------------------------------------------------------ recycle

PDeckRecycleList::PDeckRecycleList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

int PDeckRecycleList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (SDeckCtrlData* record = DsButtonRecord(this, id))
        if (CPane* button = FindPaneByID(id))
            if (auto* info = dynamic_cast<PDeckInfo*>(button->GetRolloverPane()))
                info->SetDeck(*record);
    return TSelCtrl<SDeckCtrlData>::OnChildMouseEnter(id, param);
}

// Estimates the grade of the deck a recycling would give from the averages of the picked decks'
// condition and ability values. It works for any number of picks, so the forecast follows each one
// added. No picks or no data gives 0.
std::uint32_t PredictRecycleGrade(std::vector<SDeck> const& picks, COBPermanentData const* data)
{
    data = DsData(data);
    if (picks.empty() || !data)
        return 0;
    int sc = 0, s1 = 0, s2 = 0;
    for (SDeck const& d : picks) {
        SCondition const* c = data->FindDeckCondition(static_cast<std::int32_t>(d.conditionId));
        SAbility const* a1 = data->FindAbility(static_cast<std::int32_t>(d.abilityId1));
        SAbility const* a2 = data->FindAbility(static_cast<std::int32_t>(d.abilityId2));
        sc += c ? c->valueC : 0;
        s1 += a1 ? a1->valueC : 0;
        // A missing second ability counts as -1, not 0, so it pulls the average down.
        s2 += a2 ? a2->valueC : -1;
    }
    const float n = static_cast<float>(picks.size());
    // Halves go up: floor(x + 0.5) in single precision.
    const auto avg = [n](int sum) {
        return static_cast<int>(std::floor(static_cast<float>(sum) / n + 0.5f));
    };
    // Four decks without a second ability sum to -4 and average -1, which is raised to 0 here. The
    // arguments run second ability, first ability, condition.
    return static_cast<std::uint32_t>(GetDeckGradeFromValues(std::max(avg(s2), 0), avg(s1), avg(sc)));
}

PDeckRecycle::PDeckRecycle()
{
    RegisterChildCreator(&NewPane<PDeckScrollList>, SStaticID {kScroll});
    RegisterChildCreator(&NewPane<PDeckRecycleList>, SStaticID {kPicks});
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kResult});
    RegisterChildCreator(&NewPane<PDeckRankEffector>, SStaticID {kEffect});
}

// The mark is worked out from the current picks and not switched over, so calling this again does
// no harm. The picks have to be changed before it is called.
void PDeckRecycle::MarkRecord(SDeckCtrlData& record)
{
    record.recycleMark = false;
    if (PDeckRecycleList* picks = Picks())
        for (ZRef<SDeckCtrlData> const& r : picks->Items())
            if (r && r->deck.deckId == record.deck.deckId)
                record.recycleMark = true;
}

int PDeckRecycle::OnInitialUpdate()
{
    DsShow(this, kEffect, false, 0);
    DsShow(this, kResult, false, 0);
    if (PDeckRecycleList* picks = Picks()) {
        picks->Items().RemoveAll();
        for (int r = 0; r < PDeckRecycleList::kRows; ++r)
            if (CPane* row = picks->GetChildByIndex(r))
                DsShow(row, PDeckListItem::kRelease, true, 1);
    }
    const int r = CInrCtrl::OnInitialUpdate();
    RefreshPanel();
    return r;
}

// PDeckLobby calls this in each update pass while the tab is open, so the picks survive a reload.
// Filling before pruning is fine: a pick that has left the model has no row in the new list that
// could be marked.
void PDeckRecycle::Prepare()
{
    if (auto* scroll = GetChild<PDeckScrollList>(kScroll)) {
        scroll->Fill();
        scroll->ScrollToTop();
    }
    PruneList();
}

// Adjusts everything that depends on the number of picks: the forecast with its children 3 to 5,
// and either the recycle button or the hint, of which exactly one is visible. It has to follow
// each change to the picks.
void PDeckRecycle::RefreshPanel()
{
    PDeckRecycleList* picks = Picks();
    const int n = picks ? picks->ItemCount() : 0;
    for (int c = 3; c <= 5; ++c)
        DsShow(this, c, n > 0, 0);
    m_predicted = 0;
    if (n > 0) {
        std::vector<SDeck> decks;
        for (ZRef<SDeckCtrlData> const& r : picks->Items())
            decks.push_back(r->deck);
        m_predicted = PredictRecycleGrade(decks);
        const std::u16string name = DeckGradeName(m_predicted);
        if (CPane* image = GetChildByIndex(kPrediction); image && !name.empty())
            image->SetBkImage(u"deck\\" + name + u".tga", 0, 0);
    }
    DsShow(this, kRecycle, n >= kRecyclePicks, 1);
    DsShow(this, kHint, n < kRecyclePicks, 1);
}

void PDeckRecycle::PruneList(CDeckSystemBase const* model)
{
    model = DsModel(model);
    if (PDeckRecycleList* picks = Picks()) {
        // Runs from the end, because RemoveAt moves the later entries down and a forward loop
        // would skip the one after each removal.
        for (int i = picks->Items().GetCount() - 1; i >= 0; --i)
            if (!picks->Items()[i] || !model->FindDeck(picks->Items()[i]->deck.deckId))
                picks->Items().RemoveAt(i);
        picks->RefreshItems(1);
    }
    RefreshPanel();
}

int PDeckRecycle::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* scroll = GetChild<PDeckScrollList>(kScroll);
    PDeckRecycleList* picks = Picks();
    if (!scroll || !picks || !scroll->List())
        return CInrCtrl::OnChildBtnClicked(id, param);
    PDeckList* list = scroll->List();
    if (CPaneID::MatchesStaticID(id, SStaticID {kScroll, PDeckScrollList::kList, 0xFF, PDeckListItem::kButton})) {
        bool refused = false;
        SDeckCtrlData* shown = PickDeckRecord(this, kScroll, list, id, refused);
        if (!shown)
            return refused ? 1 : 0;
        // The id is copied out at once, since the records are replaced further down and the one
        // behind "shown" may be released with them.
        const std::uint32_t deckId = shown->deck.deckId;
        // The mark tells whether this deck is already picked, so a second click on it takes the
        // pick back.
        if (shown->recycleMark) {
            for (int i = 0; i < picks->Items().GetCount(); ++i)
                if (picks->Items()[i]->deck.deckId == deckId) {
                    picks->Items().RemoveAt(i);
                    break;
                }
        } else if (picks->ItemCount() < kRecyclePicks) {
            // The pick is a separate copy with its markers cleared, so the marks in the scroll
            // list do not show up among the picks.
            ZRef<SDeckCtrlData> copy = new SDeckCtrlData(*shown);
            copy->activeMarker = false;
            copy->recycleMark = copy->baseMark = copy->materialMark = false;
            picks->Items().Add(copy);
            DsShow(this, kResult, false, 1);
        } else {
            // With all places taken, a click on a further deck changes nothing.
            return 0;
        }
        // Runs after the picks were changed, because MarkRecord reads them. Every record of this
        // deck is replaced by a freshly marked copy.
        for (ZRef<SDeckCtrlData>& r : list->Items())
            if (r && r->deck.deckId == deckId) {
                ZRef<SDeckCtrlData> marked = new SDeckCtrlData(*r);
                MarkRecord(*marked);
                r = marked;
            }
        list->RefreshItems(1);
        picks->RefreshItems(1);
        RefreshPanel();
        LogInfo("[PDeckRecycle] %d decks picked, grade %u predicted", picks->ItemCount(), unsigned(m_predicted));
        return 0;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kPicks, 0xFF, PDeckListItem::kRelease})) {
        SDeckCtrlData* picked = DsRowRecord(picks->GetChildByIndex(CPaneID::GetIndex(id, 1)));
        if (picked && picked->deck.deckId) {
            // Copied before the entry is removed, as the record may go with it.
            const std::uint32_t deckId = picked->deck.deckId;
            scroll->ClearMarks(deckId);
            for (int i = 0; i < picks->Items().GetCount(); ++i)
                if (picks->Items()[i]->deck.deckId == deckId) {
                    picks->Items().RemoveAt(i);
                    break;
                }
            picks->RefreshItems(1);
            RefreshPanel();
        }
        return 0;
    }
    if (CPaneID::IsDirect(id, kRecycle)) {
        if (picks->ItemCount() >= kRecyclePicks && ShowMessageBox(Localized(kAskRecycle), 3)) {
            CSendPacket out(kDeckRecycleMessage);
            // A count byte comes first, then that many deck ids in the order they were picked. The
            // picks stay in place here; PruneList takes them out once the model no longer has
            // those decks.
            out.WriteU8(kRecyclePicks);
            for (int i = 0; i < kRecyclePicks; ++i)
                out.WriteU32(picks->Items()[i]->deck.deckId);
            LogInfo("[PDeckRecycle] recycle of four decks asked (291)");
            DsSend(this, out);
        }
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PDeckRecycle::OnPacket(int type, CInPacket& packet)
{
    const int r = CInrCtrl::OnPacket(type, packet);
    if (type == 346) {
        // A zero in the first byte ends the handling, and the panel stays as it is.
        if (packet.ReadU8() == 0)
            return r;
        // These ids are read only to move past them to the record of the new deck that follows.
        const std::uint32_t n = packet.ReadBoundedCount(4, 4);
        for (std::uint32_t i = 0; i < n; ++i)
            packet.ReadU32();
        SDeck made;
        made.Read(packet);
        if (auto* result = GetChild<PDeckInfo>(kResult))
            result->SetDeckById(made.deckId);
        if (auto* effect = GetChild<PDeckRankEffector>(kEffect))
            effect->Play(made.deckId);
        LogInfo("[PDeckRecycle] deck %u made, grade %u", unsigned(made.deckId), unsigned(made.deckKind));
    } else if (type == 348) {
        // A removed deck may be one of the picks, so they are compared with the model again.
        PruneList();
    }
    return r;
}

// ------------------------------------------------------------ grade effect

int PDeckRankEffector::OnInitialUpdate()
{
    for (int g = 0; g < static_cast<int>(kDeckGradeCount); ++g)
        DsShow(this, g, false, 0);
    m_shown = -1;
    return CInrCtrl::OnInitialUpdate();
}

// Returns 0 when the model does not have the deck, otherwise 1, even if the grade has no picture
// and nothing is played. Once started, the effect runs through two timers and hides itself at the
// end.
int PDeckRankEffector::Play(std::uint32_t deckId, CDeckSystemBase const* model)
{
    SDeck const* deck = DsModel(model)->FindDeck(deckId);
    if (!deck)
        return 0;
    const std::uint32_t grade = deck->deckKind;
    // Grades count from 1 and children from 0, so grade 3 uses child 2. A grade outside the range
    // has no picture.
    CPane* image = grade >= 1 && grade <= kDeckGradeCount ? GetChildByIndex(static_cast<int>(grade) - 1) : nullptr;
    if (image) {
        m_shown = static_cast<int>(grade) - 1;
        Show(1, 0);
        image->Show(1, 0);
        // The first timer fires after 1 ms and carries the length of the effect as its value.
        // OnTimer uses that value as the delay of the end timer.
        SetTimer(kStartTimer, 1, static_cast<std::uint32_t>(EffectMs(grade)));
        LogInfo("[PDeckRankEffector] grade %u of deck %u for %d ms", unsigned(grade), unsigned(deckId), EffectMs(grade));
    }
    return 1;
}

void PDeckRankEffector::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kStartTimer) {
        // Each timer is stopped as soon as it fires, so both steps happen once for each Play.
        KillTimer(kStartTimer);
        CSoundMan::GetInstance()->PlayEffect(19);
        if (auto* image = GetChild<CImgCtrl>(m_shown))
            image->PlayFrames();
        SetTimer(kEndTimer, static_cast<int>(value), value);
        return;
    }
    if (id != kEndTimer)
        return CInrCtrl::OnTimer(id, value);
    KillTimer(kEndTimer);
    // m_shown still names the picture here, so it is reset only after the hiding.
    DsShow(this, m_shown, false, 0);
    Show(0, 0);
    m_shown = -1;
    LogInfo("[PDeckRankEffector] the effect ended");
    // The lists are filled again only now, when the animation is over. The search takes the first
    // deck scroll list below the root.
    if (CPane* root = CPaneMan::GetInstance()->GetRoot())
        if (auto* scroll = root->GetNthDescendant<PDeckScrollList>(0, true))
            scroll->Fill();
    // The effect is used in the recycle tab and in the mystery deck popup. DsEnclosing finds which
    // one it sits in, and the other step does nothing.
    if (auto* recycle = DsEnclosing<PDeckRecycle>(this))
        recycle->PruneList();
    if (auto* popup = DsEnclosing<POpenMysteryDeck>(this))
        popup->UpdateAll();
}

// ------------------------------------------------------------ mystery deck

POpenMysteryDeck::POpenMysteryDeck(std::uint32_t deckId) : Base(kOpenMysteryDeckLayout, 2), m_deckId(deckId)
{
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PDeckRankEffector>, SStaticID {kEffect});
}

int POpenMysteryDeck::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    // The popup is created hidden and appears when the timer fires after kShowMs. The OK button
    // stays hidden until the effect has ended.
    Show(0, 0);
    DsShow(this, kOk, false, 1);
    SetTimer(kShowTimer, kShowMs, 0);
    return r;
}

void POpenMysteryDeck::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kShowTimer)
        return Base::OnTimer(id, value);
    // Stopped at once so that the popup opens and plays its effect a single time.
    KillTimer(kShowTimer);
    Show(1, 0);
    if (auto* effect = GetChild<PDeckRankEffector>(kEffect))
        effect->Play(m_deckId);
    if (auto* info = GetChild<PDeckInfo>(kInfo))
        info->SetDeckById(m_deckId);
    LogInfo("[POpenMysteryDeck] deck %u shown", unsigned(m_deckId));
}

void POpenMysteryDeck::OnUpdate()
{
    CPane* effect = GetChildByIndex(kEffect);
    // OK is shown only while the popup is visible and its effect is not. The effect calls
    // UpdateAll on the popup when it ends, which brings the button up without further input.
    DsShow(this, kOk, IsVisible() && !(effect && effect->IsVisible()), 1);
    Base::OnUpdate();
}

int POpenMysteryDeck::OnKeyDown(SInputEvent& e)
{
    CPane* effect = GetChildByIndex(kEffect);
    // While the popup is hidden or the effect runs, keys are reported as handled and dropped, so
    // the popup cannot be closed from the keyboard before OK appears.
    if (!IsVisible() || (effect && effect->IsVisible()))
        return 1;
    return Base::OnKeyDown(e);
}

int POpenMysteryDeck::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOk)) {
        LogInfo("[POpenMysteryDeck] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The caller receives a reference to the open popup, or null if its layout could not be created.
ZRef<POpenMysteryDeck> OpenMysteryDeckPopup(std::uint32_t deckId)
{
    ZRef<POpenMysteryDeck> popup = new POpenMysteryDeck(deckId);
    if (!popup->Create()) {
        LogError("[POpenMysteryDeck] layout missing; deck %u not shown", unsigned(deckId));
        return nullptr;
    }
    return popup;
}

// ------------------------------------------------------------ tabs, screen

PDeckLobby::PDeckLobby()
{
    RegisterChildCreator(&NewPane<PDeckRecycle>, SStaticID {kRecycle});
    RegisterChildCreator(&NewPane<PDeckCompose>, SStaticID {kCompose});
    RegisterChildCreator(&NewPane<PDeckMain>, SStaticID {kMain});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

int PDeckLobby::OnInitialUpdate()
{
    m_shown = -1;
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        // One record a tab, or the list shows no rows.
        if (tabs->ItemCount() != 3) {
            tabs->Items().RemoveAll();
            for (int i = 0; i < 3; ++i)
                tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
            tabs->RefreshItems(0);
        }
        tabs->SelectItem(0, 1, 1);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PDeckLobby::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kTabs)) {
        // The switch itself is done in OnUpdate, so a click on a tab and any other update pass
        // take the same path.
        UpdateAll();
        return 0;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

void PDeckLobby::OnUpdate()
{
    auto* tabs = GetChild<CSelCtrlBase>(kTabs);
    const int tab = tabs ? tabs->GetCurSel() : -1;
    // Without a valid tab the panels are left as they are.
    if (tab < 0 || tab > 2)
        return CInrCtrl::OnUpdate();
    // Every update pass re-reads the model into the shown tab, not only a
    // change of tab: a screen-wide update after a purchase or a match
    // set-up brings the deck lists back in step.
    if (tab == 1)
        if (auto* recycle = GetChild<PDeckRecycle>(kRecycle))
            recycle->Prepare();
    if (tab == 2)
        if (auto* compose = GetChild<PDeckCompose>(kCompose))
            compose->Prepare();
    if (tab == 0)
        if (auto* main = GetChild<PDeckMain>(kMain))
            main->ReloadLists();
    // Exactly one of the three panels is visible. The tab order, main, recycle, compose, is fixed
    // by these comparisons and by the ones above.
    DsShow(this, kMain, tab == 0, 0);
    DsShow(this, kRecycle, tab == 1, 0);
    DsShow(this, kCompose, tab == 2, 0);
    if (tab != m_shown)
        LogInfo("[PDeckLobby] tab %d shown", tab);
    m_shown = tab;
    CInrCtrl::OnUpdate();
}

int PDeckLobby::OnPacket(int type, CInPacket& packet)
{
    // The children see each message first. Their result is not used, so the notice below is
    // handled whatever they return.
    CInrCtrl::OnPacket(type, packet);
    if (type == kDeckNoticeMessage) {
        const std::u16string text = ToU16String(packet.ReadString());
        LogInfo("[PDeckLobby] notice (349)%s", text.empty() ? ", empty" : "");
        if (!text.empty())
            ShowMessageBox(text, 1);
    }
    return 0;
}

CDeckSystemPane::CDeckSystemPane() : CPartedPane(kDeckSystemLayout, 13, 1, 0)
{
    RegisterChildCreator(&NewPane<PDeckLobby>, SStaticID {kLobby});
}

namespace {

CPane* NewDeckSystemPane()
{
    ZRef<CDeckSystemPane> pane = new CDeckSystemPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CDeckSystemPane] shown");
    // The local reference ends with this return, so the raw pointer is good only as long as
    // something else, such as the pane tree, holds the pane.
    return pane.get();
}

// The mystery deck the server opened, in its popup.
class CDeckSystemMessageUi : public IDeckMessageUi {
public:
    // Holds a reference to the latest popup so that the input script finder can reach it. A new
    // popup takes the place of the earlier reference.
    void ShowMysteryDeckPopup(std::uint32_t deckId) override { m_popup = OpenMysteryDeckPopup(deckId); }
    ZRef<POpenMysteryDeck> m_popup;
};

} // namespace

void RegisterDeckSystemScreen()
{
    RegisterMainScreenSwitch(EMainScreen::DeckSystem, &IsPaneOfClass<CDeckSystemPane>, &NewDeckSystemPane);
    // Static because its address is handed to SetDeckMessageUi and the finder below uses it long
    // after this function has returned.
    static CDeckSystemMessageUi ui;
    SetDeckMessageUi(&ui);
    // The input script's "click mysterydeck N": child N of the open mystery
    // deck popup, which the main bar stands above.
    RegisterInputScriptFinder("mysterydeck", [](std::string const& argument) -> CPane* {
        POpenMysteryDeck* popup = ui.m_popup.get();
        // The reference can outlast the popup's time on screen, so the finder also requires a
        // parent and visibility.
        if (!popup || !popup->GetParent() || !popup->IsVisible())
            return nullptr;
        // std::atoi gives 0 for text that is not a number, which selects the first child.
        return popup->GetChildByIndex(std::atoi(argument.c_str()));
    });
    // The functions stand in the order choose, confirm, notice, balance. With no chooser set,
    // RunDeckRowMenu called with this seam ends as if nothing had been chosen.
    SetDeckMenuSeam(SDeckMenuSeam {
        nullptr,
        [](std::u16string const& text) { return ShowMessageBox(text, 3); },
        [](std::u16string const& text) { ShowMessageBox(text, 1); },
        [] {
            // Without a league context the balance counts as 0, so a recharge that costs anything
            // is turned down with the notice.
            std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
            return league ? static_cast<long long>(league->m_teamBlock.lp) : 0LL;
        },
    });
}
