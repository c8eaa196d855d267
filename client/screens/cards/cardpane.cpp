// The card screen: its pages and tabs, the explanation of the page on
// display, the information panel's shortcuts, the refreshes and the
// add-card item offer.
#include "client/screens/cards/cardpane.h"

#include "client/screens/cards/addcardplayer.h"
#include "client/screens/cards/auctionsearch.h"
// The capsule machine's advertisement.
#include "client/screens/cards/cardcapsule.h"
#include "client/screens/cards/cardconvert.h"
#include "client/screens/cards/cardopenmultiple.h"
#include "client/screens/cards/cardrecycle.h"
#include "client/screens/cards/randomitem.h"
#include "client/screens/cards/cardsell.h"
#include "client/screens/cards/cardstrengthentab.h"
#include "client/screens/cards/auctionfinished.h"

#include "client/screens/cards/bingoview.h"
#include "client/screens/cards/cardauction.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/handlers/cardmessages.h"
#include "client/ui/common/screens.h"
#include "client/data/managers/safetylock.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/login/safetylockpanels.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <cstdio>

namespace {

// The pieces of each explanation are joined in order with nothing put between them, so every line
// break and blank line the player sees has to be in the text itself. The font tags are markup for
// the text control.
constexpr char16_t const* kExplainQuestion[] = {
    u"<font color='blue'>물음표카드 오픈</font>\n\n",
    u"파란색카드 - 전체선수중 1개\n",
    u"녹색카드   - 총스탯 1200이상 1개\n",
    u"빨간색카드 - 총스탯 1350이상 1개\n",
    u"보라색카드 - 총스탯 1500이상 1개\n",
    u"오렌지카드 - 경매장 상위 거래가 카드중 1개\n",
    u"블랙카드   - 내가 선택한 30명 선수의 카드중 1개\n",
    u"전설의카드 - 전설의 선수와 선택한 30명 선수중 1개\n\n",
    u"유니폼카드의 브론즈, 실버, 골드 등급은 강화를 통하여\n얻을 수 있습니다.\n\n",
    u"남은 경기 수가 0이 되면 유니폼 카드의 효력을 발휘할 수 없습니다. 기간을 연장시켜 주세요.\n\n",
    u"유니폼 카드는 기본 30장까지 보유할 수 있습니다.\n추가 보유를 원하면 카드북을 확장해야 합니다.",
};
constexpr char16_t const* kExplainLeague[] = {
    u"<font color='blue'>리그카드 오픈</font>\n\n",
    u"프리미어리그카드 - 프리미어리그선수중 1개\n",
    u"리가 BBVA 카드 - 리가 BBVA 선수중 1개\n",
    u"세리에 A카드 - 세리에A선수중 1개\n",
    u"분데스리가카드 - 분데스리가선수중1개\n",
    u"대한민국 K리그카드 - 대한민국K리그선수중 1개\n",
    u"기타리그카드 - 기타리그선수중 1개\n\n",
    u"남은 경기 수가 0이 되면 유니폼 카드의 효력을 발휘할 수 없습니다. 기간을 연장시켜 주세요.\n\n",
    u"유니폼 카드는 기본 30장까지 보유할 수 있습니다.\n추가 보유를 원하면 카드북을 확장해야 합니다.",
};
constexpr char16_t const* kExplainW[] = {
    u"<font color='blue'>W카드 오픈</font>\n\n",
    u"W카드란 2010년 월드컵을 기념하기 위해 해당 월드컵에 국가대표로 참여한 선수들에 대해 제작된 유니폼 카드로, W카드를 선수로 변경할 경우 W선수가 됩니다.\n\nW선수는 모든 최대 능력치가 105로 확장되어 일반 선수들보다 뛰어난 성능을 발휘할 수 있습니다.\n\nW선수는 W카드로만 능력치 보너스를 받을 수 있습니다.\n",
};
constexpr char16_t const* kExplainSeason[] = {
    u"<font color='blue'>시즌카드 오픈</font>\n\n",
    u"시즌 별 선수는 기존 선수들과 다르게,\n선수의 <font color='red'>최대 스탯</font>이 선수마다 다르고\n각 스탯마다도 다르게 설정됩니다.\n\n",
    u"그 해의 선수 초기 스탯에 따라 각 스탯의 최대치가 \n<font color='red'>100부터 120 사이</font>에서 결정됩니다.\n어떤 선수는 속도 최대 스탯이 120이지만 \n슛 최대 스탯은 100일수도 있고, \n어떤 선수는 가속도 최대 스탯이 100이지만 \n드리블 최대 스탯이 120일 수도 있습니다.\n\n",
    u"또한, 2010년 시즌의 선수와 2011년 시즌의 선수가 \n같은 선수일 지라도 <font color='red'>그 해의 능력</font>에 따라 <font color='red'>서로 다른</font>\n<font color='red'>최대 능력치</font>를 가질 수도 있습니다.\n각 시즌에 숨어있는 내 취향에 맞는 선수를 찾아보세요.",
};
constexpr char16_t const* kExplainStrengthen[] = {
    u"<font color='blue'>유니폼카드 등급</font>\n",
    u"+1 카드 - 선수의 모든 스탯 +1\n",
    u"+2 카드 - 선수의 모든 스탯 +2\n",
    u"+3 카드 - 선수의 모든 스탯 +3\n",
    u"+4 카드 - 선수의 모든 스탯 +4\n",
    u"+5 카드 - 선수의 모든 스탯 +5\n",
    u"+6 카드 - 선수의 모든 스탯 +6\n",
    u"+7 카드 - 선수의 모든 스탯 +7\n",
    u"+8 카드 - 선수의 모든 스탯 +8\n",
    u"+9 카드 - 선수의 모든 스탯 +9\n",
    u"+10 카드 - 선수의 모든 스탯 +10\n",
    u"<font color='blue'>유니폼카드 강화</font>\n",
    u"같은 선수의 같은 유니폼 카드를 이용해 상위 유니폼\n카드로 강화할 수 있습니다.\n",
    u"선택된 유니폼카드를 한 단계 더 높은 등급의 유니폼\n카드로 강화하기 위해서는 같은 선수의 +1 유니폼카드\n한 장이 재료로 필요합니다.",
    u"강화할 유니폼 카드를\n체크한 후 카드 강화 버튼을 눌러주세요.\n",
    u"강화에 실패하면 강화를 시도한 카드와 재료로 사용된\n카드가 모두 부숴집니다.",
};
constexpr char16_t const* kExplainRecycle[] = {
    u"<font color='blue'>유니폼카드 재활용</font>\n\n",
    u"필요하지 않은 유니폼 카드를 <font color='red'> 재활용</font>해서 새로운 유니폼 카드를 만들 수 있습니다.\n\n재활용에는 유니폼 카드 <font color='red'> 5장</font>이 필요하며,\n재료로 쓸 유니폼 카드 5장을 체크한 후 <font color='red'> 재활용 버튼</font>을\n누르면 <font color='red'> 재료를 소모</font>하여 새로운 유니폼 카드 1장을\n만들 수 있습니다.\n\n",
    u"<font color='red'>어떤 재료</font> 카드를 썼느냐가 나오는 <font color='red'> 결과 카드에 영향</font>을 줍니다.\n",
    u"\n또한, 낮은 확률로<font color='red'> 강화된 카드</font> 혹은 한 단계<font color='red'> 높은 타입</font>의 유니폼 카드를 획득할 수 있습니다.\n",
};
constexpr char16_t const* kExplainSell[] = {
    u"<font color='blue'>유니폼 카드 판매</font>\n\n보유한 유니폼 카드를 경매시장에 판매할 수 있습니다.\n\n판매할 유니폼 카드를 선택하신 후 먼저 경매에 올려져 있을 시간을 정합니다.\n경매시간이 길수록 등록비가 높아집니다.\n\n",
    u"경매시간을 정한 후 경매 시작가를 입력합니다.\n\n즉시 구입가를 입력하면 경매시간 종료 전에 빠른 유니폼카드 판매가 가능합니다.\n\n모든 준비가 끝나면 경매에 올리기 버튼을 누르세요.\n\n경매에 올려진 카드는 경매시장 - 내판매목록에서 확인할 수 있습니다.",
};
constexpr char16_t const* kExplainBingo[] = {
    u"<font color='blue'>빙고카드</font>\n\n",
    u"빙고카드에 있는 선수의 유니폼카드를 보유하고 있으면 선수아이콘이 선명하게 표시됩니다.\n\n",
    u"11명의 선수 중 <font color='green'>7명 이상</font>의 유니폼 카드를 보유하고\n있으면 아이템을 받을 수 있습니다. 빙고 카드에 표시된\n선수의 유니폼 카드를 많이 모을수록 좋은 아이템을\n받을 확률이 높아집니다.\n\n",
    u"빙고카드는 최대 3장까지 보유할 수 있습니다.\n\n",
    u"<font color='red'>빙고카드 완성 후 해당 유니폼 카드는 삭제 됩니다.</font>\n\n",
    u"<font color='blue'>빙고은행</font>\n\n",
    u"빙고카드를 오픈하여 아이템을 받을때 마다 빙고은행에 LP가 쌓입니다.빙고카드를 세 번 오픈하면 빙고은행에 그 동안 쌓여있던 LP를 한번에 받을 수 있습니다.\n\n",
};
// Shared by the first two auction tabs, so its wording has to suit both; the bid list and the
// sales list have their own texts.
constexpr char16_t const* kExplainAuctionList[] = {
    u"<font color='blue'>경매시장 - 카드목록</font>\n\n당신에게 필요한 유니폼카드를 찾아보세요.\n\n구매하고 싶은 유니폼카드를 선택하고 현재\n입찰가보다 높은 가격으로 입찰할 수 있습니다.\n\n즉시구입가가 있는 유니폼카드는 즉시구매를\n통해서 바로 구매도 가능합니다.",
    u"\n\n경매 검색 결과는 즉시 구매가가 가장 낮은 3개, 경매 종료가 가장 임박한 3개, 현재 입찰가가 가장 낮은 3개가 노출 됩니다.",
    u"\n\n<font color='blue'>빙고카드 검색</font>\n\n나의 빙고카드에 해당되는 유니폼카드를 검색할 수 있습니다.\n해당 유니폼카드가 경매시장에 등록되어있을 경우 리스트에 보여줍니다.",
};
constexpr char16_t const* kExplainMyBids[] = {
    u"<font color='blue'>경매시장 - 내입찰목록</font>\n\n카드목록에서 입찰, 즉시구매한 유니폼카드의\n목록이 표시되는 공간입니다.\n\n입찰했던 유니폼카드의 현재입찰가가 나의\n입찰가보다 높을 경우 낙찰이 될 수 없으므로\n입찰료를 현재 입찰가보다 높게 입력하여서\n재입찰 할 수 있습니다. 또한 즉시구매도 가능합니다.\n\n내가 최고 가격으로 입찰 하고 있는 경매는 다른 유저가 더 높은 가격으로 입찰하기 전에는 취소 할 수 없습니다.\n\n즉시구매한 유니폼카드는 낙찰된카드받기 버튼을\n누르시면 내 유니폼카드로 바로 받을 수 있습니다.\n\n받은 유니폼 카드는 내 유니폼카드에서 확인할 수\n있습니다.",
    u"\n\n경매 종료건은 7일후 삭제 됩니다.",
};
constexpr char16_t const* kExplainMySales[] = {
    u"<font color='blue'>경매시장 - 내판매목록</font>\n\n현재 판매하고있는 유니폼 카드의 목록이 표시\n되는 공간입니다.\n\n경매취소 버튼을 누르면 판매가 취소되며\n유찰된 카드받기 버튼을 눌러 유니폼카드를\n회수할 수 있습니다.\n\n단, 취소하고자 하는 카드를 입찰한 입찰자가 있을 경우에는 경매를 취소할 수 없습니다.\n\n판매가 완료된 유니폼카드는 낙찰금 받기 버튼을\n눌러 판매한 LP를 받을 수 있습니다.",
    u"\n\n경매 종료건은 7일후 삭제 됩니다.",
};

// N is deduced from the array, so a piece can be added to an explanation without changing a count
// anywhere. The text is appended and out is not cleared first.
template <std::size_t N>
void AppendAll(std::u16string& out, char16_t const* const (&texts)[N])
{
    for (char16_t const* t : texts) out += t;
}

bool TestServer() { return IsFeatureOn(kTestServerFeature); }

// The static is built on first use, so a hook can be set from any start-up code whatever the order
// of initialisation. Its hooks may be empty: the callers here test each one before calling it and
// have a path of their own for when it is not set.
SCardScreenSeam& Seam()
{
    static SCardScreenSeam seam;
    return seam;
}

// The tab list's selection change: from the list itself or, with no
// sender, when the list is not below the pane.
bool FromTabs(CPane* host, CPaneID* id, int tabs)
{
    return CPaneID::IsDirect(id, tabs) || (!id && !host->GetChildByIndex(tabs));
}

// A pane whose Create fails is not handed on; the caller gets null and has to test for it.
CPane* NewCardPane()
{
    ZRef<CCardPane> pane = new CCardPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

// A tab list holds one empty record per tab (its rows are the tabs); the
// first tab is chosen until another is.
void FillTabs(CSelCtrl* tabs, int count)
{
    if (!tabs)
        return;
    // The rows are rebuilt only when their number is wrong, so calling this again on a filled list
    // leaves its records alone.
    if (tabs->ItemCount() != count) {
        tabs->Items().RemoveAll();
        for (int i = 0; i < count; ++i) tabs->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
        tabs->RefreshItems(0);
    }
    // A negative selection means that no tab is chosen. A tab already chosen is kept, not reset to
    // the first.
    if (tabs->GetCurSel() < 0)
        tabs->SelectItem(0, 1, 0);
}

// Accepts null, so callers can pass the result of GetChildByIndex straight in even for a child the
// layout or the current state lacks.
void ShowCardPane(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

} // namespace

// OnUpdate puts this into the information panel's fee note, and only while the selling page is on
// display.
char16_t const kAuctionFeeNote[] =
    u"<font color = 'yellow'>안전계정, 경매수수료 할인쿠폰, 전용구장 PC방</font>을 이용하면 경매수수료가 할인됩니다.";

// Main tab 0 is explained by its own inner tab, main tab 2 by the auction tab, and main tab 1 has
// a single text. The inner index of a main tab that is not on display is ignored: main 1 gives the
// bingo text whatever mine holds. An index outside the cases, such as -1 for no selection, gives
// an empty string, and OnUpdate then blanks the panel's text with it.
std::u16string CardExplanation(SCardPage const& page)
{
    std::u16string out;
    if (page.main == 0) {
        switch (page.mine) {
        case 0: AppendAll(out, kExplainQuestion); break;
        case 1: AppendAll(out, kExplainLeague); break;
        case 2: AppendAll(out, kExplainW); break;
        case 3: AppendAll(out, kExplainSeason); break;
        case 4: AppendAll(out, kExplainStrengthen); break;
        case 5: AppendAll(out, kExplainRecycle); break;
        case 6: AppendAll(out, kExplainSell); break;
        default: break;
        }
    } else if (page.main == 1) {
        AppendAll(out, kExplainBingo);
    } else if (page.main == 2) {
        switch (page.auction) {
        // Falls through on purpose to the next case: both tabs show the card list's explanation.
        case 0:
        case 1: AppendAll(out, kExplainAuctionList); break;
        case 2: AppendAll(out, kExplainMyBids); break;
        case 3: AppendAll(out, kExplainMySales); break;
        default: break;
        }
    }
    return out;
}

std::u16string BingoOpenCountText(int opened)
{
    std::u16string out;
    // The "i" describes the argument list, one int for the %d; the two have to change together.
    FormatTranslated(out, u"빙고카드를 현재 <font color='green'>%d번</font> 오픈했습니다.", "i", opened);
    return out;
}

std::u16string BingoBankText(std::int64_t bank)
{
    // The number formatter is given an int, so a larger bank is capped first and cannot wrap to a
    // negative figure: 3,000,000,000 is shown as 2,147,483,647 LP. The cap touches the displayed
    // text only.
    const int clamped = static_cast<int>(std::min<std::int64_t>(bank, 0x7fffffff));
    return ToU16String(FormatNumberWithCommas(clamped)) + u" LP";
}

// Replaces the whole set of hooks at once. A hook left empty in the new set is gone, and its
// caller goes back to the built-in path.
void SetCardScreenSeam(SCardScreenSeam seam) { Seam() = std::move(seam); }
// The reference is to the live set, so it shows the hooks of a later SetCardScreenSeam too.
SCardScreenSeam const& CardScreenSeam() { return Seam(); }

// ---------------------------------------------------------------- PCardMine

PCardMine::PCardMine()
{
    // The ids run in tab order, one above the tab's index: tab 0 shows child 1 and tab 6 shows
    // child 7. OnChildSelChanged relies on that offset, so a page added or moved here needs the
    // same change in the tabs and in CardExplanation's cases.
    RegisterChildCreator([]() -> CPane* { return new PCardOpen(); }, SStaticID {1});
    RegisterChildCreator([]() -> CPane* { return new PCardOpen2(); }, SStaticID {2});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenW(); }, SStaticID {3});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenSS2010(); }, SStaticID {4});
    // Strengthening, recycling and selling (5-7) are their screens' own.
    // The strengthening tab.
    RegisterChildCreator([]() -> CPane* { return new PCardStrengthen(); }, SStaticID {5});
    // The recycling tab.
    RegisterChildCreator([]() -> CPane* { return new PCardRecycle(); }, SStaticID {6});
    // The selling tab.
    RegisterChildCreator([]() -> CPane* { return new PCardSell(); }, SStaticID {7});
}

int PCardMine::OnChildBtnClicked(CPaneID*, std::intptr_t)
{
    // The second release of a double click also clicks the row's button:
    // only the double click acts on it.
    CPaneMan* pm = CPaneMan::Published();
    // Without a published pane manager there is no double click to ask about, and the result is 0
    // as for a plain click.
    return pm && pm->IsDeliveringDoubleClick() ? 1 : 0;
}

// Works in two passes, first the visibility of all pages and then the notices, so that no card
// view hears of the change while another page still has its old visibility. The result is 0 even
// when the change was acted on; CCardPane::OnChildSelChanged watches the same tab list for its
// refresh.
int PCardMine::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!FromTabs(this, id, kTabs))
        return 0;
    // The tab index is in the low byte of param. With 6 the loop shows child 7, the selling page,
    // and hides the others; a -1 would become 255, which matches no page, and all of them would be
    // hidden.
    const int k = static_cast<int>(param & 0xff);
    for (int j = kFirstPage; j < kFirstPage + kPages; ++j) ShowCardPane(GetChildByIndex(j), k == j - 1);
    // The pages just hidden are told as well, with 0, so a card view learns both when it comes on
    // display and when it leaves. A page that is missing, or has no card view as child 1, is
    // passed over.
    for (int j = kFirstPage; j < kFirstPage + kPages; ++j) {
        CPane* page = GetChildByIndex(j);
        CPane* view = page ? page->GetChildByIndex(1) : nullptr;
        // Kind 20 along the card view's path, 1 for the page just shown.
        if (view && view->GetPaneID())
            CPaneMan::GetInstance()->RouteNotify(view->GetPaneID(), NK_MENU_COMMAND, nullptr, k == j - 1 ? 1 : 0);
    }
    return 0;
}

int PCardMine::OnInitialUpdate()
{
    FillTabs(Tabs(), kPages);
    // The test server hides children 4, 5 and 6 of the tab list, the indices under which
    // CardExplanation has strengthening, recycling and selling. Only these entries are hidden; the
    // pages are still registered.
    if (TestServer())
        if (CSelCtrl* tabs = Tabs())
            for (int i : {4, 5, 6}) ShowCardPane(tabs->GetChildByIndex(i), false);
    return CInrCtrl::OnInitialUpdate();
}

// ---------------------------------------------------------------- PCardMain

PCardMain::PCardMain()
{
    RegisterChildCreator([]() -> CPane* { return new PCardMine(); }, SStaticID {kMine});
    // The bingo (2) and auction (4) pages are their screens' own.
    // The auction market page.
    RegisterChildCreator(&NewCardAuctionPage, SStaticID {kAuction});
    // The bingo page.
    RegisterChildCreator(&NewBingoPage, SStaticID {kBingo});
}

// Null as long as the auction page or its tab list is missing. Callers have to allow for that:
// PageOnDisplay then assumes the first tab, and SearchAuctionForPlayer skips the selection.
CSelCtrl* PCardMain::AuctionTabs()
{
    CPane* auction = GetChildByIndex(kAuction);
    return auction ? auction->GetChild<CSelCtrl>(2) : nullptr;
}

int PCardMain::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!FromTabs(this, id, kTabs))
        return 0;
    const int k = static_cast<int>(param & 0xff);
    // The child ids do not follow the tab order as they do in PCardMine, so each page is matched
    // to its tab by hand: 0 is the player's own cards, 1 bingo, 2 the auction market.
    ShowCardPane(GetChildByIndex(kMine), k == 0);
    ShowCardPane(GetChildByIndex(kBingo), k == 1);
    ShowCardPane(GetChildByIndex(kAuction), k == 2);
    return 0;
}

int PCardMain::OnInitialUpdate()
{
    FillTabs(Tabs(), 3);
    // On the test server the entries of the bingo and auction tabs are hidden, which leaves the
    // player's own cards.
    if (TestServer())
        if (CSelCtrl* tabs = Tabs())
            for (int i : {1, 2}) ShowCardPane(tabs->GetChildByIndex(i), false);
    return CInrCtrl::OnInitialUpdate();
}

// The tabs are switched before the search is started, outer one first, so the results arrive on a
// list that is already on display. The result is 1 even when no search hook is set; it does not
// tell whether a search ran.
int PCardMain::SearchAuctionForPlayer(std::uint32_t player)
{
    if (CSelCtrl* tabs = Tabs())
        tabs->SelectItem(2, 1, 0);
    if (CSelCtrl* own = AuctionTabs())
        own->SelectItem(0, 1, 0);
    if (Seam().searchAuction)
        Seam().searchAuction(u"", {player});
    else
        LogInfo("[PCardMain] auction search for player %u: no auction page", player);
    return 1;
}

// ---------------------------------------------------------------- PCardInfo

PCardInfo::PCardInfo()
{
    RegisterChildCreator(&NewPane<PCardAuctionSearch>, SStaticID {kSearch});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kExplanation});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kBuy});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kBingoSearch});
}

// Acts on the two shortcut buttons only; a click on any other child goes to the base class
// untouched.
int PCardInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child != kBuy && child != kBingoSearch)
        return CInrCtrl::OnChildBtnClicked(id, param);
    // Tested ahead of both buttons, so neither a purchase nor a search can start on the test
    // server. The click still counts as handled.
    if (TestServer()) {
        ShowMessageBox(kTestServerRefusal, 1);
        return 1;
    }
    if (child == kBuy) {
        // A hook, when set, takes the place of the shop purchase; the two never run together.
        if (Seam().buyItem)
            Seam().buyItem(kCardSlotItem);
        else
            BuyShopItem(kCardSlotItem, 1, 0);
        return 1;
    }
    // The search belongs to the card screen, so the panel has to be its direct child. Under any
    // other parent the cast gives null and the click does nothing.
    if (auto* screen = dynamic_cast<CCardPane*>(GetParent()))
        screen->SearchAuctionForBingo();
    return 1;
}

// ---------------------------------------------------------------- CCardPane

// Flags 9; the bar's action button without a mode, its move button shown
// (style 1).
CCardPane::CCardPane() : CPartedPane(kCardScreenLayout, SCREEN_SHOWS_MAIN_BAR | SCREEN_MESSENGER_VISIBLE, 0, 1)
{
    RegisterChildCreator([]() -> CPane* { return new PCardInfo(); }, SStaticID {kInfo});
    RegisterChildCreator([]() -> CPane* { return new PCardMain(); }, SStaticID {kMain});
    RegisterChildCreator([]() -> CPane* { return new PSafetyLockCard(); }, SStaticID {kSafetyLock});
    // The capsule machine's advertisement.
    RegisterChildCreator(&NewPane<PCardCapsule>, SStaticID {kCapsule});
    // The capsule machine (4) is its screen's own.
}

int CCardPane::OnInitialUpdate()
{
    CPane* lock = GetChildByIndex(kSafetyLock);
    // Only the lowest bit of the lock type decides: types 1 and 3 show the lock pane, 0 and 2 hide
    // it.
    ShowCardPane(lock, (CSafetyLockClient::GetInstance()->GetLockType() & 1) != 0);
    // Has to come after the line above, since it overrides it: with this feature on the pane is
    // hidden whatever the lock type says.
    if (IsFeatureOn(kSafetyLockFeature))
        ShowCardPane(lock, false);
    if (IsFeatureOn(kTestServerFeature))
        ShowCardPane(GetChildByIndex(kCapsule), false);
    // Set ahead of the base call, so whatever the base class sets off already finds the flag on.
    m_initialised = 1;
    const int r = CPartedPane::OnInitialUpdate();
    LogInfo("[CCardPane] shown");
    return r;
}

int CCardPane::OnAppEvent2049(std::uint32_t)
{
    // The bar's move button: back to the screen before.
    ChangeMainScreen(this, SlideInMainScreen);
    LogInfo("[CCardPane] left for the screen before");
    return 1;
}

int CCardPane::OnPacket(int type, CInPacket& packet)
{
    // The base class gets the packet first, so the refresh below runs after the panes have had
    // their chance to take in the new data. Its result is returned unchanged.
    const int r = CPartedPane::OnPacket(type, packet);
    if (type == 251 || type == 180)
        UpdateAll();
    return r;
}

// Refreshes the screen when the change comes from one of the three tab lists that decide the page
// on display. The base class gets every change afterwards, whether it led to a refresh or not.
int CCardPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PCardMain* main = Main();
    if (main && id) {
        // Each list may be absent, and its id is then null; the comparison below skips null ids,
        // so an unknown sender cannot match a missing list.
        CPaneID* mainTabs = main->Tabs() ? main->Tabs()->GetPaneID() : nullptr;
        CPaneID* mineTabs = main->Mine() && main->Mine()->Tabs() ? main->Mine()->Tabs()->GetPaneID() : nullptr;
        CPaneID* auctionTabs = main->AuctionTabs() ? main->AuctionTabs()->GetPaneID() : nullptr;
        CPane* from = FindPaneByID(id);
        for (CPaneID* tabs : {mainTabs, mineTabs, auctionTabs})
            if (from && tabs && from->GetPaneID() == tabs) {
                UpdateAll();
                break;
            }
    }
    return CPartedPane::OnChildSelChanged(id, param);
}

// Fails, leaving page as it was, until both the main tabs and the player's own card tabs exist.
// Only the auction tabs may be missing. The selections are copied as they are, so a negative one
// reaches the caller.
bool CCardPane::PageOnDisplay(SCardPage& page)
{
    PCardMain* main = Main();
    CSelCtrl* mainTabs = main ? main->Tabs() : nullptr;
    CSelCtrl* mineTabs = main && main->Mine() ? main->Mine()->Tabs() : nullptr;
    CSelCtrl* auctionTabs = main ? main->AuctionTabs() : nullptr;
    if (!mainTabs || !mineTabs)
        return false;
    page.main = mainTabs->GetCurSel();
    page.mine = mineTabs->GetCurSel();
    // Until the auction page lands its tabs are absent: its first tab.
    page.auction = auctionTabs ? auctionTabs->GetCurSel() : 0;
    return true;
}

// Derives the whole information panel afresh from the current tabs: the texts first, then which
// children are visible. Nothing is remembered between updates, so anything that changes the page
// only has to cause an update.
void CCardPane::OnUpdate()
{
    PCardInfo* info = Info();
    // This nation's layout needs other places for the explanation and the fee note. It stands
    // outside the page test below, so the places are right even before the tabs exist.
    if (info && GetNationCode() == 7) {
        if (CPane* t = info->GetChildByIndex(PCardInfo::kExplanation))
            t->SetRect(0, 3, 25, 290, 380);
        if (CPane* t = info->GetChildByIndex(PCardInfo::kFeeNote))
            t->SetRect(0, 20, 330, 275, 370);
    }
    SCardPage page;
    if (info && PageOnDisplay(page)) {
        // The boards are counted only while the bingo page is up; on the other pages both bingo
        // texts are hidden and keep their last content.
        if (page.main == 1) {
            int opened = 0;
            std::int64_t bank = 0;
            ZList<SBingo> const& boards = CMyBingoPool::GetInstance()->GetBoards();
            // Finished boards are left out of both figures. In the others a nonzero state counts
            // as one opening, and its value is added to the bank: states 0, 2 and 3 beside a
            // finished board with 5 give 2 openings and a bank of 5.
            for (SBingo const& b : boards) {
                if (b.done)
                    continue;
                if (b.state)
                    ++opened;
                bank += b.state;
            }
            if (auto* t = info->GetChild<CTxtCtrl>(PCardInfo::kBingoCount))
                t->SetText(BingoOpenCountText(opened), 1);
            if (auto* t = info->GetChild<CTxtCtrl>(PCardInfo::kBingoBank))
                t->SetText(BingoBankText(bank), 1);
        }
        const bool selling = page.main == 0 && page.mine == 6;
        if (selling)
            if (auto* t = info->GetChild<CTxtCtrl>(PCardInfo::kFeeNote))
                t->SetText(kAuctionFeeNote, 1);
        const int nation = GetNationCode();
        // The buy button belongs to the first three card-opening tabs, 0 to 2, and is withheld in
        // nations 4 to 7 on every page. The season tab, 3, does not show it either.
        ShowCardPane(info->GetChildByIndex(PCardInfo::kBuy),
                 !(nation >= 4 && nation <= 7) && page.main == 0 && page.mine >= 0 && page.mine <= 2);
        // Narrower than the explanation, which treats auction tabs 0 and 1 alike: the search tools
        // appear on tab 0 alone.
        const bool auctionList = page.main == 2 && page.auction == 0;
        ShowCardPane(info->GetChildByIndex(PCardInfo::kBingoSearch), auctionList);
        ShowCardPane(info->GetChildByIndex(PCardInfo::kSearch), auctionList);
        ShowCardPane(info->GetChildByIndex(PCardInfo::kBingoCount), page.main == 1);
        ShowCardPane(info->GetChildByIndex(PCardInfo::kBingoBank), page.main == 1);
        ShowCardPane(info->GetChildByIndex(PCardInfo::kFeeImage), selling);
        ShowCardPane(info->GetChildByIndex(PCardInfo::kFeeNote), selling);
        if (auto* t = info->GetChild<CTxtCtrl>(PCardInfo::kExplanation))
            t->SetText(CardExplanation(page), 1);
    }
    // Comes last, so the base class updates the children with the texts and visibility set above.
    CPartedPane::OnUpdate();
}

// Completes an item-use request with the player it is meant for. The result tells whether the item
// is an add-card item at all, not whether a player was chosen: a cancelled choice also returns
// true, with the request emptied.
bool CCardPane::OfferAddCard(std::uint32_t item, CSendPacket& request)
{
    // Being in the fixed list or being recognised by IsAddCardItem is enough; only an item that
    // fails both is refused, and its request is left untouched.
    if (std::find(std::begin(kAddCardItems), std::end(kAddCardItems), item) == std::end(kAddCardItems) &&
        !IsAddCardItem(item))
        return false;
    const std::uint32_t player =
        Seam().choosePlayerForAddCard ? Seam().choosePlayerForAddCard(item) : ChoosePlayerForAddCard(item);
    if (player) {
        // The id goes behind what the request already holds, so the earlier fields must have been
        // written before this call.
        request.WriteU32(player);
    } else {
        // Nobody chosen (cancelled or closed): nothing goes out.
        LogInfo("[CCardPane] add-card item %u: no player chosen, the request is dropped", item);
        request.Clear();
    }
    return true;
}

// The player has to be in the request before the base class handles the item, hence the order. The
// answer of OfferAddCard is not needed: for other items the request is unchanged, and the base
// class is called either way.
int CCardPane::OnUseItem(int item, int count)
{
    if (CSendPacket* request = PendingItemUseRequest())
        OfferAddCard(static_cast<std::uint32_t>(item), *request);
    return CPartedPane::OnUseItem(item, count);
}

// Returns 0 only when the screen has no main page; otherwise the result is that of PCardMain.
int CCardPane::SearchAuctionForPlayer(std::uint32_t player)
{
    PCardMain* main = Main();
    return main ? main->SearchAuctionForPlayer(player) : 0;
}

// Collects the players on open bingo boards for whom the player owns no card, in board order. A
// player wanted by two boards is listed twice.
std::vector<std::uint32_t> CCardPane::BingoPlayersMissing()
{
    std::vector<std::uint32_t> players;
    ZList<SBingo> const& boards = CMyBingoPool::GetInstance()->GetBoards();
    for (SBingo const& b : boards) {
        if (!b.IsOpen())
            continue;
        for (std::uint32_t p : b.playerIds) {
            SCard best;
            // An id of 0 is an empty place and is skipped before the pool is asked. Only the
            // success of the lookup matters; best is there because the call needs somewhere to put
            // the card.
            if (p && !CMyCardPool::GetInstance()->FindBestCard(p, best, 0))
                players.push_back(p);
        }
    }
    return players;
}

// Unlike SearchAuctionForPlayer this does not switch tabs, as its button is shown only on the
// auction's first tab. The hook is called even when no player is missing, so it has to cope with
// an empty list.
void CCardPane::SearchAuctionForBingo()
{
    const std::vector<std::uint32_t> players = BingoPlayersMissing();
    if (Seam().searchAuction)
        Seam().searchAuction(u"", players);
    else
        LogInfo("[CCardPane] auction search for %zu bingo players: no auction page", players.size());
}

// The server's bingo card offer taken: the card screen's bingo tab, the
// card screen opened first unless it is the main screen.
void ShowCardBingoPage()
{
    // The cast also answers whether the main screen is a card screen: any other screen, or none,
    // gives null and a card screen is opened.
    CCardPane* screen = dynamic_cast<CCardPane*>(GetMainScreen());
    if (!screen)
        screen = dynamic_cast<CCardPane*>(OpenCardScreen());
    PCardMain* main = screen ? screen->Main() : nullptr;
    CSelCtrl* tabs = main ? main->Tabs() : nullptr;
    // Covers every failure above in one test, from a screen that did not open to a main page
    // without tabs.
    if (!tabs) {
        LogError("[CCardPane] no bingo tab to show\n");
        return;
    }
    tabs->SelectItem(1, 1, 0);
}

// Makes the card screen and its dialogs known to the rest of the client. Until it has run, a bingo
// offer cannot reach ShowCardBingoPage through the opener.
void RegisterCardScreen()
{
    SetBingoPageOpener(&ShowCardBingoPage);
    RegisterScreenKind("CCardPane", &IsPaneOfClass<CCardPane>, 7);
    // Items whose places of use name 'C' are used here (the main bar's
    // item list and its use check read the screen's letter).
    RegisterLocationCode('C', &IsPaneOfClass<CCardPane>);
    RegisterCardOpenDialogs();
    RegisterRandomItemOpen();
    // The random item's reel, opened by the item use's reply 107.
    RegisterRandomItemDialog();
    // Ten cards at once, from the open confirmation.
    RegisterCardOpenMultipleDialogs();
    RegisterCardWorkshopFinder();
    // The +7 conversion's choice (from the inventory) and its result (247).
    RegisterCardConvertDialogs();
    // The finished-auctions dialog opens over any screen on the server's report.
    RegisterAuctionFinishedDialog();
    // The card screen's auction searches go to the market page's search.
    RegisterAuctionSearch();
}

// The first argument recognises a card screen and the second builds one. The result may be null,
// so callers cast and test it before use.
CPane* OpenCardScreen()
{
    return SwitchMainScreen(&IsPaneOfClass<CCardPane>, &NewCardPane, SlideInMainScreen, true, false);
}

// Entry point for code outside the card screen: brings the screen up, then searches. It returns 0
// when there is no card screen or it has no main page.
int SearchCardMarketForPlayer(std::uint32_t player)
{
    auto* screen = dynamic_cast<CCardPane*>(OpenCardScreen());
    return screen ? screen->SearchAuctionForPlayer(player) : 0;
}
