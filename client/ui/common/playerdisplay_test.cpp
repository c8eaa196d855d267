// Player, team and club display: the paths and texts as tables, the profile
// texts over a small store, and the panels' children as the screens see
// them.
#include "client/ui/common/playerdisplay.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/decksystem.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Turns the client string into a std::u16string, so that EXPECT_EQ compares the characters with a
// char16_t literal and not two pointers.
std::u16string S(const ZXStringW& z) { return ToU16String(z); }

// Covers both ends of each index range. File numbers start at 1, so index 14 is mark 15, and index
// 20 is held to that same last mark while -3 is held to mark 1. Backgrounds stop at 10 and
// insignias at 6. A big of 0 adds "_s"; the insignia's size kinds 0, 1 and 2 add nothing, "_m" and
// "_s".
TEST(PlayerDisplay, ClubAndImagePaths)
{
    // The paths are built while this array is initialised, so the loop below only compares
    // finished strings.
    struct Case {
        ZXStringW got;
        char16_t const* want;
    } cases[] = {
        {GetClubMarkPath(20, 1), u"club\\new\\mark\\club_mark15.tga"},
        {GetClubMarkPath(-3, 0), u"club\\new\\mark\\club_mark1_s.tga"},
        {GetClubMarkPath(14, 0), u"club\\new\\mark\\club_mark15_s.tga"},
        {GetClubMarkBgPath(9, 1), u"club\\new\\mark\\club_mark_bg10.tga"},
        {GetClubMarkBgPath(10, 0), u"club\\new\\mark\\club_mark_bg10_s.tga"},
        {GetClubInsigniaPath(2, 1), u"club\\new\\insignia_3_m.tga"},
        {GetClubInsigniaPath(2, 0), u"club\\new\\insignia_3.tga"},
        {GetClubInsigniaPath(9, 2), u"club\\new\\insignia_6_s.tga"},
        {GetClubReplyBoxImage(1, false), u"club\\new\\list_bg_purple_reply_editbox.tga"},
        {GetClubReplyBoxImage(3, true), u"club\\new\\list_bg_green_reply_editbox1.tga"},
        {GetClubReplyBoxImage(7, false), u"club\\new\\list_bg_gray_reply_editbox.tga"},
        {GetPingImageMarkup(0), u"<img>common\\ping1.tga</img>"},
        {GetPingImageMarkup(4), u"<img>common\\ping5.tga</img>"},
        {GetPingImageMarkup(5), u""},
        {GetPingImageMarkup(-1), u""},
        {GetBadgeImagePath(78), u"quest\\badge\\badge_300.tga"},
        {GetBadgeImagePath(900001), u"quest\\badge\\badge_1101.tga"},
        {GetBadgeImagePath(2), u""},
    };
    for (auto const& c : cases) EXPECT_EQ(S(c.got), c.want);
    // Indexed by button: button 0 changes slot 2, button 2 slot 3 and button 6 slot 0. The eighth
    // entry belongs to button 7, the first one past the range, which gets 11 just as -1 does.
    const int slots[] = {2, 1, 3, 4, 5, 6, 0, 11};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(GetLockerRoomSlot(b), slots[b]) << b;
    EXPECT_EQ(GetLockerRoomSlot(-1), 11);
}

// The two halves swap the card cases between the counters: a count of 2 gives the caution line,
// while 3 and 5 both give the sending-off line. The expected strings also fix the order of the
// lines: injury, league, world tour, exhaustion.
TEST(PlayerDisplay, StatusLines)
{
    SPlayerStatus s;
    EXPECT_EQ(S(GetPlayerStatusText(s)), u"");
    s.counters[4] = 2;
    s.counters[5] = 3;
    s.fatigue = 80;
    EXPECT_EQ(S(GetPlayerStatusText(s)), u"경고 누적(리그)\n퇴장(월드투어)\n체력 소진\n");
    // Starts again from an empty record so that nothing set for the first half can add a line to
    // the second.
    s = SPlayerStatus {};
    s.injury = 4;
    s.counters[4] = 5;
    s.counters[5] = 2;
    // One below the 80 used above, so the exhaustion line has to disappear; together the two
    // values pin the threshold.
    s.fatigue = 79;
    EXPECT_EQ(S(GetPlayerStatusText(s)), u"부상(4일 남음)\n퇴장(리그)\n경고 누적(월드투어)\n");
}

// Checks single effect lines first, then the text joined from a whole grace array, then the reward
// labels at and just past both ends of their range.
TEST(PlayerDisplay, GraceAndRewardTexts)
{
    EXPECT_EQ(S(GetGmGraceEffectText(2, 3)), u"- 효과: 모든 선수의 재계약 기간이 3경기 증가합니다.");
    // The line of kind 7 holds no number, so a value of 0 still gives the complete text.
    EXPECT_EQ(S(GetGmGraceEffectText(7, 0)), u"- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.");
    // Kind 3 does have a number in its line; with a value below 1 nothing is filled in and the
    // placeholder stays in the result.
    EXPECT_EQ(S(GetGmGraceEffectText(3, 0)), u"- 효과: 모든 유니폼 카드의 기간이 %d경기 증가합니다.");
    // Kind 1 is a valid grace without an effect line, whereas 9 lies outside the kinds; the caller
    // gets "" for both and cannot tell them apart.
    EXPECT_EQ(S(GetGmGraceEffectText(1, 5)), u"");
    EXPECT_EQ(S(GetGmGraceEffectText(9, 5)), u"");

    SGmGrace g[kGmGraceEntries];
    g[0].active = 1; // entry 0 is no grace
    EXPECT_EQ(HasGmGrace(g), 0);
    EXPECT_EQ(S(GetGmGraceText(g)), u"");
    // Kind 2 yields a heading and an effect line with its value 2. Kind 8 has no effect line, so
    // it adds its heading alone, and the inactive kinds between them add nothing.
    g[2] = {1, 2};
    g[8] = {1, 0};
    EXPECT_EQ(HasGmGrace(g), 1);
    EXPECT_EQ(S(GetGmGraceText(g)),
              u"[운영자의 은총 2]\n- 효과: 모든 선수의 재계약 기간이 2경기 증가합니다.\n[운영자의 은총 8]\n");

    EXPECT_EQ(S(GetMatchRewardReasonText(0)), u"경기완료");
    EXPECT_EQ(S(GetMatchRewardReasonText(8)), u"전용구장/프리미엄");
    EXPECT_EQ(S(GetMatchRewardReasonText(10)), u"부스터카드");
    EXPECT_EQ(S(GetMatchRewardReasonText(11)), u"");
    EXPECT_EQ(S(GetMatchRewardReasonText(-1)), u"");
}

// Builds a store in memory that the tests pass explicitly, so they do not depend on the published
// one. The caller owns it and must keep it alive while using any record pointer looked up in it.
// Ids left out on purpose, such as player 999, nation 13, condition 2 and ability 7, serve as the
// unknown cases.
std::unique_ptr<COBPermanentData> SmallStore()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto d = std::make_unique<COBPermanentData>(std::move(setup));
    OBPlayer p;
    p.height = 183;
    p.weight = 77;
    // Foot 1 reads as the left foot and 0 as the right; player 101 below takes the other value.
    p.preferredFoot = 1;
    p.nationality = 12;
    p.birthDate.wYear = 1990;
    p.birthDate.wMonth = 3;
    p.birthDate.wDay = 7;
    // The face number: player 100 is shown with the picture s_41.tga, which both panel fixtures
    // supply.
    p.valueX = 41;
    p.firstName = u"Minsu";
    p.lastName = u"Kim";
    d->m_players.SetAt(100, p);
    // The same local record is altered and stored again as player 101. The profile test relies on
    // player 100 keeping foot 1 and nation 12 after this.
    p.preferredFoot = 0;
    // No country 13 is added, which makes player 101 a known player of an unknown nation.
    p.nationality = 13;
    d->m_players.SetAt(101, p);
    OBCountry c;
    c.name = u"Korea";
    d->m_countries.SetAt(12, c);
    SCondition cond;
    cond.name = u"Speed";
    d->m_deckConditions.SetAt(1, cond);
    SAbility a;
    a.name = u"Pass";
    d->m_abilities.SetAt(5, a);
    a.name = u"Shot";
    d->m_abilities.SetAt(6, a);
    return d;
}

TEST(PlayerDisplay, ProfileTexts)
{
    auto d = SmallStore();
    // Month and day are written without leading zeros: March 7 gives "3.7", not "03.07".
    EXPECT_EQ(S(GetPlayerBirthDateText(100, d.get())), u"1990.3.7");
    EXPECT_EQ(S(GetPlayerHeightText(100, d.get())), u"183 cm");
    EXPECT_EQ(S(GetPlayerWeightText(100, d.get())), u"77 kg");
    EXPECT_EQ(S(GetPlayerFootText(100, d.get())), u"왼발");
    EXPECT_EQ(S(GetPlayerFootText(101, d.get())), u"오른발");
    EXPECT_EQ(S(GetPlayerCountryText(100, d.get())), u"Korea");
    EXPECT_EQ(S(GetPlayerCountryText(101, d.get())), u""); // nation unknown
    // Every profile line of an unknown player reads the same.
    for (auto f : {&GetPlayerBirthDateText, &GetPlayerHeightText, &GetPlayerWeightText, &GetPlayerFootText,
                   &GetPlayerCountryText})
        EXPECT_EQ(S(f(999, d.get())), u"????. ??. ??");
}

// Goes from a full line to the failing cases by changing one id at a time, so each empty result
// has a single cause.
TEST(PlayerDisplay, DeckConditionLine)
{
    auto d = SmallStore();
    SDeck deck;
    deck.conditionId = 1;
    deck.abilityId1 = 5;
    deck.abilityId2 = 6;
    EXPECT_EQ(S(GetDeckConditionText(deck, false, d.get())), u"Speed[Pass / Shot]");
    EXPECT_EQ(S(GetDeckConditionText(deck, true, d.get())), u"Speed\n[Pass / Shot]");
    // Without a second ability the " / " separator must go as well, leaving "[Pass]".
    deck.abilityId2 = 0;
    EXPECT_EQ(S(GetDeckConditionText(deck, false, d.get())), u"Speed[Pass]");
    // Ability 7 is not in the store. An unknown first ability empties the whole line, even though
    // condition 1 is known.
    deck.abilityId1 = 7;
    EXPECT_EQ(S(GetDeckConditionText(deck, false, d.get())), u"");
    // Puts the known ability back, so that the unknown condition 2 is the only reason for the next
    // empty result.
    deck.abilityId1 = 5;
    deck.conditionId = 2;
    EXPECT_EQ(S(GetDeckConditionText(deck, false, d.get())), u"");
}

// A panel of 20 children: the given tag for each index, txt otherwise.
std::u16string PanelLayout(std::map<int, std::u16string> const& tags, int count = 20)
{
    std::u16string t = u"<pane x=0 y=0 width=300 height=300 visible=1>";
    for (int i = 0; i < count; ++i) {
        // A child's index is its place in the markup, so key i of the map decides the control that
        // GetChildByIndex(i) returns. The children may all share one rectangle because these tests
        // look at texts, visibility and paths, not at positions.
        auto it = tags.find(i);
        t += u"<" + (it == tags.end() ? std::u16string(u"txt") : it->second) +
             u" x=0 y=0 width=20 height=20 visible=1/>";
    }
    return t + u"</pane>";
}

// Fixture for tests that examine the controls without drawing them. It supplies a small program
// folder and a root pane, and holds the one panel under test.
class PlayerDisplayPanels : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("playerdisplay");
        // The box template has three images and a text, loaded by the brief layouts as their child
        // 1. Within it, child 1 takes the face and child 3 the number. The face file holds only
        // the letters "tga", not a picture: these tests compare the path that was asked for, not
        // pixels.
        folder->Region("DAK", {
                                  {"cfg/nationality.xml", Nationality("korea")},
                                  {"xml/_briefbox.xml", "<pane><img x=0 y=0 width=10 height=10 visible=1/>"
                                                        "<img x=0 y=0 width=10 height=10 visible=1/>"
                                                        "<img x=0 y=0 width=10 height=10 visible=1/>"
                                                        "<txt x=0 y=0 width=10 height=10 visible=1/></pane>"},
                                  {"img/newplayerface/s_41.tga", "tga"},
                              });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // Drops the fixture's reference while the pane manager still exists; the singletons go
        // next and the folder they were built over goes last.
        panel = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    // Loads the markup under the root and returns a plain pointer; the fixture's reference keeps
    // the panel alive, and a further call replaces it. EXPECT is used because gtest's ASSERT
    // macros need a function that returns void.
    CPane* Load(std::u16string const& text)
    {
        panel = new CPane();
        EXPECT_EQ(LoadLayoutText(panel, text, u"t", pm->GetRoot(), 0, -1, 0), 1);
        return panel;
    }
    // The child is used without a check, so the index must name a text control.
    std::u16string Text(int i) { return panel->GetChild<CTxtCtrl>(i)->GetText(); }
    bool Shown(CPane* p, int i) { return p->GetChildByIndex(i)->IsVisible(); }

    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<CPane> panel;
};

TEST_F(PlayerDisplayPanels, TeamCardWithoutBadgeChildStopsAtTheBadge)
{
    // Child 16 is an image, not an inner control: bits 8 and 9 and the
    // hiding of child 19 do not happen.
    CPane* p = Load(PanelLayout({{13, u"num"}, {15, u"img"}, {19, u"img"}}));
    // A marker text: if the level step ran, it would overwrite "old".
    panel->GetChild<CTxtCtrl>(17)->SetText(u"old", 1);
    STeamBrief b;
    b.name = u"Seoul";
    b.level = 3;
    b.points = 9;
    // The name is written before the badge step and the level and points after it. So "Seoul"
    // appears in child 5, while child 17 keeps its marker, child 18 stays empty and child 19 stays
    // visible.
    SetTeamBriefPanel(p, b, eBRIEF_NAME | eBRIEF_BADGE | eBRIEF_LEVEL | eBRIEF_POINTS);
    EXPECT_EQ(Text(5), u"Seoul");
    EXPECT_EQ(Text(17), u"old");
    EXPECT_EQ(Text(18), u"");
    EXPECT_TRUE(Shown(p, 19));

    // Without the badge bit the card goes on to the end.
    SetTeamBriefPanel(p, b, eBRIEF_LEVEL | eBRIEF_POINTS);
    // (The controls keep the plain text of the markup.)
    EXPECT_EQ(Text(17), u"accomplishments\\_lvl.tga 3");
    EXPECT_EQ(Text(18), u"9");
    EXPECT_FALSE(Shown(p, 19));
}

TEST_F(PlayerDisplayPanels, TeamCardLevelZeroAndNoPointsAreEmpty)
{
    CPane* p = Load(PanelLayout({{19, u"img"}}));
    // Both texts are filled beforehand so that the empty results prove the call clears them,
    // rather than leaving controls that were empty from the start.
    panel->GetChild<CTxtCtrl>(17)->SetText(u"x", 1);
    panel->GetChild<CTxtCtrl>(18)->SetText(u"y", 1);
    STeamBrief b;
    b.level = 0;
    // The value that STeamBrief starts with, meaning no points to show; it must not come out as
    // "-1".
    b.points = -1;
    SetTeamBriefPanel(p, b, eBRIEF_LEVEL | eBRIEF_POINTS);
    EXPECT_EQ(Text(17), u"");
    EXPECT_EQ(Text(18), u"");
    EXPECT_FALSE(Shown(p, 19));
}

TEST_F(PlayerDisplayPanels, PlayerBriefOfNoPlayerHidesItsSixChildren)
{
    auto d = SmallStore();
    CPane* p = Load(u"<pane x=0 y=0 width=300 height=300 visible=1><txt x=0 y=0 width=9 height=9 visible=1/>"
                    u"<inr sel=0 pane=_briefbox visible=1/><txt x=0 y=0 width=9 height=9 visible=1/>"
                    u"<txt x=0 y=0 width=9 height=9 visible=1/></pane>");
    CPane* box = p->GetChildByIndex(1);
    ASSERT_NE(box, nullptr);
    // Stops here if the inner template did not load its four children, since the loops below index
    // them directly.
    ASSERT_EQ(box->Children().size(), 4u);
    panel->GetChild<CTxtCtrl>(3)->SetText(u"kept", 1);
    // Player 0 hides the four children of the box and children 2 and 3 of the panel, which makes
    // six. Child 0 stays visible, and child 3 keeps its old text: the panel hides it without
    // writing the team name.
    SetPlayerBriefPanel(p, 0, OBPlayerVarAttrAndPosition {}, 7, u"Team", u"", d.get());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(box, i)) << i;
    EXPECT_FALSE(Shown(p, 2));
    EXPECT_FALSE(Shown(p, 3));
    EXPECT_TRUE(Shown(p, 0));
    EXPECT_EQ(Text(3), u"kept");

    OBPlayerVarAttrAndPosition a {};
    a.block.extra[0] = 17;
    // The same panel is filled again for a real player, which shows that a brief once hidden
    // becomes visible again and that the number, squad name and team name are then written.
    SetPlayerBriefPanel(p, 100, a, 7, u"Team", u"Captain", d.get());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Shown(box, i)) << i;
    EXPECT_EQ(box->GetChild<CTxtCtrl>(3)->GetText(), u"17");
    EXPECT_EQ(Text(2), u"Captain");
    EXPECT_EQ(Text(3), u"Team");
    EXPECT_EQ(box->GetChildByIndex(1)->GetLastImagePath(), u"newplayerface\\s_41.tga");
}

TEST_F(PlayerDisplayPanels, LeagueBriefOfAPlayerOutsideTheSquad)
{
    auto d = SmallStore();
    OBTeam team;
    // The league context below is empty, so the name "Seoul" can reach the panel only from this
    // entry in the static data.
    team.teamClass = 1;
    team.name = u"Seoul";
    team.squad.Add(100);
    d->m_teams.SetAt(7, team);
    OBPlayerVarAttrAndPosition block {};
    // The value 23 is stored for team 7 alone. It tells a record taken from the team apart from an
    // empty one, which shows 0.
    block.block.extra[0] = 23;
    // Points at the record inside the store, so the edits here and further down take effect
    // without storing it again. It is not checked for null because SmallStore has put player 100
    // there.
    OBPlayer* player = d->m_players.Lookup(100);
    player->blocks.SetAt(7, block);
    player->displayName = u"Kim";
    CPane* p = Load(u"<pane x=0 y=0 width=300 height=300 visible=1><txt x=0 y=0 width=9 height=9 visible=1/>"
                    u"<inr sel=0 pane=_briefbox visible=1/><txt x=0 y=0 width=9 height=9 visible=1/>"
                    u"<txt x=0 y=0 width=9 height=9 visible=1/></pane>");
    // The league does not know him: an ordinary player gets an empty
    // record, one whose attributes the record keeps per team gets his
    // team's.
    COBLeagueContext league;
    SetUIPlayerBrief(p, 100, league, d.get());
    EXPECT_EQ(Text(3), u"Seoul");
    EXPECT_EQ(p->GetChildByIndex(1)->GetChild<CTxtCtrl>(3)->GetText(), u"0");
    // Searches for the name instead of comparing the whole text, so the line may hold more than
    // the name.
    EXPECT_NE(Text(2).find(u"Kim"), std::u16string::npos) << "the player's name when the squad holds none";
    // Only the player's class changes between the two calls, so it alone turns the number from 0
    // into 23.
    player->playerClass = 2;
    SetUIPlayerBrief(p, 100, league, d.get());
    EXPECT_EQ(p->GetChildByIndex(1)->GetChild<CTxtCtrl>(3)->GetText(), u"23");
}

TEST_F(PlayerDisplayPanels, FaceFallsBackToTheStandardFace)
{
    auto d = SmallStore();
    CPane* p = Load(PanelLayout({{0, u"img"}}, 1));
    CPane* face = p->GetChildByIndex(0);
    SetPlayerFaceImage(face, 100, 0, 0, false, d.get());
    EXPECT_EQ(face->GetLastImagePath(), u"newplayerface\\s_41.tga");
    OBPlayer* other = d->m_players.Lookup(101);
    // Picture 42 is missing, so the standard face 6 is tried. That file is missing too, yet its
    // path is still the last one recorded, which is how the fallback can be seen here.
    other->valueX = 42; // no such picture, and s_6 is missing too
    SetPlayerFaceImage(face, 101, 0, 0, true, d.get());
    EXPECT_EQ(face->GetLastImagePath(), u"newplayerface\\s_6.tga");
    // Player 555 is not in the store. The previous path must be gone, or the pane would go on
    // showing another player's face.
    SetPlayerFaceImage(face, 555, 0, 0, false, d.get());
    EXPECT_EQ(face->GetLastImagePath(), u"");
    SetPlayerFaceImage(nullptr, 100, 0, 0, false, d.get()); // does nothing
}

TEST_F(PlayerDisplayPanels, NationalSideFlagOnAPointSizedControl)
{
    auto d = SmallStore();
    OBTeam national;
    // Class 2 makes the team a national side, which is shown by a flag instead of a crest.
    national.teamClass = 2;
    national.valueA = 5;
    d->m_teams.SetAt(30, national);
    // The flag's number 14 comes from this table and not from the team id 30, which does not
    // appear in the path.
    d->m_mWorldCupTeamContry.SetAt(1000005, 14);
    CPane* p = Load(u"<pane x=0 y=0 width=300 height=300 visible=1>"
                    u"<img x=100 y=60 width=0 height=0 visible=1/><img x=0 y=0 width=30 height=30 visible=1/></pane>");
    // Its width and height of 0 mark it as a point: the position 100, 60 is where the picture's
    // centre belongs.
    auto* point = p->GetChild<CImgCtrl>(0);
    SetTeamCrest(point, 30, 0, d.get());
    EXPECT_EQ(point->GetLastImagePath(), u"worldcup\\flags\\big\\14.tga");
    // Size index 0 gives a flag of 45 x 28 and index 1 one of 57 x 36.
    EXPECT_EQ(point->GetLayer()->GetSizeVec()->GetLocalX(), 45);
    EXPECT_EQ(point->GetLayer()->GetSizeVec()->GetLocalY(), 28);
    SetTeamCrest(point, 30, 1, d.get());
    EXPECT_EQ(point->GetLayer()->GetSizeVec()->GetLocalX(), 57);
    EXPECT_EQ(point->GetLayer()->GetSizeVec()->GetLocalY(), 36);
    // Integer division makes this 100 - 28 = 72. The control already had a size from the first
    // call, yet it is still centred on its original x of 100 and takes the new size.
    EXPECT_EQ(point->GetLayer()->GetPosVec()->GetLocalX(), 100 - 57 / 2);

    // A sized control keeps its size.
    auto* sized = p->GetChild<CImgCtrl>(1);
    SetTeamCrest(sized, 30, 0, d.get());
    EXPECT_EQ(sized->GetLayer()->GetSizeVec()->GetLocalX(), 30);
    // A null control must be accepted; the test only needs the call to return.
    SetTeamCrest(nullptr, 30, 0, d.get());
}

// The bounding box {x, y, width, height} of a colour on a 1024 x 768 screen.
std::array<int, 4> ColourBox(std::vector<std::uint32_t> const& px, std::uint32_t argb)
{
    // The minima start past the screen and the maxima before it, so the first match sets all four.
    // The pixels are read row by row, and alpha is masked off before comparing. If the colour is
    // absent, the width comes out as -1 - 1024 + 1 = -1024, which fails any size check.
    int x0 = 1024, y0 = 768, x1 = -1, y1 = -1;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if ((px[size_t(y) * 1024 + size_t(x)] & 0xffffffu) == (argb & 0xffffffu)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Both edges are inclusive, hence the + 1: columns 171 to 228 make a width of 58.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The player brief drawn as a screen shows it: the crest and the face in
// their places and the texts beside them.
class PlayerDisplayDrawn : public GraphSuite {
protected:
    // The three colours must differ in red, green or blue, because ColourBox ignores alpha and
    // finds each picture by its colour alone.
    static constexpr std::uint32_t kFace = 0xff2080c0, kCrest = 0xffc04020, kBack = 0xff202830;
    void SetUp() override
    {
        // Unlike the other fixture, this one supplies real pictures of known size. Crest and face
        // match the sizes of their controls in the box, 58 x 58 and 50 x 60, so they can be
        // measured on the screen.
        region = std::make_unique<TextTestRegion>(
            "korea", std::map<std::string, std::string> {
                         {"img/b/bg.tga", Image(320, 120, kBack)},
                         {"img/newplayerface/s_41.tga", Image(50, 60, kFace)},
                         {"img/newcrest/t7b.tga", Image(58, 58, kCrest)},
                         {"xml/_briefbox.xml",
                          "<pane><img x=10 y=10 width=58 height=58 visible=1/>"
                          "<img x=80 y=10 width=50 height=60 visible=1/>"
                          "<img x=0 y=0 width=1 height=1 visible=1/>"
                          "<txt x=10 y=80 width=60 height=20 visible=1 font_size=14 font_color=white/></pane>"},
                     });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        panel = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CPane> panel;
};

TEST_F(PlayerDisplayDrawn, BriefShowsCrestFaceAndTexts)
{
    auto d = SmallStore();
    OBTeam team;
    team.name = u"서울 FC";
    d->m_teams.SetAt(7, team);
    panel = new CPane();
    ASSERT_EQ(LoadLayoutText(panel, u"<pane x=352 y=324 width=320 height=120 visible=1>"
                                    u"<txt x=0 y=0 width=1 height=1 visible=1/>"
                                    u"<inr sel=0 pane=_briefbox visible=1/>"
                                    u"<txt x=150 y=20 width=160 height=20 visible=1 font_size=14 font_color=white/>"
                                    u"<txt x=150 y=50 width=160 height=20 visible=1 font_size=14 font_color=lemon/>"
                                    u"</pane>",
                             u"t", pm->GetRoot(), 0, -1, 0),
              1);
    OBPlayerVarAttrAndPosition a {};
    a.block.extra[0] = 10;
    // Given as edges, not as a size: 352 + 320 = 672 and 324 + 120 = 444. The panel is centred on
    // the 1024 x 768 screen, as (1024 - 320) / 2 = 352.
    panel->SetRect(0, 352, 324, 672, 444);
    panel->RestoreLayerGeometry();
    panel->SetColorFill(1, kBack);
    SetPlayerBriefPanel(panel, 100, a, 7, u"서울 FC", u"김민수", d.get());
    // The face fades in over half a second.
    TestClock clock;
    // Eight steps of 100 carry the clock past the end of the fade. A face still blending with the
    // background would not have the exact colour that ColourBox looks for.
    for (int i = 0; i < 8; ++i) clock.Advance(100);
    s_device->graph->Render();
    std::vector<std::uint32_t> px = s_device->ReadBack();
    // The bounding box of each picture's colour on the screen.
    auto box = [&](std::uint32_t argb) { return ColourBox(px, argb); };
    const auto face = box(kFace), crest = box(kCrest);
    EXPECT_EQ(face[2], 50);
    EXPECT_EQ(face[3], 60);
    EXPECT_EQ(crest[2], 58);
    EXPECT_EQ(crest[3], 58);
    // The template puts the crest at x 10 and the face at x 80, a difference of 70; both have y
    // 10.
    EXPECT_EQ(face[0] - crest[0], 70) << "the face to the right of the crest";
    EXPECT_EQ(face[1], crest[1]);
    // The name's glyphs: light pixels right of the face, on the background.
    int light = 0;
    // The area follows from the face: x 80 + 70 = 150 is where the name starts, and y 10 to 40
    // takes in its row at 20 but stops above the team name at 50.
    for (int y = face[1]; y < face[1] + 30; ++y)
        for (int x = face[0] + 70; x < face[0] + 220; ++x) {
            const std::uint32_t p = px[size_t(y) * 1024 + size_t(x)];
            // Adds 1 when red and green are both above 0xa0. The background, the face and the
            // crest each fail at least one of the two, so only light text counts.
            light += ((p >> 16) & 0xff) > 0xa0 && ((p >> 8) & 0xff) > 0xa0;
        }
    EXPECT_GT(light, 20) << "the name is drawn";
    // The pictures cover only the inside of the panel, so the outermost background pixels still
    // span its full width of 320.
    EXPECT_EQ(box(kBack)[2], 320) << "the panel's own picture behind them";
    s_device->ShotIfAsked("OB2_BRIEF_SHOT", px);
}

// A crest on a control placed as a point is drawn centred on it, and stays
// so when the crest is set again (a result screen sets it on each showing).
TEST_F(PlayerDisplayDrawn, ACrestOnAPointIsCentredOnItEveryTime)
{
    auto d = SmallStore();
    // A default team is enough: the crest file t7b.tga is found for id 7 without any other field
    // being set.
    d->m_teams.SetAt(7, OBTeam {});
    panel = new CPane();
    ASSERT_EQ(LoadLayoutText(panel, u"<pane x=0 y=0 width=400 height=300 visible=1>"
                                    u"<img x=200 y=100 width=0 height=0 visible=1/></pane>",
                             u"t", pm->GetRoot(), 0, -1, 0),
              1);
    panel->SetColorFill(1, kBack);
    auto* crest = panel->GetChild<CImgCtrl>(0);
    ASSERT_NE(crest, nullptr);
    // The second pass is the point of the test. If it took the already shifted corner as the
    // point, x would go from 171 to 142.
    for (int time = 0; time < 2; ++time) {
        SetTeamCrest(crest, 7, 1, d.get());
        s_device->graph->Render();
        // Inside the loop this box hides the control of the same name, so the control cannot be
        // used after this line.
        const auto crest = ColourBox(s_device->ReadBack(), kCrest);
        // Half of 58 is 29, so the picture's corner lies at 171, 71 when its centre is on the
        // point 200, 100.
        EXPECT_EQ(crest, (std::array<int, 4> {200 - 29, 100 - 29, 58, 58})) << "showing " << time;
    }
}

} // namespace

// A team card's badge values are a representative badge: a fellowship mark
// (code 1) draws the mark's two layers, not a quest badge picture, and a
// club mark counts its numbers from 1.
TEST_F(PlayerDisplayPanels, TeamCardBadgeIsTheRepresentativeBadge)
{
    // The card must exist before the image, which is created with it as its parent.
    ZRef<CPane> card = new CPane();
    ASSERT_TRUE(card->Create(pm->GetRoot(), {0, 0, 100, 100}, 0, -1, 0));
    ZRef<CImgDuoLayer> image = new CImgDuoLayer();
    ASSERT_TRUE(image->Create(card.get(), {0, 0, 10, 10}, 0, 15, 0));
    const struct {
        std::int32_t badge[3];
        std::u16string back;
        bool upper;
    } cases[] = {
        {{1, 3, 12}, u"fellowship\\_mark_b_35_03.tga", true},
        {{1000, 0, 0}, u"club\\new\\mark\\club_mark_bg1_s.tga", true},
        {{0, 0, 0}, u"quest\\badge\\_no_badge.tga", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.badge[0]);
        // One image serves every case in turn, so the last one also shows that the upper layer
        // left by the two marks before it is removed.
        ShowTeamCardBadge(c.badge, image.get());
        EXPECT_EQ(image->GetLastImagePath(), c.back);
        EXPECT_EQ(image->GetOverlay() != nullptr, c.upper);
    }
}
