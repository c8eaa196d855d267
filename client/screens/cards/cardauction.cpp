// The card auction market page.
#include "client/screens/cards/cardauction.h"
#include "client/ui/controls/autocomplete.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/cards/auctionguide.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionrules.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/login/safetylockpopup.h"
#include "client/screens/cards/rowbackground.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cctype>

namespace {

// Colours are written as alpha, red, green, blue, with alpha FF for full opacity. AuctionRowTexts
// uses kGrey for the N/A cells, kRed for a sale close to its end or one that failed, and kGreen
// for other ended sales.
constexpr std::uint32_t kBlack = 0xFF000000u, kRed = 0xFFDD2217u, kGreen = 0xFF038E00u, kGrey = 0xFF333333u;

// Texts.
constexpr char16_t kNA[] = u"N/A";
// The row states from here on go through L before they are shown, while kNA above is put into the
// cells as it stands. The texts with %s or %d go through F, whose arguments must match the marks
// in number, order and type.
constexpr char16_t kRunning[] = u"진행중";
constexpr char16_t kWon[] = u"낙찰";
constexpr char16_t kUnsold[] = u"유찰";
constexpr char16_t kLost[] = u"낙찰실패";
constexpr char16_t kEnded[] = u"종료";
constexpr char16_t kDays[] = u"%d일";
constexpr char16_t kRecommendText[] =
    u"현재 사용하고 계신 포메이션 <font color='blue'> %s</font>의 추천선수가 검색 되었습니다.";
constexpr char16_t kUnitRefusal[] = u"이 카드의 입찰단위는 %s LP 입니다.\n입찰단위에 맞게 입력하세요.";
constexpr char16_t kMinimumRefusal[] = u"최소입찰가는 %s LP 입니다.";
constexpr char16_t kUpperRefusal[] = u"이 카드의 상한가는 %s LP 입니다.";
constexpr char16_t kAtUpperRefusal[] = u"상한가까지 입찰된 카드입니다.\n더 이상 입찰할 수 없습니다.";
constexpr char16_t kNoLp[] = u"LP가 부족합니다.";
constexpr char16_t kLowerNote[] =
    u"현재의<font color='blue'> 하한가</font>가 경매 물건의 현재입찰가 보다 높아\n"
    u"<font color='blue'>하한가(%s LP)</font>이상으로 입찰하게 됩니다.\n\n";
constexpr char16_t kBidQuestion[] = u"<font color='green'>%s</font> 선수의<font color='red'> +%d</font>카드를 입찰 하시겠습니까?";
constexpr char16_t kInstantQuestion[] =
    u"<font color='green'>%s</font> 선수의<font color='red'> +%d</font>카드를 즉시 구매 하시겠습니까?";
constexpr char16_t kRestricted[] = u"잘못된 비밀번호를 5회이상 입력하여\n%d시간 동안 %s이 제한됩니다.";
constexpr char16_t kHasBidder[] = u"입찰자가 있는 경매물건은 취소할 수 없습니다.";
constexpr char16_t kError[] = u"오류가 발생했습니다.";
constexpr char16_t kAboveInstant[] =
    u"즉시 구매 가격보다 높은 가격에 입찰하여 카드가\n<font color='red'>즉시구매</font>되었습니다.";
constexpr char16_t kAtInstant[] = u"<font color='red'> 즉시구매</font>하였습니다.";
constexpr char16_t kAtUpper[] = u"상한가에 입찰하여 카드가<font color='red'> 즉시구매</font>되었습니다.";
constexpr char16_t kBidDone[] = u"입찰하였습니다.";
constexpr char16_t kCancelled[] = u"경매를 취소하였습니다.";
constexpr char16_t kCardBack[] = u"카드를 돌려받았습니다.";
constexpr char16_t kWonCard[] = u"낙찰된 카드를 받았습니다.";
constexpr char16_t kBidBack[] = u"입찰금을 돌려받았습니다.";
constexpr char16_t kNothingToCollect[] = u"받을 카드 또는 LP가 없습니다.";
constexpr char16_t kCollected[] = u"<font color='green'>%d</font>장의 카드와  <font color='green'>%d</font>LP를 받았습니다.";
// The leading spaces of these role texts are part of the string that RefreshDetail hands to L, so
// trimming them changes both what is looked up and what is shown.
constexpr char16_t kTopBidder[] = u"  최고입찰자";
constexpr char16_t kWinner[] = u"      낙찰자";
constexpr char16_t kOutbid[] = u"    낙찰불가";
constexpr char16_t kLoser[] = u"    비낙찰자";
constexpr char16_t kSaleRunning[] = u"경매가 진행중입니다.";
constexpr char16_t kSaleEnded[] = u"경매가 종료되었습니다.";
constexpr char16_t kSaleUnsold[] = u"유찰되었습니다.";
constexpr char16_t kRowMenuTitle[] = u"유니폼카드";
constexpr char16_t kRowMenuSearch[] = u"바로 검색";

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}
std::u16string L(char16_t const* source) { return U16(FormatLocalized(source)); }

// Groups digits by threes, counted from the right: a comma goes in before digit i when the number
// of digits still to come, d.size() - i, is a multiple of 3. For 1234567 that is at i = 1 (6 left)
// and i = 4 (3 left), giving 1,234,567. The test on i keeps 123456 from starting with a comma, and
// the sign is set apart first so that it isn't counted as a digit.
std::u16string Commas(std::int64_t n)
{
    std::string d = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i && (d.size() - i) % 3 == 0)
            out += ',';
        out += d[i];
    }
    return std::u16string(out.begin(), out.end());
}
// Plain digits without grouping. The bid boxes are filled with this and not with Commas, because
// ParseAuctionAmount refuses a comma when it reads the box back.
std::u16string Decimal(std::int64_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}
// Hours and minutes, with the odd seconds dropped: 7380 seconds give 02:03 and 59 seconds give
// 00:00. Hours don't roll over into days, so 90000 seconds give 25:00. Negative input isn't
// handled here; AuctionRowTexts clamps the settling time to 0 before the call.
std::u16string Clock(std::int64_t seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60));
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

SCardAuctionServices& Custom()
{
    // Built on first use, so SetCardAuctionServices can be called at any moment without depending
    // on the order in which globals are set up. SServices holds no state of its own; the hooks
    // live here.
    static SCardAuctionServices s;
    return s;
}

std::shared_ptr<COBLeagueContext> League() { return GetMyLeagueContext(); }

// The program's services, with the tests' in front.
struct SServices {
    // The methods of this struct try their hook in Custom() first and use the program itself when
    // that hook is empty. Base is the one without a hook, which is why Knows, MainPosition and
    // StatSum each carry their own.
    void Send(CPane& pane, CSendPacket const& p, int reply, int timeout)
    {
        if (Custom().send)
            Custom().send(pane, p, reply, timeout);
        else
            pane.SendPacket(p, reply, timeout);
    }
    void Notice(std::u16string const& t)
    {
        if (Custom().notice)
            Custom().notice(t);
        else
            AddDeferredText(GetDeferredMessageQueue(), t);
    }
    void Box(std::u16string const& t)
    {
        if (Custom().box)
            Custom().box(t);
        else
            ShowMessageBox(t, 1);
    }
    // Kind 3 of the message box is the one whose answer counts: true means go on. Box above uses
    // kind 1 and drops the result.
    bool Ask(std::u16string const& t) { return Custom().ask ? Custom().ask(t) : ShowMessageBox(t, 3); }
    std::uint32_t UserId()
    {
        if (Custom().userId)
            return Custom().userId();
        auto l = League();
        // 0 stands for no user. An auction without a bidder has top bidder 0 as well, so code that
        // compares the two must rule out 0 first, as AuctionRowTexts, RefreshDetail and
        // ContinueCollectAll do.
        return l ? l->GetCsn() : 0;
    }
    std::int64_t Lp()
    {
        if (Custom().lp)
            return Custom().lp();
        auto l = League();
        // Without a league context the balance reads as 0, so a bid that needs LP ends in the
        // kNoLp refusal instead of going out.
        return l ? l->m_teamBlock.lp : 0;
    }
    // Empty when there is no league context or no team yet. Callers then send no request for
    // recommended players, build no recommended rows and leave the recommendation line blank.
    std::optional<std::int32_t> Formation()
    {
        if (Custom().formation)
            return Custom().formation();
        auto l = League();
        if (!l || l->GetTeamId() == 0)
            return std::nullopt;
        return static_cast<std::int32_t>(l->m_tactics[0].formationId);
    }
    std::u16string FormationName(std::int32_t f)
    {
        if (Custom().formationName)
            return Custom().formationName(f);
        COBPermanentData* data = COBPermanentData::Published();
        OBFormation* formation = data ? data->FindFormation(f) : nullptr;
        return formation ? ToU16String(formation->name) : std::u16string();
    }
    std::int32_t FormationPosition(std::int32_t f, int place)
    {
        if (Custom().formationPosition)
            return Custom().formationPosition(f, place);
        COBPermanentData* data = COBPermanentData::Published();
        OBFormation* formation = data ? data->FindFormation(f) : nullptr;
        // Places outside 0 to 12, and formations that aren't found, give kAuctionNoPosition. A row
        // with that value falls back to the player's main position when it is drawn or sorted.
        return formation && place >= 0 && place < 13 ? formation->positions[place] : kAuctionNoPosition;
    }
    std::vector<std::uint32_t> Recommended(std::int32_t f)
    {
        if (Custom().recommended)
            return Custom().recommended(f);
        // The best player of each of the formation's places, from the last
        // place to the first, as the rows' positions run.
        std::vector<std::uint32_t> players;
        COBPermanentData* data = COBPermanentData::Published();
        if (!data)
            return players;
        // RebuildList turns entry n of this result back into place 10 - n, so the direction of
        // this loop and that formula have to change together.
        for (int place = 10; place >= 0; --place) {
            auto const* best = data->FindBestPlayers(FormationPosition(f, place));
            if (best && best->GetCount() > 0)
                players.push_back(static_cast<std::uint32_t>((*best)[0].playerId));
        }
        return players;
    }
    std::u16string Name(std::uint32_t player)
    {
        if (Custom().nameWithIcon)
            return Custom().nameWithIcon(player);
        return ToU16String(GetPlayerNameWithIcon(static_cast<int>(player)));
    }
    // Returns a pointer into the published permanent data, which the caller doesn't own, or null
    // when the data, the player or the block under key 0 is missing. The three methods that use it
    // turn null into false, no position and 0.
    PlayerStatBlock const* Base(std::uint32_t player)
    {
        COBPermanentData* data = COBPermanentData::Published();
        OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
        OBPlayerVarAttrAndPosition const* base = p ? p->blocks.Lookup(0) : nullptr;
        return base ? &base->block : nullptr;
    }
    bool Knows(std::uint32_t player) { return Custom().knowsPlayer ? Custom().knowsPlayer(player) : Base(player) != nullptr; }
    std::int32_t MainPosition(std::uint32_t player)
    {
        if (Custom().mainPosition)
            return Custom().mainPosition(player);
        PlayerStatBlock const* b = Base(player);
        return b ? b->preferredPosition : kAuctionNoPosition;
    }
    std::u16string PositionName(std::int32_t position)
    {
        if (Custom().positionName)
            return Custom().positionName(position);
        return ToU16String(GetPositionName(position, true));
    }
    std::int32_t StatSum(std::uint32_t player)
    {
        if (Custom().statSum)
            return Custom().statSum(player);
        PlayerStatBlock const* b = Base(player);
        return b ? SumPlayerStats(*b, false) : 0;
    }
    bool FeeCouponUsable()
    {
        if (Custom().feeCouponUsable)
            return Custom().feeCouponUsable();
        // The pool counts the PC room's free daily uses with the coupons
        // owned.
        CClientApp* app = GetClientApp();
        CUserItemPool* pool = CUserItemPool::Published();
        return app && app->IsPCRoom() && pool && pool->IsItemAvailable(kAuctionFeeCoupon, 1);
    }
    CSafetyLockClient& Lock() { return Custom().lock ? Custom().lock() : *CSafetyLockClient::GetInstance(); }
    bool OpenLockPopup(std::function<void()> onClose);
    void OpenCollectAll(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lp, std::int32_t cards)
    {
        if (Custom().openCollectAll) {
            Custom().openCollectAll(sales, lp, cards);
            return;
        }
        ZRef<PCardAuctionCollectAll> dialog = new PCardAuctionCollectAll();
        dialog->Open(sales, lp, cards);
    }
    // The frame argument receives the auction's grade, and ClearCardFace passes player 0 to empty
    // the face. If the view or its card pane doesn't exist, nothing happens.
    void SetCard(PCardAuction& pane, std::uint32_t player, int frame)
    {
        if (Custom().setCard) {
            Custom().setCard(pane, player, frame);
            return;
        }
        PCardAuctionView* view = pane.View();
        if (auto* card = view ? view->GetChild<PCardPlayer>(PCardAuctionView::kCard) : nullptr)
            card->SetCard(player, frame, 1);
    }
};
SServices g_services;

// The password popup of the market: when it closes without the password
// (its cancel clears the lock client's waiting flags) the waiting action
// goes with it.
class PCardAuctionLockPopup : public PSafetyLockPopupPassword {
public:
    std::function<void()> onClose;
    int OnClose() override
    {
        // The base class has to close first: its cancel clears the waiting flags, and the callback
        // that Gate installs reads one of them to tell a cancel from an accepted password.
        const int r = PSafetyLockPopupPassword::OnClose();
        if (onClose) {
            // The callback is moved out and the member emptied before the call, so closing again,
            // even from inside the callback, can't run it twice. It also lets go of the reference
            // to the market page that the callback holds.
            auto call = std::move(onClose);
            onClose = nullptr;
            call();
        }
        return r;
    }
};

bool SServices::OpenLockPopup(std::function<void()> onClose)
{
    if (Custom().openLockPopup)
        return Custom().openLockPopup(std::move(onClose));
    ZRef<PCardAuctionLockPopup> popup = new PCardAuctionLockPopup();
    // The callback is in place before Create, so a popup that closes early still reports it. False
    // means that no popup opened, and Gate then drops the waiting action itself.
    popup->onClose = std::move(onClose);
    if (!popup->Create()) {
        LogError("[PCardAuction] the password popup cannot be opened");
        return false;
    }
    popup->SetMode(kAuctionLockPopupMode);
    return true;
}

// Sets the text of a text control or a button and ignores other panes. A null pane fails both
// casts, so callers can pass the result of GetChildByIndex without a check of their own.
void SetPaneText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 1);
}
void SetColouredText(CPane* pane, std::u16string const& text, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane)) {
        t->SetFontColor(colour);
        t->SetText(text, 1);
    }
}
// Accepts a null parent and a child that doesn't exist, which lets SetCouponBox and the tab code
// pass panes on without testing them.
void ShowChild(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}

// Starts a market request: the message id, then the sub-code byte. Callers append the fields after
// it, and the order of their writes is the layout of the packet.
CSendPacket Request(std::uint8_t sub)
{
    CSendPacket p(kCardAuctionRequest);
    p.WriteU8(sub);
    return p;
}

// Set when the first failed sale has been reported with kAuctionSaleFailedMessage. It belongs to
// the process and not to the page, so opening the market again doesn't send the message again.
bool g_sent179 = false;

} // namespace

// Replaces the whole set of hooks at once. A member left empty in the new set goes back to the
// program's own service, even if an earlier call had filled it.
void SetCardAuctionServices(SCardAuctionServices services) { Custom() = std::move(services); }

namespace cardauctionservices {
// These functions give code outside this translation unit the same services, hooks included, since
// g_services itself is local to it.
void Send(CPane& pane, CSendPacket const& packet, int replyId, int timeoutMs)
{
    g_services.Send(pane, packet, replyId, timeoutMs);
}
void Notice(std::u16string const& text) { g_services.Notice(text); }
void Box(std::u16string const& text) { g_services.Box(text); }
std::uint32_t UserId() { return g_services.UserId(); }
std::u16string NameWithIcon(std::uint32_t player) { return g_services.Name(player); }
void OpenCollectAll(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lp, std::int32_t cards)
{
    g_services.OpenCollectAll(sales, lp, cards);
}
} // namespace cardauctionservices

// ---------------------------------------------------------------- rules

SAuctionRowTexts AuctionRowTexts(AuctionCardItem const& r, int listMode, std::uint32_t userId)
{
    SAuctionRowTexts t;
    // The test for -1 must come before the one for 0 and below, or rows without an auction would
    // lose their N/A cells. An id of 0 or another negative id returns the texts as they were
    // constructed.
    if (r.auctionId == -1) {
        t.time = t.state = t.price = t.instant = kNA;
        t.timeColour = t.stateColour = t.instantColour = kGrey;
        return t;
    }
    if (r.auctionId <= 0)
        return t;
    if (r.Running()) {
        t.state = L(kRunning);
        t.time = Clock(r.remainingSeconds);
        // Whole hours decide the colour: 10799 seconds are 2 hours and turn red, while 10800
        // seconds are 3 hours and stay black.
        t.timeColour = t.stateColour = r.remainingSeconds / 3600 <= 2 ? kRed : kBlack;
    } else {
        // Once a sale has ended, the time cell shows what is left of the settling period, reached
        // by adding kSettleSeconds to the remaining seconds. The sum is made in 64 bits. At 86400
        // or more it is shown in whole days, so 90000 gives 1 day; below that as a clock, which
        // stops at 00:00.
        const std::int64_t left = static_cast<std::int64_t>(r.remainingSeconds) + AuctionCardItem::kSettleSeconds;
        if (left >= 86400)
            t.time = F(kDays, static_cast<int>(left / 86400));
        else
            t.time = Clock(std::max<std::int64_t>(0, left));
        // The order of these tests matters. A sale the user won says so in whichever list it
        // appears, then a sale without a bid is unsold. What remains was won by somebody else,
        // which means sold in the user's own goods, lost in the user's bids and merely ended in
        // the market.
        std::uint32_t c = kGreen;
        if (userId != 0 && r.topBidderId == userId)
            t.state = L(kWon);
        else if (r.currentBid == 0)
            t.state = L(kUnsold), c = kRed;
        else if (listMode == kAuctionListMyGoods)
            t.state = L(kWon);
        else if (listMode == kAuctionListMyBids)
            t.state = L(kLost), c = kRed;
        else
            t.state = L(kEnded);
        t.timeColour = t.stateColour = c;
    }
    t.price = Commas(r.CurrentPrice());
    // An instant price of 0 means that the seller offered none, so the cell shows N/A in grey and
    // RefreshDetail hides the purchase button.
    if (r.instantPrice > 0) {
        t.instant = Commas(r.instantPrice);
    } else {
        t.instant = kNA;
        t.instantColour = kGrey;
    }
    return t;
}

bool AuctionRowLess(int kind, SAuctionRow const& a, SAuctionRow const& b)
{
    AuctionCardItem const &x = a.item, &y = b.item;
    // Positions are ordered by their displayed names and not by their numbers. A recommended row
    // counts with its place in the formation, another row with its player's main position, just as
    // SetRow displays them.
    auto position = [](SAuctionRow const& r) {
        return g_services.PositionName(r.position == kAuctionNoPosition ? g_services.MainPosition(r.item.playerId) : r.position);
    };
    // The kinds 1 to 8 are the ones that OnChildBtnClicked passes to SortBy, one for each sort
    // button. An unknown kind makes all rows equal, and the stable sort then leaves the list as it
    // was.
    switch (kind) {
    case 1: return x.grade < y.grade;
    case 2: return position(a) < position(b);
    case 3: return a.name < b.name;
    case 4: return g_services.StatSum(x.playerId) < g_services.StatSum(y.playerId);
    case 5: return x.shownNumber < y.shownNumber;
    case 6: return x.remainingSeconds < y.remainingSeconds;
    case 7: return x.CurrentPrice() < y.CurrentPrice();
    case 8: return x.instantPrice < y.instantPrice;
    default: return false;
    }
}

// Reads a whole amount with blanks allowed around it. An empty text, a sign, a comma or any other
// character gives -1, so " 5000 " is 5000 and "5,000" is -1.
std::int64_t ParseAuctionAmount(std::u16string const& text)
{
    std::size_t b = 0, e = text.size();
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    if (b == e)
        return -1;
    std::int64_t v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        // The limit is tested after each digit, so v is at most 4294967295 before it is multiplied
        // by 10, and the 64-bit sum can't overflow however long the text is. The limit also lets
        // ConfirmBid write the amount as 32 bits without loss.
        v = v * 10 + (text[i] - u'0');
        // Past 32 bits the amount is not one the user could bid.
        if (v > 0xFFFFFFFFll)
            return -1;
    }
    return v;
}

std::u16string AuctionBidRefusal(AuctionCardItem const& r, std::int64_t amount, std::int64_t lp,
                                 std::optional<std::int64_t> myBid)
{
    // An empty result means the bid may go out; otherwise the result is the text to show. The
    // first rule that fails picks the message. With a unit of 100 and a minimum of 1000, 950 is
    // refused for its unit and 900 for the minimum.
    const std::int64_t minimum = CAuctionPriceMgr::GetMinimumBid(r);
    const std::int64_t unit = CAuctionPriceMgr::GetBidUnit(r.playerId);
    const std::int64_t upper = CAuctionPriceMgr::GetUpperLimit(r.playerId, r.grade);
    // Junk, a sign or an amount beyond 32 bits reads as 0: below any
    // minimum.
    if (amount < 0)
        amount = 0;
    if (unit > 0 && amount % unit != 0)
        return F(kUnitRefusal, Commas(unit));
    // 0 is a multiple of every unit and so passes the test above. It is refused here by name,
    // which holds even if the minimum itself were 0.
    if (amount < minimum || amount == 0)
        return F(kMinimumRefusal, Commas(minimum));
    if (amount > upper)
        return F(kUpperRefusal, Commas(upper));
    if (r.currentBid >= upper)
        return L(kAtUpperRefusal);
    // A bid already placed on this auction counts towards the new one: raising 5000 to 7000 needs
    // 2000 LP in hand. Without an earlier bid the full amount is needed.
    const std::int64_t needed = myBid ? amount - *myBid : amount;
    if (lp < needed)
        return L(kNoLp);
    return {};
}

std::vector<CSendPacket> AuctionRefreshRequests(std::vector<AuctionCardItem> const& list)
{
    std::vector<CSendPacket> out;
    std::size_t at = 0;
    // The loop runs at least once, so an empty list still yields one request, with a count of 0. A
    // list one longer than the batch size gives two packets, the second with a single id. The
    // count is written as one byte, so kAuctionRefreshBatch has to stay within 255.
    do {
        const std::size_t n = std::min<std::size_t>(kAuctionRefreshBatch, list.size() - at);
        CSendPacket p = Request(kAuctionRefresh);
        p.WriteU8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            p.WriteU32(static_cast<std::uint32_t>(list[at + i].auctionId));
        out.push_back(std::move(p));
        at += n;
    } while (at < list.size());
    return out;
}

// ---------------------------------------------------------------- row

PCardAuctionListItem::PCardAuctionListItem()
{
    // The numbers are the cells that SetRow fills: 0 the row's button, 1 the card frame, 2 the
    // grade, 3 the buff picture, 4 the position line, 5 the position, 6 the name, 7 the stat sum,
    // 8 the number, 9 the time, 10 the state, 11 the price and 12 the instant price.
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {0});
    for (int c : {1, 3, 4})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
    for (int c : {2, 5, 6, 7, 8, 9, 10, 11, 12})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

void PCardAuctionListItem::SetRow(SAuctionRow const* row, int listMode, bool selected)
{
    // The row is copied, because the list's records move or disappear when it is filled again,
    // while the context menu and the double click read the row later. After a null row m_row keeps
    // its old content, and m_has tells that it no longer counts.
    m_mode = listMode;
    m_has = row != nullptr;
    if (row)
        m_row = *row;
    Show(row ? 1 : 0, 1);
    if (auto* button = GetChild<CRawBtnCtrl>(0))
        button->SetCheck(selected ? 1 : 0, 0);
    if (!row)
        return;
    AuctionCardItem const& r = row->item;
    SetPaneText(GetChildByIndex(8), Decimal(r.shownNumber));
    const SAuctionRowTexts t = AuctionRowTexts(r, listMode, g_services.UserId());
    SetColouredText(GetChildByIndex(9), t.time, t.timeColour);
    SetColouredText(GetChildByIndex(10), t.state, t.stateColour);
    SetPaneText(GetChildByIndex(11), t.price);
    SetColouredText(GetChildByIndex(12), t.instant, t.instantColour);
    // The cells above need just the auction's own data. Those below need the player's data, so for
    // an unknown player the work ends here.
    if (!g_services.Knows(r.playerId))
        return;
    const std::int32_t position = row->position == kAuctionNoPosition ? g_services.MainPosition(r.playerId) : row->position;
    if (auto* line = GetChild<CImgCtrl>(4))
        line->TStateTrigger<int>::SetState(GetPositidaZuri(position));
    SetPaneText(GetChildByIndex(5), g_services.PositionName(position));
    COBPermanentData* data = COBPermanentData::Published();
    OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(r.playerId)) : nullptr;
    if (auto* button = GetChild<CRawBtnCtrl>(0)) {
        const std::u16string bg = SpecialRowBackground(*button, m_layoutImage, p ? p->playerClass : 0);
        // The new normal state takes over the text colour of the old one, or white if there was
        // none, so that changing the background of a row doesn't change its lettering.
        BTNSTATEDATA const* old = button->BtnData(BTN_STATE_NORMAL);
        button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(bg, old ? old->color : 0xFFFFFFFFu));
    }
    SetPaneText(GetChildByIndex(6), row->name);
    ShowChild(this, 6, true);
    // A row that carries a formation place shows 30 instead of the auction's number, and its frame
    // is chosen with that value too. This overwrites the number that was put into cell 8 at the
    // start.
    const int n = row->position == kAuctionNoPosition ? r.shownNumber : 30;
    SetPaneText(GetChildByIndex(7), Decimal(g_services.StatSum(r.playerId)));
    SetPaneText(GetChildByIndex(8), Decimal(n));
    if (auto* frame = GetChild<CImgCtrl>(1)) {
        frame->Show(1, 0);
        frame->TStateTrigger<int>::SetState(GetCardFrameIndex(r.grade, r.specialGrade, n, false));
    }
    // Grades are stored from 0 and shown from 1, so grade 0 reads +1. The bid and purchase
    // questions add the same 1.
    SetPaneText(GetChildByIndex(2), Decimal(r.grade + 1).insert(0, u"+"));
    if (data)
        FillRowPlayerBuff(static_cast<std::int32_t>(r.playerId), *this, GetChildByIndex(3), GetChildByIndex(6), nullptr,
                          data);
}

int PCardAuctionListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    // The menu exists for a filled row of the market list and for a click on the row's button.
    // Other clicks go on to the base class.
    if (DirectChildIndex(id) != 0 || m_mode != kAuctionListMarket || !m_has)
        return CInrCtrl::OnChildRClicked(id, param);
    const int choice = CPopupMenu::Popup(this, 10, 10, 0, L(kRowMenuTitle), {L(kRowMenuSearch)}, -1);
    if (choice == 0) {
        PCardAuction* market = nullptr;
        // The row sits inside the list and the view, so the page is found by climbing the parents
        // until one of them is a PCardAuction.
        for (CPane* p = GetParent(); p && !market; p = p->GetParent())
            market = dynamic_cast<PCardAuction*>(p);
        if (market) {
            // The tab is selected before the search starts, so that the market's rows are the ones
            // in front when the answer comes. The search gets an empty text and this one player's
            // id.
            market->SelectTab(kAuctionTabMarket);
            LogInfo("[PCardAuctionListItem] search the market for player %u", static_cast<unsigned>(m_row.item.playerId));
            market->StartSearch(u"", {m_row.item.playerId});
        }
    }
    // The click counts as handled even when the menu was closed without a choice.
    return 1;
}

// ---------------------------------------------------------------- list

PCardAuctionList::PCardAuctionList()
{
    for (int r = 0; r < 10; ++r)
        RegisterChildCreator(&NewPane<PCardAuctionListItem>, SStaticID {r});
}

int PCardAuctionList::RowsPerPage() const
{
    // Counts the row panes that really exist instead of trusting the ten creators above. The
    // result is never below 1, because PageCount and Select divide by it.
    int n = 0;
    for (auto const& c : m_children)
        if (dynamic_cast<PCardAuctionListItem*>(c.get()))
            ++n;
    return std::max(1, n);
}

void PCardAuctionList::Add(SAuctionRow const& row)
{
    // Records stay in their slots, and m_order holds slot numbers in display order, so sorting and
    // reversing never move a record. A slot listed in m_free is reused before the vector grows.
    // Growth can move the records, so pointers from GetSelected or Rows don't outlive a call to
    // Add or Clear.
    int place;
    if (!m_free.empty()) {
        place = m_free.back();
        m_free.pop_back();
        m_records[static_cast<std::size_t>(place)] = row;
    } else {
        place = static_cast<int>(m_records.size());
        m_records.push_back(row);
    }
    m_order.push_back(place);
}

void PCardAuctionList::Clear()
{
    // Empties the data but neither redraws the rows nor sends a notification. The caller has to
    // follow with RefreshPage, as RebuildList does, and must read the page and selection
    // beforehand if it wants them back.
    m_selected = -1;
    m_records.clear();
    m_order.clear();
    m_free.clear();
    m_page = 0;
}

int PCardAuctionList::PageCount() const
{
    // Rounds up without a special case for a full last page: with 10 rows to a page, 20 records
    // give 19 / 10 + 1 = 2 pages and 21 give 3. An empty list has 0 pages.
    return m_order.empty() ? 0 : (Count() - 1) / RowsPerPage() + 1;
}

void PCardAuctionList::SetPage(int page)
{
    // A page beyond the end becomes the last one, which happens when the list has shrunk since the
    // number was taken. An empty list ends up on page 0.
    m_page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    RefreshPage();
}

void PCardAuctionList::NextPage()
{
    if (HasNextPage()) {
        ++m_page;
        RefreshPage();
    }
    // Turning the page drops the selection and tells the owner. The sound flag has no effect here,
    // because Select plays its sound just for a real row.
    Select(-1, true, true);
}

void PCardAuctionList::PrevPage()
{
    if (HasPrevPage()) {
        --m_page;
        RefreshPage();
    }
    Select(-1, true, true);
}

void PCardAuctionList::Select(int position, bool notify, bool sound)
{
    if (position < 0 || position >= Count())
        position = -1;
    // The new selection is stored before the page changes, since SetPage redraws the rows and
    // RefreshPage compares each position with m_selected.
    m_selected = position;
    if (position >= 0) {
        const int page = position / RowsPerPage();
        if (page != m_page)
            SetPage(page);
        if (sound)
            PlayCtrlEffect(SOUND_ROW_SELECT);
    }
    // The check marks are set again on the whole page, which also clears the row selected before.
    // With 10 rows to a page, position 23 is row 3 of page 2, counting both from 0.
    const int rows = RowsPerPage();
    for (int r = 0; r < rows; ++r)
        if (auto* row = GetChild<PCardAuctionListItem>(r))
            if (auto* button = row->GetChild<CRawBtnCtrl>(0))
                button->SetCheck(m_page * rows + r == m_selected ? 1 : 0, 0);
    // The parameter carries just the low byte of the position, so no selection arrives as 255. A
    // listener that needs the row should ask GetSelected, as RefreshDetail does.
    if (notify && GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SEL_CHANGED, nullptr, m_selected & 0xFF);
}

// The pointer leads into m_records and is valid until the next Add or Clear. Code that opens a
// dialog or sends a request should copy the row first.
SAuctionRow const* PCardAuctionList::GetSelected() const
{
    if (m_selected < 0 || m_selected >= Count())
        return nullptr;
    return &m_records[static_cast<std::size_t>(m_order[static_cast<std::size_t>(m_selected)])];
}

// Neither this nor Sort adjusts m_selected, which is a position and not a record. Callers have to
// set the selection again afterwards, and SortBy clears it.
void PCardAuctionList::Reverse() { std::reverse(m_order.begin(), m_order.end()); }

void PCardAuctionList::Sort(int kind)
{
    // The sort is stable, so rows that compare equal keep the order of the sort before: sorting by
    // name and then by grade leaves each grade in name order.
    std::stable_sort(m_order.begin(), m_order.end(), [this, kind](int a, int b) {
        return AuctionRowLess(kind, m_records[static_cast<std::size_t>(a)], m_records[static_cast<std::size_t>(b)]);
    });
}

std::vector<SAuctionRow const*> PCardAuctionList::Rows() const
{
    std::vector<SAuctionRow const*> out;
    for (int i : m_order)
        out.push_back(&m_records[static_cast<std::size_t>(i)]);
    return out;
}

void PCardAuctionList::RefreshPage()
{
    const int rows = RowsPerPage();
    for (int r = 0; r < rows; ++r) {
        auto* row = GetChild<PCardAuctionListItem>(r);
        if (!row)
            continue;
        const int position = m_page * rows + r;
        // Positions past the last record get a null row, which hides the pane, so a short last
        // page doesn't keep rows of the page before.
        if (position < Count())
            row->SetRow(&m_records[static_cast<std::size_t>(m_order[static_cast<std::size_t>(position)])], m_mode,
                        position == m_selected);
        else
            row->SetRow(nullptr, m_mode, false);
    }
    if (GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_LIST_UPDATED, nullptr, m_page);
}

int PCardAuctionList::OnMouseWheel(SInputEvent& e)
{
    // The page tests are repeated here because NextPage and PrevPage clear the selection even when
    // they can't turn the page. Without them, wheeling at either end of the list would drop the
    // selected row.
    if (e.wheelNotches < 0 && HasNextPage())
        NextPage();
    else if (e.wheelNotches > 0 && HasPrevPage())
        PrevPage();
    return CInrCtrl::OnMouseWheel(e);
}

int PCardAuctionList::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    auto* button = FindByID<CRawBtnCtrl>(id);
    CPane* row = button ? ChildOnPath(this, button) : nullptr;
    const int r = row ? CPaneID::GetIndex(row->GetPaneID(), -1) : -1;
    // Just the row's own button, its child 0, may select it. A check change from elsewhere in the
    // row is left unhandled.
    if (r < 0 || button != row->GetChildByIndex(0))
        return 0;
    if (!state) {
        Select(-1, true, false);
        return 1;
    }
    // The row number on the page becomes a position in the whole list: row 3 on page 2 with 10
    // rows to a page is 23.
    Select(m_page * RowsPerPage() + r, true, true);
    return 1;
}

int PCardAuctionList::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // The path has two steps, the row and then the child inside it, and the child must be the
    // row's button 0. Anything else goes to the base class.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != 0)
        return CInrCtrl::OnChildDblClicked(id, param);
    auto* row = dynamic_cast<PCardAuctionListItem*>(GetChildByIndex(CPaneID::GetIndex(id, 0)));
    SAuctionRow const* r = row ? row->Row() : nullptr;
    if (!r || r->item.playerId == 0)
        return 0;
    ShowPlayerDetailGraph(r->item.playerId, r->item.grade, 0);
    return 1;
}

int PCardAuctionList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, 6);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

// ---------------------------------------------------------------- view and panes

PCardAuctionView::PCardAuctionView()
{
    RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {kCard});
    for (int c = 1; c <= 9; ++c)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<PCardAuctionList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    // The casts give the braced list a single element type. Plain numbers mixed with enumerators
    // wouldn't let the loop deduce one, so new enumerators in such a list need the cast too.
    for (int c : {11, 13, int(kMarketLine), int(kRecommendLine)})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

int PCardAuctionView::OnInitialUpdate()
{
    // The line is emptied first, so without a formation it stays blank instead of showing the
    // layout's text. RebuildList and RefreshDetail later decide whether it can be seen.
    SetPaneText(GetChildByIndex(kRecommendLine), u"");
    if (std::optional<std::int32_t> f = g_services.Formation())
        SetPaneText(GetChildByIndex(kRecommendLine), F(kRecommendText, g_services.FormationName(*f)));
    return Base::OnInitialUpdate();
}

PCardAuctionMarket::PCardAuctionMarket()
{
    for (int c : {kSearch, kInstant, kBid})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    // The player-name box proposes the players its text names as it is typed.
    RegisterChildCreator(&NewPane<CEditCtrlAutoComplete>, SStaticID {kSearchBox});
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kBidBox});
    for (int c : {1, 4, int(kUpper), int(kLower)})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

int PCardAuctionMarket::OnInitialUpdate()
{
    if (auto* box = GetChild<CEditCtrl>(kBidBox))
        box->SetNumberMode();
    // The completion box deals in player ids and asks this function for the text of each proposal.
    // It takes the names straight from the program and doesn't pass through the hooks of
    // SServices.
    if (auto* names = GetChild<CEditCtrlAutoComplete>(kSearchBox))
        names->m_rowText = [](std::int32_t player) {
            return ToU16String(GetPlayerNameWithIcon(static_cast<int>(player)));
        };
    return CInrCtrl::OnInitialUpdate();
}

PCardAuctionMyBids::PCardAuctionMyBids()
{
    for (int c : {int(kMyBid), int(kCurrent), int(kRole), 4, 5, 6, 7, int(kUpper), int(kLower)})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kBidBox});
    for (int c : {kInstant, kBidAgain, kReceive, kTakeBack, kCollectAll})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
}

int PCardAuctionMyBids::OnInitialUpdate()
{
    if (auto* box = GetChild<CEditCtrl>(kBidBox))
        box->SetNumberMode();
    return CInrCtrl::OnInitialUpdate();
}

PCardAuctionMyGoods::PCardAuctionMyGoods()
{
    for (int c : {1, 2, int(kInstant), int(kCurrent), int(kState), int(kCouponNote)})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
    for (int c : {kCancel, kCollect, kTakeBack, kCollectAll, kCoupon})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
}

// ---------------------------------------------------------------- the market

PCardAuction::PCardAuction()
{
    RegisterChildCreator(&NewPane<PCardAuctionView>, SStaticID {kView});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PCardAuctionMarket>, SStaticID {kMarket});
    RegisterChildCreator(&NewPane<PCardAuctionMyBids>, SStaticID {kMyBids});
    RegisterChildCreator(&NewPane<PCardAuctionMyGoods>, SStaticID {kMyGoods});
    // The player guide's two panes.
    RegisterChildCreator(&NewPane<PCardAuctionGuideView>, SStaticID {kGuideView});
    RegisterChildCreator(&NewPane<PCardAuctionGuide>, SStaticID {kGuide});
    // The names are keys: RequestList asks CheckRequestAllowed for the same two strings, and a
    // spelling that differs there would no longer be tied to this interval. Each list has its own
    // key, so refreshing one doesn't hold up the other.
    SetRequestInterval(u"RequestMyBidList", kCardAuctionListCooldownSeconds);
    SetRequestInterval(u"RequestMySellList", kCardAuctionListCooldownSeconds);
}

PCardAuction::~PCardAuction() = default;

PCardAuctionList* PCardAuction::List()
{
    PCardAuctionView* view = View();
    return view ? view->List() : nullptr;
}

int PCardAuction::Tab()
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    const int t = tabs ? tabs->GetCurSel() : -1;
    // With nothing selected, or no tab control at all, the page behaves as if the market tab were
    // open.
    return t < 0 ? kAuctionTabMarket : t;
}

void PCardAuction::SelectTab(int tab)
{
    if (auto* tabs = GetChild<CSelCtrl>(kTabs))
        tabs->SelectItem(tab, 1, 1);
}

void PCardAuction::Send(CSendPacket const& packet, bool awaitReply)
{
    // Packets that await a reply name kCardAuctionResult and a timeout; the others pass 0 for
    // both. In this code the user's bids, cancellations and collections wait, while refreshes and
    // the recommended list don't.
    g_services.Send(*this, packet, awaitReply ? kCardAuctionResult : 0, awaitReply ? kCardAuctionTimeoutMs : 0);
}

void PCardAuction::ClearCardFace() { g_services.SetCard(*this, 0, 0); }

bool PCardAuction::IsFeeCouponUsable() { return g_services.FeeCouponUsable(); }

void PCardAuction::SetCouponBox()
{
    PCardAuctionMyGoods* goods = MyGoods();
    // The note and the box appear together, and the box starts out ticked whenever a coupon can be
    // used. This runs on opening and after a collection, since that may have spent the last one.
    // The user can clear the tick, so requests read the box again.
    const bool usable = IsFeeCouponUsable();
    ShowChild(goods, PCardAuctionMyGoods::kCouponNote, usable);
    ShowChild(goods, PCardAuctionMyGoods::kCoupon, usable);
    if (auto* box = goods ? goods->GetChild<CRawBtnCtrl>(PCardAuctionMyGoods::kCoupon) : nullptr)
        box->SetCheck(usable ? 1 : 0, 1);
}

int PCardAuction::OnInitialUpdate()
{
    GetDeferredMessageQueue().enabled = true;
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        // The tab code expects four items, the market, the two lists of the user and the guide. A
        // layout that brings another number gets its items replaced by four blank ones.
        if (tabs->ItemCount() != 4) {
            tabs->Items().RemoveAll();
            for (int i = 0; i < 4; ++i)
                tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
            tabs->RefreshItems(0);
        }
        // A tab that is already selected stays, so this falls back to the market just when there
        // is none.
        if (tabs->GetCurSel() < 0)
            tabs->SelectItem(kAuctionTabMarket, 0, 0);
    }
    RequestRecommended();
    if (PCardAuctionList* list = List()) {
        list->RefreshPage();
        list->Select(-1, false, false);
    }
    // Both of the user's lists are asked for on opening, whichever tab is shown, so that the store
    // can fill them before the user turns to them.
    for (std::uint8_t sub : {kAuctionMyBids, kAuctionMyGoods}) {
        CSendPacket p = Request(sub);
        p.WriteU8(1);
        Send(p, false);
    }
    SetTimer(kListTimer, kCardAuctionListTimerMs, 0);
    ClearCardFace();
    m_collectedSales.clear();
    SetCouponBox();
    // OnTimer refreshes nothing until this is set, and ReleaseResources clears it again, so a late
    // timer event can't send requests for a page that isn't set up.
    m_initialised = true;
    LogInfo("[PCardAuction] opened");
    return CInrCtrl::OnInitialUpdate();
}

int PCardAuction::ReleaseResources()
{
    // The timer and the search wait are ended before the base class releases the panes, because
    // both would otherwise call back into a page whose children may be gone.
    KillTimer(kListTimer);
    EndSearchWait();
    m_initialised = false;
    return CInrCtrl::ReleaseResources();
}

void PCardAuction::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kSearchTimer) {
        OnSearchTimeout();
        return;
    }
    // Just the list in front is refreshed. The market and guide tabs send nothing on this timer,
    // and the event still goes on to the base class afterwards.
    if (id == kListTimer && m_initialised) {
        const int tab = Tab();
        if (tab == kAuctionTabMyBids)
            RequestMyBidList();
        else if (tab == kAuctionTabMyGoods)
            RequestMySellList();
    }
    CInrCtrl::OnTimer(id, value);
}

void PCardAuction::RequestRecommended()
{
    // Mode 0 shows recommended players and mode 1 shows search results. The mode changes even when
    // there is no formation and nothing is sent, so the page leaves the search in either case.
    m_searchMode = 0;
    if (std::optional<std::int32_t> f = g_services.Formation()) {
        CSendPacket p = Request(kAuctionRecommended);
        p.WriteU32(static_cast<std::uint32_t>(*f));
        Send(p, false);
    }
}

void PCardAuction::RequestList(bool bids)
{
    // The list timer and each change of tab end up here, so the same list can be asked for twice
    // in a short time. A call that comes too early is dropped without a message, and the rows
    // already in the store stay on screen.
    if (!CheckRequestAllowed(bids ? u"RequestMyBidList" : u"RequestMySellList"))
        return;
    CAuctionCardStore* store = CAuctionCardStore::GetInstance();
    // The refresh names the auctions the store already holds, so it updates known entries by id.
    for (CSendPacket const& p : AuctionRefreshRequests(bids ? store->MyBids() : store->MyGoods()))
        Send(p, false);
}

void PCardAuction::RequestMyBidList() { RequestList(true); }
void PCardAuction::RequestMySellList() { RequestList(false); }

void PCardAuction::RebuildList(bool reset)
{
    PCardAuctionList* list = List();
    PCardAuctionView* view = View();
    if (!list || !view)
        return;
    // Both values are read before Clear resets them to page 0 and no selection.
    const int page = list->GetPage(), selected = list->Selected();
    const int tab = Tab();
    ShowChild(view, PCardAuctionView::kMarketLine, tab == kAuctionTabMarket);
    ShowChild(view, PCardAuctionView::kRecommendLine, tab == kAuctionTabMarket && m_searchMode == 0);
    CAuctionCardStore* store = CAuctionCardStore::GetInstance();
    auto row = [](AuctionCardItem const& r, std::int32_t position) {
        SAuctionRow out;
        out.item = r;
        out.name = g_services.Name(r.playerId);
        out.position = position;
        return out;
    };
    // The guide tab hides the list and leaves its rows as they were.
    if (tab != kAuctionTabGuide)
        list->Clear();
    if (tab == kAuctionTabMyGoods || tab == kAuctionTabMyBids) {
        list->SetMode(tab == kAuctionTabMyGoods ? kAuctionListMyGoods : kAuctionListMyBids);
        for (AuctionCardItem const& r : tab == kAuctionTabMyGoods ? store->MyGoods() : store->MyBids())
            list->Add(row(r, kAuctionNoPosition));
    } else if (tab == kAuctionTabMarket) {
        list->SetMode(kAuctionListMarket);
        if (m_searchMode == 1) {
            // Search results follow the order of m_searchPlayers and then of each player's best
            // offers. The offers are indices into the market vector, so each is checked against
            // its present size, and auctions that have ended are left out.
            for (std::uint32_t player : m_searchPlayers)
                if (auto const* best = store->FindBestOffers(player))
                    for (std::int32_t i : *best)
                        if (i >= 0 && static_cast<std::size_t>(i) < store->Market().size() &&
                            store->Market()[static_cast<std::size_t>(i)].Running())
                            list->Add(row(store->Market()[static_cast<std::size_t>(i)], kAuctionNoPosition));
        } else if (std::optional<std::int32_t> f = g_services.Formation()) {
            // Each recommended player gets a row, which starts with just the player id and is then
            // handed to FindInMarket to be filled from the store.
            const std::vector<std::uint32_t> players = g_services.Recommended(*f);
            for (std::size_t n = 0; n < players.size(); ++n) {
                AuctionCardItem r;
                r.playerId = players[n];
                store->FindInMarket(players[n], r);
                // The players run from the last place to the first, so n = 0 is place 10 and n =
                // 10 is place 0. The remainder keeps the place in range if the list is longer than
                // 11.
                list->Add(row(r, g_services.FormationPosition(*f, 10 - static_cast<int>(n % 11))));
            }
            ShowChild(view, PCardAuctionView::kMarketLine, false);
        }
    }
    // The user's chosen order outlives a rebuild. Descending order is made as SortBy makes it, by
    // sorting upwards and then reversing, so the result matches what was shown before.
    if (m_sortKind != 0) {
        list->Sort(m_sortKind);
        if (m_descending)
            list->Reverse();
    }
    list->RefreshPage();
    UpdateAll();
    // Without a reset the old position is selected again, and Select turns to its page by itself.
    // The selection follows the position and not the auction, so another auction may stand there
    // after the rebuild. With no selection the old page comes back, clamped if the list has
    // shrunk. A reset clears the selection on page 0.
    if (!reset && selected >= 0)
        list->Select(selected, true, false);
    else if (!reset)
        list->SetPage(page);
    else
        list->Select(-1, true, false);
    view->UpdateAll();
    LogInfo("[PCardAuction] tab %d: %d rows, page %d of %d", tab, list->Count(), list->GetPage() + 1, list->PageCount());
}

void PCardAuction::SortBy(int kind)
{
    PCardAuctionList* list = List();
    if (!list)
        return;
    // A second click on the same column reverses the rows already sorted, while another column
    // starts in ascending order. The kind and the direction are kept for RebuildList.
    if (kind == m_sortKind) {
        list->Reverse();
        m_descending = !m_descending;
    } else {
        m_descending = false;
        m_sortKind = kind;
        list->Sort(kind);
    }
    list->RefreshPage();
    // The selected position now belongs to another record, so the selection is dropped, and the
    // user is taken to the first page of the new order.
    list->Select(-1, true, true);
    list->SetPage(0);
    LogInfo("[PCardAuction] sort %d (%s)", kind, m_descending ? "descending" : "ascending");
}

void PCardAuction::RefreshDetail()
{
    PCardAuctionList* list = List();
    PCardAuctionView* view = View();
    if (!list || !view)
        return;
    SAuctionRow const* row = list->GetSelected();
    AuctionCardItem const* r = row ? &row->item : nullptr;
    const int tab = Tab();
    // The whole detail area is worked out anew from the selected row and the tab, so this can be
    // called after any change. Without a selection the card face is cleared.
    g_services.SetCard(*this, r ? r->playerId : 0, r ? r->grade : 0);
    ShowChild(view, PCardAuctionView::kRecommendLine, !r && tab == kAuctionTabMarket && m_searchMode == 0);
    auto limits = [](AuctionCardItem const& x, std::int64_t& upper, std::int64_t& lower) {
        upper = CAuctionPriceMgr::GetUpperLimit(x.playerId, x.grade);
        lower = CAuctionPriceMgr::GetLowerLimit(x.playerId, x.grade);
    };
    if (tab == kAuctionTabMarket) {
        PCardAuctionMarket* m = Market();
        if (!m)
            return;
        auto* box = m->GetChild<CEditCtrl>(PCardAuctionMarket::kBidBox);
        ShowChild(m, PCardAuctionMarket::kBid, r != nullptr);
        ShowChild(m, PCardAuctionMarket::kInstant, r && r->instantPrice > 0);
        ShowChild(m, PCardAuctionMarket::kBidBox, r != nullptr);
        if (!r) {
            if (box)
                box->SetText(u"", 0);
            SetPaneText(m->GetChildByIndex(PCardAuctionMarket::kUpper), u"");
            SetPaneText(m->GetChildByIndex(PCardAuctionMarket::kLower), u"");
            return;
        }
        std::int64_t upper = 0, lower = 0;
        limits(*r, upper, lower);
        SetPaneText(m->GetChildByIndex(PCardAuctionMarket::kUpper), Commas(upper));
        SetPaneText(m->GetChildByIndex(PCardAuctionMarket::kLower), Commas(lower));
        // While the user is typing, the box is left alone. Packets refresh this pane at any moment
        // and would otherwise overwrite a half-entered amount.
        if (box && !box->HasFocus()) {
            // The proposed bid is the lower limit when the current price or an offered instant
            // price lies below it. With a lower limit of 5000, a current price of 3000 proposes
            // 5000, while a price of 6000 without an instant price proposes the minimum bid.
            const bool useLower = (r->instantPrice > 0 && r->instantPrice < lower) || r->CurrentPrice() < lower;
            box->SetText(Decimal(useLower ? lower : CAuctionPriceMgr::GetMinimumBid(*r)), 0);
        }
    } else if (tab == kAuctionTabMyBids) {
        PCardAuctionMyBids* b = MyBids();
        if (!b)
            return;
        // The buttons and the box are hidden first, and the code below shows those that fit. A
        // running auction can be bid on again. A won one gives its card. Whoever isn't the top
        // bidder may take the bid back, even while the auction runs.
        for (int c : {PCardAuctionMyBids::kBidAgain, PCardAuctionMyBids::kInstant, PCardAuctionMyBids::kReceive,
                      PCardAuctionMyBids::kTakeBack, PCardAuctionMyBids::kBidBox})
            ShowChild(b, c, false);
        std::u16string role;
        std::uint32_t colour = kBlack;
        if (r) {
            // The test for 0 keeps an auction without a bidder from matching a user id of 0.
            const bool top = r->topBidderId != 0 && r->topBidderId == g_services.UserId();
            const bool running = r->Running();
            role = top ? (running ? kTopBidder : kWinner) : (running ? kOutbid : kLoser);
            colour = top ? kGreen : kRed;
            if (running) {
                ShowChild(b, PCardAuctionMyBids::kBidAgain, true);
                ShowChild(b, PCardAuctionMyBids::kInstant, r->instantPrice > 0);
                ShowChild(b, PCardAuctionMyBids::kBidBox, true);
                if (auto* box = b->GetChild<CEditCtrl>(PCardAuctionMyBids::kBidBox); box && !box->HasFocus())
                    box->SetText(Decimal(CAuctionPriceMgr::GetMinimumBid(*r)), 0);
            }
            if (top && !running)
                ShowChild(b, PCardAuctionMyBids::kReceive, true);
            if (!top)
                ShowChild(b, PCardAuctionMyBids::kTakeBack, true);
        }
        SetColouredText(b->GetChildByIndex(PCardAuctionMyBids::kRole), role.empty() ? role : L(role.c_str()), colour);
        std::int64_t mine = 0;
        if (r)
            CAuctionCardStore::GetInstance()->GetMyBid(r->auctionId, mine);
        std::int64_t upper = 0, lower = 0;
        if (r)
            limits(*r, upper, lower);
        SetPaneText(b->GetChildByIndex(PCardAuctionMyBids::kMyBid), r ? Commas(mine) : u"");
        SetPaneText(b->GetChildByIndex(PCardAuctionMyBids::kCurrent), r ? Commas(r->currentBid) : u"");
        SetPaneText(b->GetChildByIndex(PCardAuctionMyBids::kUpper), r ? Commas(upper) : u"");
        SetPaneText(b->GetChildByIndex(PCardAuctionMyBids::kLower), r ? Commas(lower) : u"");
    } else if (tab == kAuctionTabMyGoods) {
        PCardAuctionMyGoods* g = MyGoods();
        if (!g)
            return;
        // Hidden first, then one button for each state: cancel while the sale runs, collect when
        // it ended with a bidder, take back when it ended without one. Cancel also shows when
        // there is a bidder; the click is what refuses that case.
        for (int c : {PCardAuctionMyGoods::kCancel, PCardAuctionMyGoods::kCollect, PCardAuctionMyGoods::kTakeBack})
            ShowChild(g, c, false);
        std::u16string state;
        std::uint32_t colour = kBlack;
        if (r) {
            if (r->Running()) {
                state = L(kSaleRunning), colour = kGreen;
                ShowChild(g, PCardAuctionMyGoods::kCancel, true);
            } else if (r->topBidderId != 0) {
                state = L(kSaleEnded), colour = kGreen;
                ShowChild(g, PCardAuctionMyGoods::kCollect, true);
            } else {
                state = L(kSaleUnsold), colour = kRed;
                ShowChild(g, PCardAuctionMyGoods::kTakeBack, true);
            }
        }
        SetColouredText(g->GetChildByIndex(PCardAuctionMyGoods::kState), state, colour);
        SetPaneText(g->GetChildByIndex(PCardAuctionMyGoods::kCurrent), r ? Commas(r->currentBid) : u"");
        SetPaneText(g->GetChildByIndex(PCardAuctionMyGoods::kInstant), r ? Commas(r->instantPrice) : u"");
    }
}

int PCardAuction::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (OnGuideCombo(FindByID<CPane>(id)))
        return 1;
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    if (tabs && FindByID<CPane>(id) == tabs) {
        const int t = Tab();
        ShowChild(this, kMarket, t == kAuctionTabMarket);
        ShowChild(this, kMyBids, t == kAuctionTabMyBids);
        ShowChild(this, kMyGoods, t == kAuctionTabMyGoods);
        if (PCardAuctionMarket* m = Market())
            if (CPane* search = m->GetChildByIndex(PCardAuctionMarket::kSearchBox); search && t == kAuctionTabMarket)
                search->SetFocus();
        // The rows come at once from what the store holds. The request further down brings newer
        // data, and its answer rebuilds the list without a reset.
        RebuildList(true);
        ClearCardFace();
        if (t == kAuctionTabMyBids)
            RequestMyBidList();
        else if (t == kAuctionTabMyGoods)
            RequestMySellList();
        RefreshDetail();
        // The guide has its own two panes in place of the card view, so exactly one of the two
        // sets is shown after a change of tab.
        ShowChild(this, kView, t != kAuctionTabGuide);
        ShowChild(this, kGuide, t == kAuctionTabGuide);
        ShowChild(this, kGuideView, t == kAuctionTabGuide);
        LogInfo("[PCardAuction] tab %d", t);
        return 1;
    }
    PCardAuctionList* list = List();
    if (list && FindByID<CPane>(id) == list) {
        RefreshDetail();
        if (SAuctionRow const* row = list->GetSelected())
            LogInfo("[PCardAuction] selected auction %d of player %u", row->item.auctionId,
                    static_cast<unsigned>(row->item.playerId));
        return 1;
    }
    (void)param;
    return 0;
}

void PCardAuction::Relock()
{
    CSafetyLockClient& lock = g_services.Lock();
    // Locks again just when this page's flag is set, which Gate does when it asks for the
    // password. An account that was already open for this feature is left open. Each way out of a
    // gated action has to end here, be it a refusal, a No to the question or the server's answer
    // to the bid.
    if (lock.requestFlags[kLockPendingAuction]) {
        lock.requestFlags[kLockPendingAuction] = 0;
        lock.Relock(this);
    }
}

void PCardAuction::Gate(int kind, SAuctionRow const& row)
{
    CSafetyLockClient& lock = g_services.Lock();
    // There are three ways on: an open lock runs the action at once, a lock that refuses passwords
    // after too many wrong ones shows the hours left, and otherwise the action waits for the
    // popup.
    if (lock.IsFunctionOpen(kAuctionLockFeature)) {
        RunPending(kind, row.item);
        return;
    }
    if (lock.RefusesPassword()) {
        g_services.Box(F(kRestricted, lock.GetBlockHours(), ToU16String(GetProtectedActionsText(lock))));
        return;
    }
    m_pendingKind = kind;
    // The row is kept as a copy, because packets can rebuild the list while the popup is open. The
    // flag is set before the popup opens, since the popup's closing and the password reply both
    // look at it.
    m_pendingItem = row;
    lock.requestFlags[kLockPendingAuction] = 1;
    // The popup's callback holds this reference, so the page can't be destroyed while the popup
    // may still call it.
    ZRef<PCardAuction> self(this);
    // Closed without the password, the popup takes the waiting action
    // with it: no old bid question comes back with a later unlock.
    const bool opened = g_services.OpenLockPopup([self] {
        // A cleared flag means the popup was cancelled, and the waiting row goes. If the flag is
        // still set, the row stays for OnSafetyLockReply, which runs the action.
        if (!g_services.Lock().requestFlags[kLockPendingAuction])
            self->m_pendingItem.reset();
    });
    if (!opened)
        m_pendingItem.reset();
    LogInfo("[PCardAuction] waiting for the account password (kind %d)", kind);
}

void PCardAuction::RunPending(int kind, AuctionCardItem const& r)
{
    if (kind == kPendingMarketBid || kind == kPendingMyBidsBid) {
        CPane* pane = kind == kPendingMarketBid ? static_cast<CPane*>(Market()) : static_cast<CPane*>(MyBids());
        // A bid made in the market and one made in the user's bids differ just in the box they
        // read. The amount is read when the action runs, so a change made in the meantime counts,
        // while the auction's data is that of the click. Both instant kinds take the other branch.
        const int child = kind == kPendingMarketBid ? PCardAuctionMarket::kBidBox : PCardAuctionMyBids::kBidBox;
        ConfirmBid(r, pane ? pane->GetChild<CEditCtrl>(child) : nullptr);
    } else {
        ConfirmInstantBuy(r);
    }
}

void PCardAuction::OnSafetyLockReply(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    const std::uint8_t result = in.ReadU8();
    CSafetyLockClient& lock = g_services.Lock();
    // The same reply serves other users of the lock, so the flag and a waiting row must both be
    // there before anything runs.
    if (lock.requestFlags[kLockPendingAuction] && kind == 2 && result == 0 && m_pendingItem) {
        // The row is copied out and the member emptied before the action starts. The action can
        // open a question, and a second reply that arrives meanwhile then finds nothing to run
        // again.
        const SAuctionRow row = *m_pendingItem;
        m_pendingItem.reset();
        RunPending(m_pendingKind, row.item);
    }
}

void PCardAuction::ConfirmBid(AuctionCardItem const& r, CEditCtrl* box)
{
    if (r.auctionId <= 0 || !box)
        return;
    // Text that can't be read comes back as -1 and is taken as 0, which AuctionBidRefusal turns
    // away with the minimum bid.
    const std::int64_t amount = std::max<std::int64_t>(0, ParseAuctionAmount(box->GetText()));
    std::int64_t mine = 0;
    const bool hasMine = CAuctionCardStore::GetInstance()->GetMyBid(r.auctionId, mine);
    const std::u16string refusal =
        AuctionBidRefusal(r, amount, g_services.Lp(), hasMine ? std::optional<std::int64_t>(mine) : std::nullopt);
    if (!refusal.empty()) {
        LogInfo("[PCardAuction] bid of %lld on auction %d refused", static_cast<long long>(amount), r.auctionId);
        g_services.Notice(refusal);
        Relock();
        return;
    }
    std::u16string question;
    const std::int64_t lower = CAuctionPriceMgr::GetLowerLimit(r.playerId, r.grade);
    // When the lower limit is above the current price, the question begins with a note that says
    // so, as the bid will jump past the price the user saw.
    if (lower > r.CurrentPrice())
        question = F(kLowerNote, Commas(lower));
    question += F(kBidQuestion, g_services.Name(r.playerId), r.grade + 1);
    if (!g_services.Ask(question)) {
        Relock();
        return;
    }
    // The request carries the auction, the amount and the remaining seconds as the user last saw
    // them. The lock isn't closed here: OnAuctionResult does that when the answer to the bid
    // arrives, whether it succeeded or not.
    CSendPacket p = Request(kAuctionBid);
    p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
    p.WriteU32(static_cast<std::uint32_t>(amount));
    p.WriteU32(static_cast<std::uint32_t>(r.remainingSeconds));
    Send(p, true);
    LogInfo("[PCardAuction] bid of %lld on auction %d sent", static_cast<long long>(amount), r.auctionId);
}

void PCardAuction::ConfirmInstantBuy(AuctionCardItem const& r)
{
    if (r.auctionId <= 0)
        return;
    if (r.instantPrice == 0) {
        Relock();
        return;
    }
    std::int64_t mine = 0;
    const bool hasMine = CAuctionCardStore::GetInstance()->GetMyBid(r.auctionId, mine);
    // The user's earlier bid counts towards the price: at an instant price of 10000 with 4000
    // already bid, 6000 LP are enough.
    const std::int64_t needed = static_cast<std::int64_t>(r.instantPrice) - (hasMine ? mine : 0);
    if (g_services.Lp() < needed) {
        g_services.Notice(L(kNoLp));
        Relock();
        return;
    }
    if (!g_services.Ask(F(kInstantQuestion, g_services.Name(r.playerId), r.grade + 1))) {
        Relock();
        return;
    }
    // An instant purchase is a bid of exactly the instant price under the same sub-code.
    // OnAuctionResult recognises it by comparing the amount with that price.
    CSendPacket p = Request(kAuctionBid);
    p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
    p.WriteU32(r.instantPrice);
    p.WriteU32(static_cast<std::uint32_t>(r.remainingSeconds));
    Send(p, true);
    LogInfo("[PCardAuction] instant purchase of auction %d sent", r.auctionId);
}

int PCardAuction::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    if (!source)
        return CInrCtrl::OnChildBtnClicked(id, param);
    PCardAuctionView* view = View();
    PCardAuctionMarket* market = Market();
    PCardAuctionMyBids* bids = MyBids();
    PCardAuctionMyGoods* goods = MyGoods();
    auto is = [source](CPane* parent, int child) { return parent && parent->GetChildByIndex(child) == source; };
    // Sorting and paging need no selection.
    if (view) {
        // The place in this array plus 1 is the sort kind, so button 7 at index 5 sorts by kind 6,
        // the remaining time. Child 6 of the view isn't a sort button.
        static constexpr int kSortButtons[] = {1, 2, 3, 4, 5, 7, 8, 9};
        for (int k = 0; k < 8; ++k)
            if (is(view, kSortButtons[k])) {
                SortBy(k + 1);
                return 1;
            }
        if (CPane* pager = view->GetChildByIndex(PCardAuctionView::kPager))
            if (ChildOnPath(pager, source)) {
                // Turning the page drops the selection, so the card face is cleared too. The 0
                // leaves the click unhandled here, for the pager's own use.
                ClearCardFace();
                return 0;
            }
    }
    if (OnGuideButton(source))
        return 1;
    if (is(market, PCardAuctionMarket::kSearch)) {
        SubmitSearch();
        return 1;
    }
    if (is(bids, PCardAuctionMyBids::kCollectAll)) {
        CollectAll(kAuctionListMyBids);
        return 1;
    }
    if (is(goods, PCardAuctionMyGoods::kCollectAll)) {
        CollectAll(kAuctionListMyGoods);
        return 1;
    }
    PCardAuctionList* list = List();
    SAuctionRow const* row = list ? list->GetSelected() : nullptr;
    // The buttons that act on the selected auction. A button that isn't among them goes to the
    // base class, while one of these without a selection is taken and does nothing.
    const bool known = is(market, PCardAuctionMarket::kBid) || is(bids, PCardAuctionMyBids::kBidAgain) ||
                       is(market, PCardAuctionMarket::kInstant) || is(bids, PCardAuctionMyBids::kInstant) ||
                       is(goods, PCardAuctionMyGoods::kCancel) || is(goods, PCardAuctionMyGoods::kCollect) ||
                       is(goods, PCardAuctionMyGoods::kTakeBack) || is(bids, PCardAuctionMyBids::kReceive) ||
                       is(bids, PCardAuctionMyBids::kTakeBack);
    if (!known)
        return CInrCtrl::OnChildBtnClicked(id, param);
    if (!row)
        return 1;
    // A copy, since the calls below can open dialogs during which a packet rebuilds the list and
    // invalidates the pointer.
    const SAuctionRow selected = *row;
    AuctionCardItem const& r = selected.item;
    auto byId = [&](std::uint8_t sub) {
        CSendPacket p = Request(sub);
        p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
        Send(p, true);
        LogInfo("[PCardAuction] sub-code %d for auction %d sent", sub, r.auctionId);
    };
    if (is(market, PCardAuctionMarket::kBid))
        Gate(kPendingMarketBid, selected);
    else if (is(bids, PCardAuctionMyBids::kBidAgain))
        Gate(kPendingMyBidsBid, selected);
    else if (is(market, PCardAuctionMarket::kInstant))
        Gate(kPendingMarketInstant, selected);
    else if (is(bids, PCardAuctionMyBids::kInstant))
        Gate(kPendingMyBidsInstant, selected);
    else if (is(goods, PCardAuctionMyGoods::kCancel)) {
        if (r.auctionId != 0) {
            if (r.topBidderId != 0)
                g_services.Notice(L(kHasBidder));
            else
                byId(kAuctionCancel);
        }
    } else if (is(goods, PCardAuctionMyGoods::kCollect)) {
        if (r.auctionId != 0) {
            // The result dialog of a single collection shows what is in m_collectedSales, so sales
            // left from an earlier run are removed first.
            m_collectedSales.clear();
            auto* coupon = goods->GetChild<CRawBtnCtrl>(PCardAuctionMyGoods::kCoupon);
            CSendPacket p = Request(kAuctionCollectProceeds);
            p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
            p.WriteU32(r.playerId);
            // The coupon is asked for when the box is ticked and a coupon can still be used at
            // this moment, because the tick may be older than the last use.
            p.WriteU8(IsFeeCouponUsable() && coupon && coupon->GetCheck() ? 1 : 0);
            Send(p, true);
            LogInfo("[PCardAuction] proceeds of auction %d asked", r.auctionId);
        }
    } else if (is(goods, PCardAuctionMyGoods::kTakeBack)) {
        if (r.auctionId != 0)
            byId(kAuctionTakeBackCard);
    } else if (is(bids, PCardAuctionMyBids::kReceive)) {
        byId(kAuctionReceiveCard);
    } else if (is(bids, PCardAuctionMyBids::kTakeBack)) {
        byId(kAuctionTakeBackBid);
    }
    return 1;
}

int PCardAuction::OnPacket(int type, CInPacket& packet)
{
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    // The position is restored at the end, also after an exception, so whoever gets the message
    // next reads it from the same place.
    const std::uint32_t at = packet.GetReadPos();
    int consumed = 0;
    try {
        switch (type) {
        case kSafetyLockReplyMessage:
            OnSafetyLockReply(packet);
            break;
        case kCardAuctionResult: {
            const std::uint32_t start = packet.GetReadPos();
            const SAuctionResultHeader h = ReadAuctionResultHeader(packet);
            packet.SetReadPos(start);
            // A successful sale is left unconsumed, so that others can handle it as well. The
            // value is set before the result is processed and therefore stands even if reading
            // fails halfway.
            consumed = !(h.subCode == kAuctionSell && h.result != 0);
            OnAuctionResult(packet);
            break;
        }
        case kCardAuctionList:
            CAuctionCardStore::GetInstance()->ReadMarketList(packet);
            LogInfo("[PCardAuction] market list (219): %zu auctions",
                    CAuctionCardStore::GetInstance()->Market().size());
            RebuildList(false);
            RefreshDetail();
            consumed = 1;
            break;
        case kCardPoolMessage:
            RebuildList(false);
            RefreshDetail();
            break;
        default:
            break;
        }
    } catch (ZException const&) {
        // A packet shorter than its layout throws while it is read. What was applied up to that
        // point stays, and the page carries on.
        LogError("[PCardAuction] message %d cut short", type);
    }
    packet.SetReadPos(at);
    return consumed;
}

void PCardAuction::OnAuctionResult(CInPacket& in)
{
    const std::uint32_t start = in.GetReadPos();
    const SAuctionResultHeader h = ReadAuctionResultHeader(in);
    const std::uint32_t afterHeader = in.GetReadPos();
    CAuctionCardStore* store = CAuctionCardStore::GetInstance();
    std::vector<AuctionCardItem> before;
    // The market as it was before the result is needed at the end, to see which auctions vanished
    // or ended. In search mode the copy stays empty and that comparison does nothing.
    if (m_searchMode == 0)
        before = store->Market();
    // ApplyResult reads the header itself, so the packet goes back to the start of the message.
    // The position after the header is kept for the cases below that read the body again.
    in.SetReadPos(start);
    store->ApplyResult(in);
    LogInfo("[PCardAuction] result of sub-code %d: %d", h.subCode, h.result);
    // The wait ends with any answer to a search, a failure included; otherwise the search timeout
    // would still strike later.
    if (h.subCode == kAuctionSearch)
        EndSearchWait();
    if (h.subCode == kAuctionSearch)
        if (PCardAuctionMarket* m = Market())
            if (CPane* search = m->GetChildByIndex(PCardAuctionMarket::kSearchBox))
                search->SetFocus();
    if (h.result == 0) {
        // The server's own text is preferred. Without one the general error is shown, except for a
        // search, which then fails without a message.
        if (!h.text.empty())
            g_services.Notice(h.text);
        else if (h.subCode != kAuctionSearch)
            g_services.Notice(L(kError));
        if (h.subCode == kAuctionSell) {
            if (!g_sent179) {
                g_sent179 = true;
                Send(CSendPacket(kAuctionSaleFailedMessage), false);
            }
        } else if (h.subCode == kAuctionBid || h.subCode == kAuctionCancel || h.subCode == kAuctionTakeBackCard ||
                   h.subCode == kAuctionReceiveCard || h.subCode == kAuctionTakeBackBid ||
                   h.subCode == kAuctionCollectProceeds) {
            // A refused action suggests that the row on screen is out of date, so this one auction
            // is asked for again. The layout is that of AuctionRefreshRequests, with a count of 1
            // and a single id.
            CSendPacket p = Request(kAuctionRefresh);
            p.WriteU8(1);
            p.WriteU32(h.auctionId);
            Send(p, false);
        }
        // A failure ends a collect-all run: no later single collection
        // carries it on.
        if (m_collectActive)
            EndCollectAll();
    } else {
        // The store already holds the result, so the rows and details are brought up to date
        // before a message or dialog appears over them.
        RebuildList(false);
        RefreshDetail();
        switch (h.subCode) {
        case kAuctionSell:
            return;
        case kAuctionBid: {
            // The body is read again from behind the header. The first two fields are skipped,
            // because just the amount and the auction item are needed to choose the message.
            in.SetReadPos(afterHeader);
            in.ReadU32();
            in.ReadU32();
            const std::int64_t amount = in.ReadU32();
            const AuctionCardItem r = ReadAuctionCardItem(in);
            const std::int64_t upper = CAuctionPriceMgr::GetUpperLimit(r.playerId, r.grade);
            // The instant price is tested before the upper limit, so a bid that meets both is
            // reported as an instant purchase. With an instant price of 10000, a bid of 12000 is
            // reported as above it and 10000 as a plain instant purchase.
            if (r.instantPrice > 0 && amount > r.instantPrice)
                g_services.Notice(L(kAboveInstant));
            else if (r.instantPrice > 0 && amount == r.instantPrice)
                g_services.Notice(L(kAtInstant));
            else if (amount >= upper)
                g_services.Notice(L(kAtUpper));
            else
                g_services.Notice(L(kBidDone));
            break;
        }
        case kAuctionCancel:
            g_services.Notice(L(kCancelled));
            break;
        case kAuctionTakeBackCard:
        case kAuctionReceiveCard:
            // During a collect-all run each answer adds to the totals and sends the next request.
            // The message for a single card would otherwise appear once for each auction in the
            // queue.
            if (m_collectActive) {
                ++m_collectReturned;
                ContinueCollectAll();
            } else {
                g_services.Notice(L(h.subCode == kAuctionTakeBackCard ? kCardBack : kWonCard));
            }
            break;
        case kAuctionTakeBackBid:
            if (m_collectActive) {
                m_collectLp += h.amount;
                ContinueCollectAll();
            } else {
                g_services.Notice(L(kBidBack));
            }
            break;
        case kAuctionCollectProceeds: {
            in.SetReadPos(afterHeader);
            in.ReadU32();
            const SAuctionSettlement s = ReadAuctionSettlement(in);
            m_refundPercent = s.refundPercent;
            m_refundEventName = s.refundEventName;
            // The sale is kept for the dialog. A single collection shows it right away and empties
            // the list; a run gathers the sales until its queue is done.
            m_collectedSales.push_back(s.sale);
            if (m_collectActive) {
                m_collectLp += h.amount;
                ContinueCollectAll();
            } else {
                g_services.OpenCollectAll(m_collectedSales, static_cast<std::int32_t>(s.sale.netAmount), 0);
                SetCouponBox();
                if (m_refundPercent > 0 && !m_refundEventName.empty())
                    g_services.Box(CollectAllRefundText(m_refundEventName, m_refundPercent));
                m_collectedSales.clear();
            }
            break;
        }
        default:
            break;
        }
    }
    UpdateAll();
    // The answer to a bid ends the action the password was given for, so the lock closes again
    // after success and failure alike.
    if (h.subCode == kAuctionBid)
        Relock();
    if (h.result == 0 && h.subCode == kAuctionSell) {
        CSafetyLockClient& lock = g_services.Lock();
        if (lock.requestFlags[kLockPendingSale]) {
            lock.requestFlags[kLockPendingSale] = 0;
            lock.Relock(this);
        }
    }
    // In recommended mode, an auction that vanished, or that changed and has now ended, makes the
    // page ask for the recommended list again. One that had ended before and didn't change doesn't
    // count, or each later result would ask anew. The recommended list's own answer is left out so
    // that it can't trigger itself, and one request covers any number of such auctions.
    if (h.subCode != kAuctionRecommended)
        for (AuctionCardItem const& old : before) {
            AuctionCardItem const* now = store->FindMarketAuction(old.auctionId);
            if (!now || (!(*now == old) && now->remainingSeconds <= 0)) {
                RequestRecommended();
                break;
            }
        }
}

void PCardAuction::EndCollectAll()
{
    // Brings a run back to its blank state. The refund percentage and event name aren't part of
    // it; they stay until the next settlement sets them.
    m_collectQueue.clear();
    m_collectedSales.clear();
    m_collectNext = 0;
    m_collectActive = false;
    m_collectKind = 0;
    m_collectReturned = 0;
    m_collectLp = 0;
}

void PCardAuction::CollectAll(int kind)
{
    EndCollectAll();
    // The kind is set after EndCollectAll, which resets it to 0.
    m_collectKind = kind;
    // The queue holds copies of the ended auctions in the list, so rebuilding the list after each
    // answer doesn't disturb it. Auctions still running are left out, even where the user was
    // outbid and could take the bid back one by one.
    if (PCardAuctionList* list = List())
        for (SAuctionRow const& row : list->Records())
            if (!row.item.Running() && row.item.auctionId > 0)
                m_collectQueue.push_back(row.item);
    if (m_collectQueue.empty()) {
        g_services.Notice(L(kNothingToCollect));
        return;
    }
    // The highest bids are settled first, and equal bids keep their order.
    std::stable_sort(m_collectQueue.begin(), m_collectQueue.end(),
                     [](AuctionCardItem const& a, AuctionCardItem const& b) { return a.currentBid > b.currentBid; });
    LogInfo("[PCardAuction] collect all (kind %d): %d auctions", kind, static_cast<int>(m_collectQueue.size()));
    // The first request goes out here. Each following one is sent by OnAuctionResult when the
    // answer before it succeeds, so just one is under way at a time.
    m_collectActive = ContinueCollectAll();
}

bool PCardAuction::ContinueCollectAll()
{
    // True means that a request was sent and an answer is awaited. False means that the queue is
    // used up and the summary has been shown.
    if (m_collectNext < m_collectQueue.size()) {
        AuctionCardItem const r = m_collectQueue[m_collectNext++];
        std::uint8_t sub;
        CSendPacket p;
        if (m_collectKind == kAuctionListMyBids) {
            // In the user's bids, a won auction gives its card and any other gives the bid back.
            // The test for 0 keeps an auction without a bidder from counting as won.
            sub = r.topBidderId != 0 && r.topBidderId == g_services.UserId() ? kAuctionReceiveCard : kAuctionTakeBackBid;
            p = Request(sub);
            p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
        } else if (r.topBidderId == 0) {
            sub = kAuctionTakeBackCard;
            p = Request(sub);
            p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
        } else {
            sub = kAuctionCollectProceeds;
            p = Request(sub);
            p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
            p.WriteU32(r.playerId);
            PCardAuctionMyGoods* goods = MyGoods();
            auto* coupon = goods ? goods->GetChild<CRawBtnCtrl>(PCardAuctionMyGoods::kCoupon) : nullptr;
            p.WriteU8(IsFeeCouponUsable() && coupon && coupon->GetCheck() ? 1 : 0);
        }
        Send(p, true);
        LogInfo("[PCardAuction] collect all: sub-code %d for auction %d sent", sub, r.auctionId);
        return true;
    }
    const std::int32_t lp = static_cast<std::int32_t>(m_collectLp);
    // The detailed dialog needs at least one settled sale. A run over the user's bids, or one that
    // returned nothing but unsold cards, ends with a plain text of the card and LP totals.
    if (m_collectKind == kAuctionListMyGoods && !m_collectedSales.empty()) {
        g_services.OpenCollectAll(m_collectedSales, lp, m_collectReturned);
        SetCouponBox();
        if (m_refundPercent > 0 && !m_refundEventName.empty()) {
            g_services.Box(CollectAllRefundText(m_refundEventName, m_refundPercent));
            // With the name emptied, the refund text isn't shown again until another settlement
            // brings a name.
            m_refundEventName.clear();
        }
    } else {
        g_services.Box(F(kCollected, m_collectReturned, lp));
    }
    LogInfo("[PCardAuction] collect all done: %d cards, %d LP", m_collectReturned, lp);
    // From here on a result counts as a single collection again. The totals stay as they are, and
    // the next CollectAll clears them.
    m_collectActive = false;
    return false;
}

CPane* NewCardAuctionPage() { return new PCardAuction(); }
