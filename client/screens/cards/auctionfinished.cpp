// The finished-auctions dialog.
#include "client/screens/cards/auctionfinished.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/auctionstore.h"
#include "client/data/rules/auctionprice.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u, kRed = 0xFFDD2217u, kGreen = 0xFF038E00u;

constexpr char16_t kNoticeSales[] =
    u"<font color='green'>판매</font>한 경매물건 중 <font color='blue'> 7일 이내에 삭제되는 경매 물건이 </font>있습니다.\n"
    u"아래 경매물건 또는 입찰금은 <font color='red'> 남은 시간 후에 폐기</font>되므로 속히 찾아가시기 바랍니다.";
constexpr char16_t kNoticeBids[] =
    u"<font color='green'>입찰</font>한 경매물건 중 <font color='blue'> 7일 이내에 삭제되는 경매 물건이 </font>있습니다.\n"
    u"아래 경매물건 또는 입찰금은 <font color='red'> 남은 시간 후에 폐기</font>되므로 속히 찾아가시기 바랍니다.";
constexpr char16_t kPageText[] = u"<font color='red'>%d</font>/%d";
constexpr char16_t kTopBidder[] = u"최고입찰자";
constexpr char16_t kWinner[] = u"낙찰자";
constexpr char16_t kOutbid[] = u"낙찰불가";
constexpr char16_t kLoser[] = u"비낙찰자";
constexpr char16_t kLimit[] = u"%s";
constexpr char16_t kNothingToCollect[] = u"받을 카드 또는 LP가 없습니다.";
constexpr char16_t kFailed[] = u"경매 정보를 가져오는데 실패하였습니다.";
constexpr char16_t kCollected[] = u"<font color='green'>%d</font>장의 카드와  <font color='green'>%d</font>LP를 받았습니다.";
constexpr char16_t kCardBack[] = u"카드를 돌려받았습니다.";
constexpr char16_t kWonCard[] = u"낙찰된 카드를 받았습니다.";
constexpr char16_t kBidBack[] = u"입찰금을 돌려받았습니다.";
constexpr char16_t kNoCoupon[] = u"경매수수료 할인쿠폰이 없습니다.";

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}
std::u16string L(char16_t const* source) { return U16(FormatLocalized(source)); }

CTxtCtrl* Text(CPane* parent, int child)
{
    return parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
}
void ShowAt(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}
void Number(CPane* parent, int child, std::int64_t n)
{
    if (CTxtCtrl* t = Text(parent, child))
        t->SetNumberGrouped(static_cast<int>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX)));
}
void SetText(CPane* parent, int child, std::u16string const& text)
{
    if (CTxtCtrl* t = Text(parent, child))
        t->SetText(text, 1);
}
// A pane's child moved to a place given in the dialog's space.
void MoveInDialog(CPane* dialog, CPane* parent, int child, int x, int y)
{
    CPane* p = parent ? parent->GetChildByIndex(child) : nullptr;
    if (!p || !dialog)
        return;
    int px = 0, py = 0;
    for (CPane* a = parent; a && a != dialog; a = a->GetParent()) {
        int ax = 0, ay = 0;
        a->GetPosition(ax, ay);
        px += ax;
        py += ay;
    }
    p->SetPosition(x - px, y - py, 0);
    // The pane grows to hold the moved button: clicks outside a pane's
    // rectangle never reach its children.
    const PANERECT c = p->GetRect(), r = parent->GetRect();
    const int width = std::max(r.right - r.left, c.right), height = std::max(r.bottom - r.top, c.bottom);
    if (width != r.right - r.left || height != r.bottom - r.top)
        parent->SetRect(0, r.left, r.top, r.left + width, r.top + height);
}

PCardAuctionFinishedDlg* g_current = nullptr;

} // namespace

std::u16string AuctionFinishedNotice(int tab) { return L(tab != 0 ? kNoticeSales : kNoticeBids); }

std::u16string AuctionFinishedPageText(int page, int pages)
{
    return pages < 2 ? std::u16string() : F(kPageText, page + 1, pages);
}

SFinishedBidState AuctionFinishedBidState(AuctionCardItem const* r, std::uint32_t userId)
{
    SFinishedBidState s;
    if (!r)
        return s;
    const bool top = r->topBidderId == userId;
    const bool running = r->remainingSeconds > 0;
    s.text = L(top ? (running ? kTopBidder : kWinner) : (running ? kOutbid : kLoser));
    s.colour = top ? kGreen : kRed;
    s.receive = top && !running;
    s.takeBack = !top;
    return s;
}

// ---------------------------------------------------------------- the view

PCardAuctionFinishedView::PCardAuctionFinishedView()
{
    for (int c = 0; c <= 8; ++c)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<PCardAuctionList>, SStaticID {kList});
    for (int c : {10, 12})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

void PCardAuctionFinishedView::OnUpdate()
{
    PCardAuctionList* list = List();
    if (list) {
        list->Clear();
        list->SetMode(tab == 0 ? kAuctionListMyBids : kAuctionListMyGoods);
        CAuctionCardStore* store = CAuctionCardStore::GetInstance();
        for (AuctionCardItem const& r : tab == 0 ? store->MyBids() : store->MyGoods()) {
            // Running auctions are the market's; only ended ones are settled here.
            if (r.remainingSeconds > 0)
                continue;
            SAuctionRow row;
            row.item = r;
            row.name = cardauctionservices::NameWithIcon(r.playerId);
            list->Add(row);
        }
        list->RefreshPage();
    }
    CInrCtrl::OnUpdate();
}

// ---------------------------------------------------------------- the dialog

PCardAuctionFinishedDlg::PCardAuctionFinishedDlg(std::uint16_t bids, std::uint16_t sales)
    : Base(kAuctionFinishedLayout, 2), finishedBidCount(bids), finishedSaleCount(sales)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kNotice});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PCardAuctionFinishedView>, SStaticID {kView});
    RegisterChildCreator(&NewPane<PCardAuctionMyBids>, SStaticID {kMyBids});
    RegisterChildCreator(&NewPane<PCardAuctionMyGoods>, SStaticID {kMyGoods});
}

PCardAuctionFinishedDlg::~PCardAuctionFinishedDlg()
{
    if (g_current == this)
        g_current = nullptr;
}

PCardAuctionFinishedDlg* PCardAuctionFinishedDlg::Current() { return g_current; }

int PCardAuctionFinishedDlg::OnClose()
{
    if (g_current == this)
        g_current = nullptr;
    LogInfo("[PCardAuctionFinishedDlg] closed");
    return Base::OnClose();
}

void PCardAuctionFinishedDlg::ResetRun()
{
    runActive = runKind = runLp = runCards = 0;
    runQueue.clear();
}

void PCardAuctionFinishedDlg::Send(CSendPacket const& p, bool await)
{
    cardauctionservices::Send(*this, p, await ? kCardAuctionResult : 0, await ? kCardAuctionTimeoutMs : 0);
}

void PCardAuctionFinishedDlg::RequestLists()
{
    auto ask = [this](std::uint8_t sub) {
        CSendPacket p(kCardAuctionRequest);
        p.WriteU8(sub);
        p.WriteU8(0);
        Send(p, false);
    };
    if (finishedBidCount > 0)
        ask(kAuctionMyBids);
    if (finishedSaleCount > 0)
        ask(kAuctionMyGoods);
}

int PCardAuctionFinishedDlg::Tab()
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    return tabs ? tabs->GetCurSel() : -1;
}

void PCardAuctionFinishedDlg::SetCouponBox()
{
    PCardAuctionMyGoods* goods = MyGoods();
    const bool usable = PCardAuction::IsFeeCouponUsable();
    ShowAt(goods, PCardAuctionMyGoods::kCouponNote, usable);
    ShowAt(goods, PCardAuctionMyGoods::kCoupon, usable);
    if (auto* box = goods ? goods->GetChild<CRawBtnCtrl>(PCardAuctionMyGoods::kCoupon) : nullptr)
        box->SetCheck(usable ? 1 : 0, 1);
}

bool PCardAuctionFinishedDlg::IsCouponTicked()
{
    PCardAuctionMyGoods* goods = MyGoods();
    auto* box = goods ? goods->GetChild<CRawBtnCtrl>(PCardAuctionMyGoods::kCoupon) : nullptr;
    return box && box->GetCheck();
}

int PCardAuctionFinishedDlg::OnInitialUpdate()
{
    // Scripted walks reach the dialog's children by their index path
    // ("finished 5 9").
    static const bool registered = [] {
        RegisterInputScriptFinder("finished", [](std::string const& argument) -> CPane* {
            return AtChildPath(PCardAuctionFinishedDlg::Current(), argument);
        });
        return true;
    }();
    (void)registered;
    g_current = this;
    SetCapture();
    ResetRun();
    RequestLists();
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        if (tabs->ItemCount() != 2) {
            tabs->Items().RemoveAll();
            for (int i = 0; i < 2; ++i)
                tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
            tabs->RefreshItems(0);
        }
        tabs->SelectItem(finishedBidCount > 0 ? 0 : 1, 1, 0);
    }
    if (PCardAuctionMyBids* b = MyBids()) {
        if (auto* bg = b->GetChild<CImgCtrl>(0)) {
            bg->TStateMachine<int>::SetStateData(0, new IMGSTATEDATA(kFinishedBidsBackground));
            bg->SetPosition(0, 0, 0);
        }
        for (int c : {10, 7, 9, 8})
            ShowAt(b, c, false);
        ShowAt(b, 14, true);
        const int buttons[] = {PCardAuctionMyBids::kReceive, PCardAuctionMyBids::kTakeBack, PCardAuctionMyBids::kCollectAll,
                               14};
        for (int i = 0; i < 4; ++i)
            MoveInDialog(this, b, buttons[i], kFinishedButtonX[i], kFinishedButtonY);
    }
    if (PCardAuctionMyGoods* g = MyGoods()) {
        ShowAt(g, PCardAuctionMyGoods::kCancel, false);
        ShowAt(g, 10, true);
        const int buttons[] = {PCardAuctionMyGoods::kTakeBack, PCardAuctionMyGoods::kCollect,
                               PCardAuctionMyGoods::kCollectAll, 10};
        for (int i = 0; i < 4; ++i)
            MoveInDialog(this, g, buttons[i], kFinishedButtonX[i], kFinishedButtonY);
    }
    SetCouponBox();
    LogInfo("[PCardAuctionFinishedDlg] opened: %d bids, %d sales, tab %d", finishedBidCount, finishedSaleCount, Tab());
    return Base::OnInitialUpdate();
}

void PCardAuctionFinishedDlg::Refresh(std::uint16_t bids, std::uint16_t sales)
{
    finishedBidCount = bids;
    finishedSaleCount = sales;
    RequestLists();
    RefreshTab();
    LogInfo("[PCardAuctionFinishedDlg] refreshed: %d bids, %d sales%s", bids, sales, runActive ? " (run goes on)" : "");
}

int PCardAuctionFinishedDlg::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    if (tabs && source == tabs) {
        const int t = Tab();
        if (t == 0 || t == 1)
            RefreshTab();
        return 1;
    }
    PCardAuctionFinishedView* view = View();
    if (view && source && source == view->List())
        ShowSelected();
    return Base::OnChildSelChanged(id, param);
}

void PCardAuctionFinishedDlg::RefreshTab()
{
    const int t = Tab();
    if (PCardAuctionFinishedView* view = View()) {
        view->tab = t;
        view->UpdateAll();
    }
    ShowAt(this, kMyBids, t == 0);
    ShowAt(this, kMyGoods, t == 1);
    ShowSelected();
    RefreshPager();
    SetText(this, kNotice, AuctionFinishedNotice(t));
    if (PCardAuctionFinishedView* view = View())
        if (PCardAuctionList* list = view->List())
            LogInfo("[PCardAuctionFinishedDlg] tab %d: %d finished", t, list->Count());
}

void PCardAuctionFinishedDlg::RefreshPager()
{
    PCardAuctionFinishedView* view = View();
    PCardAuctionList* list = view ? view->List() : nullptr;
    CPane* pager = view ? view->GetChildByIndex(PCardAuctionFinishedView::kPager) : nullptr;
    if (!list || !pager)
        return;
    const int p = list->GetPage(), n = list->PageCount();
    if (CPane* prev = pager->GetChildByIndex(0))
        prev->Enable(p > 0 ? 1 : 0);
    if (CPane* next = pager->GetChildByIndex(1))
        next->Enable(p < n - 1 ? 1 : 0);
    SetText(pager, 2, AuctionFinishedPageText(p, n));
}

void PCardAuctionFinishedDlg::ShowSelected()
{
    PCardAuctionFinishedView* view = View();
    PCardAuctionList* list = view ? view->List() : nullptr;
    if (!list)
        return;
    SAuctionRow const* row = list->GetSelected();
    AuctionCardItem const* r = row ? &row->item : nullptr;
    if (Tab() == 0) {
        PCardAuctionMyBids* b = MyBids();
        if (!b)
            return;
        const SFinishedBidState s = AuctionFinishedBidState(r, cardauctionservices::UserId());
        if (CTxtCtrl* role = Text(b, PCardAuctionMyBids::kRole)) {
            role->SetFontColor(s.colour);
            role->SetText(s.text, 1);
        }
        ShowAt(b, PCardAuctionMyBids::kReceive, s.receive);
        ShowAt(b, PCardAuctionMyBids::kTakeBack, s.takeBack);
        std::int64_t mine = 0;
        if (r)
            CAuctionCardStore::GetInstance()->GetMyBid(r->auctionId, mine);
        Number(b, PCardAuctionMyBids::kCurrent, r ? r->currentBid : 0);
        Number(b, PCardAuctionMyBids::kMyBid, r ? mine : 0);
        auto limit = [](std::int64_t v) { return F(kLimit, U16(FormatNumberWithCommas(static_cast<int>(v)))); };
        SetText(b, PCardAuctionMyBids::kUpper, r ? limit(CAuctionPriceMgr::GetUpperLimit(r->playerId, r->grade)) : u"");
        SetText(b, PCardAuctionMyBids::kLower, r ? limit(CAuctionPriceMgr::GetLowerLimit(r->playerId, r->grade)) : u"");
    } else {
        PCardAuctionMyGoods* g = MyGoods();
        if (!g)
            return;
        const bool ended = r && r->remainingSeconds <= 0;
        ShowAt(g, PCardAuctionMyGoods::kTakeBack, ended && r->topBidderId == 0);
        ShowAt(g, PCardAuctionMyGoods::kCollect, ended && r->topBidderId != 0);
        Number(g, PCardAuctionMyGoods::kInstant, r ? r->instantPrice : 0);
        Number(g, PCardAuctionMyGoods::kCurrent, r ? r->currentBid : 0);
    }
}

int PCardAuctionFinishedDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindByID<CPane>(id);
    PCardAuctionMyBids* bids = MyBids();
    PCardAuctionMyGoods* goods = MyGoods();
    PCardAuctionFinishedView* view = View();
    CPane* pager = view ? view->GetChildByIndex(PCardAuctionFinishedView::kPager) : nullptr;
    auto is = [source](CPane* parent, int child) { return source && parent && parent->GetChildByIndex(child) == source; };
    if (is(bids, PCardAuctionMyBids::kReceive)) {
        RequestSingle(kAuctionReceiveCard);
    } else if (is(bids, PCardAuctionMyBids::kTakeBack)) {
        RequestSingle(kAuctionTakeBackBid);
    } else if (is(goods, PCardAuctionMyGoods::kCollect)) {
        collected.clear();
        RequestSingle(kAuctionCollectProceeds);
    } else if (is(goods, PCardAuctionMyGoods::kTakeBack)) {
        RequestSingle(kAuctionTakeBackCard);
    } else if (is(bids, PCardAuctionMyBids::kCollectAll)) {
        StartCollectAll(0);
        SendNextInRun();
    } else if (is(goods, PCardAuctionMyGoods::kCollectAll)) {
        collected.clear();
        StartCollectAll(1);
        SendNextInRun();
    } else if (is(pager, 0) || is(pager, 1)) {
        if (PCardAuctionList* list = view->List()) {
            if (is(pager, 0))
                list->PrevPage();
            else
                list->NextPage();
        }
        RefreshPager();
    } else if (is(bids, 14) || is(goods, 10)) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void PCardAuctionFinishedDlg::RequestSingle(std::uint8_t sub)
{
    PCardAuctionFinishedView* view = View();
    PCardAuctionList* list = view ? view->List() : nullptr;
    SAuctionRow const* row = list ? list->GetSelected() : nullptr;
    if (!row)
        return;
    CSendPacket p(kCardAuctionRequest);
    p.WriteU8(sub);
    p.WriteU32(static_cast<std::uint32_t>(row->item.auctionId));
    if (sub == kAuctionCollectProceeds) {
        p.WriteU32(row->item.playerId);
        p.WriteU32(PCardAuction::IsFeeCouponUsable() && IsCouponTicked() ? 1 : 0);
    }
    Send(p, true);
    LogInfo("[PCardAuctionFinishedDlg] sub-code %d for auction %d sent", sub, row->item.auctionId);
}

void PCardAuctionFinishedDlg::StartCollectAll(int kind)
{
    ResetRun();
    PCardAuctionFinishedView* view = View();
    if (PCardAuctionList* list = view ? view->List() : nullptr)
        for (SAuctionRow const* row : list->Rows())
            if (row->item.remainingSeconds <= 0)
                runQueue.push_back(row->item);
    if (runQueue.empty()) {
        cardauctionservices::Notice(L(kNothingToCollect));
        return;
    }
    runActive = 1;
    runKind = kind;
    std::stable_sort(runQueue.begin(), runQueue.end(),
                     [](AuctionCardItem const& a, AuctionCardItem const& b) { return a.currentBid > b.currentBid; });
    LogInfo("[PCardAuctionFinishedDlg] collect all (%s): %d auctions", kind == 0 ? "bids" : "sales",
            static_cast<int>(runQueue.size()));
}

void PCardAuctionFinishedDlg::SendNextInRun()
{
    if (!runActive || runQueue.empty())
        return;
    AuctionCardItem const& r = runQueue.front();
    CSendPacket p(kCardAuctionRequest);
    std::uint8_t sub;
    if (runKind == 0) {
        sub = r.topBidderId == cardauctionservices::UserId() ? kAuctionReceiveCard : kAuctionTakeBackBid;
        p.WriteU8(sub);
        p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
    } else if (r.currentBid != 0) {
        sub = kAuctionCollectProceeds;
        p.WriteU8(sub);
        p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
        p.WriteU32(r.playerId);
        p.WriteU32(PCardAuction::IsFeeCouponUsable() && IsCouponTicked() ? 1 : 0);
    } else {
        sub = kAuctionTakeBackCard;
        p.WriteU8(sub);
        p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
    }
    Send(p, true);
    LogInfo("[PCardAuctionFinishedDlg] collect all: sub-code %d for auction %d sent", sub, r.auctionId);
}

int PCardAuctionFinishedDlg::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type != kCardAuctionResult)
        return 0;
    int r = 1;
    try {
        r = OnAuctionResult(packet);
    } catch (ZException const&) {
        LogError("[PCardAuctionFinishedDlg] auction result cut short");
        ResetRun();
    }
    packet.SetReadPos(at);
    return r;
}

void PCardAuctionFinishedDlg::ReadSale(CInPacket& in, std::uint32_t afterText)
{
    in.SetReadPos(afterText);
    in.ReadU32();
    const SAuctionSettlement s = ReadAuctionSettlement(in);
    collected.push_back(s.sale);
    refundPercent = s.refundPercent;
    refundEventName = s.refundEventName;
}

void PCardAuctionFinishedDlg::ShowRefund()
{
    if (refundPercent > 0 && !refundEventName.empty())
        cardauctionservices::Box(CollectAllRefundText(refundEventName, refundPercent));
    refundPercent = 0;
    refundEventName.clear();
}

int PCardAuctionFinishedDlg::OnAuctionResult(CInPacket& in)
{
    const std::uint32_t p0 = in.GetReadPos();
    const SAuctionResultHeader h = ReadAuctionResultHeader(in);
    const std::uint32_t p1 = in.GetReadPos();
    LogInfo("[PCardAuctionFinishedDlg] result of sub-code %d: %d", h.subCode, h.result);
    if (!h.text.empty()) {
        cardauctionservices::Notice(h.text);
        ResetRun();
        return 1;
    }
    if (h.result == 0) {
        cardauctionservices::Notice(L(kFailed));
        ResetRun();
        return 1;
    }
    in.SetReadPos(p0);
    CAuctionCardStore::GetInstance()->ApplyResult(in);
    const bool settles = h.subCode == kAuctionTakeBackCard || h.subCode == kAuctionReceiveCard ||
                         h.subCode == kAuctionTakeBackBid || h.subCode == kAuctionCollectProceeds;
    if (runActive) {
        if (settles) {
            if (h.subCode == kAuctionTakeBackCard || h.subCode == kAuctionReceiveCard)
                ++runCards;
            else
                runLp += static_cast<std::int32_t>(h.amount);
            if (h.subCode == kAuctionCollectProceeds)
                ReadSale(in, p1);
            if (!runQueue.empty())
                runQueue.erase(runQueue.begin());
            if (!runQueue.empty()) {
                SendNextInRun();
            } else {
                if (runKind == 1 && !collected.empty()) {
                    cardauctionservices::OpenCollectAll(collected, runLp, runCards);
                    SetCouponBox();
                    ShowRefund();
                } else {
                    cardauctionservices::Box(F(kCollected, runCards, runLp));
                }
                LogInfo("[PCardAuctionFinishedDlg] collect all done: %d cards, %d LP", runCards, runLp);
                ResetRun();
            }
        }
    } else {
        switch (h.subCode) {
        case kAuctionTakeBackCard:
            cardauctionservices::Notice(L(kCardBack));
            break;
        case kAuctionReceiveCard:
            cardauctionservices::Notice(L(kWonCard));
            break;
        case kAuctionTakeBackBid:
            cardauctionservices::Notice(L(kBidBack));
            break;
        case kAuctionCollectProceeds:
            ReadSale(in, p1);
            cardauctionservices::OpenCollectAll(collected, static_cast<std::int32_t>(collected.back().netAmount), 0);
            SetCouponBox();
            ShowRefund();
            break;
        default:
            break;
        }
    }
    RefreshTab();
    return 1;
}

int PCardAuctionFinishedDlg::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    PCardAuctionMyGoods* goods = MyGoods();
    CPane* source = FindByID<CPane>(id);
    if (goods && source && source == goods->GetChildByIndex(PCardAuctionMyGoods::kCoupon) && IsCouponTicked() &&
        !PCardAuction::IsFeeCouponUsable()) {
        cardauctionservices::Box(L(kNoCoupon));
        SetCouponBox();
    }
    return Base::OnChildCheckChanged(id, param);
}

// ---------------------------------------------------------------- opening

PCardAuctionFinishedDlg* OpenAuctionFinishedDialog(std::uint16_t bids, std::uint16_t sales)
{
    if (bids == 0 && sales == 0)
        return nullptr;
    // One dialog at a time: a second one would run its own collections
    // beside the first and interleave their requests.
    if (PCardAuctionFinishedDlg* open = PCardAuctionFinishedDlg::Current()) {
        open->Refresh(bids, sales);
        return open;
    }
    ZRef<PCardAuctionFinishedDlg> dialog = new PCardAuctionFinishedDlg(bids, sales);
    if (!dialog->Create()) {
        LogError("[PCardAuctionFinishedDlg] layout missing");
        return nullptr;
    }
    return dialog.get();
}

void RegisterAuctionFinishedDialog()
{
    RegisterDialogOpener(kAuctionFinishedDialogName, [](SDialogRequest const& r) {
        if (r.values.size() < 2)
            return;
        OpenAuctionFinishedDialog(static_cast<std::uint16_t>(r.values[0]), static_cast<std::uint16_t>(r.values[1]));
    });
}
