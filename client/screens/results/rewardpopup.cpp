// The beginner level rewards and the one-item reward popup.
#include "client/screens/results/rewardpopup.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/results/halvikdialog.h"
#include "client/screens/results/quickauction.h"
#include "client/screens/results/rewardroll.h"
#include "client/ui/common/candidaterow.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/notice/neweventreward.h"
#include "client/handlers/purchasemessages.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <iterator>

namespace {

// Fills and opens the reward popups: the beginner level list, the single item popup and the level
// reward popup. A constructor only keeps its values; OnInitialUpdate looks the item codes up in
// the shop catalogue, writes texts, pictures and tooltips into child panes found by index, and
// then hands on to Base. The Open functions create a dialog through one shared helper that returns
// null on failure. RegisterRewardPopups ties these openers to dialog names, with arguments taken
// by position from the request's values, and must run before those names can be requested.
constexpr char16_t kLevel3Title[] = u"<font color='red'>레벨 3</font> 달성 기념 특별 아이템!";
constexpr char16_t kLevel10Title[] = u"<font color='red'>레벨 10</font> 달성 기념 특별 아이템!";
// Takes three name and amount pairs, in the order of the kLevel3Rewards table.
constexpr char16_t kLevel3Items[] = u"%s %d개, %s %d개, %s %d개";
// Four pairs, broken into two lines after the second.
constexpr char16_t kLevel10Items[] = u"%s %d개, %s %d개,\n%s %d개, %s %d개";
constexpr char16_t kPopupGreeting[] = u"축하 드립니다.";
constexpr char16_t kLevelUpMessage[] = u"레벨 업 보상으로\n<font color=blue>%s</font>를 획득하셨습니다.";
constexpr char16_t kTournamentMessage[] = u"슈퍼 토너먼트 보상으로\n<font color=blue>%s</font>를 획득하셨습니다.";
constexpr char16_t kSpecialMatchMessage[] = u"스페셜 매치 보상으로\n<font color=blue>%s</font>를 획득하셨습니다.";
// Unlike the other messages this one takes the match count before the item text, so the argument
// order differs.
constexpr char16_t kMatchesMessage[] = u"%d경기를 완료하여\n<font color=blue>%s</font>를 획득하셨습니다.";
constexpr char16_t kLevelRewardBlue[] = u"<font color=blue>%s</font>";
constexpr char16_t kLevelRewardOwn[] = u"%s\n%s";
// The catalogue slot that goes under an icon's tooltip in this popup.
constexpr int kLevelRewardTooltipSlot = 2;
constexpr int kLevelRewardAmountSlot = 11;

// A null pane or one that is not a text control fails the cast and is skipped, so a layout without
// that child loses only its text.
void PopupText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The text is used as the format itself with no arguments, so pass only text without conversions.
std::u16string Fixed(char16_t const* text) { return ToU16String(FormatLocalized(text)); }

// The matches the record of key 10008 counts; 0 without it, without a
// league context or while the user's data holds no manager record.
std::int32_t RewardMatches()
{
    if (!CMyInfo::GetInstance()->m_user)
        return 0;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    FreeData record;
    // The league is tested first because the second test dereferences it.
    if (!league || !league->GetFreeData(kRewardMatchesFreeData, record))
        return 0;
    return record.arg2;
}

// The reference held here ends with the call, so the raw pointer handed back owns nothing. Null
// means the dialog was not created.
template <class T>
CPane* Opened(ZRef<T> dialog, char const* what)
{
    if (!dialog->Create()) {
        LogError("[%s] the layout did not load", what);
        return nullptr;
    }
    LogInfo("[%s] shown", what);
    return dialog.get();
}

// The pane at a child path of the first shown dialog of its kind.
template <class T>
CPane* ShownDialogFinder(std::string const& argument)
{
    // Without a published root there is nothing to search, and a null dialog is passed on instead
    // of dereferencing the root.
    CPane* root = CPaneMan::PublishedRoot();
    return ShownAtChildPath(root ? root->GetNthDescendant<T>(0, true) : nullptr, argument);
}

} // namespace

// Only level 10 selects the second layout; any other level gets the first, matching the test in
// OnInitialUpdate.
CRewardBeginnerLevelUpDialog::CRewardBeginnerLevelUpDialog(int level)
    : Base(level == 10 ? kBeginnerReward2Layout : kBeginnerRewardLayout, 2), m_level(level)
{
}

// Resolves every code before writing the list, so the item text and pictures appear together or
// not at all. The title and greeting are set in either case.
int CRewardBeginnerLevelUpDialog::OnInitialUpdate()
{
    const bool ten = m_level == 10;
    PopupText(GetChildByIndex(kBeginnerTitle), Fixed(ten ? kLevel10Title : kLevel3Title));
    // Kept in table order, with a null entry for a code the catalogue does not know; the search
    // below relies on that null.
    std::vector<OBItemInfo const*> items;
    CShop* shop = CShop::GetInstance();
    // Plain pointers let one loop walk either table, whatever their lengths. Both ends must be
    // picked by the same flag, or the loop would run from one array towards the end of another.
    const std::int32_t* first = ten ? std::begin(kLevel10Rewards) : std::begin(kLevel3Rewards);
    const std::int32_t* last = ten ? std::end(kLevel10Rewards) : std::end(kLevel3Rewards);
    for (const std::int32_t* code = first; code != last; ++code)
        items.push_back(shop->FindItemInfo(*code));
    // Only a complete list is shown.
    if (std::find(items.begin(), items.end(), nullptr) == items.end()) {
        // These helpers dereference without a check, which holds only inside this branch where no
        // entry is null. The formats below read indexes 0 to 3 for level 10 and 0 to 2 for level
        // 3, so the reward tables need at least four and three codes.
        auto name = [&](int i) { return items[static_cast<std::size_t>(i)]->name; };
        auto count = [&](int i) { return static_cast<int>(RewardItemQuantity(*items[static_cast<std::size_t>(i)])); };
        const std::u16string text =
            ten ? ToU16String(FormatLocalized(kLevel10Items, name(0), count(0), name(1), count(1), name(2), count(2),
                                              name(3), count(3)))
                : ToU16String(FormatLocalized(kLevel3Items, name(0), count(0), name(1), count(1), name(2), count(2)));
        PopupText(GetChildByIndex(kBeginnerItems), text);
        // Picture i goes to child kBeginnerFirstImage + i, so the layout must number its image
        // panes consecutively in table order: the third code lands on kBeginnerFirstImage + 2.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (CPane* image = GetChildByIndex(kBeginnerFirstImage + static_cast<int>(i)))
                image->SetBkImage(RewardItemImage(*items[i]), 0, 0);
        LogInfo("[CRewardBeginnerLevelUpDialog] level %d: %zu items listed", m_level, items.size());
    } else {
        LogInfo("[CRewardBeginnerLevelUpDialog] level %d: an item is not in the catalogue", m_level);
    }
    PopupText(GetChildByIndex(kBeginnerGreeting), Fixed(kPopupGreeting));
    return Base::OnInitialUpdate();
}

int CRewardBeginnerLevelUpDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kBeginnerOk) {
        // m_level is read before Close, so no member is touched after the dialog has been closed.
        LogInfo("[CRewardBeginnerLevelUpDialog] level %d closed", m_level);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// matches is used by kind 3 alone. An unknown kind yields an empty string, which blanks the
// message instead of failing.
std::u16string RewardPopupMessage(int kind, std::u16string const& itemText, std::int32_t matches)
{
    std::u16string out;
    const ZXStringW item(itemText.c_str());
    switch (kind) {
    case 0: return ToU16String(FormatLocalized(kLevelUpMessage, item));
    case 1: return ToU16String(FormatLocalized(kTournamentMessage, item));
    case 2: return ToU16String(FormatLocalized(kSpecialMatchMessage, item));
    // With matches 30 the first line reads 30경기를 완료하여, and the item follows in blue on the second.
    case 3: return ToU16String(FormatLocalized(kMatchesMessage, static_cast<int>(matches), item));
    default: return out;
    }
}

CRewardPopup::CRewardPopup(int kind, std::int32_t itemCode, std::int32_t count)
    : Base(kRewardPopupLayout, 2), m_kind(kind), m_item(itemCode), m_count(count)
{
}

// An item missing from the catalogue leaves the picture, tooltip and message as the layout has
// them; the popup still opens and can be closed.
int CRewardPopup::OnInitialUpdate()
{
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(m_item);
    if (product) {
        const std::u16string text = RewardItemText(*product, m_item, m_count);
        if (CPane* image = GetChildByIndex(kRewardPopupImage)) {
            image->SetBkImage(RewardItemImage(*product), 0, 0);
            image->SetTooltipText(text);
            image->SetTooltipDesc(RewardItemDescription(*product));
        }
        // The match record is looked up only for kind 3. If it cannot be read, the message is
        // built with 0 matches.
        PopupText(GetChildByIndex(kRewardPopupMessage), RewardPopupMessage(m_kind, text, m_kind == 3 ? RewardMatches() : 0));
        LogInfo("[CRewardPopup] reward kind %d: item %d x%d", m_kind, m_item, m_count);
    }
    return Base::OnInitialUpdate();
}

int CRewardPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kRewardPopupOk) {
        LogInfo("[CRewardPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CRewardPopUp3::CRewardPopUp3(int kind, std::uint32_t product, std::uint32_t count)
    : Base(kLevelRewardPopupLayout, 2), m_kind(kind), m_product(product), m_count(count)
{
}

// Marking the reward as seen here, rather than in the button handler, covers every way the dialog
// can end. The main bar may already be gone, hence the test.
CRewardPopUp3::~CRewardPopUp3()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetLevelRewardSeen(1);
}

// Works from a default towards special cases: first the layout with the received item alone, then
// the level reward column if the current level has a record, then the top level state. Later steps
// override earlier ones, so their order matters.
int CRewardPopUp3::OnInitialUpdate()
{
    auto place = [this](int child, int x, int y) {
        if (CPane* p = GetChildByIndex(child))
            p->SetPosition(x, y, 0);
    };
    auto show = [this](std::initializer_list<int> children, bool on) {
        for (int c : children)
            if (CPane* p = GetChildByIndex(c))
                p->Show(on ? 1 : 0, 0);
    };
    // The tooltip title comes from the caller, while its description is always the product's own
    // catalogue text.
    auto icon = [](CPane* image, OBItemInfo const& product, std::u16string const& tip) {
        if (!image)
            return;
        image->SetBkImage(RewardItemImage(product), 0, 0);
        image->SetTooltipText(tip);
        image->SetTooltipDesc(ToU16String(product.texts[kLevelRewardTooltipSlot]));
    };
    // Positions for the received item standing alone; they are replaced below when a level reward
    // is shown beside it.
    place(kLevelRewardReceivedIcon, 184, 113);
    place(kLevelRewardReceivedFrame, 173, 103);
    place(kLevelRewardReceivedText, 127, 213);
    show({kLevelRewardLevelLabel, kLevelRewardLevelText, kLevelRewardLevelIcon, kLevelRewardFrameA, kLevelRewardFrameB},
         false);

    CShop* shop = CShop::GetInstance();
    // The level is the manager's current one as the lobby reports it, not a value handed in with
    // the reward.
    const int level = LobbyHost().ManagerLevel();
    COBPermanentData const* data = COBPermanentData::Published();
    SLevelUpReward2 const* reached = nullptr;
    SLevelUpReward2 const* next = nullptr;
    // One pass finds both records. For records at levels 5, 10 and 15, level 10 gives reached 10
    // and next 15, while level 7 gives no reached record and next 10.
    if (data)
        for (SLevelUpReward2 const& r : data->m_levelUpRewards2) {
            if (!reached && r.a == level)
                reached = &r;
            // The first higher record in table order wins, not the smallest, so the nearest level
            // is found only if the table ascends.
            if (!next && r.a > level)
                next = &r;
        }
    // reached and levelReward are tested separately below: the record decides whether the column
    // is shown, the product whether it is filled.
    OBItemInfo const* levelReward = reached ? shop->FindItemInfo(reached->b) : nullptr;
    if (reached) {
        show({kLevelRewardLevelLabel, kLevelRewardLevelText, kLevelRewardLevelIcon, kLevelRewardFrameA,
              kLevelRewardFrameB},
             true);
        // Moves the received item about 108 units left, for example the icon from x 184 to 75, to
        // make room for the level reward.
        place(kLevelRewardReceivedIcon, 75, 114);
        place(kLevelRewardReceivedFrame, 65, 103);
        place(kLevelRewardReceivedText, 20, 213);
    }
    // There is no next reward to announce at the top, so those panes give way to the notice. The
    // code below still writes to them, but they stay hidden.
    if (level >= kTopManagerLevel) {
        if (auto* background = GetChild<CImgCtrl>(kLevelRewardBackground))
            background->SetState(1);
        show({kLevelRewardNextLabel, kLevelRewardNextLevel, kLevelRewardNextLabel2, kLevelRewardNextIcon,
              kLevelRewardNextText},
             false);
        show({kLevelRewardTopNotice}, true);
    }
    // 0 stands for no higher record, and is also the number written to the label and the log.
    const int nextLevel = next ? next->a : 0;
    PopupText(GetChildByIndex(kLevelRewardNextLevel), ToU16String(FormatLocalized(u"%d", nextLevel)));
    if (nextLevel >= kLevelRewardSmallFrom)
        if (auto* t = GetChild<CTxtCtrl>(kLevelRewardNextLevel))
            t->SetFontSize(kLevelRewardSmallFont, 1);
    // The next record's picture is its product's; its text is the record's own.
    OBItemInfo const* nextReward = next ? shop->FindItemInfo(next->b) : nullptr;
    if (nextReward)
        if (CPane* image = GetChildByIndex(kLevelRewardNextIcon))
            image->SetBkImage(RewardItemImage(*nextReward), 0, 0);
    // Tests the record and not its product, so the text appears even when the catalogue has no
    // picture to offer.
    if (next)
        PopupText(GetChildByIndex(kLevelRewardNextText), ToU16String(FormatLocalized(u"%s", next->text)));
    // levelReward can be set only when reached is, so reached needs no test of its own in this
    // block.
    if (levelReward) {
        const std::u16string own = ToU16String(
            FormatLocalized(kLevelRewardOwn, levelReward->name, levelReward->texts[kLevelRewardAmountSlot]));
        icon(GetChildByIndex(kLevelRewardLevelIcon), *levelReward, own);
        if (CPane* frame = GetChildByIndex(kLevelRewardFrameB))
            frame->SetTooltipDesc(ToU16String(reached->text));
        // The finished text goes in as an argument, not as a format, so percent signs in a product
        // name are not interpreted.
        PopupText(GetChildByIndex(kLevelRewardLevelText), ToU16String(FormatLocalized(kLevelRewardBlue, ZXStringW(own.c_str()))));
    }
    // The received item is independent of the level records and is filled in whether or not either
    // was found.
    if (OBItemInfo const* received = shop->FindItemInfo(static_cast<std::int32_t>(m_product))) {
        const std::u16string text =
            RewardItemText(*received, static_cast<std::int32_t>(m_product), static_cast<std::int32_t>(m_count), true);
        icon(GetChildByIndex(kLevelRewardReceivedIcon), *received, text);
        if (auto* t = GetChild<CTxtCtrl>(kLevelRewardReceivedText))
            t->SetAlign(1);
        PopupText(GetChildByIndex(kLevelRewardReceivedText),
                  ToU16String(FormatLocalized(kLevelRewardBlue, ZXStringW(text.c_str()))));
    }
    // Each pointer that may be null has a substitute here. The converted name is a temporary that
    // lives until the end of this statement, long enough for the call.
    LogInfo("[CRewardPopUp3] shown: item %u x%u at level %d, level reward %d, next at %d (%s)", m_product, m_count,
            level, reached ? reached->b : 0, nextLevel,
            nextReward ? platform::Utf16ToUtf8(ToU16String(nextReward->name)).c_str() : "no product");
    return Base::OnInitialUpdate();
}

int CRewardPopUp3::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kLevelRewardClose) {
        LogInfo("[CRewardPopUp3] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Only levels 3 and 10 have a dialog. Null therefore means either another level or a failed
// creation.
CPane* OpenBeginnerLevelUpReward(int level)
{
    if (level == 3)
        return Opened(ZRef<CRewardBeginnerLevelUpDialog>(new CRewardBeginnerLevelUpDialog(3)), "CRewardBeginnerLevelUpDialog");
    if (level == 10)
        return Opened(ZRef<CRewardBeginnerLevelUpDialog2>(new CRewardBeginnerLevelUpDialog2()), "CRewardBeginnerLevelUpDialog2");
    return nullptr;
}

CPane* OpenRewardPopup(int kind, std::int32_t itemCode, std::int32_t count)
{
    return Opened(ZRef<CRewardPopup>(new CRewardPopup(kind, itemCode, count)), "CRewardPopup");
}

CPane* OpenLevelRewardPopup(int kind, std::uint32_t product, std::uint32_t count)
{
    return Opened(ZRef<CRewardPopUp3>(new CRewardPopUp3(kind, product, count)), "CRewardPopUp3");
}

// Each opener checks the number of values before indexing them, and a request that is too short is
// dropped without a message.
void RegisterRewardPopups()
{
    // The treasure chest hands its roll list after the code and amount
    // (kind 1, opened without waiting); the bingo completion hands none
    // (kind 0, run modally).
    RegisterDialogOpener("CRewardDialog", [](SDialogRequest const& r) {
        if (r.values.size() < 2)
            return;
        // Values of code, amount, 7, 8 give the roll list 7, 8 and kind 1; code and amount alone
        // give kind 0 and no list.
        const bool list = r.values.size() > 2;
        ZRef<CRewardDialog> dialog = new CRewardDialog(static_cast<std::int32_t>(r.values[0]),
                                                       static_cast<std::int32_t>(r.values[1]), r.texts, list ? 1 : 0);
        // The list is set before Create so that it is already in place while the dialog is being
        // built.
        if (list)
            dialog->SetRollList(std::vector<std::int32_t>(r.values.begin() + 2, r.values.end()));
        if (!dialog->Create()) {
            LogError("[CRewardDialog] the layout did not load");
            return;
        }
        // Logged before DoModal, since a modal run returns only once the dialog is over.
        LogInfo("[CRewardDialog] shown, kind %d", list ? 1 : 0);
        if (!list)
            dialog->DoModal();
    });
    RegisterDialogOpener("CHalvikEventDialog", [](SDialogRequest const& r) {
        if (!r.values.empty())
            OpenHalvikEventDialog(static_cast<int>(r.values[0]));
    });
    // The dialog name alone selects the level here; values in the request are ignored.
    RegisterDialogOpener("CRewardBeginnerLevelUpDialog", [](SDialogRequest const&) { OpenBeginnerLevelUpReward(3); });
    RegisterDialogOpener("CRewardBeginnerLevelUpDialog2", [](SDialogRequest const&) { OpenBeginnerLevelUpReward(10); });
    // Input scripts reach these popups' controls by their child paths:
    // they may stand under the main bar, whose children have the same
    // paths.
    RegisterInputScriptFinder("levelreward", ShownDialogFinder<CRewardPopUp3>);
    RegisterInputScriptFinder("beginnerreward", ShownDialogFinder<CRewardBeginnerLevelUpDialog>);
    RegisterInputScriptFinder("rewardpopup", ShownDialogFinder<CRewardPopup>);
    RegisterInputScriptFinder("halvik", ShownDialogFinder<CHalvikEventDialog>);
    RegisterInputScriptFinder("eventreward", ShownDialogFinder<CNewYearEventReward>);
    RegisterInputScriptFinder("quickauction", ShownDialogFinder<CQuickAuctionDialog>);
    // Expects kind, product and count in that order, ignoring any further values. Product and
    // count become unsigned, as the constructor takes them.
    RegisterDialogOpener("CRewardPopUp3", [](SDialogRequest const& r) {
        if (r.values.size() >= 3)
            OpenLevelRewardPopup(static_cast<int>(r.values[0]), static_cast<std::uint32_t>(r.values[1]),
                                 static_cast<std::uint32_t>(r.values[2]));
    });
    // Same order as above, but the item code and count stay signed.
    RegisterDialogOpener("CRewardPopup", [](SDialogRequest const& r) {
        if (r.values.size() >= 3)
            OpenRewardPopup(static_cast<int>(r.values[0]), static_cast<std::int32_t>(r.values[1]),
                            static_cast<std::int32_t>(r.values[2]));
    });
}
