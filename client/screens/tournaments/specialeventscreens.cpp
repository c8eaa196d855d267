// The special event's screens and the manager's ui over them.
#include "client/ui/panes/screenservices.h"
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/ui/common/playerdisplay.h"

#include "client/ui/common/inputscript.h"

#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/ui/text/stylefont.h"
#include "client/net/packet.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/popupending.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// Draws the special event's panes from the state held by CEuro2012ClientMgr and turns clicks,
// timers and packets back into calls on that manager. The manager reaches these screens through
// g_ui, which RegisterSpecialEventScreens installs together with the named dialog openers.
// UpdateAll makes the panes' OnUpdate methods read the manager again, so a state change has to
// come before the redraw that shows it. The matching popup, the start popup and the menu run a
// modal loop and return a result; the main screen and the result popups stay open without one.
constexpr std::int32_t kTimerCheck = 0x71636B73;   // 'qcks'
constexpr std::int32_t kTimerFrames = 0x71706E61;  // 'qpna'
constexpr std::int32_t kTimerSlide = 0x71706E65;   // 'qpne'
constexpr std::int32_t kTimerAutoOpen = 0x636B7070; // 'ckpp'
constexpr int kCheckMs = 1000, kFramesMs = 3000, kBannerSlideMs = 30, kAutoOpenMs = 100;
// Distance of one slide tick. At one tick per 30 ms this is about 100 pixels a second.
constexpr int kSlidePixels = 3;

// LobbyFormat puts the stage name in place of %s, and the font elements are markup for the text
// pane, so a changed text has to keep both. The closing line break separates it from
// kApplyingCancel, which is appended directly.
constexpr char16_t kApplyingText[] = u"현재 스페셜 이벤트  <font color=red>%s</font>에 참가 신청 중입니다.\n";
constexpr char16_t kApplyingCancel[] = u"참가 신청을 취소 하시려면  <font color=blue>확인</font>버튼을 눌러주세요.";
constexpr char16_t kFoundText[] = u"<font color=red>%s</font> 경기상대가 검색되었습니다.\n";
constexpr char16_t kFoundQuestion[] = u"<font color = blue>지금 경기를 시작하시겠습니까?</font>\n";
constexpr char16_t kGoneText[] = u"<font color=red>상대방이 경기참여를 거절하여 매칭이 취소되었습니다.</font>\n";
constexpr char16_t kRemaining[] = u"남은시간 :  <font color=red>%d</font>초";
constexpr char16_t kAchieved[] = u"<font color = white>%s</font>을 달성하여 아래의 아이템을 지급합니다.";
constexpr char16_t kItemLine[] = u"%s\n x %s";
// The name's font element needs its '=': without it the colour is lost.
constexpr char16_t kItemTip[] = u"<font color='blue'>[%s]</font>\n%s x %s";
// Fallback for SpecialEventTicketName when the shop has no entry for the ticket.
constexpr char16_t kTicketDefault[] = u"스페셜 이벤트 응모권";
constexpr char16_t kStartText[] = u"<font color = 'blue'>%s</font>  1개를 소모하여\n16강 경기를 시작합니다.";
constexpr char16_t kChooseTeam[] = u"팀을 선택해야 합니다.";
constexpr char16_t kExplainText[] = u"아래와 같이 토너먼트 방식으로 경기가 진행되며\n4회 승리 시 우승 하게 됩니다.";
constexpr char16_t kNeedTicket[] = u"<font color = 'blue'>%s</font>  이 필요합니다.";
constexpr char16_t kRestart[] = u"현재 지급 될 수 있는 보상을 받지 못합니다.\n그래도 새로 시작하시겠습니까?";
constexpr char16_t kUnknownUser[] = u"알수없는유저";
constexpr char16_t kLeftRoom[] = u"%s전 패배(대기실 퇴장)";
// Ends in a space because the word for win, loss or draw is appended straight after it.
constexpr char16_t kMatchResult[] = u"%s전 ";
constexpr char16_t kShadow[] = u"special_event\\specialevent_bg_history_shadow.tga";
constexpr char16_t kInProgress[] = u"%s 진행 중";
constexpr char16_t kWaiting[] = u"경기 대기 중";
constexpr char16_t kTicketsLeft[] = u"%d 장 남음";
constexpr char16_t kAnewDisabled[] = u"teammanagement\\new\\bt_lightblue_d.tga";
constexpr char16_t kAnewEnabled[] = u"special_event\\bt_lightblue_r.tga";

// kBlue marks the higher score of a past match and kGrey the lower one; in a draw both are grey.
constexpr std::uint32_t kBlue = 0xFF4D7CCE, kGrey = 0xFF666666;

CEuro2012ClientMgr& Mgr() { return *CEuro2012ClientMgr::GetInstance(); }

// Copies by the stored length, so the result does not depend on a terminating zero and outlives
// the ZXStringW it came from.
std::u16string W(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Accepts a null parent and a missing child, so callers can switch a pane without first checking
// that the layout has it.
void ShowChild(CPane* parent, int child, bool shown)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(shown ? 1 : 0, 0);
}

void Text(CPane* parent, int child, std::u16string const& text) { SetPaneText(parent ? parent->GetChildByIndex(child) : nullptr, text); }

// The cast matches %d, which reads an int, so n has to fit the int range. The callers pass team
// strengths and match scores.
void Number(CPane* parent, int child, long long n) { Text(parent, child, LobbyFormat(u"%d", static_cast<int>(n))); }

// Draws the child moved right by dx from where it was first seen.
void Offset(CPane* child, PANERECT const& at, int dx, int dy)
{
    // The start position is passed in and not read from the pane, so repeated calls do not add up:
    // left 100 with dx 30 gives 130 each time.
    if (child)
        child->SetPosition(at.left + dx, at.top + dy, 0);
}

std::u16string Flag(long country, int size)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, size, static_cast<std::int32_t>(country));
    return W(path);
}

// Walks up the parent chain, beginning with the pane itself, and returns the first one of type P
// or null past the root. The inner panels use it to redraw the main screen without holding a
// pointer to it.
template <class P>
P* Ancestor(CPane* from)
{
    for (CPane* p = from; p; p = p->GetParent())
        if (auto* hit = dynamic_cast<P*>(p))
            return hit;
    return nullptr;
}

// Searches the pane tree on each call instead of remembering the popup, so no stored pointer can
// go stale when it ends. Null means there is no root pane or no matching popup in the tree.
CSpecialEventMatchingPopup* OpenMatchingPopup()
{
    CPane* root = CPaneMan::GetInstance()->GetRoot();
    return root ? root->GetNthDescendant<CSpecialEventMatchingPopup>(0, true) : nullptr;
}

// Does not own the screen. OpenMainScreen sets it and the screen's destructor clears it.
PSpecialEventMain* g_mainScreen = nullptr;

} // namespace

// A team without a country gives an empty path and not a flag path for country 0.
std::u16string SpecialEventTeamFlag(long teamId, int size)
{
    const long country = CNationalTeamTable::GetInstance()->TeamCountry(teamId);
    return country ? Flag(country, size) : std::u16string();
}

// Takes the team record from the permanent data, and the country id that leads to the name from
// the national team table. False covers an unknown team, an unknown country and data that is not
// published yet; callers then leave their panes as they are.
bool SpecialEventTeamCountry(long teamId, std::u16string& countryName, int& strength)
{
    COBPermanentData const* data = COBPermanentData::Published();
    const long country = CNationalTeamTable::GetInstance()->TeamCountry(teamId);
    OBTeam const* team = data ? data->FindTeam(static_cast<std::int32_t>(teamId)) : nullptr;
    OBCountry const* c = data && country ? data->FindCountry(static_cast<std::int32_t>(country)) : nullptr;
    // Tested before the outputs are written, so they stay untouched on failure. A non-null team
    // also proves that data is non-null, which the dereference below relies on.
    if (!team || !c)
        return false;
    countryName = W(c->name);
    strength = GetTeamStatTotal(*data, static_cast<std::int32_t>(teamId), false);
    return true;
}

std::u16string SpecialEventTicketName()
{
    OBItemInfo const* item = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(kSpecialEventTicket));
    return item ? W(item->GetName()) : LobbyText(kTicketDefault);
}

// ------------------------------------------------------------ matching popup

CSpecialEventMatchingPopup::CSpecialEventMatchingPopup(int kind, std::uint32_t teamId)
    : Base(kSpecialEventMatchingLayout, 2), m_nKind(kind), m_nDisplayTeamId(teamId)
{
}

// Fills the layout by kind: applying has a cancel button, found has a countdown with accept and
// decline, gone has no left button and no countdown. An unknown kind keeps the layout's own texts.
// The team's flag, country and strength are added afterwards for all kinds.
int CSpecialEventMatchingPopup::OnInitialUpdate()
{
    const std::u16string stage = Mgr().GetCurrentStageName();
    switch (m_nKind) {
    case CEuro2012ClientMgr::POPUP_APPLYING:
        Text(this, kMessage, LobbyFormat(kApplyingText, stage.c_str()) + LobbyText(kApplyingCancel));
        ShowChild(this, kLeft, true);
        Text(this, kLeft, LobbyText(u"취소"));
        ShowChild(this, kCountdown, false);
        ShowChild(this, kCountdownFrame, false);
        break;
    case CEuro2012ClientMgr::POPUP_FOUND:
        Text(this, kMessage, LobbyFormat(kFoundText, stage.c_str()) + LobbyText(kFoundQuestion));
        // Has to be set before the direct OnTimer call further down, since OnTimer measures the
        // countdown from it.
        m_dwStartTime = LobbyHost().Milliseconds();
        SetTimer(kSpecialEventOfferTimer, kSpecialEventOfferTimerMs, 0);
        Text(this, kRight, LobbyText(u"수락"));
        ShowChild(this, kLeft, true);
        Text(this, kLeft, LobbyText(u"거절"));
        ShowChild(this, kCountdown, true);
        ShowChild(this, kCountdownFrame, true);
        break;
    case CEuro2012ClientMgr::POPUP_GONE:
        Text(this, kMessage, LobbyText(kGoneText));
        ShowChild(this, kLeft, false);
        ShowChild(this, kCountdown, false);
        ShowChild(this, kCountdownFrame, false);
        break;
    default: break;
    }
    // Team 0 means that no other team was named, as when the menu opens the applying popup; the
    // player's own team is shown then.
    const long team = m_nDisplayTeamId ? m_nDisplayTeamId : Mgr().m_Euro.m_nTeamId;
    std::u16string country;
    int strength = 0;
    if (SpecialEventTeamCountry(team, country, strength)) {
        if (CPane* flag = GetChildByIndex(kFlag))
            flag->SetBkImage(SpecialEventTeamFlag(team, 2), 0, 0);
        Text(this, kCountry, country);
        ShowChild(this, kCountry, true);
        Number(this, kStrength, strength);
    }
    CPane* left = GetChildByIndex(kLeft);
    // A right button without a visible left one moves 30 pixels to the right. The test depends on
    // the ShowChild calls above, so it has to follow the switch.
    if (CPane* right = GetChildByIndex(kRight); right && left && !left->IsVisible()) {
        const PANERECT r = right->GetRect();
        right->SetPosition(r.left + 30, r.top, 0);
    }
    // Writes the countdown at once instead of waiting for the first tick. The value 0 forces the
    // text even if the seconds equal m_nShownSeconds.
    if (m_nKind == CEuro2012ClientMgr::POPUP_FOUND)
        OnTimer(kSpecialEventOfferTimer, 0);
    LogInfo("[CSpecialEventMatchingPopup] kind %d shown, team %ld", m_nKind, team);
    return Base::OnInitialUpdate();
}

void CSpecialEventMatchingPopup::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kSpecialEventOfferTimer && m_nKind == CEuro2012ClientMgr::POPUP_FOUND) {
        // Unsigned difference: the tick count's wrap changes nothing.
        const std::uint32_t elapsed = static_cast<std::uint32_t>(LobbyHost().Milliseconds()) - m_dwStartTime;
        // Counts whole seconds: 2999 ms are 2, so the display drops by one as each full second
        // passes. The signed type lets a late tick go below zero, which the next line turns into
        // 0.
        const std::int64_t left = kSpecialEventOfferSeconds - static_cast<std::int64_t>(elapsed / 1000);
        const int remaining = left > 0 ? static_cast<int>(left) : 0;
        if (remaining != m_nShownSeconds || !value) {
            Text(this, kCountdown, LobbyFormat(kRemaining, remaining));
            if (remaining != m_nShownSeconds)
                LogInfo("[CSpecialEventMatchingPopup] %d s left", remaining);
            m_nShownSeconds = remaining;
        }
        if (remaining == 0) {
            // Stopped first, so that no further tick can enter this branch and decline the same
            // offer again.
            KillTimer(kSpecialEventOfferTimer);
            LogInfo("[CSpecialEventMatchingPopup] the offer ran out");
            // Holds a reference until the method returns, because EndDialog may drop others while
            // this object's code is still running.
            ZRef<CPane> keep(this);
            // -1 is no button index, so the code that ran the popup can tell this end from a
            // click. The decline itself is made here, right after the dialog is ended.
            EndDialog(-1);
            Mgr().DeclineMatch();
            return;
        }
    }
    Base::OnTimer(id, value);
}

int CSpecialEventMatchingPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int b = DirectChildIndex(id);
    LogInfo("[CSpecialEventMatchingPopup] kind %d button %d", m_nKind, b);
    if (b == kRight) {
        // Accepting has to stop the countdown before the dialog ends; a tick still to come could
        // otherwise decline the accepted offer.
        KillTimer(kSpecialEventOfferTimer);
        EndDialog(kRight);
        return 1;
    }
    // The window's close button gives the same result as the left button, so closing an offer
    // equals declining it and closing the applying popup equals cancelling.
    if (b == kLeft || (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id))) {
        EndDialog(kLeft);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ result popups

PSpecialEventRewardItem::PSpecialEventRewardItem()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {2});
}

// The id is remembered even if the shop does not know the product; icon, text and tooltip then
// stay as they were.
void PSpecialEventRewardItem::SetItem(std::int32_t productId)
{
    m_product = productId;
    OBItemInfo const* item = CShop::GetInstance()->FindItemInfo(productId);
    if (!item)
        return;
    // The icon name in the item data comes without folder and extension, so both are added here.
    if (CPane* icon = GetChildByIndex(1))
        icon->SetBkImage(u"item\\" + W(item->GetIconName()) + u".tga", 0, 0);
    Text(this, 2, LobbyFormat(kItemLine, item->name.c_str(), item->iconName2.c_str()));
    std::u16string tip;
    // The type string has to match the arguments one for one: three strings, which fill the %s
    // marks of kItemTip in order.
    FormatTranslated(tip, kItemTip, "sss", item->name.c_str(), item->GetSummaryText().c_str(),
                     item->iconName2.c_str());
    SetTooltipText(tip);
}

// With namesAchievement set, SetReward writes the reward's text into the message pane; otherwise
// the layout's own message stays.
PSpecialEventResultPopup::PSpecialEventResultPopup(std::u16string layout, bool namesAchievement)
    : Base(std::move(layout), 2), m_namesAchievement(namesAchievement)
{
    for (int i = 0; i < 3; ++i)
        RegisterChildCreator(&NewPane<PSpecialEventRewardItem>, SStaticID {kFirstItem + i});
}

// Shows one slot per non-zero product and shifts the leading slots when fewer than three are
// filled. It works on the child panes, so it may be called only after Create.
void PSpecialEventResultPopup::SetReward(Euro2012::SREWARD const& row)
{
    m_reward = row;
    // The slot positions are read once, before anything is moved. Later calls start from them, so
    // a second reward does not add its shift to the first.
    if (m_layout.empty())
        for (int i = 0; i < 3; ++i) {
            CPane* c = GetChildByIndex(kFirstItem + i);
            m_layout.push_back(c ? c->GetRect() : PANERECT {});
        }
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        auto* item = GetChild<PSpecialEventRewardItem>(kFirstItem + k);
        if (row.products[k]) {
            if (item)
                item->SetItem(row.products[k]);
            ++n;
        }
        if (item) {
            item->Show(row.products[k] ? 1 : 0, 0);
            // Back to the layout position first, which undoes the shift of an earlier reward with
            // fewer products.
            Offset(item, m_layout[static_cast<std::size_t>(k)], 0, 0);
        }
    }
    // By the count alone, whichever slots the products are in.
    if (n == 2) {
        // Example: with slots at left 10, 110 and 210, two products put the first two slots at 40
        // and 230, and one product puts the first at 167.
        Offset(GetChildByIndex(kFirstItem), m_layout[0], 30, 0);
        Offset(GetChildByIndex(kFirstItem + 1), m_layout[1], 120, 0);
    } else if (n == 1) {
        Offset(GetChildByIndex(kFirstItem), m_layout[0], 157, 0);
    }
    if (m_namesAchievement)
        Text(this, kMessage, LobbyFormat(kAchieved, row.text.c_str()));
    LogInfo("[PSpecialEventResultPopup] %d products", n);
}

int PSpecialEventResultPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[PSpecialEventResultPopup] closed");
        // Close and not EndDialog, since ShowResultPopup runs no modal loop for this popup.
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ team selection

std::vector<SCountryItem> SpecialEventTeamListOrder()
{
    // The table's fill order, newest first within a bucket.
    static constexpr long pairs[][2] = {{1318, 14}, {1328, 10}, {1331, 13}, {1335, 18}, {1337, 21},
                                        {1338, 22}, {1343, 27}, {1353, 37}, {1354, 38}, {1355, 25},
                                        {1357, 40}, {1362, 45}, {1363, 46}, {105035, 34}};
    // A team's bucket is its country id modulo 31. Countries 14 and 45 both give 14; 45 comes
    // later in the table and goes in front, so team 1362 is listed before 1318.
    std::vector<SCountryItem> buckets[31];
    for (auto const& p : pairs) {
        SCountryItem item;
        item.team = static_cast<int>(p[0]);
        item.country = static_cast<int>(p[1]);
        auto& b = buckets[p[1] % 31];
        b.insert(b.begin(), item);
    }
    std::vector<SCountryItem> out;
    // Reading the buckets upwards gives team 105035 first (34 % 31 = 3), then 1353 (37 % 31 = 6),
    // and 1343 last in bucket 27.
    for (auto const& b : buckets)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

PSpecialEventMainSelectTeamListItem::PSpecialEventMainSelectTeamListItem()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {2});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {3});
}

// param carries a CTRLDATA pointer. The dynamic_cast gives null for a null pointer or a record of
// another type, and such calls just go on to the base. A team that cannot be resolved leaves the
// row as it was.
int PSpecialEventMainSelectTeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SCountryItem*>(reinterpret_cast<CTRLDATA*>(param));
    std::u16string country;
    int strength = 0;
    if (!id && record && SpecialEventTeamCountry(record->team, country, strength)) {
        if (CPane* flag = GetChildByIndex(1))
            flag->SetBkImage(Flag(record->country, 2), 0, 0);
        Text(this, 2, country);
        Number(this, 3, strength);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PSpecialEventMainSelectTeamList::PSpecialEventMainSelectTeamList()
{
    for (int i = 0; i < 16; ++i)
        RegisterChildCreator(&NewPane<PSpecialEventMainSelectTeamListItem>, SStaticID {i});
}

PSpecialEventMainSelectTeam::PSpecialEventMainSelectTeam()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainSelectTeamList>, SStaticID {kList});
}

int PSpecialEventMainSelectTeam::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    if (auto* list = GetChild<PSpecialEventMainSelectTeamList>(kList)) {
        // Emptied first, so a repeated initial update does not list the teams twice. Each record
        // is a heap copy held by the list, as the returned vector is gone after the loop.
        list->Items().RemoveAll();
        for (SCountryItem const& c : SpecialEventTeamListOrder())
            list->Items().Add(ZRef<SCountryItem>(new SCountryItem(c)));
        list->RefreshItems(1);
    }
    return r;
}

// The confirm button and a double click both end here. The chosen record is copied out of the list
// before a popup runs, and SelectTeam is called just when the start popup ends with kOk.
void PSpecialEventMainSelectTeam::Confirm(bool checkTeam)
{
    auto* list = GetChild<PSpecialEventMainSelectTeamList>(kList);
    const int sel = list ? list->GetCurSel() : -1;
    SCountryItem chosen;
    // A missing list or an index outside it leaves chosen at its default, which the team 0 test
    // below is there to stop.
    if (list && sel >= 0 && sel < list->ItemCount())
        chosen = *list->Items()[sel];
    // A double click takes the same check as the button: team 0 is never
    // sent.
    (void)checkTeam;
    if (chosen.team == 0) {
        LobbyHost().ShowMessage(LobbyText(kChooseTeam), 1);
        return;
    }
    ZRef<PSpecialEventStartPopup> popup = new PSpecialEventStartPopup();
    if (!popup->Create()) {
        LogError("[PSpecialEventStartPopup] the popup did not open");
        return;
    }
    // Blocks until the popup ends; the local reference keeps the popup alive for that time.
    const int r = popup->DoModal();
    LogInfo("[PSpecialEventStartPopup] ended with %d, team %d", r, chosen.team);
    if (r == PSpecialEventStartPopup::kOk)
        Mgr().SelectTeam(static_cast<std::uint32_t>(chosen.team));
}

int PSpecialEventMainSelectTeam::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kConfirm) {
        Confirm(true);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSpecialEventMainSelectTeam::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A path of two or more steps that starts at the list means a row, or something inside one,
    // was hit. A path that names just the list goes to the base.
    if (id && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kList) {
        Confirm(false);
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

PSpecialEventStartPopup::PSpecialEventStartPopup() : Base(kSpecialEventStartLayout, 2) {}

int PSpecialEventStartPopup::OnInitialUpdate()
{
    Text(this, kText, LobbyFormat(kStartText, SpecialEventTicketName().c_str()));
    LogInfo("[PSpecialEventStartPopup] shown");
    return Base::OnInitialUpdate();
}

int PSpecialEventStartPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int b = DirectChildIndex(id);
    if (b == kOk || b == kCancel) {
        // The button's index becomes the result of DoModal, which Confirm compares with kOk.
        EndDialog(b);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ achievements

PSpecialEventMainAchivementListItem::PSpecialEventMainAchivementListItem()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0});
    for (int i = 1; i <= 3; ++i)
        RegisterChildCreator(&NewPane<PRewardListItem>, SStaticID {i});
}

int PSpecialEventMainAchivementListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SSpecialEventAchvement*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && record) {
        Text(this, 0, Euro2012::GetAchievementName(record->AchievementId));
        if (CPane* name = GetChildByIndex(0))
            name->SetTooltipText(Euro2012::GetMissionText(record->AchievementId));
        // Product i goes to child i + 1 because child 0 is the name. Ids of 0 are passed on as
        // well, so a reused row does not skip a slot.
        for (int i = 0; i < 3; ++i)
            if (auto* item = GetChild<PRewardListItem>(i + 1))
                item->SetItem(record->ProductIds[i]);
        UpdateAll();
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PSpecialEventMainAchivementList::PSpecialEventMainAchivementList()
{
    for (int i = 0; i < 6; ++i)
        RegisterChildCreator(&NewPane<PSpecialEventMainAchivementListItem>, SStaticID {i});
}

PSpecialEventMainAchivement::PSpecialEventMainAchivement()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainAchivementList>, SStaticID {1});
}

int PSpecialEventMainAchivement::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    auto* list = GetChild<PSpecialEventMainAchivementList>(1);
    if (!list)
        return r;
    list->Items().RemoveAll();
    COBPermanentData const* data = COBPermanentData::Published();
    // Ids run from 1 because the names, mission texts and reward rows are all looked up by this
    // number. The list has six rows even before the permanent data is published.
    for (int id = 1; id <= 6; ++id) {
        ZRef<SSpecialEventAchvement> a = new SSpecialEventAchvement();
        // An achievement without a row keeps its own id and shows no
        // products (rather than repeating achievement 6).
        a->AchievementId = id;
        if (SSpecialEventReward const* row = data ? data->FindSpecialEventReward(id) : nullptr)
            for (int i = 0; i < 3; ++i)
                a->ProductIds[i] = row->values[i];
        list->Items().Add(a);
    }
    list->RefreshItems(1);
    return r;
}

// ------------------------------------------------------------ past tournaments

std::vector<SSpecialEventHistoryItem> BuildSpecialEventHistory(
    std::map<long, Euro2012::OBOldTournamentHistories> const& stored)
{
    // Becomes one flat list. A record built with defaults closes it even when nothing is stored,
    // so the result is never empty.
    std::vector<SSpecialEventHistoryItem> out;
    // Every stored tournament, newest first: one missing in between hides
    // none below it.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        // A tournament with fewer than two rows is left out whole, so a lone heading is not
        // listed.
        if (it->second.GetCount() < 2)
            continue;
        for (Euro2012::OBOldTournamentHistory const& row : it->second) {
            SSpecialEventHistoryItem item;
            // Row type 0 is a heading, 6 to 8 are rewards and everything else is a match: type 4
            // becomes a match row, type 7 a reward row.
            item.Kind = row.RowType == 0                                          ? SSpecialEventHistoryItem::kHead
                        : (row.RowType >= 6 && row.RowType <= 8) ? SSpecialEventHistoryItem::kReward
                                                                                  : SSpecialEventHistoryItem::kMatch;
            item.Row.CopyFrom(row);
            out.push_back(item);
        }
    }
    out.push_back(SSpecialEventHistoryItem {});
    return out;
}

PSpecialEventMainHistoryListItemHead::PSpecialEventMainHistoryListItemHead()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
}

// The title is read from m_row here, so the row has to be copied in before UpdateAll is called.
void PSpecialEventMainHistoryListItemHead::OnUpdate()
{
    Text(this, 1, std::u16string(m_row.Title));
    CInrCtrl::OnUpdate();
}

PSpecialEventMainHistoryListItemMatch::PSpecialEventMainHistoryListItemMatch()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {3});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {7});
}

// Writes fallback values first: no flags and an unknown opponent. Each early return below
// therefore leaves those fields defined, with no names or flags from the match this pane showed
// before.
void PSpecialEventMainHistoryListItemMatch::SetMatch(Euro2012::OBOldTournamentHistory const& row)
{
    m_row.CopyFrom(row);
    const std::u16string me = LobbyHost().ManagerName();
    ShowChild(this, 3, false);
    Text(this, 4, u"");
    Text(this, 5, me);
    Number(this, 6, row.Score);
    ShowChild(this, 7, false);
    Text(this, 8, LobbyText(kUnknownUser));
    Text(this, 9, LobbyText(kUnknownUser));
    Number(this, 10, row.OpponentScore);
    Text(this, 1, std::u16string(m_row.Title));
    const std::u16string stage = Euro2012::StageName(row.RowType);
    // No opponent team together with 0:0 is shown as a loss by leaving the waiting room. A 0:0
    // against a team with an id goes on and becomes a draw.
    if (row.OpponentTeamId == 0 && row.Score == 0 && row.OpponentScore == 0) {
        Text(this, 2, LobbyFormat(kLeftRoom, stage.c_str()));
        return;
    }
    // Example: 2 to 1 gives the word for a win, a blue own score and a grey opponent score; 1 to 1
    // gives the word for a draw and two grey scores.
    const char16_t* word = row.Score > row.OpponentScore ? u"승리" : row.Score < row.OpponentScore ? u"패배" : u"무승부";
    Text(this, 2, LobbyFormat(kMatchResult, stage.c_str()) + LobbyText(word));
    if (auto* own = GetChild<CFontCtrl>(6))
        own->SetFontColor(row.Score > row.OpponentScore ? kBlue : kGrey);
    if (auto* other = GetChild<CFontCtrl>(10))
        other->SetFontColor(row.Score < row.OpponentScore ? kBlue : kGrey);
    COBPermanentData const* data = COBPermanentData::Published();
    CNationalTeamTable& table = *CNationalTeamTable::GetInstance();
    const long ownCountry = table.TeamCountry(row.TeamId), otherCountry = table.TeamCountry(row.OpponentTeamId);
    OBCountry const* a = data && ownCountry ? data->FindCountry(static_cast<std::int32_t>(ownCountry)) : nullptr;
    OBCountry const* b = data && otherCountry ? data->FindCountry(static_cast<std::int32_t>(otherCountry)) : nullptr;
    // Both countries are needed. If one is unknown, or the data is not published, both flags stay
    // hidden and the opponent keeps the fallback name.
    if (!a || !b)
        return;
    ShowChild(this, 7, true);
    ShowChild(this, 3, true);
    if (CPane* f = GetChildByIndex(3))
        f->SetBkImage(Flag(ownCountry, 1), 0, 0);
    if (CPane* f = GetChildByIndex(7))
        f->SetBkImage(Flag(otherCountry, 1), 0, 0);
    Text(this, 4, W(a->name));
    Text(this, 8, W(b->name));
    // A user-written name: shown as text, never read as markup.
    Text(this, 9, EscapeMarkupText(std::u16string(m_row.OpponentName)));
}

PSpecialEventMainHistoryListItemReward::PSpecialEventMainHistoryListItemReward()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    for (int i = 1; i <= 5; ++i)
        RegisterChildCreator(&NewPane<PRewardListItem>, SStaticID {i});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {6});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {7});
}

// In a reward row the TeamId field carries the achievement id, and both the name and the product
// lookup go by it.
void PSpecialEventMainHistoryListItemReward::OnUpdate()
{
    Text(this, 6, std::u16string(m_row.Title));
    Text(this, 7, Euro2012::GetAchievementName(static_cast<int>(m_row.TeamId)));
    COBPermanentData const* data = COBPermanentData::Published();
    if (SSpecialEventReward const* row =
            data ? data->FindSpecialEventReward(static_cast<std::int32_t>(m_row.TeamId)) : nullptr) {
        // All five slots are hidden before the used ones are shown again, so a pane that held
        // three products does not keep the extra ones when it now holds one.
        for (int i = 1; i <= 5; ++i)
            ShowChild(this, i, false);
        std::vector<std::int32_t> ids;
        // Zeros are dropped, so the products close up: the values 7, 0, 9 become the two ids 7 and
        // 9.
        for (std::int32_t v : row->values)
            if (v)
                ids.push_back(v);
        // Indexed by the number of products: one uses slot 2, two use 4 and 5, three use 1 to 3.
        // The ids 7 and 9 thus go to slots 4 and 5. The table ends at three, so a row must not
        // have more products; with none the loop does not run.
        static const std::vector<int> slots[4] = {{}, {2}, {4, 5}, {1, 2, 3}};
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (auto* item = GetChild<PRewardListItem>(slots[ids.size()][k])) {
                item->SetItem(ids[k]);
                item->Show(1, 0);
            }
    }
    CInrCtrl::OnUpdate();
}

PSpecialEventMainHistoryListItem::PSpecialEventMainHistoryListItem()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainHistoryListItemHead>, SStaticID {0});
    RegisterChildCreator(&NewPane<PSpecialEventMainHistoryListItemMatch>, SStaticID {1});
    RegisterChildCreator(&NewPane<PSpecialEventMainHistoryListItemReward>, SStaticID {2});
}

// Each list row owns a heading, a match and a reward pane, fills the one its record needs and
// hides the other two. The heading pane also serves the end record, with a different background.
int PSpecialEventMainHistoryListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SSpecialEventHistoryItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && record) {
        auto* head = GetChild<PSpecialEventMainHistoryListItemHead>(0);
        // The heading's own background path is saved before the end record can replace it; the
        // heading case below puts it back.
        if (head && head->m_layoutImage.empty())
            head->m_layoutImage = head->GetChildByIndex(0) ? head->GetChildByIndex(0)->GetBkImagePath() : u"";
        switch (record->Kind) {
        case SSpecialEventHistoryItem::kHead:
            if (head) {
                head->m_row.CopyFrom(record->Row);
                // A row that once showed the end record gets its own
                // background back.
                if (CPane* bg = head->GetChildByIndex(0))
                    bg->SetBkImage(head->m_layoutImage, 0, 0);
                head->UpdateAll();
            }
            break;
        case SSpecialEventHistoryItem::kMatch:
            if (auto* m = GetChild<PSpecialEventMainHistoryListItemMatch>(1))
                m->SetMatch(record->Row);
            break;
        case SSpecialEventHistoryItem::kReward:
            if (auto* r = GetChild<PSpecialEventMainHistoryListItemReward>(2)) {
                // Has to be copied before UpdateAll, because the reward pane's OnUpdate takes
                // title, name and products from m_row.
                r->m_row.CopyFrom(record->Row);
                r->UpdateAll();
            }
            break;
        default:
            if (CPane* bg = head ? head->GetChildByIndex(0) : nullptr)
                bg->SetBkImage(kShadow, 0, 0);
            break;
        }
        // Visibility follows from the kind alone, so a pane left visible by an earlier record is
        // hidden even if it is not refilled.
        const int k = record->Kind;
        ShowChild(this, 0, k == SSpecialEventHistoryItem::kHead || k == SSpecialEventHistoryItem::kEnd);
        ShowChild(this, 1, k == SSpecialEventHistoryItem::kMatch);
        ShowChild(this, 2, k == SSpecialEventHistoryItem::kReward);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PSpecialEventMainHistoryList::PSpecialEventMainHistoryList()
{
    for (int i = 0; i < 6; ++i)
        RegisterChildCreator(&NewPane<PSpecialEventMainHistoryListItem>, SStaticID {i});
}

// Scrolling to the end fetches more: when the first visible index reaches its largest value, the
// manager is asked for further histories.
void PSpecialEventMainHistoryList::RefreshItems(int notify)
{
    TScrollableSelCtrl<SSpecialEventHistoryItem>::RefreshItems(notify);
    // With 10 items and 6 rows last is 4. A list that fits its rows gives 0 and asks for nothing,
    // which also holds for the emptied list in Rebuild.
    const int top = GetFirstIndex(), last = std::max(0, ItemCount() - Rows());
    // Refreshing at an unchanged position must not send the request again, so just a change of the
    // top index counts.
    if (top != m_lastTop) {
        m_lastTop = top;
        if (top == last && last > 0) {
            LogInfo("[PSpecialEventMainHistory] the last page: older tournaments asked for");
            Mgr().RequestHistories();
        }
    }
}

PSpecialEventMainHistory::PSpecialEventMainHistory()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<PSpecialEventMainHistoryList>, SStaticID {1});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {2});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {4});
}

int PSpecialEventMainHistory::OnInitialUpdate()
{
    const int r = TScrollParent::OnInitialUpdate();
    // The list draws inside the band the scroll buttons frame: from 20
    // pixels below the up button's top to 45 past the down button's bottom
    // (the rows' layout starts the first row on that top line).
    CPane* up = GetChildByIndex(2);
    CPane* down = GetChildByIndex(4);
    if (auto* list = ScrollList(); up && down && list) {
        const PANERECT u = up->GetRect(), d = down->GetRect();
        list->SetClip(0, u.top + 20, u.right, d.bottom - u.top + 45);
    }
    return r;
}

// Reads the sub type ahead and puts the read position back, so the packet can still be parsed from
// the same place. An empty packet gives 0xFF, which matches nothing here. Sub type 3 is the same
// number that PSpecialEventMain sends when it asks for the history.
int PSpecialEventMainHistory::OnPacket(int type, CInPacket& packet)
{
    if (type == kSpecialEventMessage) {
        const std::uint32_t at = packet.GetReadPos();
        const std::uint8_t sub = packet.GetRemaining() ? packet.ReadU8() : 0xFF;
        packet.SetReadPos(at);
        if (sub == 3)
            Rebuild();
    }
    return 0;
}

void PSpecialEventMainHistory::Rebuild()
{
    auto* list = ScrollList();
    if (!list)
        return;
    // Emptied, scrolled to the top and refreshed before the new rows go in, so the old scroll
    // offset is not applied to the new list.
    list->Items().RemoveAll();
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    for (SSpecialEventHistoryItem const& item : BuildSpecialEventHistory(Mgr().m_OldHistories)) {
        ZRef<SSpecialEventHistoryItem> r = new SSpecialEventHistoryItem();
        r->Kind = item.Kind;
        r->Row.CopyFrom(item.Row);
        list->Items().Add(r);
    }
    list->RefreshItems(1);
    // Brings the scroll position of this parent in line with the list's first row.
    ScrollTo(list->GetFirstIndex());
    LogInfo("[PSpecialEventMainHistory] %d rows", list->ItemCount());
}

// ------------------------------------------------------------ main screen panels

PSpecialEventMainMyInfoNoTeam::PSpecialEventMainMyInfoNoTeam()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {1});
}

PSpecialEventMainMyInfoProgressBar::PSpecialEventMainMyInfoProgressBar()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {5});
}

void PSpecialEventMainMyInfoProgressBar::OnUpdate()
{
    CPane* marker = GetChildByIndex(5);
    // The marker's layout position is taken once, before the first move, because the stage offsets
    // are measured from it.
    if (marker && !m_placed) {
        m_markerAt = marker->GetRect();
        m_placed = true;
    }
    Text(this, 5, Mgr().GetCurrentStageName());
    const int stage = Mgr().m_Euro.m_nStage;
    static constexpr int kMarkerX[4] = {8, 66, 123, 179};
    if (stage >= 1 && stage <= 4) {
        // Example for stage 3: the marker stands 123 pixels right of its layout position, panes 1
        // to 3 show and 4 is hidden, and of the panes 6 to 9 just 8 is hidden, as 8 - 5 is the
        // stage. Other stage numbers leave all this unchanged.
        Offset(marker, m_markerAt, kMarkerX[stage - 1], 0);
        for (int i = 1; i <= 4; ++i)
            ShowChild(this, i, i <= stage);
        for (int t = 6; t <= 9; ++t)
            ShowChild(this, t, t - 5 != stage);
    }
    CInrCtrl::OnUpdate();
}

PSpecialEventMainMyInfoProgressWait::PSpecialEventMainMyInfoProgressWait()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kStart});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kAnew});
}

void PSpecialEventMainMyInfoProgressWait::OnUpdate()
{
    if (CPane* anew = GetChildByIndex(kAnew)) {
        // In stage 1 starting anew is switched off. The button's state and image change together,
        // so the picture matches what a click does.
        const bool first = Mgr().m_Euro.m_nStage == 1;
        anew->Enable(first ? 0 : 1);
        anew->SetBkImage(first ? kAnewDisabled : kAnewEnabled, 0, 0);
    }
    CInrCtrl::OnUpdate();
}

int PSpecialEventMainMyInfoProgressWait::OnChildBtnClicked(CPaneID* id, std::intptr_t)
{
    const int b = DirectChildIndex(id);
    if (b == kAnew) {
        ILobbyHost& h = LobbyHost();
        // The ticket is counted here and not spent. Without one the player gets a message and the
        // running tournament stays as it is.
        if (h.OwnedItemCount(kSpecialEventTicket) < 1) {
            h.ShowMessage(LobbyFormat(kNeedTicket, SpecialEventTicketName().c_str()), 1);
            return 0;
        }
        if (h.ShowMessage(LobbyText(kRestart), 3)) {
            // Reached after the player confirmed. The state changes before the redraw because
            // PSpecialEventMain::OnUpdate picks the team selection by STATE_CHOOSING.
            Mgr().SetState(CEuro2012ClientMgr::STATE_CHOOSING);
            if (auto* main = Ancestor<PSpecialEventMain>(this))
                main->UpdateAll();
        }
    } else if (b == kStart) {
        // Comes before the redraw, as the progress panel swaps its wait and search panes by the
        // manager's state.
        Mgr().StartSearch();
        if (auto* main = Ancestor<PSpecialEventMain>(this))
            main->UpdateAll();
    }
    return 0;
}

PSpecialEventMainMyInfoProgressSearch::PSpecialEventMainMyInfoProgressSearch()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kCancel});
}

int PSpecialEventMainMyInfoProgressSearch::OnChildBtnClicked(CPaneID* id, std::intptr_t)
{
    if (DirectChildIndex(id) == kCancel)
        Mgr().CancelSearch();
    return 0;
}

PSpecialEventMainMyInfoProgress::PSpecialEventMainMyInfoProgress()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfoProgressBar>, SStaticID {kBar});
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfoProgressWait>, SStaticID {kWait});
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfoProgressSearch>, SStaticID {kSearch});
}

// The wait and search panes are switched inside the same test as the team's data, so a team that
// cannot be resolved leaves the whole panel as it was.
void PSpecialEventMainMyInfoProgress::OnUpdate()
{
    const long team = Mgr().m_Euro.m_nTeamId;
    std::u16string country;
    int strength = 0;
    if (SpecialEventTeamCountry(team, country, strength)) {
        if (CPane* flag = GetChildByIndex(kFlag))
            flag->SetBkImage(SpecialEventTeamFlag(team, 2), 0, 0);
        Text(this, kCountry, country);
        Number(this, kStrength, strength);
        const bool searching = Mgr().m_nState == CEuro2012ClientMgr::STATE_SEARCHING;
        ShowChild(this, kWait, !searching);
        ShowChild(this, kSearch, searching);
    }
    CInrCtrl::OnUpdate();
}

PSpecialEventMainMyInfo::PSpecialEventMainMyInfo()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfoNoTeam>, SStaticID {kNoTeam});
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfoProgress>, SStaticID {kProgress});
}

void PSpecialEventMainMyInfo::OnUpdate()
{
    const bool going = Mgr().m_Euro.IsInProgress();
    ShowChild(this, kNoTeam, !going);
    ShowChild(this, kProgress, going);
    CInrCtrl::OnUpdate();
}

PSpecialEventMainRight::PSpecialEventMainRight()
{
    RegisterChildCreator(&NewPane<PSpecialEventMainMyInfo>, SStaticID {kMyInfo});
    RegisterChildCreator(&NewPane<PSpecialEventMainHistory>, SStaticID {kHistory});
}

int PSpecialEventMainRight::OnInitialUpdate()
{
    Text(this, kExplain, LobbyText(kExplainText));
    return CInrCtrl::OnInitialUpdate();
}

void PSpecialEventMainRight::OnUpdate()
{
    // The explanation fills in for an empty history; once a tournament is stored, the next update
    // swaps the two.
    const bool any = !Mgr().m_OldHistories.empty();
    ShowChild(this, kHistory, any);
    ShowChild(this, kExplainImage, !any);
    ShowChild(this, kExplain, !any);
    CInrCtrl::OnUpdate();
}

PSpecialEventMain::PSpecialEventMain() : Base(kSpecialEventMainLayout, 2)
{
    RegisterChildCreator(&NewPane<PSpecialEventMainAchivement>, SStaticID {kAchievements});
    RegisterChildCreator(&NewPane<PSpecialEventMainRight>, SStaticID {kRight});
    RegisterChildCreator(&NewPane<PSpecialEventMainSelectTeam>, SStaticID {kSelectTeam});
}

PSpecialEventMain::~PSpecialEventMain()
{
    // The test keeps a screen that is destroyed late from clearing the pointer to another one.
    if (g_mainScreen == this)
        g_mainScreen = nullptr;
}

int PSpecialEventMain::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    ShowChild(this, kAchievements, true);
    Mgr().RequestState();
    // A choosing state left from an earlier visit would open the screen on the team selection, so
    // it is set back to idle before the first redraw.
    if (Mgr().m_nState == CEuro2012ClientMgr::STATE_CHOOSING)
        Mgr().SetState(CEuro2012ClientMgr::STATE_IDLE);
    // The order of the writes is the wire format: sub type 3 in one byte, then the tournament
    // number and the number of rows in four bytes each. A message with sub type 3 later makes
    // PSpecialEventMainHistory rebuild its list.
    CSendPacket p(kSpecialEventRequest);
    p.WriteU8(3);
    p.WriteU32(Mgr().m_Euro.m_nTournamentNo);
    p.WriteU32(kSpecialEventHistoryRows);
    SendPacket(p, 0, 0);
    UpdateAll();
    LogInfo("[PSpecialEventMain] shown, state %d", Mgr().m_nState);
    return r;
}

// The right panel and the team selection exclude each other, and STATE_CHOOSING alone decides
// between them.
void PSpecialEventMain::OnUpdate()
{
    const bool choosing = Mgr().m_nState == CEuro2012ClientMgr::STATE_CHOOSING;
    ShowChild(this, kRight, !choosing);
    ShowChild(this, kSelectTeam, choosing);
    Base::OnUpdate();
}

int PSpecialEventMain::OnPacket(int type, CInPacket& packet)
{
    // The sub type does not matter here, since the panels redraw from the manager's state and not
    // from the packet.
    if (type == kSpecialEventMessage)
        UpdateAll();
    Base::OnPacket(type, packet);
    return 0;
}

int PSpecialEventMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        Close();
        return 1;
    }
    // [any, any, 3, 1]: the choose-a-team button; [any, 5]: the team
    // selection's back button.
    if (id && CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 2) == PSpecialEventMainMyInfo::kNoTeam &&
        CPaneID::GetIndex(id, 3) == 1) {
        Mgr().SetState(CEuro2012ClientMgr::STATE_CHOOSING);
        UpdateAll();
        LogInfo("[PSpecialEventMain] the team selection shown");
    } else if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == PSpecialEventMainSelectTeam::kBack) {
        Mgr().SetState(CEuro2012ClientMgr::STATE_IDLE);
        UpdateAll();
    }
    // Clicks that changed the state still go on to the base, unlike the close button, which
    // returns at once.
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ banner and menu

int SpecialEventSlideStep(int offset, int max, bool hover)
{
    // The last step is cut to fit: at 56 of 57 it gives 57 and not 59.
    if (hover && offset < max)
        return std::min(offset + kSlidePixels, max);
    // On the way back an offset of 2 becomes 0 and not -1.
    if (!hover && offset > 0)
        return std::max(offset - kSlidePixels, 0);
    // An unchanged offset tells the slide timer that the end is reached.
    return offset;
}

PSpecialEventInfoBottom::PSpecialEventInfoBottom()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {2});
}

void PSpecialEventInfoBottom::OnUpdate()
{
    const std::int64_t owned = LobbyHost().OwnedItemCount(kSpecialEventTicket);
    // A negative count is shown as 0.
    const int count = owned > 0 ? static_cast<int>(owned) : 0;
    Text(this, 1, Mgr().m_Euro.IsInProgress() ? LobbyFormat(kInProgress, Mgr().GetCurrentStageName().c_str())
                                               : LobbyText(kWaiting));
    Text(this, 2, LobbyFormat(kTicketsLeft, count));
    CInrCtrl::OnUpdate();
}

PSpecialEventInfo::PSpecialEventInfo()
{
    RegisterChildCreator(&NewPane<PSpecialEventInfoBottom>, SStaticID {kBottom});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kButton});
}

int PSpecialEventInfo::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    m_nSlide = 0;
    const PANERECT me = GetRect();
    // The bottom pane may slide by the banner's height less 3 pixels: a height of 60 gives 57,
    // which is 19 steps of 3 pixels.
    m_nSlideMax = me.bottom - me.top - 3;
    if (CPane* bottom = GetChildByIndex(kBottom))
        m_bottomAt = bottom->GetRect();
    // Without the feature no check timer runs; the single CheckVisible call below then hides the
    // banner.
    if (LobbyHost().FeatureValue(kSpecialEventFeature))
        SetTimer(kTimerCheck, kCheckMs, 0);
    CheckVisible();
    return r;
}

// The banner needs three things at once: the feature switched on, the league or multiplayer screen
// as main screen, and a running event. The check timer repeats the test, so the banner follows a
// change of screen after about a second.
void PSpecialEventInfo::CheckVisible()
{
    ILobbyHost& h = LobbyHost();
    CPane* screen = GetMainScreen();
    const bool lobby = screen && (IsPaneOfClass(screen, EPaneClass::LeaguePlay) || IsPaneOfClass(screen, EPaneClass::MultiPlay));
    const bool visible = h.FeatureValue(kSpecialEventFeature) && lobby && h.HasRunningEvent(kSpecialEventRecordKind);
    Show(visible ? 1 : 0, 0);
    // Just the change from hidden to shown starts the animation and its timers. Without this test
    // the periodic check would start them anew each second.
    if (visible && m_bShown != 1) {
        if (auto* b = GetChild<CImgCtrl>(kButton))
            b->PlayFrames();
        SetTimer(kTimerFrames, kFramesMs, 0);
        SetTimer(kTimerSlide, kBannerSlideMs, 0);
        SetTimer(kTimerAutoOpen, kAutoOpenMs, 0);
        LogInfo("[PSpecialEventInfo] the banner shows");
    }
    m_bShown = visible ? 1 : 0;
}

int PSpecialEventInfo::OnPacket(int type, CInPacket& packet)
{
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    if (type == 89) {
        const std::uint32_t at = packet.GetReadPos();
        if (packet.GetRemaining() >= 17) {
            // Looks at the byte 16 past the current position, which is why 17 bytes must remain.
            // The position is put back afterwards, so the packet can be read again from the same
            // place.
            packet.SetReadPos(at + 16);
            if (packet.ReadU8() == 7)
                UpdateAll();
        }
        packet.SetReadPos(at);
    }
    return 0;
}

int PSpecialEventInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kButton) {
        LogInfo("[PSpecialEventInfo] the banner opens the main screen");
        CEuro2012ClientMgr::GetInstance();
        SDialogRequest r;
        r.name = "special event main screen";
        OpenRegisteredDialog(r);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSpecialEventInfo::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kButton) {
        // The slide timer stops itself at either end, so a change of hover has to start it again.
        SetTimer(kTimerSlide, kBannerSlideMs, 0);
        m_bHover = 1;
        KillTimer(kTimerFrames);
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PSpecialEventInfo::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kButton) {
        SetTimer(kTimerSlide, kBannerSlideMs, 0);
        m_bHover = 0;
        // Played at once, as the restarted timer fires only after 3000 ms.
        if (auto* b = GetChild<CImgCtrl>(kButton))
            b->PlayFrames();
        SetTimer(kTimerFrames, kFramesMs, 0);
    }
    return CInrCtrl::OnChildMouseLeave(id, param);
}

void PSpecialEventInfo::OnTimer(std::int32_t id, std::uint32_t value)
{
    switch (id) {
    case kTimerCheck: CheckVisible(); return;
    case kTimerFrames:
        if (auto* b = GetChild<CImgCtrl>(kButton))
            b->PlayFrames();
        return;
    case kTimerSlide: {
        const int next = SpecialEventSlideStep(m_nSlide, m_nSlideMax, m_bHover != 0);
        // Same offset means the slide has arrived; the timer stays off until the pointer enters or
        // leaves the button, or the banner appears anew.
        if (next == m_nSlide) {
            KillTimer(kTimerSlide);
            return;
        }
        m_nSlide = next;
        // Measured from m_bottomAt, so m_nSlide is the whole distance and not the last step.
        Offset(GetChildByIndex(kBottom), m_bottomAt, 0, m_nSlide);
        SetTimer(kTimerSlide, kBannerSlideMs, 0);
        return;
    }
    case kTimerAutoOpen:
        // m_bAutoOpen sits in the manager, so the rule of opening once outlasts this pane. It is
        // cleared before the request, so a tick that arrives during the opening does not repeat
        // it.
        if (LobbyHost().OwnedItemCount(kSpecialEventTicket) > 0 && Mgr().m_bAutoOpen) {
            Mgr().m_bAutoOpen = 0;
            LogInfo("[PSpecialEventInfo] a ticket owned: the main screen opens once");
            SDialogRequest r;
            r.name = "special event main screen";
            OpenRegisteredDialog(r);
        }
        return;
    default: CInrCtrl::OnTimer(id, value); return;
    }
}

PSpecialEventMenu::PSpecialEventMenu() : CSuicidePane(kSpecialEventMenuLayout, 6)
{
    RegisterChildCreator(&NewPane<PWorldCupPVPMenuList>, SStaticID {5});
}

int PSpecialEventMenu::OnInitialUpdate()
{
    // The World Cup menu's layout: its second entry leads here to this mode.
    if (CPane* list = GetChildByIndex(5))
        Text(list, 1, LobbyText(u"스페셜 이벤트"));
    return CSuicidePane::OnInitialUpdate();
}

int PSpecialEventMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The list (child 5) holds the two entries.
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != 5)
        return CSuicidePane::OnChildBtnClicked(id, param);
    // The entry's index becomes the result of DoModal in OpenSpecialEventMenu.
    EndDialog(CPaneID::GetIndex(id, 1));
    return 1;
}

// Blocks until the menu has ended. False means the menu could not be created; one that ended
// without a choice still returns true.
bool OpenSpecialEventMenu(CPane* opener)
{
    ZRef<PSpecialEventMenu> menu = new PSpecialEventMenu();
    if (!menu->Create(1))
        return false;
    if (opener)
        PlaceCentredAbove(*menu, *opener);
    // Acted on once the menu's own loop has returned.
    const int entry = menu->DoModal();
    // Entry 1 opens the main screen and entry 0 the applying popup, whose team 0 stands for the
    // player's own. Other results do nothing.
    if (entry == 1) {
        SDialogRequest r;
        r.name = "special event main screen";
        OpenRegisteredDialog(r);
    } else if (entry == 0) {
        Mgr().ShowMatchingPopup(CEuro2012ClientMgr::POPUP_APPLYING, 0);
    }
    return true;
}

// ------------------------------------------------------------ the manager's ui

namespace {

// Carries the manager's requests to the panes. It keeps no open screen itself: the main screen is
// reached through g_mainScreen and the matching popup through the pane tree.
class CLobbySpecialEventUi : public ISpecialEventUi {
public:
    // Through the lobby's connection (the client socket).
    void Send(CSendPacket const& packet) override { LobbyHost().Send(packet); }
    void ShowMessage(std::u16string const& text) override { LobbyHost().ShowMessage(text, 1); }
    bool MainScreenOpen() override { return g_mainScreen != nullptr; }
    void OpenMainScreen() override
    {
        if (g_mainScreen)
            return;
        ZRef<PSpecialEventMain> screen = new PSpecialEventMain();
        // Set before Create, so that anything running during the creation already finds the screen
        // open and does not start a second one. A failed creation takes it back.
        g_mainScreen = screen.get();
        if (!screen->Create()) {
            g_mainScreen = nullptr;
            LogError("[PSpecialEventMain] the screen did not open");
        }
    }
    void CloseMainScreen() override
    {
        if (g_mainScreen)
            g_mainScreen->Close();
    }
    void RedrawMainScreen() override
    {
        if (g_mainScreen)
            g_mainScreen->UpdateAll();
    }
    int OpenMatchingPopup() override
    {
        // The leading :: selects the free function; a plain name would find this member first.
        CSpecialEventMatchingPopup* p = ::OpenMatchingPopup();
        // 0 reports that no popup is open, so it must not be used as a kind.
        return p ? p->m_nKind : 0;
    }
    void EndMatchingPopup(bool withResult) override
    {
        if (CSpecialEventMatchingPopup* p = ::OpenMatchingPopup()) {
            LogInfo("[CSpecialEventMatchingPopup] kind %d replaced", p->m_nKind);
            // An offer ends with -1; any other kind is closed, which ends
            // its loop with -1 as well.
            (void)withResult;
            // The old popup is handed over here and not ended with EndDialog; RunMatchingPopup has
            // to finish the replaced ones on both of its paths.
            EndPopupAfterNext(p, -1);
        }
    }
    // Blocks until the popup ends. The result is the index of the clicked button, -1 for an offer
    // that ran out or a popup that was replaced, or 0 if the popup could not be created.
    int RunMatchingPopup(int kind, std::uint32_t teamId) override
    {
        ZRef<CSpecialEventMatchingPopup> popup = new CSpecialEventMatchingPopup(kind, teamId);
        if (!popup->Create()) {
            LogError("[CSpecialEventMatchingPopup] the popup did not open");
            // The new popup will not run, so popups waiting to be replaced are ended here;
            // otherwise RunPopupThenEndReplaced does it.
            EndReplacedPopups();
            return 0;
        }
        const int r = RunPopupThenEndReplaced(popup.get());
        LogInfo("[CSpecialEventMatchingPopup] kind %d ended with %d", kind, r);
        return r;
    }
    void ShowResultPopup(int resultKind, Euro2012::SREWARD const& reward) override
    {
        ZRef<PSpecialEventResultPopup> popup;
        if (resultKind == 3)
            popup = new PSpecialEventWinPopup();
        else if (resultKind == 4)
            popup = new PSpecialEventSubWinPopup();
        else
            popup = new PSpecialEventRewardPopup();
        if (!popup->Create()) {
            LogError("[PSpecialEventResultPopup] the popup did not open");
            return;
        }
        // Comes after Create because SetReward reads the positions of the child panes and fills
        // them. The method then returns while the popup stays open.
        popup->SetReward(reward);
        LogInfo("[PSpecialEventResultPopup] result %d shown", resultKind);
    }
    // Uses the function given to SetSpecialEventRoomSwitch; if none was given, or an empty one,
    // the interface's own EnterRoom runs.
    void EnterRoom() override
    {
        if (g_enterRoom)
            g_enterRoom();
        else
            ISpecialEventUi::EnterRoom();
    }
    // Static, so the room switch can be set independently of g_ui and of whether the screens are
    // registered yet.
    static std::function<void()> g_enterRoom;
};
std::function<void()> CLobbySpecialEventUi::g_enterRoom;

CLobbySpecialEventUi g_ui;

} // namespace

void SetSpecialEventRoomSwitch(std::function<void()> toRoom) { CLobbySpecialEventUi::g_enterRoom = std::move(toRoom); }

// Has to run before the banner or the menu asks for the main screen, because both request it by
// its registered name and not by its class. The names here must stay equal to the ones in those
// requests.
void RegisterSpecialEventScreens()
{
    SetSpecialEventUi(&g_ui);
    // A special-event game's team cards show the flag of the team's country.
    SetSpecialEventCountrySource([](long teamId) { return CNationalTeamTable::GetInstance()->TeamCountry(teamId); });
    // Goes through the manager and does not create the screen here, so the banner and the menu
    // take the same way in.
    RegisterDialogOpener("special event main screen", [](SDialogRequest const&) { Mgr().OpenMainScreen(); });
    RegisterDialogOpener("special event menu", [](SDialogRequest const&) { OpenSpecialEventMenu(); });
    // Input scripts reach the main screen's and the result popups' controls
    // by their child paths (neither runs a loop of its own).
    RegisterPaneFinder("eventmain", [](CPane* root) -> CPane* { return root->GetNthDescendant<PSpecialEventMain>(0, true); });
    // Searches by the common base class, so one name covers the win, sub-win and reward popups.
    RegisterPaneFinder("eventresult",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PSpecialEventResultPopup>(0, true); });
}
