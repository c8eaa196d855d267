// The league tour state pane on its sample layout: the texts by the tour
// record and the static stage, the member's share past 32 bits, the polls
// (272) by visibility, the skins' colours and the quick join by size.
#include "client/screens/club/clubtourstate.h"

#include "client/data/static/moderecords.h"
#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clubpopups.h"
#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/fontctrl.h"

namespace {

// A host that records the tour rooms the model enters.
class CTourHost : public CHost {
public:
    using CHost::CHost;
    // Entering a room only notes its number, so a test can compare which rooms were chosen and in
    // what order.
    void JoinTourRoom(const SClubLeagueTourRoom& room, const std::u16string&) override
    {
        joined.push_back(room.number);
    }
    // Grows over a whole test and is not reset between clicks, so expected lists are cumulative.
    std::vector<std::uint32_t> joined;
};

// Puts a fixed stage and scripted services under the pane. The lambdas read the fixture's members
// when they are called, so a test can change menuChoice or squadReady between two clicks.
class club_TourState : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        model.SetHost(&tourHost);
        stage.id = 2;
        stage.name = u"스페인";
        stage.valueC = 1000;
        SClubLobbyServices& s = ClubLobbyServices();
        // League 16 is the one league with a stage. Any other number gives null, which is how a
        // test reaches OnUpdate's early return.
        s.tourStage = [this](std::int32_t league) -> const OBClubLeagueTour* {
            return league == 16 ? &stage : nullptr;
        };
        s.leagueName = [](std::int32_t league) { return league == 16 ? std::u16string(u"리가 프리메라") : u""; };
        // The counter lets a test prove that the check was not even reached.
        s.tourSquadReady = [this](CPane*) {
            ++squadChecks;
            return squadReady;
        };
        // Returns at once with the prepared choice and keeps the entries it was given, so a test
        // can check both the wording and whether a menu opened at all.
        s.popupMenu = [this](CPane*, const std::vector<std::u16string>& entries) {
            menus.push_back(entries);
            return menuChoice;
        };
    }
    void TearDown() override
    {
        // The pane may be null when a test never opened one or its layout failed.
        if (pane)
            pane->Close();
        pane = nullptr;
        // tourHost is a member of this fixture, so the model has to give up its pointer before the
        // fixture is destroyed.
        model.SetHost(nullptr);
        club_Lobby::TearDown();
    }
    // Null when the layout does not load, so callers assert on the result. The fixture's reference
    // keeps the pane; the raw pointer is good until TearDown.
    PClubLeagueTourState* OpenPane()
    {
        pane = new PClubLeagueTourState();
        if (LoadLayout(pane.get(), u"xml\\_club_tour_state.xml", pm->GetRoot(), 6, -1, 0) != 1)
            return nullptr;
        pane->InitialUpdateAll();
        return pane.get();
    }
    // A record with fixed results: values 1 to 3 hold wins, draws and losses, so the pane should
    // read 3, 1 and 2 in that order.
    static SClubRoomInfo Tour(std::uint32_t league, std::uint32_t score)
    {
        SClubRoomInfo t;
        t.first = league;
        t.second = score;
        t.values[1] = 3;
        t.values[2] = 1;
        t.values[3] = 2;
        return t;
    }
    std::u16string Child(int i) { return Text(pane->GetChildByIndex(i)); }
    // The child must be a font control, since the cast is used without a test.
    static std::uint32_t Colour(CPane* p) { return dynamic_cast<CFontCtrl*>(p)->m_fontColor; }

    CTourHost tourHost {connection};
    OBClubLeagueTour stage;
    ZRef<PClubLeagueTourState> pane;
    bool squadReady = true;
    // The default choice of -1 is a dismissed menu, so a test that forgets to choose enters no
    // room.
    int squadChecks = 0, menuChoice = -1;
    std::vector<std::vector<std::u16string>> menus;
};

// Adds a scripted modal loop to the tour fixture. A popup's run call does not return until the
// popup ends, so what happens inside it is queued beforehand with Then.
class club_SkinPopup : public club_TourState, protected ScriptedModalLoop {
protected:
    void SetUp() override
    {
        club_TourState::SetUp();
        InstallModalLoop();
    }
    void TearDown() override
    {
        // The loop is taken out before the base fixture is torn down, the reverse of SetUp.
        SetModalLoop({});
        club_TourState::TearDown();
    }
    // Runs the popup in the mode; `check` sees it open, then `button` ends
    // it. The popup's result.
    int Run(int mode, const std::function<void(PClubOpenSkinPopup*)>& check, int button)
    {
        // Queued before the popup is run, because the run call below blocks. The check is held by
        // reference, which works as the script is played before Run returns.
        Then([&, button] {
            auto* popup = FindTopmost<PClubOpenSkinPopup>(pm->GetRoot(), true);
            ASSERT_NE(popup, nullptr);
            check(popup);
            // Pressing the button through the popup's own handler is what ends the modal run and
            // gives RunClubOpenSkinPopup its result.
            ZRef<CPaneID> id = CPaneID::Make({button});
            popup->OnChildBtnClicked(id.get(), 0);
        });
        return RunClubOpenSkinPopup(mode, kClubDone, kClubCancel);
    }
    // Index of the first visible child of the preview board, or -1 when the board is missing or
    // shows no skin.
    static int ShownSkin(PClubOpenSkinPopup* popup)
    {
        auto* board = popup->GetChild<PClubSkin>(kSkinPopupPreview);
        for (int i = 0; board && i < kClubSkins; ++i)
            if (board->GetChildByIndex(i)->IsVisible())
                return i;
        return -1;
    }
};

// The defaults give a waiting room without a password, so a test names just the property that
// should rule a room out.
SClubLeagueTourRoom Room(std::uint32_t number, std::uint8_t kind, std::uint32_t users, const char16_t* password = u"",
                         std::uint32_t state = SClubLeagueTourRoom::kWaiting)
{
    SClubLeagueTourRoom r;
    r.number = number;
    r.open = 1;
    r.kind = kind;
    r.users = users;
    r.password = password;
    r.state = state;
    return r;
}

} // namespace

TEST_F(club_TourState, MemberSeesLeagueScoreRecordAndShare)
{
    // The user has to be a club member first, or FindMember below would have no record to write
    // the points into.
    JoinClub(3);
    PClubLeagueTourState* p = OpenPane();
    ASSERT_NE(p, nullptr);
    struct Case
    {
        std::uint32_t mine, score;
        const char16_t* share;
        const char16_t* shown;
    };
    // The product passes 32 bits from 21,474,837 points on; without a club
    // score the share is 0.
    const Case cases[] = {
        {12, 0, u"12 (0%기여)", u"0/1000"},
        {250, 1000, u"250 (25%기여)", u"1000/1000"},
        {21474837, 21474837, u"21474837 (100%기여)", u"21474837/1000"},
        {21474837, 42949675, u"21474837 (49%기여)", u"42949675/1000"},
        {50000000, 100000000, u"50000000 (50%기여)", u"100000000/1000"},
    };
    // Shares are cut, not rounded: 21474837 of 42949675 is just under one half and shows 49. With
    // 50000000 points the product with 100 is 5,000,000,000, beyond even an unsigned 32-bit value,
    // and the share must still be 50.
    for (const Case& c : cases) {
        // The points are set before SetTour, which refreshes the texts at once from the model.
        model.FindMember(kMe)->tail[0] = c.mine;
        p->SetTour(true, Tour(16, c.score));
        EXPECT_EQ(Child(kTourStateShare), c.share);
        EXPECT_EQ(Child(kTourStateScore), c.shown);
    }
    EXPECT_EQ(Child(kTourStateLeague), u"리가 프리메라");
    EXPECT_EQ(Child(kTourStateRecord), u"3승 1무 2패");
    EXPECT_TRUE(p->GetChildByIndex(kTourStateQuickJoin)->IsVisible());

    // A league no stage holds leaves the pane as it was.
    p->SetTour(true, Tour(65, 5));
    // Still the score of the last table row. A 5 here would mean the fields were written before
    // the stage was looked up.
    EXPECT_EQ(Child(kTourStateScore), u"100000000/1000");
    EXPECT_EQ(Child(kTourStateLeague), u"리가 프리메라");
}

TEST_F(club_TourState, VisitorSeesNoShareNoQuickJoinAndNeverPolls)
{
    PClubLeagueTourState* p = OpenPane();
    ASSERT_NE(p, nullptr);
    p->SetTour(false, Tour(16, 700));
    EXPECT_EQ(Child(kTourStateShare), u"");
    EXPECT_EQ(Child(kTourStateScore), u"700/1000");
    EXPECT_FALSE(p->GetChildByIndex(kTourStateQuickJoin)->IsVisible());
    // SetTour starts no timer for a visitor, so the expiry is delivered by hand to test the member
    // check inside OnTimer itself.
    p->OnTimer(kClubTourStateTimer, 0);
    EXPECT_EQ(Count(kClubTourRoomsRequest), 0);
    ZRef<CPaneID> join = CPaneID::Make({kTourStateQuickJoin});
    // The button is hidden, yet a click sent straight to the handler must be answered with the
    // message and return 1.
    EXPECT_EQ(p->OnChildBtnClicked(join.get(), 0), 1);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"리그투어에는 클럽 멤버만 참가할 수 있습니다."}));
    // Zero shows that membership is tested before the squad.
    EXPECT_EQ(squadChecks, 0);
}

TEST_F(club_TourState, MemberPollsFirstAlwaysThenOnlyWhileShown)
{
    JoinClub(2);
    PClubLeagueTourState* p = OpenPane();
    ASSERT_NE(p, nullptr);
    // Hidden before SetTour, so the first expiry already finds the pane out of sight.
    p->Show(0, 0);
    p->SetTour(true, Tour(16, 0));
    p->OnTimer(kClubTourStateTimer, 0);
    EXPECT_EQ(Count(kClubTourRoomsRequest), 1) << "the first expiry asks even when hidden";
    p->OnTimer(kClubTourStateTimer, 0);
    // The second expiry while hidden adds nothing, as the first one used up the exception.
    EXPECT_EQ(Count(kClubTourRoomsRequest), 1);
    p->Show(1, 0);
    p->OnTimer(kClubTourStateTimer, 0);
    p->OnTimer(kClubTourStateTimer, 0);
    // One request from the hidden first expiry plus one for each of the two expiries after the
    // pane is shown again.
    EXPECT_EQ(Count(kClubTourRoomsRequest), 3);
    EXPECT_TRUE(Last(kClubTourRoomsRequest).empty()) << "272 has no fields";
}

TEST_F(club_TourState, SkinFourIsWhiteOnLightGreyTheOthersDarkGrey)
{
    PClubLeagueTourState* p = OpenPane();
    ASSERT_NE(p, nullptr);
    // Skin 4 comes first so that skin 0 has to replace the light colours; a pane that merely kept
    // its old colours would fail.
    for (int skin : {4, 0, 6}) {
        p->SetSkinColours(skin);
        const bool light = skin == 4;
        // Child 0 has no name in the enum but takes the value colour together with the four named
        // texts.
        for (int c : {0, 5, 6, 7, 8})
            EXPECT_EQ(Colour(p->GetChildByIndex(c)), light ? 0xFFFFFFFFu : 0xFF333333u) << skin << " " << c;
        for (int c : {1, 2, 3, 4})
            EXPECT_EQ(Colour(p->GetChildByIndex(c)), light ? 0xFFB8B8B8u : 0xFF666666u) << skin << " " << c;
    }
}

TEST_F(club_TourState, QuickJoinBySizeEntersTheFirstOpenRoom)
{
    JoinClub(4);
    PClubLeagueTourState* p = OpenPane();
    ASSERT_NE(p, nullptr);
    // Rooms 1 to 3 each fail for one reason and stand before the two that can be entered, so a
    // skipped test would show up as a wrong number.
    ZList<SClubLeagueTourRoom>& rooms = model.Room().tourRooms;
    *rooms.AddTailNew() = Room(1, 3, 1, u"secret");                              // a password
    *rooms.AddTailNew() = Room(2, 3, 1, u"", SClubLeagueTourRoom::kPlaying);     // playing
    *rooms.AddTailNew() = Room(3, 2, 3);                                         // full: kind 2 holds 3
    *rooms.AddTailNew() = Room(4, 3, 2);
    *rooms.AddTailNew() = Room(5, 2, 1);
    // The pane copies this record, but the quick join searches the club model. What matters to the
    // clicks below is the member flag.
    p->SetTour(true, model.Room());
    ZRef<CPaneID> join = CPaneID::Make({kTourStateQuickJoin});

    struct Case
    {
        int choice;
        std::vector<std::uint32_t> joined;
        std::size_t told;
    };
    // Dismissed; any size; 2 players; 3 players; 4 players (none).
    const Case cases[] = {{-1, {}, 0}, {0, {4}, 0}, {1, {4, 5}, 0}, {2, {4, 5, 4}, 0}, {3, {4, 5, 4}, 1}};
    // Each row adds to the one before. Any size passes over 1, 2 and 3 and enters 4; two players
    // passes over the full room 3 and enters 5; three players enters 4 again; four players finds
    // none, so the joins stay and one message is told.
    for (const Case& c : cases) {
        menuChoice = c.choice;
        EXPECT_EQ(p->OnChildBtnClicked(join.get(), 0), 1);
        EXPECT_EQ(tourHost.joined, c.joined) << c.choice;
        EXPECT_EQ(told.size(), c.told) << c.choice;
    }
    EXPECT_EQ(told.back(), u"바로입장 가능한 방이 없습니다.");
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus[0], (std::vector<std::u16string> {u"전체 경기", u"2인 경기", u"3인 경기", u"4인 경기"}));

    // A squad that fails its check opens the quick-start popup instead.
    squadReady = false;
    // This choice would enter room 4 if the squad check let it through, so the unchanged counts
    // prove that the click stopped there.
    menuChoice = 0;
    const std::size_t shownMenus = menus.size();
    p->OnChildBtnClicked(join.get(), 0);
    EXPECT_EQ(menus.size(), shownMenus);
    EXPECT_EQ(tourHost.joined.size(), 3u);
}

TEST_F(club_SkinPopup, ChangeModeStartsFromTheClubsSkinAndWrapsBothWays)
{
    JoinClub(1);
    // The club's stored skin. Skins count from 0 and their names from 1, so 5 appears as number 6.
    model.GetMyClub()->mark[3] = 5;
    // Set before the popup runs, so that its tour preview has a record to show: 300 points against
    // the stage's 1000.
    model.Room() = Tour(16, 300);
    // Filled inside the script and compared once the popup has ended.
    std::vector<int> steps;
    const int result = Run(0, [&](PClubOpenSkinPopup* popup) {
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupTitle)), u"클럽 메인 화면 스킨을 선택해 주세요.");
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupCost)), u"") << "nothing to pay for a change";
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupName)), u"스킨_6");
        EXPECT_EQ(ShownSkin(popup), 5);
        // The change's captions: done on the confirming button.
        auto* done = popup->GetChild<CBtnCtrl>(kSkinPopupSecond);
        auto* cancel = popup->GetChild<CBtnCtrl>(kSkinPopupFirst);
        ASSERT_TRUE(done && cancel);
        EXPECT_EQ(done->GetText(), u"완료");
        EXPECT_EQ(cancel->GetText(), u"취소");
        // The tour preview shows the club's record in the skin's colours.
        auto* tour = popup->GetChild<PClubLeagueTourState>(kSkinPopupTour);
        ASSERT_NE(tour, nullptr);
        EXPECT_EQ(Text(tour->GetChildByIndex(kTourStateScore)), u"300/1000");
        EXPECT_FALSE(tour->Member()) << "a preview neither polls nor joins";
        ZRef<CPaneID> up = CPaneID::Make({kSkinPopupUp}), down = CPaneID::Make({kSkinPopupDown});
        popup->OnChildBtnClicked(up.get(), 0);
        // The skins run from 0 to 6. Up goes from 5 to 6, up again wraps to 0, and the later down
        // wraps back to 6.
        steps.push_back(model.Draft().skin);
        popup->OnChildBtnClicked(up.get(), 0);
        steps.push_back(model.Draft().skin);
        EXPECT_EQ(ShownSkin(popup), 0);
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupName)), u"스킨_1");
        // The preview must follow each step: skin 0 gives the score the dark value colour.
        EXPECT_EQ(dynamic_cast<CFontCtrl*>(tour->GetChildByIndex(kTourStateScore))->m_fontColor, 0xFF333333u);
        popup->OnChildBtnClicked(down.get(), 0);
        steps.push_back(model.Draft().skin);
        // Five steps up from 6 pass through 0, 1, 2 and 3 and stop at 4, the one skin with light
        // text.
        for (int i = 0; i < 5; ++i)
            popup->OnChildBtnClicked(up.get(), 0);
        EXPECT_EQ(dynamic_cast<CFontCtrl*>(tour->GetChildByIndex(kTourStateScore))->m_fontColor, 0xFFFFFFFFu)
            << "skin 4 is white";
    }, kSkinPopupSecond);
    EXPECT_EQ(result, kSkinPopupSecond);
    EXPECT_EQ(steps, (std::vector<int> {6, 0, 6}));
    // The draft still holds the last skin shown after the popup has closed.
    EXPECT_EQ(model.Draft().skin, 4);
}

TEST_F(club_SkinPopup, OpeningModeShowsTheDraftAndTheCostUnlessOpeningIsFree)
{
    // In the opening mode there is no club to read from, so skin and name come from the draft and
    // must be set before the run.
    model.Draft().skin = 2;
    model.Draft().name = u"새 클럽";
    // Without feature 27 the text names the 200,000LP; once it is put back, the same popup
    // mentions no sum.
    features.erase(27);
    int result = Run(1, [&](PClubOpenSkinPopup* popup) {
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupCost)),
                  u"완료버튼을 클릭하면  200,000LP가 차감되고 클럽 개설이 완료 됩니다.")
            << "the cost in red";
        EXPECT_EQ(ShownSkin(popup), 2);
        auto* insignia = popup->GetChild<PClubInsignia>(kSkinPopupInsignia);
        ASSERT_NE(insignia, nullptr);
        EXPECT_EQ(Text(insignia->GetChildByIndex(kInsigniaName)), u"새 클럽");
        EXPECT_EQ(Text(insignia->GetChildByIndex(kInsigniaMaster)), u"박감독");
    }, kSkinPopupFirst);
    // The popup hands back the button that ended it, so the caller can tell the first button from
    // the second.
    EXPECT_EQ(result, kSkinPopupFirst);
    features.insert(27);
    result = Run(1, [&](PClubOpenSkinPopup* popup) {
        EXPECT_EQ(Text(popup->GetChildByIndex(kSkinPopupCost)), u"완료버튼을 클릭하면 클럽 개설이 완료 됩니다.");
    }, kSkinPopupSecond);
    EXPECT_EQ(result, kSkinPopupSecond);
}

// ---------------------------------------------------------------- the opening wizard

TEST(ClubOpenRules, LevelGradeAndLPInThatOrder)
{
    struct Case
    {
        int level;
        std::int32_t grade;
        std::int64_t lp;
        bool free;
        const char16_t* refusal;
    };
    // The limits are inclusive: 200000 LP passes and 199999 does not. The row with grade 0 and no
    // LP expects the application's refusal, so the grade is judged before the money. Free opening
    // lowers the level to 1 and waives the LP, but a member is refused all the same.
    const Case cases[] = {
        {49, -1, 900000, false, u"50레벨 이상의 감독이 클럽을 개설할 수 있습니다."},
        {50, -1, 200000, false, u""},
        {50, -1, 199999, false, u"클럽 개설에는 200,000LP가 필요합니다."},
        {1, -1, 0, true, u""},
        {0, -1, 0, true, u"1레벨 이상의 감독이 클럽을 개설할 수 있습니다."},
        {50, 0, 0, false, u"클럽 가입 신청을 한 상태에서는 클럽을 개설할 수 없습니다."},
        {50, 4, 900000, false, u"가입된 클럽이 있는 경우 클럽을 개설할 수 없습니다."},
        {50, 1, 900000, true, u"가입된 클럽이 있는 경우 클럽을 개설할 수 없습니다."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClubOpenRefusal(c.level, c.grade, c.lp, c.free), c.refusal) << c.level << " " << c.grade;
}

namespace {

// Extends the popup fixture with the manager's level, LP and reserved names. A full wizard run is
// scripted as one Then per step, in the order the popups appear.
class club_OpenWizard : public club_SkinPopup {
protected:
    void SetUp() override
    {
        club_SkinPopup::SetUp();
        SClubLobbyServices& s = ClubLobbyServices();
        // Read at each call, so a test may set level after SetUp and still have it count.
        s.managerLevel = [this] { return level; };
        s.ownLP = [this] { return lp; };
        // Three cases: a name kept for another account, one kept for the user, and 0 for a name
        // nobody has reserved.
        s.reservedNameOwner = [](const std::u16string& name) -> std::uint32_t {
            return name == u"예약된클럽" ? 777u : name == u"내예약클럽" ? kMyAccount : 0u;
        };
        // Gives a name only for the user's own account and only when the test has set ownReserved.
        s.reservedNameOf = [this](std::uint32_t account) {
            return account == kMyAccount && ownReserved ? std::u16string(u"내예약클럽") : std::u16string();
        };
    }
    template <class T>
    T* Top()
    {
        return FindTopmost<T>(pm->GetRoot(), true);
    }
    // The path leads from the popup's child down to the button, so two numbers reach a button
    // inside a nested control such as the emblem selector.
    static void Press(CPane* popup, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        popup->OnChildBtnClicked(id.get(), 0);
    }
    // Plays the server's reply to the name check. The packet is written as if for sending and read
    // back, with the error text first and the name second; an empty error means the name was
    // accepted.
    void Answer288(CPane* popup, const std::u16string& error, const std::u16string& name)
    {
        CSendPacket p(kClubNameCheckReply);
        p.WriteString(error.c_str(), error.size());
        p.WriteString(name.c_str(), name.size());
        CInPacket in(p);
        // Takes the leading 16 bits off, so that the popup's handler starts at the first string.
        in.ReadU16();
        popup->OnPacket(kClubNameCheckReply, in);
    }
    static CEditCtrl* NameEdit(PClubOpenNameMarkPopup* p) { return p->GetChild<CEditCtrl>(kNameMarkEdit); }
    int level = 50;
    std::int64_t lp = 300000;
    bool ownReserved = false;
};

} // namespace

TEST_F(club_OpenWizard, TheInformationStepClosesOnAFailureAfterItsBox)
{
    features.erase(27);
    // One level short of the limit, while the default 300000 LP would be enough, so the refusal
    // can come only from the level.
    level = 49;
    Then([&] {
        auto* p = Top<PClubOpenInfoPopup>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Text(p->GetChildByIndex(kOpenInfoTitle)), u"클럽 개설");
        EXPECT_NE(Text(p->GetChildByIndex(kOpenInfoText)).find(u"200,000LP"), std::u16string::npos);
        Press(p, {kOpenInfoOpen});
    });
    // One script step is enough, because the refusal ends the wizard and no second popup opens.
    EXPECT_EQ(RunClubOpenWizard(), -1);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"50레벨 이상의 감독이 클럽을 개설할 수 있습니다."}));
}

TEST_F(club_OpenWizard, TheNameStepChecksAsksTheServerAndWrapsTheEmblem)
{
    // Must be set before the wizard runs, since the name is offered as the second popup opens.
    ownReserved = true;
    PClubOpenNameMarkPopup* popup = nullptr;
    // Each Then serves one popup. Nothing happens until RunClubOpenWizard below, which plays them
    // in turn.
    Then([&] { Press(Top<PClubOpenInfoPopup>(), {kOpenInfoOpen}); });
    Then([&] {
        popup = Top<PClubOpenNameMarkPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(NameEdit(popup)->GetText(), u"내예약클럽") << "the name kept for the user is offered";
        // The emblem wraps: mark 0 down to 14 and up again, background 0
        // down to 9, insignia 0 down to 5.
        Press(popup, {kNameMarkSelector, kMarkEdMarkPrev});
        EXPECT_EQ(model.Draft().mark, 14);
        Press(popup, {kNameMarkSelector, kMarkEdMarkNext});
        EXPECT_EQ(model.Draft().mark, 0);
        Press(popup, {kNameMarkSelector, kMarkEdBgPrev});
        EXPECT_EQ(model.Draft().markBg, 9);
        Press(popup, {kNameMarkSelector, kMarkEdInsigniaPrev});
        EXPECT_EQ(model.Draft().insignia, 5);
        // Refused here: reserved for another account; nothing is asked.
        NameEdit(popup)->SetText(u"예약된클럽", 0);
        Press(popup, {kNameMarkNext});
        EXPECT_EQ(told.back(), u"다른 클럽장에 의해 이미 신청된 클럽명입니다.");
        // The refusal is decided from the reserved names on the client, so the request count has
        // to stay at zero.
        EXPECT_EQ(Count(kClubNameCheckRequest), 0);
        // Asked (236) with the trimmed name; the server's refusal clears it.
        NameEdit(popup)->SetText(u"  푸른하늘  ", 0);
        Press(popup, {kNameMarkNext});
        EXPECT_EQ(Count(kClubNameCheckRequest), 1);
        // A reply with an error text must leave the popup open; the script goes on using it below.
        Answer288(popup, u"이미 사용 중인 클럽명입니다.", u"푸른하늘");
        EXPECT_EQ(told.back(), u"이미 사용 중인 클럽명입니다.");
        EXPECT_EQ(NameEdit(popup)->GetText(), u"");
        // Back keeps the trimmed name and returns to the first step.
        NameEdit(popup)->SetText(u" 새별 ", 0);
        Press(popup, {kNameMarkBack});
    });
    // Back has reopened the information step, so a third script is needed to cancel there and end
    // the wizard.
    Then([&] { Press(Top<PClubOpenInfoPopup>(), {kOpenInfoCancel}); });
    EXPECT_EQ(RunClubOpenWizard(), -1);
    // Cancelling the wizard does not wipe the draft: the name typed before Back is still there,
    // without its spaces.
    EXPECT_EQ(ToU16String(model.Draft().name), u"새별");
    const std::vector<std::uint8_t> body = Last(kClubNameCheckRequest);
    // Two bytes of length and four characters of two bytes each make 10. Sent with its spaces, the
    // name would have eight characters and fill 18.
    ASSERT_EQ(body.size(), 2u + 2 * 4);
    EXPECT_EQ(body[0], 4) << "the trimmed name's length";
}

TEST_F(club_OpenWizard, FourStepsToTheClubAndBackFromTheSkin)
{
    Then([&] { Press(Top<PClubOpenInfoPopup>(), {kOpenInfoOpen}); });
    Then([&] {
        auto* p = Top<PClubOpenNameMarkPopup>();
        ASSERT_NE(p, nullptr);
        NameEdit(p)->SetText(u"새별", 0);
        Press(p, {kNameMarkNext});
        // The empty error lets the wizard go on to the introduction; without this reply the next
        // script would not find its popup.
        Answer288(p, u"", u"새별");
    });
    Then([&] {
        auto* p = Top<PClubOpenIntroPopup>();
        ASSERT_NE(p, nullptr);
        p->GetChild<CEditCtrl>(kIntroEdit)->SetText(u"함께 뛰어요", 0);
        Press(p, {kIntroNext});
    });
    // The skin's first button goes back to the introduction, which goes on.
    Then([&] { Press(Top<PClubOpenSkinPopup>(), {kSkinPopupFirst}); });
    // Nothing is typed the second time, so the introduction checked at the end proves that the
    // text outlived the way back.
    Then([&] { Press(Top<PClubOpenIntroPopup>(), {kIntroNext}); });
    Then([&] {
        auto* p = Top<PClubOpenSkinPopup>();
        ASSERT_NE(p, nullptr);
        // One step up from the draft's starting skin 0 gives the 1 expected below.
        Press(p, {kSkinPopupUp});
        Press(p, {kSkinPopupSecond});
    });
    // The wizard ends with the skin popup's confirming button, whereas both cancelled and refused
    // runs give -1.
    EXPECT_EQ(RunClubOpenWizard(), kSkinPopupSecond);
    EXPECT_EQ(ToU16String(model.Draft().name), u"새별");
    EXPECT_EQ(ToU16String(model.Draft().introduction), u"함께 뛰어요");
    EXPECT_EQ(model.Draft().skin, 1);
}
