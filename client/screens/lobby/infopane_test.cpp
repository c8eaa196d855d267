// The manager information panel on the sample multi-play layout: its
// request (49), the lines of the league screen and of the others, the
// starting stats' colours at 13999 and 14000, the grade, the world-tour
// line, the channel whose record line stays and the club mark's join hint.
#include "client/screens/lobby/infopane.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/multiplay.h"
#include "client/screens/team/leaguegrade.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/fieldreader.h"

namespace {

class CTestInfoHost : public IInfoPaneHost {
public:
    SManagerInfo Info() override { return info; }
    bool OnLeagueScreen(CPane*) override { return league; }
    int Nation() override { return nation; }
    void RequestFellowshipRecord() override { ++fellowshipAsked; }

    SManagerInfo info;
    bool league = false;
    int nation = 0, fellowshipAsked = 0;
};

// The multi-play layout with the panel at child 1 and nothing else of the
// lobby's.
class CInfoScreen : public TPartedInitPane<COBDialog> {
public:
    CInfoScreen() : TPartedInitPane(kMultiPlayLayout, 2)
    {
        RegisterChildCreator(&NewPane<PInfoPane>, SStaticID {kMultiPlayInfoPane});
        for (int mark : {kInfoBadgeImage, kInfoClubMark, kInfoFellowshipMark})
            RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kMultiPlayInfoPane, mark});
    }
    PInfoPane* Panel() { return GetChild<PInfoPane>(kMultiPlayInfoPane); }
};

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
        SetInfoPaneHost(nullptr);
        LobbySuite::TearDown();
    }
    PInfoPane* Open()
    {
        screen = new CInfoScreen();
        EXPECT_TRUE(screen->Create());
        return screen->Panel();
    }
    static CTxtCtrl* Txt(PInfoPane* p, int child) { return p->GetChild<CTxtCtrl>(child); }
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
    EXPECT_EQ(Sent(kOwnInfoRequestMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kOwnInfoRequestMessage);
    ob2test::Reader r(body);
    std::uint32_t usn = 0, csn = 0;
    std::uint16_t kind = 0;
    std::uint8_t zero = 9, one = 0;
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
    EXPECT_EQ(Sent(kOwnInfoRequestMessage), 1) << "a redraw asks nothing";
}

TEST_F(infopane_Panel, LinesOfTheLobbyAndOfTheLeagueScreen)
{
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
    EXPECT_EQ(Text(p, 18), u"입문자(3/5)");
    EXPECT_EQ(Text(p, kInfoManagerName), u"박감독");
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
    p = Open();
    EXPECT_EQ(Text(p, 7), u"컵모드");
    EXPECT_EQ(Text(p, 14), u"챌린지컵");
    EXPECT_EQ(Text(p, 16), u"13999");
    EXPECT_EQ(Txt(p, 16)->m_fontColor, kInfoGreyColour);
    EXPECT_EQ(Text(p, 11), u"리그등급");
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
    EXPECT_EQ(Txt(p, 16)->m_fontColor, kInfoGreyColour);
}

TEST(infopane_Tour, WorldTourLine)
{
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
    EXPECT_EQ(Text(p, 10), u"");
    EXPECT_EQ(Text(p, 17), u"");
    EXPECT_EQ(Text(p, kInfoIntro), u"<b>안녕</b>") << "the user's introduction is text, not markup";
    CPane* club = p->GetChildByIndex(kInfoClubMark);
    EXPECT_TRUE(club->IsVisible());
    EXPECT_EQ(club->GetTooltipText(), u"클럽 가입 정보가 없습니다. 클럽에 가입해주세요.");
    int x = 0, y = 0;
    p->GetChildByIndex(kInfoFellowshipMark)->GetPosition(x, y);
    EXPECT_EQ(x, 166);
    ih.info.clubMember = true;
    ih.info.clubMarkBack = 1;
    ih.info.clubMark = 4;
    ih.info.clubName = u"클럽";
    p->UpdateAll();
    EXPECT_EQ(club->GetTooltipText(), u"클럽");
    EXPECT_EQ(club->GetLastImagePath(), u"club\\new\\mark\\club_mark_bg2_s.tga");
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
    ih.league = true;
    ih.info.leagueGrade = 2;
    PInfoPane* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->GetChildByIndex(kInfoGradeButton)->IsVisible());
    EXPECT_EQ(FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true), nullptr);
    ZRef<CPaneID> button = CPaneID::Make({kInfoGradeButton});
    EXPECT_EQ(p->OnChildBtnClicked(button.get(), 0), 1);
    CLeagueGradeDownPopup* popup = FindTopmost<CLeagueGradeDownPopup>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Body(), nullptr);
    EXPECT_FALSE(popup->Body()->Raises());
    popup->Close();
}
