#pragma once
// The trade screen: the trade market's offers beside the own squad, the
// comparison of two players on the attribute graph and the formation mini
// pitch, and the server's trade replies (message 167) with the recruiting
// result, its share box and the team re-send (message 18).
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/statemachine.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playerlist.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/teameditmsg.h"
#include "client/ui/notice/sharebox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CInPacket;


constexpr char16_t kTradeLayout[] = u"xml\\_tradepane.xml";
constexpr std::uint16_t kTradeRequestMessage = 147, kTradeReplyMessage = 167;
constexpr int kTradeReplyTimeoutMs = 600000;
constexpr int kTradeListRows = 17;
constexpr std::uint32_t kTradeShopItem = 401200;
constexpr int kTradeShareFeature = 21;
// The share popup's value (its picture) for a recruitment.
constexpr int kTradeShareKind = kRecruitShareKind;
constexpr std::uint32_t kTradeFocusColour = 0xff00ffff, kTradeCompareColour = 0xffffff00;
constexpr char16_t kTradeSuccessText[] = u"%s 선수와 성공적으로 계약을 맺고 영입했습니다.";
inline constexpr auto const& kTradeShareText = kRecruitShareText;
inline constexpr auto const& kTradeShareStatText = kRecruitShareStatText;
// The contract: message 148 with sub-code 16; a squad may hold 29 players,
// the selling team must keep more than 17.
constexpr std::uint16_t kTradeContractMessage = 148;
constexpr std::uint8_t kTradeContractSubcode = 16;
constexpr int kTradeSquadLimit = 29, kTradeSellerMinimum = 17;
constexpr std::uint32_t kTradeCouponItem = 630200;
constexpr char16_t kTradeCouponFallback[] = u"W 트레이드 갱신 쿠폰";
constexpr char16_t kTradeNegotiationText[] = u"협상 아이템이 있어야 사용할 수 있습니다.";
constexpr char16_t kTradeNoPlayerText[] = u"선수가 선택되지 않았습니다.";
constexpr char16_t kTradeSquadFullText[] = u"우리팀 선수단 숫자는 29명까지만 가능합니다.";
constexpr char16_t kTradeSellerShortText[] = u"상대팀 선수 숫자가 부족해서 데려올 수 없습니다.";
constexpr char16_t kTradeConfirmText[] =
    u"이 선수와 계약하는데 <font color = 'blue'> %s LP</font>가 필요합니다.\n계약하시겠습니까? %s";
constexpr char16_t kTradeCouponLine[] = u"\n\n* %s을 사용하였기 때문에, \n이 선수를 무료로 영입할 수 있습니다.";
constexpr char16_t kTradeNoLPText[] = u"LP가 부족해서 계약을 맺을 수 없습니다.";
constexpr char16_t kTradeCouponTooltip[] = u"%s을 사용하였기 때문에, 이 선수를 무료로 영입할 수 있습니다.";
constexpr char16_t kTradeDiscountTooltip[] =
    u"계약비가 1/3 할인되어 %d LP로 영입할 수 있습니다.\n이 선수는 이적시장에 등장한 후 5경기가 지나면 이적시장에서 사라집니다.";
// Row colours: normal, a discounted row or a coupon price, a row under the
// pointer or pressed.
constexpr std::uint32_t kTradeRowColour = 0xff333333, kTradeRowBlue = 0xff4d7cce, kTradeRowLit = 0xffffffff;
// The nation whose position texts are drawn at size 10.
constexpr int kTradeSmallPositionNation = 1;
constexpr int kTradeSmallPositionFont = 10;

enum : int {
    kTradeOwnPlayers = 1,
    kTradeOwnList = kLeagueFirstList,
    kTradeMarket = 2,
    kTradeMarketList = 7,
    kTradeMarketPager = 8,
    kTradeMarketBrief = 11,
    kTradeNegotiation = 9,
    kTradeContract = 10,
    kTradeInfo = 3,
    kTradeGraph = 4,
    kTradeFormation = 5,
    kTradeShop = 6,
    kTradeShopButton = 5,
};

// A row of the trade list: the offered player, the team he comes from (the
// two make the record's identity), the position code the formation display
// highlights, the names shown, the player value, the contract price in LP
// and the entry's coupon and discount flags.
struct STradeListItem : CTRLDATA {
    std::uint32_t playerId = 0;
    std::uint32_t teamId = 0;
    std::uint32_t position = 0;
    std::u16string playerName;
    std::uint32_t playerValue = 0;
    std::uint32_t price = 0;
    std::u16string teamName;
    bool freeWithCoupon = false;
    bool discounted = false;
};
// Column 2 the position code, 3 the surname, 4 the player value, 5 the
// price, 6 the team's name; any other an empty text.
SSortKey GetSortKey(STradeListItem const& item, int column);
inline bool SameRecord(STradeListItem const& a, STradeListItem const& b)
{
    return a.playerId == b.playerId && a.teamId == b.teamId;
}
// A 35-byte entry of the trade record: player id at 0, player value at 4,
// position code at 8, the present team at 9, the price at 29, the flags at
// 33 (bit 4 free with the coupon, bit 5 a third off). The names are left
// empty: the list fills them from the static data.
constexpr std::size_t kTradeEntryBytes = 35;
STradeListItem TradeOfferFromEntry(std::uint8_t const* entry);

// The passive formation panel: images 0 and 1, text 2, inner pane 3 with
// buttons 0 and 1, position list 4.
class PFormation : public CInrCtrl {
public:
    PFormation();
    ~PFormation() override;
};

// A row of the trade list: the line buttons 0-3 (only the player's line
// shown), the buff mark (4), the position line image (5), and the texts
// position (6), name (7), player value (8), price (9) and team (10).
class PTradeListItem : public CInrCtrl {
public:
    PTradeListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
enum : int {
    kTradeRowBuff = 4,
    kTradeRowLine = 5,
    kTradeRowPosition = 6,
    kTradeRowName = 7,
    kTradeRowValue = 8,
    kTradeRowPrice = 9,
    kTradeRowTeam = 10,
};
// The market list, 17 rows a page; the rows' buttons report their looks to
// the list, which colours the row's texts.
class PTradeList : public TSelCtrl<STradeListItem>, public TStateMachine<BTN_STATE> {
public:
    PTradeList();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    // Fills the list from market entries in their order, with the player's
    // name and his team's name from the static data.
    void SetItems(std::vector<STradeListItem> const& entries);
};
// The market: header buttons 2-6 sort by their columns, the pager (8)
// pages the list (7), 9 negotiates, 10 signs the selected player; the
// brief (11) shows the player last selected or pointed at.
class PTradeMarket : public TSelCtrlAutomatable<PTradeList, CInrCtrl, 2, 3, 4, 5, 6> {
public:
    PTradeMarket();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void Rebuild(std::vector<STradeListItem> const& offers);
    PTradeList* List();
    // The list's selected offer, or null.
    STradeListItem const* SelectedOffer();
    // The player the brief shows (0: none).
    std::uint32_t BriefPlayer() const { return m_brief; }
    void ShowBrief(std::uint32_t playerId);

private:
    // The checks before a contract, the question among them; true when the
    // contract may be sent.
    bool ContractAllowed(STradeListItem const& offer);
    std::uint32_t m_brief = 0;
};

// A trade reply (167) as the screen takes it: the sub-type, and for 15 and
// 16 the text, for 16 the player too.
struct STradeReply {
    std::uint8_t subtype = 0;
    std::u16string text;
    std::uint32_t player = 0;
};
// Null when the fields end before the sub-type's body does.
std::optional<STradeReply> ReadTradeReply(CInPacket& in);

// What the screen reaches of subsystems built apart; the defaults read the
// trade record's offers and the session's portal account, show the share
// box, open the shop's buy dialog through the lobby host and rebuild the
// local user's room record.
struct STradeSeam {
    std::function<std::vector<STradeListItem>()> offers;
    std::function<std::u16string()> portalAccount;
    std::function<void(std::u16string const& share, std::u16string const& shareWithStats,
                       std::u16string const& text)>
        shareBox;
    std::function<void(std::uint32_t item, int quantity)> buyItem;
    std::function<void()> rebuildLocalUser;
    // The own squad's size and the player count of a league team (-1 when
    // the league holds no such team); the defaults read the league context.
    std::function<int()> squadSize;
    std::function<int(std::uint32_t team)> sellerPlayers;
};
void SetTradeSeam(STradeSeam seam);
// The trade screen's main-screen switch.
void RegisterTradeScreen();
// The first three words of each 35-byte trade record.
std::vector<STradeListItem> TradeOffersFromRecord();

class CTradePane : public CPartedPane {
public:
    CTradePane();
    // The main bar's move button: back to the screen before.
    int OnAppEvent2049(std::uint32_t) override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

    std::uint32_t SelectedOffer() const { return m_selected; }
    int LastRequest() const { return m_lastRequest; }
    PPlayerAttrGraph* Graph();
    PPlayerInfo2* Info();
    PPositionList* Positions();

private:
    void HandleTradeReply(CInPacket& in);
    void RefreshOffers();
    void ShowOffer(STradeListItem const& offer);
    void ShowOfferTeam(STradeListItem const& offer);
    void ShowFocus(std::uint32_t playerId, std::uint32_t teamId);
    void ShowOwnTeam(std::uint32_t markedPlayer);
    void ClearFocus();
    // No offer selected, nothing in focus, no list row checked.
    void ClearSelection();
    void Recruited(std::u16string const& text, std::uint32_t playerId);
    STradeListItem const* FindOffer(std::uint32_t playerId);

    std::uint32_t m_selected = 0;
    int m_lastRequest = 0;
};
