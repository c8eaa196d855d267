// The lobby's root pane.
#include "client/screens/lobby/mainpane.h"
#include "client/screens/lobby/bigspeaker.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/lobby/modehooks.h"
#include "client/screens/login/exitdialog.h"
#include "client/screens/shop/tsinfo.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <cmath>

namespace {

// Runs the lobby's root pane. Each update sorts the current main screen into flags, derives from
// them which of nine menu buttons show, lays the row out from the right and then refreshes the
// money texts, badges and announcement bar around it. Init() loads the layout and triggers the
// first update, and a posted event then picks the starting skin from this table. Packets and
// timers lead back into the same update code, while hovering a button opens its menu and clicking
// one changes the screen. Account values, feature switches and the nation are asked of LobbyHost()
// each time and not stored.
constexpr SSkinRow kSkins[kSkinRows] = {
    {u"common\\_bg_green.tga", u"common\\_common_shadow1.tga",
     {u"common\\_bg_green_player1.tga", u"common\\_bg_green_player2.tga", u"common\\_bg_green_player3.tga",
      u"common\\_bg_green_player4.tga"},
     0},
    {u"common\\_bg_yellow.tga", u"common\\_common_shadow2.tga",
     {u"common\\_bg_yellow_player1.tga", u"common\\_bg_yellow_player2.tga", u"common\\_bg_yellow_player3.tga",
      u"common\\_bg_yellow_player4.tga"},
     0},
    {u"common\\_bg_mint.tga", u"common\\_common_shadow3.tga",
     {u"common\\_bg_mint_player1.tga", u"common\\_bg_mint_player2.tga", u"common\\_bg_mint_player3.tga",
      u"common\\_bg_mint_player4.tga"},
     0},
    {u"common\\_bg_violet.tga", u"common\\_common_shadow4.tga",
     {u"common\\_bg_violet_player1.tga", u"common\\_bg_violet_player2.tga", u"common\\_bg_violet_player3.tga",
      u"common\\_bg_violet_player4.tga"},
     0},
    {u"common\\_bg_grey.tga", u"common\\_common_shadow5.tga",
     {u"common\\_bg_grey_player1.tga", u"common\\_bg_grey_player2.tga", u"common\\_bg_grey_player3.tga",
      u"common\\_bg_grey_player4.tga"},
     0},
    {u"common\\_bg_photo01.tga", u"common\\_photo_shadow01.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"common\\_bg_photo02.tga", u"common\\_photo_shadow02.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"common\\_bg_photo03.tga", u"common\\_photo_shadow03.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"common\\_bg_photo04.tga", u"common\\_photo_shadow04.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"common\\_bg_photo07.tga", u"common\\_photo_shadow04.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"common\\_bg_photo08.tga", u"common\\_photo_shadow08.tga", {u"", u"", u"", u""}, 0xffffff01},
    {u"worldcup\\skin\\bg.tga", u"worldcup\\skin\\shadow.tga", {u"", u"worldcup\\skin\\people.tga", u"", u""}, 0},
    {u"common\\_pressanykey_bg.tga", u"common\\_common_shadow5.tga",
     {u"common\\_bg_grey_player1.tga", u"common\\_bg_grey_player2.tga", u"common\\_bg_grey_player3.tga",
      u"common\\_bg_grey_player4.tga"},
     0xffffff81},
};

// The horizontal positions run from -1024 through 0 to 1024, one screen width per step. The two
// picture panels start one frame apart on this path, so together they cover the screen while they
// scroll.
constexpr SVecKeyFrame kScrollFrames[] = {{70000, -1024, 0}, {70000, 0, 0}, {0, 1024, 0}};

constexpr char16_t kStarTip[] =
    u"스타포인트를 통해 국가대표팀/특정(클럽) 팀을 선택하여\n멀티플레이/월드컵 모드를 진행할 수 있습니다.";
constexpr char16_t kCashTip[] = u"아이템샵을 통하여\n캐쉬 전용 상품을 구매할 수 있습니다.";
constexpr char16_t kLPTip[] = u"아이템샵 및 유니폼 카드 경매장,\n캡슐 머신을 이용할 수 있습니다.";
constexpr char16_t kGPTip[] = u"명예의 전당을 통하여\nGP를 사용할 수 있습니다.";
constexpr char16_t kTestServerTip[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";
constexpr char16_t kPreparing[] = u"준비 중 입니다.";
// The two numbers are hours and then minutes, in the order PlayTimeWarningText passes them.
constexpr char16_t kPlayTimeWarning[] = u"게임을 이용한 지 %d 시간 %d 분이 경과했습니다. 과도한 게임 이용은 "
                                        u"정상적인 일상생활에 지장을 줄 수 있습니다.";
constexpr std::uint16_t kClubRequestMessage = 234;

std::u16string Plain(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), size_t(s.GetLength())); }

// A null pane gives false, as a dynamic_cast of a null pointer is null.
template <class T>
bool Is(CPane* p)
{
    return dynamic_cast<T*>(p) != nullptr;
}

// Tells whether a menu of class T already hangs somewhere below the published root; without a root
// the answer is no. The hover handler asks this so that a second hover does not open the same menu
// twice.
template <class T>
bool MenuOpen()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root && root->CountDescendants<T>(true) != 0;
}

} // namespace

// The index is not checked: the caller must pass 0 to kSkinRows - 1. The row is part of a constant
// table, so the reference stays valid for the whole run.
SSkinRow const& SkinRow(int row) { return kSkins[row]; }

// Fills one flag per kind of screen by three routes: a cast where the class is known here, the
// registered screen test, or the pane's class tag. The flags are set independently, so several can
// be true together. The last three describe the session and not the screen.
SLobbyScreen ClassifyMainScreen(CPane* screen)
{
    ILobbyHost& h = LobbyHost();
    SLobbyScreen s;
    auto is = [screen](EMainScreen kind) { return IsMainScreenOf(kind, screen); };
    // Only mode 0 counts as plain; team management in another mode leaves the flag false, and the
    // menu buttons then stay.
    if (auto* team = dynamic_cast<CTeamMgmtPane*>(screen))
        s.plainTeamMgmt = team->GetScreenMode() == 0;
    s.account = Is<CAccountPane>(screen);
    s.leaguePlay = is(EMainScreen::LeaguePlay);
    s.multiPlay = is(EMainScreen::MultiPlay);
    s.worldTour = is(EMainScreen::WorldTourLobby) || is(EMainScreen::WorldTourPreSeason);
    s.waitingRoom = is(EMainScreen::WaitingRoom);
    s.develop = is(EMainScreen::Develop);
    s.teamSelect = is(EMainScreen::TeamSelect);
    s.fellowship = is(EMainScreen::Fellowship);
    s.afcLobby = is(EMainScreen::AFCLobby);
    s.wcLobby = is(EMainScreen::WorldCupLobby);
    s.wcPveLobby = is(EMainScreen::WorldCupPvELobby);
    s.wcPvpLobby = is(EMainScreen::WorldCupPVPLobby);
    s.wcPvpRoom = is(EMainScreen::WorldCupPVPRoom);
    s.club = is(EMainScreen::Club);
    s.coop = is(EMainScreen::Coop);
    s.card = Is<CCardPane>(screen);
    s.battle = is(EMainScreen::BattleGame) || IsPaneOfClass(screen, EPaneClass::BattleSimulation);
    s.superRoom = is(EMainScreen::SuperTournamentRoom);
    s.wcPveSelect = IsPaneOfClass(screen, EPaneClass::WorldCupPvESelect);
    // A result screen opened before a match counts; one opened after it
    // only in a seat of a side (not 'M', at most 100, a multiple of 5).
    if (IsPaneOfClass(screen, EPaneClass::ResultScreen)) {
        const int slot = h.MySlot();
        // Slots 10 and 100 count as seated, 12 and 105 do not.
        const bool seated = slot != 'M' && slot <= 100 && slot % 5 == 0;
        s.result = !IsPaneOfClass(screen, EPaneClass::AfterMatchResultScreen) || seated;
    }
    // The credits screen is CDevelopPane (develop): no other credit screen
    // exists, so `credit` stays false.
    s.lobby = h.InLobby();
    // The league is tested first, so the team id is asked for only when there is a league to hold
    // it.
    s.hasTeam = h.HasLeague() && h.TeamId() != 0;
    // Follows the game type and so stays true on other screens during a co-op game, whereas s.coop
    // above follows the screen. The menu rules use both.
    s.coopGame = h.GameType() == 6;
    return s;
}

// Fills all nine entries, so the caller's array needs no initial values but must have nine places.
// Entry i belongs to child kMainBtnExit + i, the order in which LayOutMenuRow places the buttons
// from the right.
void MenuButtonsShown(SLobbyScreen const& s, bool out[9])
{
    ILobbyHost& h = LobbyHost();
    const bool lobby = s.lobby;
    // This entry and the next do not depend on the lobby flag, so they can show before the lobby
    // has been entered.
    out[0] = !(s.account || s.credit || s.develop || s.plainTeamMgmt);
    out[1] = s.teamSelect;
    out[2] = lobby && !(s.battle || s.credit || s.develop || s.plainTeamMgmt);
    // Given as a list of exceptions: with a team, the button shows on each lobby screen not named
    // here, so a new kind of screen gets it unless it is added to the list.
    out[3] = lobby && s.hasTeam &&
             !(s.battle || s.card || s.credit || s.wcPveSelect || s.wcLobby || s.wcPvpRoom || s.superRoom || s.develop ||
               s.waitingRoom || s.plainTeamMgmt || s.coopGame || s.coop);
    out[4] = lobby &&
             (s.leaguePlay || s.multiPlay || s.afcLobby || s.wcPvpLobby || s.wcPveLobby || s.result || s.fellowship ||
              s.worldTour || s.club) &&
             !s.coopGame;
    out[5] = lobby && (s.leaguePlay || s.multiPlay || s.fellowship || s.worldTour);
    // The two cases differ most on a result screen. With game type 2 the first rule hides the
    // button there; with another type and none of the other conditions the second rule shows it,
    // unless the game was co-op. The club and co-op screens are listed in the second rule alone.
    if (h.GameType() == 2 || h.IsWorldCupSingle() || h.HasRoomFlagsAB())
        out[6] = lobby &&
                 (s.leaguePlay || s.multiPlay || s.worldTour || s.afcLobby || s.wcPveLobby || s.fellowship) &&
                 !s.result;
    else
        out[6] = lobby &&
                 (s.leaguePlay || s.multiPlay || s.worldTour || s.afcLobby || s.result || s.fellowship || s.club ||
                  s.coop) &&
                 !(s.result && s.coopGame);
    // The same two conditions, feature 26 and an own club, are tested again when the club button
    // is clicked, so the two places must be changed together.
    out[7] = h.IsFeatureOn(26) && h.HasOwnClub() && lobby && (s.leaguePlay || s.multiPlay || s.fellowship || s.worldTour);
    // LayOutMenuRow also uses this entry to decide whether the row's end piece shows.
    out[8] = lobby && (s.leaguePlay || s.multiPlay || s.fellowship || s.worldTour || s.club || s.coop);
}

std::u16string PlayTimeWarningText(double seconds)
{
    // Converting a double outside the range of a 32-bit unsigned integer is undefined, so
    // negative, too large and not-a-number values become 0 here and end in an empty text.
    const auto t = seconds > 0 && seconds < 4294967296.0 ? static_cast<std::uint32_t>(seconds) : 0u;
    // Whole minutes: 3725 seconds give 62, announced as 1 hour 2 minutes, while 59 seconds give 0
    // and no text. The caller takes an empty text as nothing to announce.
    const std::uint32_t m = t / 60;
    if (m == 0)
        return {};
    return LobbyFormat(kPlayTimeWarning, m / 60, m % 60);
}

// Null when no root is published or when the root is of another class.
CMainPane* GetMainPane() { return dynamic_cast<CMainPane*>(CPaneMan::PublishedRoot()); }

// Names the classes for children that need more than the standard control. This has to happen in
// the constructor, because Init() loads the layout and the children are created then.
CMainPane::CMainPane()
{
    for (int c : {kMainStarPoints, kMainLP, kMainGP, kMainCashLabel})
        RegisterChildCreator(&NewPane<CInverseTxtCtrl>, SStaticID {c});
    RegisterChildCreator(&NewPane<CCashCtrl>, SStaticID {kMainCash});
    RegisterChildCreator(&NewPane<CAnnouncementBar>, SStaticID {kMainAnnounceBar});
    // The time-based reward bar (the quests' own).
    RegisterChildCreator(
        []() -> CPane* {
            // The hook is looked up when the child is created, not when this line is registered.
            // Without a hook there is no reward bar, which is why its users test the child for
            // null.
            SModeHooks const& m = ModeHooks();
            return m.newTimeBasedBar ? m.newTimeBasedBar() : nullptr;
        },
        SStaticID {kMainTimeReward});
    // The shout panel with its broadcast bars.
    RegisterChildCreator(&NewPane<PBigSpeakerMsg>, SStaticID {kMainShout});
    // The PC-room play-time benefits.
    RegisterChildCreator(&NewPane<PTSInfo>, SStaticID {kMainPCRoom});
}

// Returns this pane, or null if the layout does not load; in that case no child is touched and no
// timer started. Loading comes first because the rest looks up children by number.
CMainPane* CMainPane::Init()
{
    if (!LoadLayout(this, kMainPaneLayout, nullptr, 0, -1, 0))
        return nullptr;
    ILobbyHost& h = LobbyHost();
    if (h.Nation() == 3) {
        std::uint32_t version = 0;
        if (h.ReadVersionValue(version))
            SetPaneText(Child(kMainVersion), LobbyFormat(u"ver. %d", version));
    }
    // Nation 1 keeps the badge's horizontal place from the layout and changes just its height.
    if (h.Nation() == 1)
        if (CPane* badge = Child(kMainShopBadge)) {
            int x, y;
            badge->GetPosition(x, y);
            badge->SetPosition(x, 5, 0);
        }
    for (int c : {kMainShout, kMainPCRoom})
        if (CPane* p = Child(c))
            p->OnInitialUpdate();
    // Leads to OnInitialUpdate below, so the version text and the badge's place are set before the
    // first full update.
    InitialUpdateAll();
    // Lets the trainee badge follow its count between updates too; OnTimer refreshes the badge
    // alone and does not lay out the row again.
    SetTimer(kTraineeBadgeTimer, kTraineeBadgeMs, 0);
    return this;
}

int CMainPane::OnInitialUpdate()
{
    // Brings the layers of all children to the common depth -1. OnUpdate later lifts the PC-room
    // pane to 1 when it is shown.
    for (auto const& c : Children())
        if (IOBPaneLayer* l = c->GetLayer())
            if (l->GetDepth() != -1)
                l->SetDepth(-1);
    StartPictureScroll();
    UpdateAll();
    // The starting skin, 12, is posted and not set directly, so it arrives through OnAppEvent2051
    // like a later change of skin.
    if (CPaneMan* pm = CPaneMan::Published())
        pm->PostAppEvent(IE_APP2051, 12);
    if (CPane* reward = Child(kMainTimeReward))
        reward->InitialUpdateAll();
    return CCaptureParentPane::OnInitialUpdate();
}

void CMainPane::StartPictureScroll()
{
    // Read once for both panels. Two readings could differ, and the pictures would then run
    // slightly apart for as long as they scroll.
    const int now = GraphClock();
    for (int panel : {kMainPanel1, kMainPanel2}) {
        CPane* p = Child(panel);
        IOBPaneLayer* l = p ? p->GetLayer() : nullptr;
        // A panel without a layer or a position vector stays where the layout put it.
        if (!l || !l->GetPosVec())
            continue;
        COBGraphVector* v = l->GetPosVec();
        // The old mover is taken off and the offset set to zero before the new one starts, so
        // calling this again begins from the same place.
        v->SetMover(nullptr);
        v->SetLocalXY(0, 0);
        // The first panel starts at frame 1, position 0, and the second at frame 0, one screen
        // width to its left. The mover is handed to the vector; nothing here keeps or frees it.
        v->SetMover(new CVCSmoothDiscreteMove(kScrollFrames, 3, panel == kMainPanel1 ? 1 : 0, true, now));
    }
}

int CMainPane::OnAppEvent2051(std::uint32_t value)
{
    // Only the low byte names the skin, so 0x10C selects skin 12. The base class still receives
    // the whole value.
    const std::uint32_t v = value & 0xFF;
    // This skin is a single picture and has no row in the table: the grass and both scrolling
    // panels are hidden. Choosing a table row later shows the panels again.
    if (v == kSponsorSkin) {
        if (CPane* bg = Child(kMainBackground))
            bg->SetBkImage(u"worldcup\\strela\\shop\\bg_strela.tga", 0, 0);
        for (int c : {kMainGrass, kMainPanel1, kMainPanel2})
            if (CPane* p = Child(c))
                p->Show(0, 1);
        m_skin = v;
    } else if (v < kSkinRows) {
        SSkinRow const& row = kSkins[v];
        if (CPane* bg = Child(kMainBackground))
            bg->SetBkImageFade(row.background, 0, 0);
        for (int panel : {kMainPanel1, kMainPanel2}) {
            CPane* p = Child(panel);
            if (!p)
                continue;
            p->Show(1, 0);
            // The colour is written for each picture along with its image. Going from row 5
            // (0xffffff01) to row 0 (0) therefore ends at 0xffffffff, and no tint of the earlier
            // skin remains.
            for (int i = 0; i < 4; ++i) {
                CPane* img = p->GetChildByIndex(i);
                if (!img)
                    continue;
                img->SetBkImageFade(row.panels[i], 0, 0);
                // The row's value is an ARGB colour for the pictures (0:
                // none, they keep their own look). Our layers take the
                // colour whole; the 500 that goes with it has no meaning
                // for them.
                if (IOBPaneLayer* l = img->GetLayer())
                    l->SetColor(row.panelColour ? row.panelColour : 0xffffffffu);
            }
        }
        // The shadows are the children from kMainFirstShadow up to, but not including, the first
        // button, so a child numbered in between would get the shadow image as well.
        for (int c = kMainFirstShadow; c < kMainBtnExit; ++c)
            if (CPane* s = Child(c))
                s->SetBkImageFade(row.shadow, 0, 0);
        // Row 11 puts the second picture of each panel at 590 and the other rows at 284. The
        // position is set on each change, so leaving row 11 moves the picture back.
        const int y = v == 11 ? 590 : 284;
        if (CPane* grass = Child(kMainGrass)) {
            if (v == 11) {
                grass->SetBkImageFade(u"worldcup\\skin\\grass.tga", 0, 0);
                grass->Show(1, 1);
            } else {
                grass->Show(0, 1);
            }
        }
        for (int panel : {kMainPanel1, kMainPanel2})
            if (CPane* p = Child(panel))
                if (CPane* img = p->GetChildByIndex(1))
                    img->SetPosition(221, y, 0);
        m_skin = v;
    }
    // Above 13: no row of the table, nothing changes.
    return CCaptureParentPane::OnAppEvent2051(value);
}

// Places one button with its shadow at x and returns the place for the next. A hidden button
// returns x unchanged, so the next one closes the gap; a shown one moves x left by kMenuRowStep.
// Button and shadow share x but have their own heights, and either may be null.
int CMainPane::PlaceMenuButton(CPane* button, CPane* shadow, bool show, int x)
{
    if (!show) {
        if (button)
            button->Show(0, 0);
        if (shadow)
            shadow->Show(0, 0);
        return x;
    }
    if (button) {
        button->Show(1, 0);
        button->SetPosition(x, kMenuButtonY, 0);
    }
    if (shadow) {
        shadow->Show(1, 0);
        shadow->SetPosition(x, kMenuShadowY, 0);
    }
    return x - kMenuRowStep;
}

// Order matters in several places: the row is laid out before the shop badge asks whether the shop
// button is visible, and the later blocks for the announcement frame override what the earlier
// ones set.
void CMainPane::OnUpdate()
{
    ILobbyHost& h = LobbyHost();
    const SLobbyScreen s = ClassifyMainScreen(GetMainScreen(this));
    bool shown[9];
    MenuButtonsShown(s, shown);
    LayOutMenuRow(shown);
    if (CPane* pc = Child(kMainPCRoom)) {
        const bool on = h.IsFeatureOn(32) && h.IsPCRoom() && !(s.account || s.credit || s.develop || s.teamSelect);
        // Updates come often, so the state is logged only when it changes.
        if (int(on) != m_pcRoomLogged) {
            m_pcRoomLogged = int(on);
            LogInfo("[CMainPane] PC-room play time %s", on ? "shown" : "hidden");
        }
        pc->Show(on ? 1 : 0, 0);
        // Needed because the first update put all children at depth -1.
        if (on && pc->GetLayer())
            pc->GetLayer()->SetDepth(1);
    }
    CPane* frame = Child(kMainAnnounceFrame);
    CPane* bar = Child(kMainAnnounceBar);
    // Moves the frame and the bar together; in each call the bar is 13 pixels to the right of its
    // frame, as in 102 and 115.
    auto place = [&](int fx, int fy, int bx, int by) {
        if (frame)
            frame->SetPosition(fx, fy, 0);
        if (bar)
            bar->SetPosition(bx, by, 0);
    };
    // Nation 0 moves the pair with the screen and nations 4 to 7 use the world tour place
    // throughout. For other nations this block leaves the pair where it is.
    if (h.Nation() == 0) {
        if (s.worldTour)
            place(102, 66, 115, 66);
        else
            place(136, 35, 149, 35);
    } else if (h.Nation() >= 4 && h.Nation() <= 7) {
        place(102, 66, 115, 66);
    }
    const bool wcHide = s.wcPveLobby || s.wcLobby || s.wcPvpLobby;
    for (int c : {kMainAnnounceFrame, kMainAnnounceBar, kMainShout})
        if (CPane* p = Child(c))
            p->Show(!wcHide && !(s.account || s.teamSelect) ? 1 : 0, 1);
    if (h.Nation() == 1)
        if (auto* t = dynamic_cast<CTxtCtrl*>(bar)) {
            t->m_fontSize = 15;
            t->m_fontColor = 0xffee6100;
        }
    if (CPane* badge = Child(kMainShopBadge)) {
        CPane* shop = Child(kMainBtnShop);
        const SYSTEMTIME date = h.ShopNewItemsDate();
        // Three conditions: the shop button was left visible by the row layout above, a date has
        // been set (year 0 means none), and less than kShopBadgeSeconds have passed since it by
        // local time.
        const bool fresh = shop && shop->IsVisible() && date.wYear > 0 &&
                           SecondsBetween(date, h.LocalTime()) < kShopBadgeSeconds;
        badge->Show(fresh ? 1 : 0, 0);
    }
    struct STip {
        int child;
        char16_t const* text;
    };
    for (STip t : {STip {kMainStarPoints, kStarTip}, STip {kMainStarIcon, kStarTip}, STip {kMainCash, kCashTip},
                   STip {kMainCashLabel, kCashTip}, STip {kMainLP, kLPTip}, STip {kMainGP, kGPTip}})
        if (CPane* p = Child(t.child)) {
            p->SetTooltipText(LobbyText(t.text));
            p->Show(s.lobby ? 1 : 0, 0);
        }
    if (h.Nation() == 4)
        SetPaneText(Child(kMainCashLabel), u"iCredit");
    if (CPane* version = Child(kMainVersion))
        version->Show(h.Nation() == 3 && s.lobby ? 1 : 0, 0);
    // The host counts star points in halves, so a value of 7 shows as 3.5. Without a league the
    // amount is 0.
    const double stars = h.HasLeague() ? h.StarPointsHalf() * 0.5 : 0.0;
    // Each bonus item adds half a point, shown apart in red: with 3.5 points and three items the
    // text reads 3.5 + 1.5.
    const std::int64_t bonus = h.OwnedItemCount(kStarBonusItem);
    if (bonus > 0)
        SetPaneText(Child(kMainStarPoints),
                LobbyFormat(u"%g<font color='red'> + %g</font>", stars, static_cast<double>(bonus) * 0.5));
    else
        SetPaneText(Child(kMainStarPoints), LobbyFormat(u"%g", stars));
    // Without a league the amounts read 0, whatever the host holds.
    auto money = [&](std::uint32_t v) {
        return h.HasLeague() ? Plain(FormatNumberWithCommas(static_cast<int>(v))) : LobbyFormat(u"%d", 0);
    };
    // The text returned by money() is a temporary that lives until the end of this statement, long
    // enough for the pointer handed to the formatting.
    SetPaneText(Child(kMainLP), LobbyFormat(u"%s LP", money(h.LP()).c_str()));
    SetPaneText(Child(kMainGP), LobbyFormat(u"%s GP", money(h.GP()).c_str()));
    // Must follow the loop that shows the frame, as it overrides that for the frame alone.
    if (s.wcAny() || s.wcPveSelect)
        if (frame)
            frame->Show(0, 1);
    if (CPane* reward = Child(kMainTimeReward)) {
        // The feature's value has to be exactly 1 here; being switched on with another value hides
        // the reward bar.
        if (h.FeatureValue(39) == 1) {
            const bool on = !(s.account || s.credit) && h.TimeRewardRunning();
            reward->Show(on ? 1 : 0, 1);
            // Comes last so that it replaces the place chosen by nation above while the reward bar
            // is up.
            if (on)
                place(20, 5, 33, 5);
        } else {
            reward->Show(0, 1);
        }
    }
}

// Goes through the nine buttons from the right edge leftwards. If the first and third are shown
// and the second is hidden, the third stands one step left of the first. Returns the next free
// place to the left of the row.
int CMainPane::LayOutMenuRow(bool const shown[9])
{
    int x = kMenuRowRight;
    for (int i = 0; i < 9; ++i) {
        const int b = kMainBtnExit + i;
        if (b == kMainBtnClub) {
            // The badge takes its place from the team button, whose position and visibility are
            // read as they stand at this point of the loop.
            RefreshTraineeBadge();
            if (m_clubShown != (shown[i] ? 1 : 0)) {
                m_clubShown = shown[i] ? 1 : 0;
                LogInfo("[CMainPane] club button %s", shown[i] ? "shown" : "hidden");
            }
        }
        // Each button's shadow is the child nine numbers before it, so the nine shadows must stay
        // directly in front of the nine buttons, in the same order.
        x = PlaceMenuButton(Child(b), Child(b - 9), shown[i], x);
    }
    if (CPane* end = Child(kMainRowEnd)) {
        int ex, ey;
        end->GetPosition(ex, ey);
        // The end piece follows the row: it sits 2 pixels right of the next free place and keeps
        // its own height.
        end->SetPosition(x + 2, ey, 0);
        end->Show(shown[8] && LobbyHost().IsFeatureOn(52) ? 1 : 0, 0);
    }
    return x;
}

void CMainPane::RefreshTraineeBadge()
{
    // The timer can fire while the pane is hidden; the badge is then left as it is.
    if (!IsVisible())
        return;
    ILobbyHost& h = LobbyHost();
    CPane* badge = Child(kMainTraineeBadge);
    CPane* team = Child(kMainBtnTeam);
    if (!badge)
        return;
    const int n = h.HasLeague() ? h.ReturnedTrainees() : 0;
    // The badge hangs on the team button, so it needs that button on screen as well as a count
    // above 0.
    if (n > 0 && team && team->IsVisible()) {
        badge->Show(1, 1);
        SetPaneText(badge, LobbyFormat(u"%d", n));
        int tx, ty, bx, by;
        team->GetPosition(tx, ty);
        badge->GetPosition(bx, by);
        // Only the horizontal place follows the button: with the team button at 400 the badge goes
        // to 423.
        badge->SetPosition(tx + 23, by, 0);
    } else {
        badge->Show(0, 1);
    }
}

void CMainPane::ShowPlayTimeWarning()
{
    ILobbyHost& h = LobbyHost();
    if (h.Nation() >= 4 && h.Nation() <= 7)
        return;
    // Counts from the login to the server's present time. The text is empty during the first
    // minute, and also if the server time lies before the login.
    const std::u16string text = PlayTimeWarningText(SecondsBetween(h.LoginTime(), h.ServerTime()));
    if (!text.empty())
        AddAnnouncement(text, 1, 3000);
}

void CMainPane::AddAnnouncement(std::u16string const& text, int kind, int durationMs)
{
    // If the child is missing or is not an announcement bar, the notice is dropped without a sign
    // to the caller.
    if (auto* bar = dynamic_cast<CAnnouncementBar*>(Child(kMainAnnounceBar)))
        bar->AddNotice(text, kind, durationMs);
}

void CMainPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The base class sees each timer first, including the two handled here.
    CCaptureParentPane::OnTimer(id, value);
    if (id == kPlayTimeTimer)
        ShowPlayTimeWarning();
    else if (id == kTraineeBadgeTimer)
        RefreshTraineeBadge();
}

int CMainPane::OnPacket(int type, CInPacket& packet)
{
    // A message the base class reports as handled goes no further, so a handler that returns 1 for
    // message 11 would keep the lobby entry below from running. The messages handled here are
    // still answered with 0.
    if (CCaptureParentPane::OnPacket(type, packet))
        return 1;
    switch (type) {
    case 11:
        // The lobby entry: from here the lobby's buttons apply, and the
        // hourly play-time warning runs.
        if (!IsLobbyEntered()) {
            // Set before UpdateAll, so that the update already works with the lobby entered. A
            // second message 11 without a 5 in between skips this block: it refreshes the pane but
            // does not start the warning timer again.
            SetLobbyEntered(true);
            LobbyHost().LoginTime();
            SetTimer(kPlayTimeTimer, kPlayTimeMs, 0);
        }
        UpdateAll();
        LogInfo("[CMainPane] lobby entered");
        break;
    // Clears the mark, so the next message 11 counts as a new entry.
    case 5: SetLobbyEntered(false); break;
    case 116:
    case 117:
    case 25:
    case 26:
    case 170:
    case 89: OnUpdate(); break;
    default: break;
    }
    return 0;
}

int CMainPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A longer ID comes from a control deeper down, and its first number must not be taken for one
    // of the menu buttons.
    if (CPaneID::Length(id) != 1)
        return CCaptureParentPane::OnChildBtnClicked(id, param);
    ILobbyHost& h = LobbyHost();
    switch (CPaneID::GetIndex(id, 0)) {
    case kMainBtnClub:
        if (h.IsFeatureOn(26) && h.HasOwnClub())
            SendPacket(CSendPacket(kClubRequestMessage), 0, 0);
        else
            h.ShowMessage(LobbyText(kPreparing), 1);
        return 1;
    case kMainBtnOptions: ScreenServices().CreateOptionPane(); return 1;
    case kMainBtnExit: ScreenServices().RequestExit(GetMainScreen(this)); return 1;
    case kMainBtnCredits:
        // The timer is started on the screen switched to, not on this pane, and is skipped if the
        // switch gives no screen.
        if (CPane* credits = SwitchToDevelopPane())
            credits->SetTimer(kCreditsTimer, 100, 0);
        return 1;
    case kMainBtnTeam:
        // With feature 45 on, hovering opens a menu for this button instead, so the click is taken
        // and does nothing more.
        if (h.IsFeatureOn(45))
            return 1;
        // A warning only: the team screen opens all the same.
        if (!h.TeamHasGoalkeeper())
            h.ShowMessage(LobbyText(kGoalkeeperWarning), 1);
        // World Cup single play is tested before game type 2, so it wins if both apply.
        if (h.IsWorldCupSingle())
            SwitchToWorldCupPveTeamMgmt();
        else if (h.GameType() == 2)
            SwitchToAFCTeamMgmt();
        else
            h.OpenScreen("team formation screen");
        return 1;
    case kMainBtnTrade: SwitchToTradePane(); return 1;
    case kMainBtnCards:
        // With feature 46 on, the hover menu replaces the direct switch. Unlike the team button
        // above, the click is reported as not handled.
        if (h.IsFeatureOn(46))
            return 0;
        h.OpenScreen("card screen");
        return 1;
    default: return CCaptureParentPane::OnChildBtnClicked(id, param);
    }
}

// Places the menu centred under its button and runs it until it closes. The caller must already
// have created the menu, as its rectangle is read here.
void CMainPane::RunMenu(CPane* opener, CRolloutSuicidePane* menu, int gap)
{
    // Holds a reference of its own, so the menu cannot be freed while DoModal is still running on
    // it, even if closing it drops the others.
    ZRef<CRolloutSuicidePane> keep(menu);
    const PANERECT b = opener->GetRectOnRoot();
    const PANERECT m = menu->GetRect();
    const int bw = b.right - b.left, mw = m.right - m.left;
    // Centres the menu on the button: a button from 100 to 160 and a menu 200 wide give 100 + (30
    // - 100) = 30, and both have their middle at 130.
    const int x = b.left + (bw / 2 - mw / 2);
    const int y = b.bottom + gap;
    menu->SetPosition(x, y, 0);
    // The opener's rectangle is stretched down to the menu's top, so the gap between them counts
    // as part of the button for a pointer on its way to the menu.
    if (auto* lobbyMenu = dynamic_cast<CLobbyMenu*>(menu))
        lobbyMenu->SetOpenerRect(b.left, b.top, b.right, y, 0);
    menu->DoModal();
}

// Opens the menu that belongs to a button. The child number is -1 for a nested control, and the
// opener is null if the child does not exist; both fall through to the base class at the end.
int CMainPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    ILobbyHost& h = LobbyHost();
    CPane* opener = child >= 0 ? Child(child) : nullptr;
    if (child == kMainBtnPlay && opener) {
        // With feature 27 on, no menu opens and the button's tooltip gives the reason instead; the
        // shop button below does the same.
        if (h.IsFeatureOn(27)) {
            opener->SetTooltipText(LobbyText(kTestServerTip));
            return 1;
        }
        const bool e10 = h.HasRunningEvent(10);
        ZRef<CLobbyMenu> menu;
        // Feature 52 decides first; the running event then either sets an argument of that menu or
        // chooses between the two others. If a menu of the chosen class is already open, the
        // reference stays null and the hover ends below.
        if (h.IsFeatureOn(52)) {
            if (!MenuOpen<CPlaymodeChange4>())
                menu = new CPlaymodeChange4(e10 ? 1 : 0);
        } else if (e10) {
            if (!MenuOpen<CPlaymodeChange3>())
                menu = new CPlaymodeChange3();
        } else if (!MenuOpen<CPlaymodeChange>()) {
            menu = new CPlaymodeChange();
        }
        if (!menu || !menu->Create(1))
            return 1;
        int hidden = 0;
        struct SHide {
            int feature;
            bool whenOn;
            int entry;
        };
        // Features 28 and 29 hide entries 2 and 3 when they are on, while feature 2 hides entry 4
        // when it is off. An entry the menu does not have is not counted.
        for (SHide s : {SHide {28, true, 2}, SHide {29, true, 3}, SHide {2, false, 4}})
            if (h.IsFeatureOn(s.feature) == s.whenOn)
                if (CPane* e = menu->Entry(s.entry)) {
                    e->Show(0, 0);
                    ++hidden;
                }
        // The other background is used only when all three entries are gone; with one or two
        // hidden the usual one stays.
        if (hidden == 3)
            if (CPane* bg = menu->GetChildByIndex(0))
                bg->SetBkImage(u"common\\_playmatch_bg.tga", 0, 0);
        RunMenu(opener, menu.get(), 7);
        return 1;
    }
    // Without feature 45 the hover goes to the base class and the click opens the team screen
    // directly. The cards button below works the same way with feature 46.
    if (child == kMainBtnTeam && opener && h.IsFeatureOn(45)) {
        if (!MenuOpen<CTeamMgmtChange>()) {
            ZRef<CTeamMgmtChange> menu = new CTeamMgmtChange();
            if (menu->Create(1))
                RunMenu(opener, menu.get(), 9);
        }
        return 1;
    }
    if (child == kMainBtnShop && opener) {
        if (h.IsFeatureOn(27)) {
            opener->SetTooltipText(LobbyText(kTestServerTip));
            return 1;
        }
        // The menu runs inside RunMenu, so this handler does not return until it has closed;
        // further hovers can arrive meanwhile, and this test stops them from opening another.
        if (!MenuOpen<CShopmodeChange>()) {
            ZRef<CShopmodeChange> menu = new CShopmodeChange();
            if (menu->Create(1))
                RunMenu(opener, menu.get(), 9);
        }
        return 1;
    }
    if (child == kMainBtnCards && opener && h.IsFeatureOn(46)) {
        if (!MenuOpen<CCardMgmtChange>()) {
            ZRef<CCardMgmtChange> menu = new CCardMgmtChange();
            if (menu->Create(1))
                RunMenu(opener, menu.get(), 9);
        }
        return 1;
    }
    return CCaptureParentPane::OnChildMouseEnter(id, param);
}
