// The trade screen: offers, the comparison of two players and the trade
// replies.
#include "client/screens/trade/tradepane.h"

#include "client/ui/common/itemuse.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"
#include "client/ui/text/stylefont.h"
#include "client/core/framework/zutil.h"
#include "platform/base/utf.h"

#include <cstring>

namespace {

// The first byte after the message type in the request that OnInitialUpdate sends for the offers.
constexpr std::uint8_t kTradeListRequest = 2;

// One set of replaceable calls for the process, built on first use. Each place that uses a member
// tests it first and takes the real route when it is empty.
STradeSeam& TradeSeam()
{
    static STradeSeam seam;
    return seam;
}

// Passes the length along, so the copy does not depend on finding a terminator.
std::u16string TradeText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The player's values as he plays for that team. Null when the static data is not published, the
// player is unknown or he has no block for the team; callers use the null to skip or clear what
// they show.
OBPlayerVarAttrAndPosition const* TradeTeamRecord(std::uint32_t playerId, std::uint32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    return player ? player->blocks.Lookup(static_cast<std::int32_t>(teamId)) : nullptr;
}

std::u16string TradeFormationName(std::int32_t formationId)
{
    // Formation 0 has no name and is answered without a look-up; an unknown formation gives the
    // same empty text.
    if (formationId == 0)
        return {};
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(formationId) : nullptr;
    return f ? TradeText(f->name) : std::u16string();
}


CPane* NewTradePane()
{
    ZRef<CTradePane> pane = new CTradePane();
    // When Create fails, the local handle lets go of the unfinished pane and the caller gets null.
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

// Replaces the whole set, not single members: a member left empty in the new one falls back to the
// real route, and an empty STradeSeam restores all of them.
void SetTradeSeam(STradeSeam seam) { TradeSeam() = std::move(seam); }

void RegisterTradeScreen()
{
    RegisterMainScreenSwitch(EMainScreen::Trade, &IsPaneOfClass<CTradePane>, &NewTradePane);
}

// Reads one packed entry: player at 0, value at 4, position byte at 8, team at 9, price at 29 and
// flags at 33, so the entry must have at least 34 bytes. memcpy is used because offsets 9 and 29
// are not aligned for a 32-bit read. The names stay empty here; PTradeList::SetItems fills them.
STradeListItem TradeOfferFromEntry(std::uint8_t const* entry)
{
    STradeListItem item;
    std::memcpy(&item.playerId, entry, 4);
    std::memcpy(&item.playerValue, entry + 4, 4);
    item.position = entry[8];
    std::memcpy(&item.teamId, entry + 9, 4);
    std::memcpy(&item.price, entry + 29, 4);
    // The shift binds tighter than the mask, so bit 4 is the coupon flag and bit 5 the discount:
    // 0x10 gives free alone, 0x30 gives both.
    item.freeWithCoupon = (entry[33] >> 4 & 1) != 0;
    item.discounted = (entry[33] >> 5 & 1) != 0;
    return item;
}

// Turns the league source's trader record into offers, in the record's order. With no league
// source or no trader yet the list is empty, which the market shows as having no offers.
std::vector<STradeListItem> TradeOffersFromRecord()
{
    // The decoder uses fixed offsets, so a record of another size must stop the build and not
    // shift the fields.
    static_assert(OBTradePlayer::kBytes == kTradeEntryBytes);
    std::vector<STradeListItem> offers;
    auto* source = dynamic_cast<CLeagueContextSource*>(CMyInfo::GetInstance()->m_league);
    // The shared pointer keeps the trader alive while its players are read.
    std::shared_ptr<CTrader> trader = source ? source->GetTrader() : nullptr;
    if (!trader)
        return offers;
    for (OBTradePlayer const& p : trader->players) offers.push_back(TradeOfferFromEntry(p.bytes));
    return offers;
}

// ------------------------------------------------------------ small panes

PFormation::PFormation()
{
    // Child 4 has to be a PPositionList, since CTradePane::Positions asks for that type under that
    // id.
    RegisterChildCreator([]() -> CPane* { return new PPositionList(); }, SStaticID {4});
}
PFormation::~PFormation() = default;

// The columns carry the numbers of the header buttons, 2 to 6, which PTradeMarket passes on for
// sorting. Another column gives an empty key, so all rows compare equal.
SSortKey GetSortKey(STradeListItem const& item, int column)
{
    switch (column) {
    case 2: return SSortKey(static_cast<std::int32_t>(item.position));
    // Sorts by surname, not by the name with its icon that the row displays.
    case 3: return SSortKey(GetPlayerSurname(static_cast<int>(item.playerId)));
    // Values and prices are u32 on the wire; the key is the signed word the
    // list compares, as for every other numeric column.
    case 4: return SSortKey(static_cast<std::int32_t>(item.playerValue));
    case 5: return SSortKey(static_cast<std::int32_t>(item.price));
    // teamName is filled by SetItems, so an offer needs to have gone through the list before this
    // key means anything.
    case 6: return SSortKey(ZXStringW(item.teamName.c_str(), static_cast<int>(item.teamName.size())));
    default: return SSortKey(ZXStringW());
    }
}

namespace {

// The name of the coupon that makes an offer free, from the shop's catalogue.
std::u16string TradeCouponName()
{
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(kTradeCouponItem)) : nullptr;
    // The fallback name covers both a shop that is not published yet and a catalogue without the
    // coupon.
    return info ? ToU16String(info->GetName()) : std::u16string(kTradeCouponFallback);
}

std::u16string TradeNumber(std::uint32_t n)
{
    // Decimal digits are plain ASCII, so widening them one by one gives the right text. No
    // separators: 12500 stays 12500 here, while the contract question uses FormatNumberWithCommas.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

} // namespace

PTradeListItem::PTradeListItem()
{
    // Children 0 to 3 are one button for each line of play; OnChildItemData shows the one that
    // fits the offer.
    for (int b = 0; b < 4; ++b)
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {b});
}

// Fills a row from its offer. A call with an id concerns a child and goes to the base, as does
// data that is not an offer; a null id means the row itself, with the record's pointer in param.
int PTradeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* offer = dynamic_cast<STradeListItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!offer)
        return CInrCtrl::OnChildItemData(id, param);
    // Player 0 marks a blank record: it counts as handled and the controls stay as they are.
    if (offer->playerId == 0)
        return 1;
    const int code = static_cast<int>(offer->position);
    if (auto* position = GetChild<CTxtCtrl>(kTradeRowPosition)) {
        if (LobbyHost().Nation() == kTradeSmallPositionNation)
            position->SetFontSize(kTradeSmallPositionFont, 1);
        SetPaneText(position, ToU16String(GetPositionName(code, true)));
        position->SetTooltipText(ToU16String(GetPositionName(code, false)));
    }
    const int line = GetPositidaZuri(code);
    if (auto* lineImage = dynamic_cast<CImgCtrl*>(GetChildByIndex(kTradeRowLine)))
        lineImage->SetState(line + 1);
    SetPaneText(GetChildByIndex(kTradeRowName), offer->playerName);
    SetPaneText(GetChildByIndex(kTradeRowValue), TradeNumber(offer->playerValue));
    if (CPane* price = GetChildByIndex(kTradeRowPrice)) {
        // A free offer shows 0, but offer->price keeps the listed price, which the contract
        // question and the LP test still use.
        SetPaneText(price, offer->freeWithCoupon ? u"0" : TradeNumber(offer->price));
        price->SetTooltipText(offer->freeWithCoupon ? LobbyFormat(kTradeCouponTooltip, TradeCouponName()) : u"");
    }
    // Set to empty when there is no discount, because a row is filled again for other offers and
    // would keep the old tooltip.
    SetTooltipText(offer->discounted ? LobbyFormat(kTradeDiscountTooltip, static_cast<int>(offer->price)) : u"");
    SetPaneText(GetChildByIndex(kTradeRowTeam), offer->teamName);
    for (int b = 0; b < 4; ++b)
        if (CPane* button = GetChildByIndex(b))
            button->Show(b == line ? 1 : 0, 0);
    SetPlayerBuffMark(GetChildByIndex(kTradeRowBuff), static_cast<std::int32_t>(offer->playerId));
    GetPlayerBuffName(GetChildByIndex(kTradeRowName), static_cast<std::int32_t>(offer->playerId));
    return 1;
}

PTradeList::PTradeList()
{
    for (int r = 0; r < kTradeListRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PTradeListItem(); }, SStaticID {r});
}

int PTradeList::LoadFromXml(CMarkup& element, CPane* parent)
{
    // The base builds the rows, so the triggers below can be attached only after it has succeeded.
    if (!TSelCtrl<STradeListItem>::LoadFromXml(element, parent))
        return 0;
    // The row itself when it is a button, and its line buttons 1 to 3:
    // whichever one the row shows reports its looks here.
    for (int i = 0; i < Rows(); ++i) {
        CPane* item = GetChildByIndex(i);
        if (auto* own = dynamic_cast<CRawBtnCtrl*>(item))
            AddTrigger(own, false);
        for (int b = 1; item && b < 4; ++b)
            if (auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(b)))
                AddTrigger(button, false);
    }
    return 1;
}

// Colours a row when one of its buttons changes looks. The trigger is cast back to its button, the
// button is traced to the row that holds it, and the row's item data gives the offer. A step that
// fails, or a blank offer, leaves the colours alone.
void PTradeList::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
    CPane* item = button ? ChildOnPath(this, button) : nullptr;
    auto* ctrl = dynamic_cast<CCtrl*>(item);
    auto const* offer = ctrl ? dynamic_cast<STradeListItem const*>(ctrl->m_itemData.get()) : nullptr;
    if (!offer || offer->playerId == 0)
        return;
    // Compares by order, so it relies on the checked states lying together in BTN_STATE between
    // CHECKOVER and CHECKED.
    const bool lit = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED;
    // Checked wins over discounted, and discounted over the plain colour.
    const std::uint32_t colour = lit ? kTradeRowLit : offer->discounted ? kTradeRowBlue : kTradeRowColour;
    SetPlayerBuffIcon(item->GetChildByIndex(kTradeRowPosition), item->GetChildByIndex(kTradeRowBuff),
                      item->GetChildByIndex(kTradeRowLine), lit, colour);
    for (int t : {kTradeRowName, kTradeRowValue, kTradeRowTeam})
        if (auto* text = item->GetChild<CTxtCtrl>(t))
            text->SetFontColor(colour);
    // The price has a rule of its own: a free offer without a discount has a blue price in an
    // otherwise plain row, and once the row is checked the price takes the lit colour like the
    // rest.
    if (auto* price = item->GetChild<CTxtCtrl>(kTradeRowPrice))
        price->SetFontColor(offer->freeWithCoupon && !lit ? kTradeRowBlue : colour);
}

// Replaces the list with copies of the entries and looks up both names once, so drawing and
// sorting work on finished texts. Pointers taken earlier from SelectedOffer or FindOffer must not
// be used after this call.
void PTradeList::SetItems(std::vector<STradeListItem> const& entries)
{
    Items().RemoveAll();
    for (STradeListItem const& e : entries) {
        ZRef<STradeListItem> item(new STradeListItem(e));
        item->playerName = TradeText(GetPlayerNameWithIcon(static_cast<int>(e.playerId)));
        item->teamName = TradeText(GetTeamNameOrCustom(static_cast<int>(e.teamId), u""));
        Items().Add(item);
    }
    RefreshItems(1);
}

PTradeMarket::PTradeMarket()
{
    RegisterChildCreator([]() -> CPane* { return new PTradeList(); }, SStaticID {kTradeMarketList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kTradeMarketPager});
}
PTradeList* PTradeMarket::List() { return GetChild<PTradeList>(kTradeMarketList); }

// Shows a player in the brief panel, with 0 for none. The number is kept in m_brief even when the
// layout has no such panel. With a league context the league fills the panel; otherwise the static
// record does, and an unknown player gets an empty block.
void PTradeMarket::ShowBrief(std::uint32_t playerId)
{
    m_brief = playerId;
    CPane* brief = GetChildByIndex(kTradeMarketBrief);
    if (!brief)
        return;
    std::shared_ptr<COBLeagueContext> league = playerId ? GetMyLeagueContext() : nullptr;
    if (league) {
        SetUIPlayerBrief(brief, static_cast<std::int32_t>(playerId), *league);
        return;
    }
    // No player (cleared; the league's look-up would log a missing record),
    // or off the league (no league context yet): the player on his own
    // record.
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    OBPlayerVarAttrAndPosition const* base = player ? player->blocks.Lookup(0) : nullptr;
    SetPlayerBriefPanel(brief, static_cast<std::int32_t>(playerId), base ? *base : OBPlayerVarAttrAndPosition {}, 0,
                        ZXStringW(), ZXStringW());
}

// A one-part path is the list itself reporting. The brief follows the new selection, or is cleared
// when there is none, and the base still gets the event.
int PTradeMarket::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kTradeMarketList) {
        STradeListItem const* offer = SelectedOffer();
        ShowBrief(offer ? offer->playerId : 0);
    }
    return TSelCtrlAutomatable::OnChildSelChanged(id, param);
}

int PTradeMarket::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PTradeList* list = List();
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kTradeMarketList) {
        // The path holds the row on the page, not the item: with a first index of 20, row 3 is
        // item 23. On a short last page a row can lie past the end, hence the range test.
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount())
            ShowBrief(list->Items()[item]->playerId);
    }
    return TSelCtrlAutomatable::OnChildMouseEnter(id, param);
}

// Turns the selected row of the current page into an offer, or null when no row is selected or the
// row has no item. The list owns the result, which holds until the next SetItems.
STradeListItem const* PTradeMarket::SelectedOffer()
{
    PTradeList* list = List();
    const int row = list ? list->GetCurSel() : -1;
    const int item = row < 0 ? -1 : list->GetFirstIndex() + row;
    return item >= 0 && item < list->ItemCount() ? list->Items()[item].get() : nullptr;
}

int PTradeMarket::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Longer paths come from buttons inside a child, such as the pager. The base runs first so
    // that the page has already turned when the log line reads it, and the index test keeps an
    // empty list from being read.
    if (CPaneID::Length(id) != 1) {
        const int r = TSelCtrlAutomatable::OnChildBtnClicked(id, param);
        PTradeList* list = List();
        if (list && CPaneID::GetIndex(id, 0) == kTradeMarketPager && list->GetFirstIndex() < list->ItemCount())
            LogInfo("[PTradeMarket] page %d of %d, first offer %u", list->GetPage() + 1, list->GetPageCount(),
                    list->Items()[list->GetFirstIndex()]->playerId);
        return r;
    }
    const int button = CPaneID::GetIndex(id, 0);
    // Negotiation just shows its message; no offer is needed and nothing is sent.
    if (button == kTradeNegotiation) {
        LobbyHost().ShowMessage(kTradeNegotiationText, 1);
        return 1;
    }
    if (button != kTradeContract) {
        const int r = TSelCtrlAutomatable::OnChildBtnClicked(id, param);
        // Buttons 2 to 6 are the sort columns. The base has sorted by now, so the first offer
        // logged is the new first one; an empty list logs 0.
        if (PTradeList* list = button >= 2 && button <= 6 ? List() : nullptr)
            LogInfo("[PTradeMarket] sorted by column %d: page %d of %d, first offer %u", button, list->GetPage() + 1,
                    list->GetPageCount(), list->ItemCount() ? list->Items()[list->GetFirstIndex()]->playerId : 0u);
        return r;
    }
    STradeListItem const* offer = SelectedOffer();
    if (!offer || offer->playerId == 0) {
        LobbyHost().ShowModelessMessage(kTradeNoPlayerText);
        return 1;
    }
    // ContractAllowed has already told the user why, or the user has said no, so there is nothing
    // left to show.
    if (!ContractAllowed(*offer))
        return 1;
    // Written in the order subcode, player, team. The checks above come first because nothing
    // after the send can take the request back here.
    CSendPacket p(kTradeContractMessage);
    p.WriteU8(kTradeContractSubcode);
    // The offer's own team: the seller, not the user's.
    p.WriteU32(offer->playerId);
    p.WriteU32(offer->teamId);
    // Through the market control: 148 becomes its last sent message.
    SendPacket(p, 0, 0);
    LogInfo("[PTradeMarket] contract for %u of team %u sent", offer->playerId, offer->teamId);
    return 1;
}

// Runs the tests in a fixed order: room in the squad, players left to the seller, the user's yes,
// then the LP. The first that fails ends it with a message of its own, except the user's no, which
// needs none. Nothing is changed or sent here.
bool PTradeMarket::ContractAllowed(STradeListItem const& offer)
{
    ILobbyHost& host = LobbyHost();
    std::u16string couponLine;
    if (offer.freeWithCoupon)
        couponLine = LobbyFormat(kTradeCouponLine, TradeCouponName());
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The seam's count wins, then the league's squad; without either it is 0 and the limit does
    // not apply.
    const int squad = TradeSeam().squadSize ? TradeSeam().squadSize() : league ? league->m_squad.GetCount() : 0;
    if (squad >= kTradeSquadLimit) {
        host.ShowModelessMessage(kTradeSquadFullText);
        return false;
    }
    // -1 means the seller's count is not known, as with no league context or a team not among its
    // computer teams; the seller test is then skipped.
    int seller = -1;
    if (TradeSeam().sellerPlayers) {
        seller = TradeSeam().sellerPlayers(offer.teamId);
    } else if (league) {
        for (OBMMComTeam const& t : league->m_comTeams)
            if (static_cast<std::uint32_t>(t.teamId) == offer.teamId)
                seller = t.players.GetCount();
    }
    // The minimum itself is refused too: the seller needs at least one player more than
    // kTradeSellerMinimum.
    if (seller >= 0 && seller <= kTradeSellerMinimum) {
        host.ShowModelessMessage(kTradeSellerShortText);
        return false;
    }
    const std::u16string price = TradeText(FormatNumberWithCommas(static_cast<int>(offer.price)));
    if (!host.ShowMessage(LobbyFormat(kTradeConfirmText, price, couponLine), 3))
        return false;
    // A coupon offer is tested on its listed price like any other.
    if (static_cast<int>(offer.price) <= 0 || host.LP() >= offer.price)
        return true;
    // Reached with a price above 0 and less LP than that: price 500 with 499 LP ends here, with
    // 500 LP it passes.
    host.ShowModelessMessage(kTradeNoLPText);
    return false;
}
void PTradeMarket::Rebuild(std::vector<STradeListItem> const& offers)
{
    PTradeList* list = List();
    if (!list)
        return;
    // The new list comes first and the brief is cleared after it, since the player it showed may
    // no longer be on offer.
    list->SetItems(offers);
    ShowBrief(0);
}

// ------------------------------------------------------------ screen

// The main bar with its move button (style 1), which leaves the screen:
// without it the screen has no way back.
CTradePane::CTradePane() : CPartedPane(kTradeLayout, SCREEN_SHOWS_MAIN_BAR, 0, 1)
{
    // GetChild and the helpers below ask for these exact types under these ids, so a child built
    // as something else would be treated as missing.
    RegisterChildCreator([]() -> CPane* { return new PPlayerLeague(); }, SStaticID {kTradeOwnPlayers});
    RegisterChildCreator([]() -> CPane* { return new PTradeMarket(); }, SStaticID {kTradeMarket});
    RegisterChildCreator([]() -> CPane* { return new PPlayerInfoPane(); }, SStaticID {kTradeInfo});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrGraphPane(); }, SStaticID {kTradeGraph});
    RegisterChildCreator([]() -> CPane* { return new PFormation(); }, SStaticID {kTradeFormation});
}

// Leaves the trade screen. ChangeMainScreen's result is used for the log alone, and none is logged
// when it is not a parted pane.
int CTradePane::OnAppEvent2049(std::uint32_t)
{
    auto* back = dynamic_cast<CPartedPane*>(ChangeMainScreen(this, SlideInMainScreen));
    LogInfo("[CTradePane] left for the screen before: %s",
            back ? platform::Utf16ToUtf8(back->LayoutPath()).c_str() : "none");
    return 1;
}

int CTradePane::OnInitialUpdate()
{
    // The own players are the game context's team instance: the first
    // screen that shows it builds it from the league squad.
    CGameContext* ctx = CGameContext::GetInstance();
    // An existing team is kept. Without a league context ownTeam stays null, which is why
    // ShowOwnTeam and the mouse handler test it before use.
    if (!ctx->ownTeam)
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            ctx->ownTeam = BuildFormationTeam(*league);
    // The common initial update forgets the awaited replies: it runs first
    // so that the list request's reply stays awaited.
    const int r = CPartedPane::OnInitialUpdate();
    // The answer comes back as kTradeReplyMessage, where subtype 1 leads to RefreshOffers.
    CSendPacket p(kTradeRequestMessage);
    p.WriteU8(kTradeListRequest);
    SendPacket(p, kTradeReplyMessage, kTradeReplyTimeoutMs);
    // With nothing selected, the first offer list to arrive selects its first entry.
    m_selected = 0;
    // Comes after the team has been built above, so the list has players to show.
    if (auto* own = GetChild<PPlayerLeague>(kTradeOwnPlayers))
        own->Refresh();
    LogInfo("[CTradePane] shown");
    return r;
}

int CTradePane::OnPacket(int type, CInPacket& packet)
{
    // The base gets the first look and may read from the packet even when it does not take it, so
    // the position is saved and put back before the trade reply is read from its start.
    const std::uint32_t at = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type != kTradeReplyMessage)
        return 0;
    HandleTradeReply(packet);
    return 1;
}

// Reads a subtype byte, then a text for 15 and 16, then a player for 16. A packet that ends early
// throws inside the reads and becomes nullopt, so a half-read reply is never acted on.
std::optional<STradeReply> ReadTradeReply(CInPacket& in)
{
    try {
        STradeReply r;
        r.subtype = in.ReadU8();
        if (r.subtype == 15 || r.subtype == 16)
            r.text = TradeText(in.ReadString());
        if (r.subtype == 16)
            r.player = in.ReadU32();
        return r;
    } catch (ZException const&) {
        return std::nullopt;
    }
}

void CTradePane::HandleTradeReply(CInPacket& in)
{
    const std::optional<STradeReply> reply = ReadTradeReply(in);
    if (!reply) {
        LogError("trade reply cut short\n");
        return;
    }
    switch (reply->subtype) {
    case 1:
        RefreshOffers();
        break;
    // Accepted with nothing to do; without this case it would be logged as an invalid subtype.
    case 13:
        break;
    case 15:
        LobbyHost().ShowModelessMessage(reply->text);
        break;
    case 16:
        Recruited(reply->text, reply->player);
        break;
    case 18:
        // The team is rebuilt before the list is refreshed, because the list shows that team.
        if (TradeSeam().rebuildLocalUser)
            TradeSeam().rebuildLocalUser();
        else
            RebuildLocalUserFromOwnTeam();
        if (auto* own = GetChild<PPlayerLeague>(kTradeOwnPlayers))
            own->Refresh();
        break;
    default:
        LogError("invalid trade subtype [%d]\n", reply->subtype);
        break;
    }
}

// Searches all offers, not just the page on view. Null when the market is missing or the player is
// not on offer; the result belongs to the list and ends with the next rebuild.
STradeListItem const* CTradePane::FindOffer(std::uint32_t playerId)
{
    auto* market = GetChild<PTradeMarket>(kTradeMarket);
    PTradeList* list = market ? market->List() : nullptr;
    if (!list)
        return nullptr;
    for (ZRef<STradeListItem> const& o : list->Items())
        if (o->playerId == playerId)
            return o.get();
    return nullptr;
}

// Takes over a new set of offers. A selection made earlier is kept: if the player is still listed,
// his info and graph are filled again from the new entry, otherwise they stay as they are. With no
// selection the first offer becomes it.
void CTradePane::RefreshOffers()
{
    auto* market = GetChild<PTradeMarket>(kTradeMarket);
    if (!market)
        return;
    market->Rebuild(TradeSeam().offers ? TradeSeam().offers() : TradeOffersFromRecord());
    market->UpdateAll();
    PTradeList* list = market->List();
    // Needs both conditions: a user's choice must not be replaced by the first offer, and an empty
    // list has no first entry to read.
    if (m_selected == 0 && list && list->ItemCount() > 0) {
        m_selected = list->Items()[0]->playerId;
        ShowOffer(*list->Items()[0]);
    }
    if (STradeListItem const* offer = FindOffer(m_selected))
        ShowFocus(offer->playerId, offer->teamId);
    LogInfo("[CTradePane] %d offers listed, offer %u selected", list ? list->ItemCount() : 0, m_selected);
}

void CTradePane::ShowOfferTeam(STradeListItem const& offer)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(static_cast<std::int32_t>(offer.teamId)) : nullptr;
    // The team's formation is drawn only for a player who has a record there and a team that is
    // known; otherwise the panel keeps what it showed.
    if (!TradeTeamRecord(offer.playerId, offer.teamId) || !team)
        return;
    CPane* formation = GetChildByIndex(kTradeFormation);
    if (!formation)
        return;
    // The offer's third value is the position it is made for.
    if (PPositionList* positions = Positions())
        positions->ShowFormationTemplate(team->formationId, static_cast<int>(offer.position), false);
    SetPaneText(formation->GetChildByIndex(2), TradeFormationName(team->formationId));
    // The buttons 0 and 1 inside child 3 are hidden here and in ShowOwnTeam, so they stay away
    // whichever team is shown.
    if (CPane* inner = formation->GetChildByIndex(3))
        for (int b : {0, 1})
            if (CPane* button = inner->GetChildByIndex(b))
                button->Show(0, 0);
}

// Fills the info panel and series 0 of the graph, the main player's. A player of 0 clears the
// info, and one without a record for the team clears the graph, so no values of the player before
// remain under the new name.
void CTradePane::ShowFocus(std::uint32_t playerId, std::uint32_t teamId)
{
    if (PPlayerInfo2* info = Info()) {
        if (playerId)
            info->SetPlayerById(playerId);
        else
            info->Clear();
    }
    PPlayerAttrGraph* graph = Graph();
    if (!graph)
        return;
    if (OBPlayerVarAttrAndPosition const* record = TradeTeamRecord(playerId, teamId))
        graph->SetStats(0, record->block, kTradeFocusColour);
    else
        graph->Clear();
}

void CTradePane::ShowOffer(STradeListItem const& offer)
{
    ShowOfferTeam(offer);
    ShowFocus(offer.playerId, offer.teamId);
}

// The counterpart of ShowOfferTeam for the user's side: it draws the real line-up with
// markedPlayer marked, not a bare template, and names the formation of the first tactic set.
// Nothing changes while the team or the panel is missing.
void CTradePane::ShowOwnTeam(std::uint32_t markedPlayer)
{
    INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get();
    CPane* formation = GetChildByIndex(kTradeFormation);
    if (!team || !formation)
        return;
    const std::int32_t id = static_cast<std::int32_t>(team->TacticSets[0].formationId);
    if (PPositionList* positions = Positions())
        positions->ShowFormation(team, markedPlayer, false);
    SetPaneText(formation->GetChildByIndex(2), TradeFormationName(id));
    if (CPane* inner = formation->GetChildByIndex(3))
        for (int b : {0, 1})
            if (CPane* button = inner->GetChildByIndex(b))
                button->Show(0, 0);
}

// The graph is child 1 of its frame. This and the two helpers below give null when a part of the
// layout is missing, and the callers test for it.
PPlayerAttrGraph* CTradePane::Graph()
{
    auto* frame = GetChild<PPlayerAttrGraphPane>(kTradeGraph);
    return frame ? frame->GetChild<PPlayerAttrGraph>(1) : nullptr;
}

PPlayerInfo2* CTradePane::Info()
{
    auto* frame = GetChild<PPlayerInfoPane>(kTradeInfo);
    return frame ? frame->Body() : nullptr;
}

PPositionList* CTradePane::Positions()
{
    CPane* formation = GetChildByIndex(kTradeFormation);
    return formation ? formation->GetChild<PPositionList>(4) : nullptr;
}

// Empties the graph and the info; the formation panel stays as it is.
void CTradePane::ClearFocus()
{
    if (PPlayerAttrGraph* graph = Graph())
        graph->Clear();
    if (PPlayerInfo2* info = Info())
        info->Clear();
}

void CTradePane::ClearSelection()
{
    // Zeroed before the list is touched: should clearing the list report a row as unchecked,
    // OnChildCheckChanged finds no selection and stops there instead of calling back here.
    m_selected = 0;
    ClearFocus();
    auto* market = GetChild<PTradeMarket>(kTradeMarket);
    if (PTradeList* list = market ? market->List() : nullptr)
        list->SetSelection(nullptr, 0, 0);
}

void CTradePane::Recruited(std::u16string const& text, std::uint32_t playerId)
{
    ILobbyHost& host = LobbyHost();
    // A text from the server is shown as it is. An empty one means success, and the message is
    // then made here from the player's name; a player missing from the static data gives no
    // message.
    if (!text.empty()) {
        host.ShowModelessMessage(text);
    } else {
        COBPermanentData const* data = COBPermanentData::Published();
        OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
        if (player) {
            const std::u16string name = TradeText(GetPlayerNameWithIcon(static_cast<int>(playerId)));
            const std::u16string success = LobbyFormat(kTradeSuccessText, name);
            const std::u16string account = TradeSeam().portalAccount ? TradeSeam().portalAccount()
                                                                      : TradeText(CMyInfo::GetInstance()->GetPortalAccount());
            // Sharing needs both the feature and a portal account; without either the same success
            // text goes into a plain message.
            if (host.IsFeatureOn(kTradeShareFeature) && !account.empty()) {
                // The share texts take the name without the icon that the success text carries.
                const std::u16string plain = TradeText(GetPlayerDisplayName(static_cast<int>(playerId)));
                // The nickname is the user's own text: escaped into the
                // share texts' markup.
                const std::u16string nick = EscapeMarkupText(host.ManagerName());
                OBPlayerVarAttrAndPosition const* base = player->blocks.Lookup(0);
                // The total comes from the player's own record, block 0, not from a team's; 0
                // stands in when he has none.
                const int total = base ? SumPlayerStats(base->block, false) : 0;
                const std::u16string share = LobbyFormat(kTradeShareText, nick, plain);
                const std::u16string shareStats = LobbyFormat(kTradeShareStatText, nick, plain, total);
                if (TradeSeam().shareBox)
                    TradeSeam().shareBox(share, shareStats, success);
                else
                    ShowMessageBoxWithShare(kTradeShareKind, share, shareStats, success);
            } else {
                host.ShowModelessMessage(success);
            }
        }
    }
    // Whatever the result: the selection goes (the list's row with it) and
    // the team is sent again.
    ClearSelection();
    CSendPacket resend(kTeamResendMessage);
    CGameContext::GetInstance()->WriteTeam(false, resend);
    host.Send(resend);
    // The resend goes through the lobby host and not through this pane's SendPacket, so the last
    // request is noted by hand.
    m_lastRequest = kTeamResendMessage;
    LogInfo("[CTradePane] recruiting result for %u, team sent again", playerId);
}

int CTradePane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The shop button lies inside the shop panel, hence the two-part path. It buys one piece of a
    // fixed item, and the click ends here without the base.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kTradeShop && CPaneID::GetIndex(id, 1) == kTradeShopButton) {
        if (TradeSeam().buyItem)
            TradeSeam().buyItem(kTradeShopItem, 1);
        else
            BuyShopItem(kTradeShopItem, 1, 0);
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int CTradePane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{

    auto* market = GetChild<PTradeMarket>(kTradeMarket);
    PTradeList* list = market ? market->List() : nullptr;
    // The market's list is one level down from here, so its path starts with the market and then
    // the list; other changes go to the base.
    const bool fromList = CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kTradeMarket &&
                          CPaneID::GetIndex(id, 1) == kTradeMarketList;
    if (!list || !fromList)
        return CPartedPane::OnChildSelChanged(id, param);
    const int row = list->GetCurSel();
    const int item = row < 0 ? -1 : list->GetFirstIndex() + row;
    // No selected row, or a row past the last offer: handled, with the current selection kept.
    if (item < 0 || item >= list->ItemCount())
        return 1;
    STradeListItem const& offer = *list->Items()[item];
    m_selected = offer.playerId;
    // Takes away a comparison left in series 1 by the mouse, since ShowOffer fills series 0 alone.
    if (PPlayerAttrGraph* graph = Graph())
        graph->Clear();
    ShowOffer(offer);
    LogInfo("[CTradePane] offer %u selected", offer.playerId);
    return 1;
}

// Undoes the selection when its own row is unchecked (param 0). Picking another offer can uncheck
// the old row too, but if the new player is already in m_selected the two no longer match and the
// new choice stays.
int CTradePane::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    auto* market = GetChild<PTradeMarket>(kTradeMarket);
    PTradeList* list = market ? market->List() : nullptr;
    if (!list || param != 0 || CPaneID::Length(id) < 3 || CPaneID::GetIndex(id, 0) != kTradeMarket ||
        CPaneID::GetIndex(id, 1) != kTradeMarketList)
        return CPartedPane::OnChildCheckChanged(id, param);
    const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 2);
    if (item < 0 || item >= list->ItemCount() || list->Items()[item]->playerId != m_selected || m_selected == 0)
        return 1;
    ClearSelection();
    return 1;
}

// The mouse acts by whether an offer is selected. With one, the player under the mouse goes into
// series 1 beside it; without one, he is shown as the main player, though m_selected stays 0.
// Offers and own players follow the same rule, and the base gets the event in the end.
int CTradePane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) >= 3 && CPaneID::GetIndex(id, 0) == kTradeMarket &&
        CPaneID::GetIndex(id, 1) == kTradeMarketList) {
        auto* market = GetChild<PTradeMarket>(kTradeMarket);
        PTradeList* list = market ? market->List() : nullptr;
        // The row is the third part of the path here, one place later than in
        // PTradeMarket::OnChildMouseEnter, because the path starts one level higher.
        const int item = list ? list->GetFirstIndex() + CPaneID::GetIndex(id, 2) : -1;
        if (list && item >= 0 && item < list->ItemCount()) {
            STradeListItem const& offer = *list->Items()[item];
            if (m_selected != 0) {
                if (PPlayerAttrGraph* graph = Graph())
                    if (OBPlayerVarAttrAndPosition const* r = TradeTeamRecord(offer.playerId, offer.teamId))
                        graph->SetStats(1, r->block, kTradeCompareColour);
                // The formation follows the mouse even during a comparison, while the info panel
                // stays with the selected offer.
                ShowOfferTeam(offer);
                LogInfo("[CTradePane] offer %u compared", offer.playerId);
            } else {
                ShowOffer(offer);
            }
        }
    } else if (CPaneID::Length(id) >= 3 && CPaneID::GetIndex(id, 0) == kTradeOwnPlayers &&
               CPaneID::GetIndex(id, 1) == kTradeOwnList) {
        auto* own = GetChild<PPlayerLeague>(kTradeOwnPlayers);
        PPlayerList* list = own ? own->List() : nullptr;
        const int item = list ? list->GetFirstIndex() + CPaneID::GetIndex(id, 2) : -1;
        INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get();
        // Goes from the row to the list item, then by the player's id to the record in the own
        // team; a missing team, a row past the end or a player no longer there gives null and
        // nothing is shown.
        INSTANTPLAYER* player = team && list && item >= 0 && item < list->ItemCount()
                                    ? team->GetPlayer(list->Items()[item]->player.PlayerId)
                                    : nullptr;
        if (player) {
            LogInfo("[CTradePane] own player %u shown", player->PlayerId);
            PPlayerAttrGraph* graph = Graph();
            if (m_selected != 0) {
                if (graph)
                    graph->SetStats(1, player->BaseStats, kTradeCompareColour);
            } else {
                ShowOwnTeam(player->PlayerId);
                if (PPlayerInfo2* info = Info())
                    info->SetInstantPlayer(0, player, false);
                if (graph)
                    graph->SetStats(0, player->BaseStats, kTradeFocusColour);
            }
        }
    }
    return CPartedPane::OnChildMouseEnter(id, param);
}
