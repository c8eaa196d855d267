// The manager information panel on the sample multi-play layout: its
// request (49), the lines of the league screen and of the others, the
// starting stats' colours at 13999 and 14000, the grade, the world-tour
// line, the channel whose record line stays and the club mark's join hint.
#include "client/screens/lobby/infopane.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/team/parts/leaguegrade.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/data/static/features.h"
#include "client/ui/common/dialogrequests.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldtour.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "tools/testserver/core/careerbodies.h"

namespace {

// Stands in for the program behind the panel. Info() hands out a copy of info, so a changed field
// reaches the panel only when it asks again. That is why the tests follow a change with a redraw,
// a message or a click before they look at the result.
class CTestInfoHost : public IInfoPaneHost {
public:
    SManagerInfo Info() override { return info; }
    bool OnLeagueScreen(CPane*) override { return league; }
    int Nation() override { return nation; }
    void RequestFellowshipRecord() override { ++fellowshipAsked; }
    std::uint32_t OwnManagerId() override { return ownId; }
    int ModeValue() override { return mode; }
    // The question is recorded before the answer is given, so a cancelled question is counted like
    // an accepted one.
    bool Confirm(std::u16string const& text) override
    {
        asked.push_back(text);
        return answer;
    }

    SManagerInfo info;
    bool league = false, answer = true;
    int nation = 0, fellowshipAsked = 0, mode = 0;
    // Equal to the teamSerial that SetUp gives, so a record with the id 5001 is the user's own and
    // one with 6001 is not.
    std::uint32_t ownId = 5001;
    std::vector<std::u16string> asked;
};

// The multi-play layout with the panel at child 1 and nothing else of the
// lobby's.
class CInfoScreen : public TPartedInitPane<COBDialog> {
public:
    // The creators are registered in the constructor because Create() builds the children from the
    // layout, and by then it must know their classes. The one-part id names the panel itself, the
    // two-part ids name children inside the panel. GetChild<CImgDuoLayer> on the badge depends on
    // the second registration.
    CInfoScreen() : TPartedInitPane(kMultiPlayLayout, 2)
    {
        RegisterChildCreator(&NewPane<PInfoPane>, SStaticID {kMultiPlayInfoPane});
        for (int mark : {kInfoBadgeImage, kInfoClubMark, kInfoFellowshipMark})
            RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kMultiPlayInfoPane, mark});
    }
    PInfoPane* Panel() { return GetChild<PInfoPane>(kMultiPlayInfoPane); }
};

// Gives each test a lobby with the test host installed and a user whose serials, names and points
// are known. A test changes ih first and then calls Open(), because opening the screen already
// draws the panel and sends its request.
class infopane_Panel : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetInfoPaneHost(&ih);
        ih.info.hasLeague = true;
        ih.info.userSerial = 1001;
        ih.info.teamSerial = 5001;
        ih.info.managerName = u"박감독";
        ih.info.teamName = u"서울 타이거즈";
        ih.info.cupName = u"챌린지컵";
        ih.info.leagueName = u"테스트 리그";
        ih.info.teamPoints = 12.5f;
        ih.info.multiWins = 7;
    }
    void TearDown() override
    {
        // The installed host is a plain pointer to the fixture's own ih, which ends with the
        // fixture. It has to be taken out here, or the next user of InfoPaneHost() would reach a
        // dead object.
        SetInfoPaneHost(nullptr);
        LobbySuite::TearDown();
    }
    // The fixture's screen reference keeps the panel; the returned pointer owns nothing. A second
    // call in the same test replaces the screen, so the pointer from the first call must be
    // replaced as well.
    PInfoPane* Open()
    {
        screen = new CInfoScreen();
        EXPECT_TRUE(screen->Create());
        return screen->Panel();
    }
    static CTxtCtrl* Txt(PInfoPane* p, int child) { return p->GetChild<CTxtCtrl>(child); }
    // A child that is absent or is no text control gives "?" rather than an empty string, so an
    // expectation of an empty line cannot be met by a missing child.
    static std::u16string Text(PInfoPane* p, int child)
    {
        CTxtCtrl* t = Txt(p, child);
        return t ? t->GetText() : u"?";
    }
    CTestInfoHost ih;
    ZRef<CInfoScreen> screen;
};

TEST_F(infopane_Panel, AsksForTheOwnInformationOnce)
{
    PInfoPane* p = Open();
    ASSERT_TRUE(p);
    // Nothing but Open() has run so far, so the request comes from the opening itself.
    EXPECT_EQ(Sent(kOwnInfoRequestMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kOwnInfoRequestMessage);
    ob2test::Reader r(body);
    std::uint32_t usn = 0, csn = 0;
    std::uint16_t kind = 0;
    // The start values differ from the expected 0 and 1, so a field that was never filled cannot
    // pass by chance.
    std::uint8_t zero = 9, one = 0;
    // The body is 4 + 2 + 1 + 4 + 1 = 12 bytes in this order. AtEnd() makes a longer body fail
    // too.
    ASSERT_TRUE(r.U32(usn) && r.U16(kind) && r.U8(zero) && r.U32(csn) && r.U8(one) && r.AtEnd());
    EXPECT_EQ(usn, 1001u);
    EXPECT_EQ(kind, 11);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(csn, 5001u);
    EXPECT_EQ(one, 1);
    // Outside the league screen its button goes and the other moves to 77.
    EXPECT_FALSE(p->GetChildByIndex(kInfoLeagueButton)->IsVisible());
    int x = 0, y = 0;
    p->GetChildByIndex(kInfoOtherButton)->GetPosition(x, y);
    EXPECT_EQ(x, 77);
    p->UpdateAll();
    // Sent() still gives 1, the request from the opening, although UpdateAll() has drawn the panel
    // again.
    EXPECT_EQ(Sent(kOwnInfoRequestMessage), 1) << "a redraw asks nothing";
}

TEST_F(infopane_Panel, LinesOfTheLobbyAndOfTheLeagueScreen)
{
    // One below kInfoStrongStats, so the first drawing has to leave the colour alone and the step
    // to 14000 further down has to change it.
    ih.info.startingStats = 13999;
    ih.info.tour.active = 1;
    ih.info.tour.stage = 2;
    ih.info.tour.matches[0] = 1;
    ih.info.tour.matches[2] = 2;
    PInfoPane* p = Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(p, 7), u"팀명");
    EXPECT_EQ(Text(p, 14), u"서울 타이거즈");
    EXPECT_EQ(Text(p, 8), u"주전스탯");
    EXPECT_EQ(Text(p, 15), u"13999");
    EXPECT_EQ(Text(p, 9), u"팀포인트");
    EXPECT_EQ(Text(p, 16), u"12.5 점");
    EXPECT_EQ(Text(p, 10), u"멀티전적");
    EXPECT_EQ(Text(p, 17), u"7 승");
    EXPECT_EQ(Text(p, 11), u"월드투어");
    // The three match counts are added up: 1 + 0 + 2 = 3 of kInfoTourBeginnerMatches. GetText()
    // gives the line without the font tags that WorldTourProgressText puts in.
    EXPECT_EQ(Text(p, 18), u"입문자(3/5)");
    EXPECT_EQ(Text(p, kInfoManagerName), u"박감독");
    // The fixture leaves intro empty, and the panel then shows this prompt instead of a blank.
    EXPECT_EQ(Text(p, kInfoIntro), u"설정을 눌러 감독 소개글을 올려주세요");
    EXPECT_EQ(Txt(p, 15)->m_fontColor, 0xFFFFFFFFu) << "13999 keeps the layout's colour";
    ih.info.startingStats = 14000;
    p->UpdateAll();
    EXPECT_EQ(Txt(p, 15)->m_fontColor, kInfoStrongColour);
    ih.info.startingStats = 13999;
    p->UpdateAll();
    EXPECT_EQ(Txt(p, 15)->m_fontColor, kInfoStrongColour) << "nothing turns it back";

    // The league screen: the cup and the grade; its stats child greyed at
    // every redraw.
    ih.league = true;
    ih.info.leagueGrade = 0;
    // The pane keeps the kind of screen in m_leagueScreen, so the test opens a new one instead of
    // redrawing the old. The new text children also start without the red that the lobby part left
    // behind.
    p = Open();
    EXPECT_EQ(Text(p, 7), u"컵모드");
    EXPECT_EQ(Text(p, 14), u"챌린지컵");
    // The cup takes the first value line here, which moves the team name to child 15 and the stats
    // from 15 to 16. The team points have no line on this screen.
    EXPECT_EQ(Text(p, 16), u"13999");
    EXPECT_EQ(Txt(p, 16)->m_fontColor, kInfoGreyColour);
    EXPECT_EQ(Text(p, 11), u"리그등급");
    // leagueGrade counts from 0 and the text from 1, so grade 0 reads as step 1 while the emblem's
    // state stays 0.
    EXPECT_EQ(Text(p, 18), u"1 단계");
    EXPECT_TRUE(p->GetChildByIndex(kInfoGradeEmblem)->IsVisible());
    EXPECT_EQ(p->GetChild<CImgCtrl>(kInfoGradeEmblem)->GetState(), 0);
    EXPECT_FALSE(p->GetChildByIndex(kInfoGradeButton)->IsVisible()) << "grade 0";
    ih.info.startingStats = 14000;
    ih.info.leagueGrade = 2;
    p->UpdateAll();
    EXPECT_EQ(Txt(p, 16)->m_fontColor, kInfoStrongColour);
    EXPECT_TRUE(p->GetChildByIndex(kInfoGradeButton)->IsVisible());
    ih.info.startingStats = 13999;
    p->UpdateAll();
    // Unlike the lobby's line, this one loses its red again once the total falls below 14000.
    EXPECT_EQ(Txt(p, 16)->m_fontColor, kInfoGreyColour);
}

// The function works on its argument alone, so this test needs no fixture, pane or host.
TEST(infopane_Tour, WorldTourLine)
{
    // The matches add up to 3 in every row, so only active, points and stage decide. With points 0
    // and active 1, stage 2 gives 3 of 5, stage 1 gives 3 as points and stage 0 gives nothing.
    // With active 0, or with 40 points, the points are shown even at stage 2.
    struct SCase {
        std::uint32_t active, points;
        int stage;
        std::u16string text;
    } cases[] = {
        {1, 0, 2, u"<font color = 'blue'>입문자</font>(<font color='red'>3</font>/5)"},
        {1, 0, 1, u"<font color = 'blue'>3</font> 점"},
        {1, 0, 0, u""},
        {0, 0, 2, u"<font color = 'blue'>0</font> 점"},
        {1, 40, 2, u"<font color = 'blue'>40</font> 점"},
    };
    for (SCase const& c : cases) {
        SManagerInfo info;
        info.tour.active = c.active;
        info.tour.points = c.points;
        info.tour.stage = c.stage;
        info.tour.matches[0] = 1;
        info.tour.matches[2] = 2;
        EXPECT_EQ(WorldTourProgressText(info), c.text) << c.active << "/" << c.points << "/" << c.stage;
    }
}

TEST_F(infopane_Panel, ChannelFiveKeepsTheRecordLineAndTheClubMarkHintsAtJoining)
{
    ih.info.channelIndex = 5;
    ih.info.clubs = true;
    ih.info.clubData = true;
    ih.info.intro = u"<b>안녕</b>";
    PInfoPane* p = Open();
    ASSERT_TRUE(p);
    // Neither the caption nor the value is written for channel 5, so both keep the empty text of
    // the layout, although multiWins is 7.
    EXPECT_EQ(Text(p, 10), u"");
    EXPECT_EQ(Text(p, 17), u"");
    EXPECT_EQ(Text(p, kInfoIntro), u"<b>안녕</b>") << "the user's introduction is text, not markup";
    CPane* club = p->GetChildByIndex(kInfoClubMark);
    EXPECT_TRUE(club->IsVisible());
    // The club data is there but clubMember is still false, and this pair brings the hint to join.
    // Once clubMember is set, the same child shows the club's name.
    EXPECT_EQ(club->GetTooltipText(), u"클럽 가입 정보가 없습니다. 클럽에 가입해주세요.");
    int x = 0, y = 0;
    p->GetChildByIndex(kInfoFellowshipMark)->GetPosition(x, y);
    // With the club mark showing, the fellowship mark stands at 166; at the end of the test,
    // without clubs, it stands at 87.
    EXPECT_EQ(x, 166);
    ih.info.clubMember = true;
    ih.info.clubMarkBack = 1;
    ih.info.clubMark = 4;
    ih.info.clubName = u"클럽";
    p->UpdateAll();
    EXPECT_EQ(club->GetTooltipText(), u"클럽");
    EXPECT_EQ(club->GetLastImagePath(), u"club\\new\\mark\\club_mark_bg2_s.tga");
    // The equipped badge is drawn with its name and its panel of grade
    // frames: a fellowship badge names the fellowship, no frame shows.
    CPane* panel = p->GetChildByIndex(kInfoBadgePanel);
    ASSERT_TRUE(panel);
    // Shown by hand first, so that the hidden state checked below can only come from the redraw.
    panel->Show(1, 0);
    ih.info.hasBadge = true;
    ih.info.badge[0] = 1;
    ih.info.badge[1] = 4;
    ih.info.badge[2] = 5;
    ih.info.badgeText = u"별동대";
    p->UpdateAll();
    auto* badge = p->GetChild<CImgDuoLayer>(kInfoBadgeImage);
    ASSERT_TRUE(badge);
    // The tooltip is badgeText with the word for an expedition added by the panel; the host
    // supplies only the first word.
    EXPECT_EQ(badge->GetTooltipText(), u"별동대 원정대");
    EXPECT_EQ(badge->GetLastImagePath(), u"fellowship\\_mark_b_35_04.tga");
    EXPECT_FALSE(panel->IsVisible());
    // Without clubs the mark goes and the fellowship mark moves back.
    ih.info.clubs = false;
    p->UpdateAll();
    EXPECT_FALSE(club->IsVisible());
    p->GetChildByIndex(kInfoFellowshipMark)->GetPosition(x, y);
    EXPECT_EQ(x, 87);
}

} // namespace

// The grade button opens the grade-down popup over the screen.
TEST_F(infopane_Panel, TheGradeButtonOpensTheGradeDownPopup)
{
    // Both values are needed before opening: the button shows on the league screen only, and not
    // at grade 0.
    ih.league = true;
    ih.info.leagueGrade = 2;
    PInfoPane* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->GetChildByIndex(kInfoGradeButton)->IsVisible());
    // Checked before the click, so the popup found afterwards must be the one the click opened.
    EXPECT_EQ(FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true), nullptr);
    ZRef<CPaneID> button = CPaneID::Make({kInfoGradeButton});
    EXPECT_EQ(p->OnChildBtnClicked(button.get(), 0), 1);
    CLeagueGradeDownPopup* popup = FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Body(), nullptr);
    EXPECT_FALSE(popup->Body()->Raises());
    // The popup hangs under the shared root, not under this fixture's screen. Left open, it would
    // be found by later searches that expect none.
    popup->Close();
}

namespace {

// Message 41 as the panes get it (the id read): user serial, the record's
// id (its profile's first word) and its world-tour words.
CInPacket Record41(std::uint32_t serial, std::uint32_t id, std::uint32_t wins, std::uint32_t losses,
                   std::uint32_t dis, CSendPacket& hold)
{
    // The caller owns hold and keeps it for as long as it uses the returned packet. The tour words
    // go to places 0, 2 and 3; place 1 is left as it is.
    ob2test::UserTeamInfo u;
    u.header = {serial, 7};
    u.profile.serial = id;
    u.profile.tour[0] = wins;
    u.profile.tour[2] = losses;
    u.profile.tour[3] = dis;
    // The record's layout depends on these features, so the builder gets the switches in force in
    // the client and both sides agree on the fields.
    ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, IsFeatureOn(36), IsFeatureOn(46), IsFeatureOn(52));
    hold.Init(-1);
    // The payload already begins with the message id, so it is written raw into a packet without
    // one. The ReadU16() below then takes the id off, as a pane expects.
    hold.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
    CInPacket in(hold);
    in.ReadU16();
    return in;
}

// A stand-in channel popup the test's opener puts on the root.
class CFakeChannel : public TPartedInitPane<COBDialog> {
public:
    // A type of its own, so that a dynamic_cast can tell this popup from every other pane.
    CFakeChannel() : TPartedInitPane(u"xml\\_messagepopup.xml", 2) {}
};

} // namespace

TEST_F(infopane_Panel, TheOwnRecordRefreshesAndATournamentModeShowsItsRecord)
{
    PInfoPane* p = Open();
    ASSERT_NE(p, nullptr);
    // Two independent checks are kept apart here. The refresh follows the user serial, 1001. The
    // tournament line follows the record's id, 5001, together with the mode and the screen. The
    // second row shows a line without a refresh, the third a refresh without a line.
    struct Case {
        const char* name;
        std::uint32_t serial, id;
        int mode;
        bool league, refresh, line;
    } cases[] = {
        {"own record, tournament mode", 1001, 5001, kInfoTournamentMode, false, true, true},
        {"another user's serial, the own team's id", 2002, 5001, kInfoTournamentMode, false, false, true},
        {"own serial, another id", 1001, 6001, kInfoTournamentMode, false, true, false},
        {"another mode", 1001, 5001, 4, false, true, false},
        {"on the league screen", 1001, 5001, kInfoTournamentMode, true, true, false},
    };
    for (Case const& c : cases) {
        ih.mode = c.mode;
        ih.league = c.league;
        // Run again for each row so that the pane takes up the row's league flag.
        p->OnInitialUpdate();
        // The dashes wipe out what the last drawing or the last row left, so the tournament text
        // can only come from this row's message.
        SetPaneText(p->GetChildByIndex(kInfoRecordCaption), u"-");
        SetPaneText(p->GetChildByIndex(kInfoRecordLine), u"-");
        // A refresh writes the team name line again: a changed name shows it.
        ih.info.teamName = u"새 이름";
        CSendPacket hold;
        CInPacket in = Record41(c.serial, c.id, 12, 3, 1, hold);
        const std::uint32_t at = in.GetReadPos();
        EXPECT_EQ(p->OnPacket(41, in), 0) << c.name;
        EXPECT_EQ(in.GetReadPos(), at) << c.name << ": the next pane reads the record again";
        // Child 14 holds the team name in the lobby; on the league screen the cup is there and the
        // name is in child 15.
        const int nameChild = kInfoFirstValue + (c.league ? 1 : 0);
        EXPECT_EQ(Text(p, nameChild) == u"새 이름", c.refresh) << c.name;
        EXPECT_EQ(Text(p, kInfoRecordCaption) == u"대회전적", c.line) << c.name;
        EXPECT_EQ(Text(p, kInfoRecordLine) == u"12 승 3 패 1 Dis", c.line) << c.name;
        // Without the old name put back, the next row's first drawing would already show the new
        // one, and a missing refresh would look like a refresh.
        ih.info.teamName = u"서울 타이거즈";
        p->UpdateAll();
    }
    // A short record changes nothing and is left for the others.
    CSendPacket cut;
    cut.Init(-1);
    cut.WriteU16(41);
    // The serial is the user's own, so it is the missing rest of the record, not the sender, that
    // stops the pane.
    cut.WriteU32(1001);
    CInPacket in(cut);
    in.ReadU16();
    EXPECT_EQ(p->OnPacket(41, in), 0);
}

TEST_F(infopane_Panel, TheChangeMessagesRefreshThePanel)
{
    PInfoPane* p = Open();
    ASSERT_NE(p, nullptr);
    // 190 is the counter-example: it goes through the same steps and must leave the old name
    // standing.
    for (int id : {189, 116, 117, 126, 182, 311, 190}) {
        // The name ends in the last digit of the id: 9, 6, 7, 6, 2, 1, 0. No two neighbours are
        // alike, so each refresh is visible and a missed one leaves the wrong name.
        ih.info.teamName = u"이름 " + std::u16string(1, u'0' + static_cast<char16_t>(id % 10));
        CSendPacket m(static_cast<WORD>(id));
        m.WriteU8(1);
        m.WriteU8(2);
        CInPacket in = Incoming(m);
        EXPECT_EQ(p->OnPacket(id, in), 0);
        EXPECT_EQ(Text(p, kInfoFirstValue) == ih.info.teamName, id != 190) << id;
    }
}

TEST_F(infopane_Panel, TheButtonsOpenTheirScreensAndTheChannelPopupOnce)
{
    ih.league = true;
    PInfoPane* p = Open();
    ASSERT_NE(p, nullptr);
    std::vector<std::string> opened;
    // Keeps the request's name and, where it has values, the first one. The league record request
    // therefore appears as "CLeagueRecordPane:0".
    auto record = [&](SDialogRequest const& r) {
        opened.push_back(r.name + (r.values.empty() ? "" : ":" + std::to_string(r.values[0])));
    };
    for (char const* name : {"CLeagueRecordPane", "PMakeTeamMapPane", "PUserProfileSetting"})
        RegisterDialogOpener(name, record);
    // This opener has to create a real pane, because the second click is refused on account of a
    // channel popup that is already open.
    RegisterDialogOpener("PChannel", [&](SDialogRequest const& r) {
        record(r);
        ZRef<CFakeChannel> channel = new CFakeChannel();
        EXPECT_TRUE(channel->Create());
    });
    // Makes the search for an open channel popup recognise the fake one. Without it the second
    // click would add another "PChannel" to the list.
    SetPaneClassTest(EPaneClass::Channel, [](CPane const* pane) { return dynamic_cast<CFakeChannel const*>(pane) != nullptr; });
    auto click = [p](int child) {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    };
    EXPECT_EQ(click(kInfoChannelButton), 1);
    EXPECT_EQ(click(kInfoChannelButton), 1);
    EXPECT_EQ(click(kInfoLeagueButton), 1);
    EXPECT_EQ(click(kInfoProfileButton), 1);
    // The team move asks first; cancelled, nothing opens.
    ih.answer = false;
    // The click counts as handled, with 1, even when the user cancels; only the list of opened
    // screens shows the difference.
    EXPECT_EQ(click(kInfoOtherButton), 1);
    ih.answer = true;
    EXPECT_EQ(click(kInfoOtherButton), 1);
    // One entry each for the two channel clicks and the two team move clicks: the first pair is
    // cut by the open popup, the second by the cancelled question.
    EXPECT_EQ(opened, (std::vector<std::string> {"PChannel", "CLeagueRecordPane:0", "PUserProfileSetting", "PMakeTeamMapPane"}));
    ASSERT_EQ(ih.asked.size(), 2u);
    EXPECT_EQ(ih.asked[0], u"팀 이동을 하면 현재 뉴스로 인해 받고있는\n이로운 효과가 모두 사라지게 됩니다.\n정말 팀 이동을 하시겠습니까?");
    // Grade 3 is the lowest the popup offers to lower from; grade 4 opens
    // nothing.
    ih.info.leagueGrade = 3;
    // There is no redraw between the new grade and the click, so the click handler must ask the
    // host for the grade at that moment.
    EXPECT_EQ(click(kInfoGradeButton), 1);
    CLeagueGradeDownPopup* popup = FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(popup, nullptr);
    popup->Close();
    ih.info.leagueGrade = 4;
    EXPECT_EQ(click(kInfoGradeButton), 1);
    EXPECT_EQ(FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true), nullptr);
    // The openers refer to this test's local variables, so they must be gone before it returns.
    for (char const* name : {"CLeagueRecordPane", "PMakeTeamMapPane", "PUserProfileSetting", "PChannel"})
        RegisterDialogOpener(name, {});
    SetPaneClassTest(EPaneClass::Channel, nullptr);
}

namespace {

// The program's own records fill the panel's lines: the league context's
// team, league, cup, starting players, points, records and badge, the
// session's channel, and the club and fellowship clients.
TEST_F(infopane_Panel, TheSessionsRecordsFillTheInformation)
{
    InstallModeHooks();
    COBPermanentData* data = GetPermanentData();
    OBLeague kLeague;
    kLeague.name = ZXStringW(u"K 리그");
    kLeague.teams.Add(20);
    OBTeam team;
    team.name = ZXStringW(u"서울 FC");
    data->m_teams.SetAt(20, team);
    // The league's name is reached in two steps, from team 20 to league 78 and from there to its
    // record, so all three maps need an entry.
    data->m_leagueOfTeam.SetAt(20, 78);
    data->m_leagues.SetAt(78, kLeague);
    ob2test::LeagueContextData d;
    d.csn = 5001;
    d.cupKind = 1;
    d.teamPoints = 125;
    ob2test::FreeDataEntry badge;
    badge.key = kInfoBadgeFreeData;
    badge.arg1 = 3;
    badge.arg2 = 4;
    badge.arg3 = 5;
    badge.text = u"배지";
    d.freeData.push_back(badge);
    CLeagueContextSource source(data, [] { return false; });
    const ob2test::Bytes body = ob2test::WriteLeagueContext(d);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    // The source is a local object, so the session's earlier pointer is kept here and put back at
    // the end.
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = &source;
    COBLeagueContext& c = *source.GetContext();
    // Two starting midfielders and a player off the pitch.
    for (int sum : {7000, 6000, 900}) {
        OBMMPlayer p;
        // The position decides who counts: the players with 10 give 7000 + 6000 = 13000, and the
        // one with 40 adds nothing.
        p.positions[0] = sum == 900 ? 40 : 10;
        p.baseStats.bonusPoints = static_cast<std::int16_t>(sum);
        c.m_squad.AddTail(p);
    }
    // The team after the read: a read context with a team restores its
    // league's whole season.
    SUserBaseInfo& b = c.m_teamBlock;
    b.SetU32(SUserBaseInfo::kTeamIdAt, 20);
    b.SetU32(SUserBaseInfo::kLeagueRecordAt + SUserBaseInfo::kRecordWinsAt, 7);
    // The tour words are four bytes wide, hence the factor 4 on the word's index. 1 win and 2
    // disconnects make the 3 of 5 expected below.
    b.SetU32(SUserBaseInfo::kStateBlockAt + 4 * SUserBaseInfo::kTourWinsWord, 1);
    b.SetU32(SUserBaseInfo::kStateBlockAt + 4 * SUserBaseInfo::kTourDisconnectsWord, 2);
    b.SetU32(SUserBaseInfo::kStateBlockAt + SWorldTourStatus::kState, kWorldTourPlacementState);
    CMyInfo::GetInstance()->m_channel.index = 5;

    // The base class itself is used here, not the fixture's ih, so Info() reads the session and
    // not the test's sample values.
    IInfoPaneHost program;
    const SManagerInfo info = program.Info();
    EXPECT_TRUE(info.hasLeague);
    EXPECT_EQ(info.teamSerial, 5001u);
    EXPECT_EQ(info.teamName, u"서울 FC");
    EXPECT_EQ(info.leagueName, u"K 리그");
    EXPECT_EQ(info.cupName, u"<font color='blue'>유럽 챌린지 컵</font>");
    EXPECT_EQ(info.startingStats, 13000u) << "the player off the pitch counts not";
    EXPECT_EQ(info.teamPoints, 125.f);
    EXPECT_EQ(info.multiWins, 7u);
    EXPECT_EQ(info.channelIndex, 5);
    EXPECT_EQ(WorldTourProgressText(info), u"<font color = 'blue'>입문자</font>(<font color='red'>3</font>/5)");
    EXPECT_TRUE(info.hasBadge);
    EXPECT_EQ((std::vector<std::int32_t> {info.badge[0], info.badge[1], info.badge[2]}),
              (std::vector<std::int32_t> {3, 4, 5}));
    EXPECT_EQ(info.badgeText, u"배지");

    // The channel, the league source and the permanent data are shared by the whole program, so
    // everything set above is undone for the tests that follow.
    CMyInfo::GetInstance()->m_channel.index = 0;
    CMyInfo::GetInstance()->m_league = previous;
    data->m_leagues.RemoveKey(78);
    data->m_leagueOfTeam.RemoveKey(20);
    data->m_teams.RemoveKey(20);
}

} // namespace
