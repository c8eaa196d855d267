// The tutorial screen on the sample layout with a recording match start:
// the FreeData marks, message 89, 17 and 133, the stand-alone and room
// set-ups, the refusals, and the first-message dialog.
#include "client/screens/quests/tutorial.h"

#include "client/bridge/gamecontext.h"

#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/layout_test_support.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Stands in for the match start behind the tutorial screen. Inputs returns a copy of the member,
// so a test steers the next click by changing the member first, even while a screen is open. What
// the screen asks for piles up in the vectors until the fixture goes, and the tests compare totals
// or the last entry.
struct RecordingHost : ITrainingMatchHost {
    STrainingInputs inputs;
    bool bridgeAccepts = true;
    std::vector<STrainingPlan> setups;
    std::vector<std::pair<std::int32_t, bool>> played;
    std::vector<std::u16string> messages;
    int matchKind = 0;
    STrainingInputs Inputs() override { return inputs; }
    void SetMatchKind(int kind) override { matchKind = kind; }
    void ShowMessage(std::u16string const& text) override { messages.push_back(text); }
    // The plan is recorded before the answer is given, so a refused set-up still counts in setups.
    // The refusal test relies on this to tell a refusal by the bridge from one made earlier.
    bool SetupLocalMatch(STrainingPlan const& plan) override
    {
        setups.push_back(plan);
        return bridgeAccepts;
    }
    void PlayTrainingMatch(std::int32_t scenario, bool standAlone) override { played.emplace_back(scenario, standAlone); }
};

// The inputs set here let a room-mode start through: enough players, an opponent for the day and a
// league id. Tests that want a refusal or a stand-alone start override single values.
class tutorial_Screen : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        SetTrainingMatchHost(&match);
        match.inputs.squadPlayers = 18;
        match.inputs.dayOpponent = 33;
        match.inputs.contextLeagueId = 7;
    }
    void TearDown() override
    {
        // The host is a plain pointer to a member of this fixture, so it is cleared here, before
        // the member is destroyed and before the base class takes its own set-up down.
        SetTrainingMatchHost(nullptr);
        QuestSuite::TearDown();
    }
    ZRef<CTutorialPane> Open()
    {
        ZRef<CTutorialPane> t = new CTutorialPane();
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(t->Create(1));
        return t;
    }
    // Panel and child must both exist, since neither lookup is checked before it is used. The
    // panel number is the child index on the screen, the child number the index inside that panel.
    static std::u16string TextOf(CPane* p, int panel, int child)
    {
        return p->GetChildByIndex(panel)->GetChild<CTxtCtrl>(child)->GetText();
    }
    // Calls the screen's handler directly with the two-step path a button inside a panel has. No
    // mouse position is involved, so a hidden button can be clicked this way too.
    static void Click(CPane* t, int panel, int button)
    {
        ZRef<CPaneID> id = CPaneID::Make({panel, button});
        t->OnChildBtnClicked(id.get(), 0);
    }

    RecordingHost match;
};

TEST_F(tutorial_Screen, MissionsShowTheirFreeDataMarks)
{
    // Three states side by side. Record 56 is there with first number 0: open but not completed.
    // Record 58 has 1: completed. Record 57 is missing. The missions are children 2 to 4 of the
    // screen, so record 56 belongs to child 2 and record 58 to child 4.
    SetFreeData(56, 0, 0, 0);
    SetFreeData(58, 1, 0, 0);
    ZRef<CTutorialPane> t = Open();
    EXPECT_EQ(LastBody(kTutorialEnterMessage), (std::vector<std::uint8_t> {1}));
    EXPECT_EQ(match.matchKind, kTutorialMatchKind);
    CPane* m1 = t->GetChildByIndex(CTutorialPane::kFirstMission);
    EXPECT_TRUE(m1->GetChildByIndex(PTraining::kStart)->IsVisible());
    EXPECT_EQ(TextOf(t.get(), 2, PTraining::kText).find(u"완료하였습니다."), std::u16string::npos);
    EXPECT_NE(TextOf(t.get(), 4, PTraining::kText).find(u"완료하였습니다."), std::u16string::npos);
    EXPECT_FALSE(t->GetChildByIndex(3)->GetChildByIndex(PTraining::kStart)->IsVisible())
        << "no record: the layout's hidden button";
    EXPECT_TRUE(t->GetChildByIndex(CTutorialPane::kKickTraining)->GetChildByIndex(PTraining::kStart)->IsVisible());
    EXPECT_EQ(TextOf(t.get(), 5, PTraining::kNote), u"킥 트레이닝 선택은 게임 내에서 선택 할 수 있습니다.\n\n");
    // Message 133 stores mission 2's record and is consumed.
    CSendPacket update(kTrainingDataMessage);
    // The body is written with a send packet and turned into an incoming one: a U32, one record,
    // then a U32 and two bytes. The check that nothing remains holds the handler to reading the
    // trailing values as well.
    update.WriteU32(0);
    FreeData f;
    f.id = 57;
    f.m_nArg1 = 1;
    f.Write(update);
    update.WriteU32(0);
    update.WriteU8(0);
    update.WriteU8(0);
    CInPacket in = Incoming(update);
    EXPECT_EQ(t->OnPacket(kTrainingDataMessage, in), 1);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // The same open screen must change: child 3 had no visible button above, and now shows it
    // together with the completion line.
    EXPECT_TRUE(t->GetChildByIndex(3)->GetChildByIndex(PTraining::kStart)->IsVisible());
    EXPECT_NE(TextOf(t.get(), 3, PTraining::kText).find(u"완료하였습니다."), std::u16string::npos);
}

// As drawn: each panel's frame holds its controls, a completed third
// mission's text (two lines and the completion line) fits its box, and the
// lines step at least a glyph's height.
TEST_F(tutorial_Screen, EachPanelsFrameHoldsItsTextsAndTheLinesStandApart)
{
    // The sample pictures, whose sizes are the frames'.
    region.reset();
    // The old region is released first. Assigning over it would build the new one while the old
    // one was still in place.
    region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
    SetFreeData(58, 1, 0, 0);
    ZRef<CTutorialPane> t = Open();
    for (int panel = CTutorialPane::kWelcomeBox; panel <= CTutorialPane::kBasic; ++panel) {
        CPane* p = t->GetChildByIndex(panel);
        ASSERT_NE(p, nullptr);
        const PANERECT frame = FramedExtentWithin(p);
        for (ZRef<CPane> const& child : p->Children()) {
            if (child.get() == p->GetChildByIndex(0))
                continue;
            EXPECT_TRUE(Holds(frame, child->GetRect()))
                << "panel " << panel << ": a control runs to " << child->GetRect().right << ", "
                << child->GetRect().bottom << " past the frame's " << frame.right << " x " << frame.bottom;
            // The line step is checked for text boxes more than 30 high; lower ones, and controls
            // that are no text, are passed over.
            if (auto* text = dynamic_cast<CTxtCtrl*>(child.get()); text && text->GetRect().bottom - text->GetRect().top > 30)
                EXPECT_GE(text->m_lineHeight, GlyphRowHeight(text)) << "panel " << panel;
        }
    }
    auto* third = t->GetChildByIndex(CTutorialPane::kFirstMission + 2)->GetChild<CTxtCtrl>(PTraining::kText);
    ASSERT_NE(third, nullptr);
    // Makes sure the completion line is really in the text, as the IsCut check below would prove
    // little for a shorter one.
    EXPECT_NE(third->GetText().find(u"완료하였습니다."), std::u16string::npos);
    EXPECT_FALSE(third->IsCut()) << "the mission, over two lines, and its completion line";
}

TEST_F(tutorial_Screen, StandAloneTrainingsFaceTeam1413ForNationOneAndSend17)
{
    // Without an own room record the plan is a stand-alone one, whatever the day's opponent and
    // league id in the inputs say.
    match.inputs.hasOwnRoomRecord = false;
    match.inputs.managerLevel = 12;
    for (int nation : {1, 3}) {
        match.inputs.nation = nation;
        ZRef<CTutorialPane> t = Open();
        // The count runs on over both passes, as do the recorded set-ups, so the test compares
        // with the count before the click and looks at the last plan.
        const int before = Sent(kTrainingDoneMessage);
        Click(t.get(), CTutorialPane::kFirstMission + 2, PTraining::kStart);
        EXPECT_EQ(Sent(kTrainingDoneMessage), before + 1);
        ASSERT_FALSE(match.setups.empty());
        STrainingPlan const& p = match.setups.back();
        EXPECT_TRUE(p.standAlone);
        // Nation 1 gets 1413 and nation 3 gets 974; the own team is 5 of league 13 in both passes.
        EXPECT_EQ(p.computer.teamId, nation == 1 ? 1413 : 974);
        EXPECT_EQ(p.computer.leagueId, 78);
        EXPECT_EQ(p.computer.slot, 5);
        EXPECT_EQ(p.own.leagueId, 13);
        EXPECT_EQ(p.own.teamId, 5);
        EXPECT_EQ(p.args.seconds, 120);
        EXPECT_EQ(p.args.lead, 1);
        EXPECT_EQ(p.args.scenario, 58);
        EXPECT_EQ(p.args.kind, -1);
        EXPECT_EQ(p.args.control, 0);
        EXPECT_EQ(p.args.lastA, 0);
        EXPECT_EQ(p.args.lastB, 1);
        t->Close();
    }
    EXPECT_EQ(match.played, (std::vector<std::pair<std::int32_t, bool>> {{58, true}, {58, true}}));
}

TEST_F(tutorial_Screen, RoomModeTakesTheDaysOpponentAndTheRoomRecordsValues)
{
    match.inputs.controlType = 2;
    ZRef<CTutorialPane> t = Open();
    Click(t.get(), CTutorialPane::kBasic, PTrainingBasic::kFirstStart + 2);
    ASSERT_EQ(match.setups.size(), 1u);
    // A reference into the vector, good while no further click adds a set-up. The direct call of
    // PlanTrainingMatch below does not touch the host.
    STrainingPlan const& p = match.setups[0];
    EXPECT_FALSE(p.standAlone);
    EXPECT_EQ(p.computer.teamId, 33);
    EXPECT_EQ(p.computer.leagueId, 7);
    EXPECT_EQ(p.computer.slot, 5) << "own league id 0";
    EXPECT_EQ(p.computer.computer, 1);
    EXPECT_EQ(p.args.seconds, 300);
    EXPECT_EQ(p.args.kind, 2);
    EXPECT_EQ(p.args.control, 1);
    EXPECT_EQ(p.args.lastA, 1) << "scenario 0";
    EXPECT_EQ(p.args.lastB, 0);
    match.inputs.ownLeagueId = 4;
    // The planning function takes all it needs as arguments, so it is tried without a screen. Own
    // league id 4 moves the opponent from slot 5 to slot 0 and clears its computer mark.
    const STrainingPlan league = PlanTrainingMatch({57, 60, 0, -1}, match.inputs);
    EXPECT_EQ(league.computer.slot, 0);
    EXPECT_EQ(league.computer.computer, 0);
    EXPECT_EQ(league.args.lastA, 0);
}

TEST_F(tutorial_Screen, RefusalsPlayNothingAndStillSend17)
{
    ZRef<CTutorialPane> t = Open();
    // The expected counts are totals after each case, not additions. The one message comes from
    // the first case and stays 1 through the other two; the one set-up comes from the third.
    struct Case {
        int players;
        std::int32_t opponent;
        bool accepts;
        std::size_t setups, messages;
    } const cases[] = {
        {10, 33, true, 0, 1}, // too few players: the refusal's text
        {11, 0, true, 0, 1},  // no match on the current day
        {11, 33, false, 1, 1}, // the bridge refuses: silently
    };
    int sent = Sent(kTrainingDoneMessage);
    for (Case const& c : cases) {
        match.inputs.squadPlayers = c.players;
        match.inputs.dayOpponent = c.opponent;
        match.bridgeAccepts = c.accepts;
        Click(t.get(), CTutorialPane::kFirstMission, PTraining::kStart);
        // The expected count goes up by one per case: message 17 goes out on a refusal as well.
        EXPECT_EQ(Sent(kTrainingDoneMessage), ++sent) << c.players;
        EXPECT_EQ(match.setups.size(), c.setups) << c.players;
        EXPECT_EQ(match.messages.size(), c.messages) << c.players;
        EXPECT_TRUE(match.played.empty());
    }
    EXPECT_EQ(match.messages[0],
              u"<font color='red'>선수가 17명 이하가 되어 경기를 진행할 수 없습니다.</font>\n");
}

TEST_F(tutorial_Screen, TheFirstMessageStartsTheControlsTutorialOnEndCodeTwo)
{
    match.inputs.hasOwnRoomRecord = false;
    // Button 3 comes first, so a single set-up at the end shows that it started nothing and that
    // button 2 started the match.
    for (int button : {3, 2}) {
        // The press has to be queued beforehand, because RunTutorialFirstMessage returns only once
        // the dialog has ended, with the pressed button as its end code.
        loop.Then([button] {
            auto* d = dynamic_cast<PTutorialFirstMsg*>(questdata::TopPane());
            ASSERT_NE(d, nullptr);
            ZRef<CPaneID> id = CPaneID::Make({button});
            d->OnChildBtnClicked(id.get(), 0);
        });
        EXPECT_EQ(RunTutorialFirstMessage(), button);
    }
    ASSERT_EQ(match.setups.size(), 1u);
    EXPECT_EQ(match.setups[0].args.seconds, 5);
    EXPECT_EQ(match.setups[0].args.kind, 4);
    EXPECT_EQ(match.setups[0].args.scenario, 0);
}

} // namespace

// The main bar's move button leaves the tutorial for the league play screen.
TEST_F(tutorial_Screen, TheMoveButtonGoesBackToTheLeaguePlayScreen)
{
    // The move button needs a registered way to the league play screen. The registration outlives
    // the test, so the last line takes it back with null pointers.
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CLeaguePlayPane>, &MakeScreen<CLeaguePlayPane>);
    ZRef<CTutorialPane> t = Open();
    t->Show(1, 0);
    ASSERT_EQ(GetMainScreen(), t.get());
    EXPECT_EQ(t->ActionMode(), 0) << "no action button";
    EXPECT_EQ(t->ActionStyle(), 1) << "the move button shown";
    EXPECT_EQ(t->OnAppEvent2049(0), 1);
    auto* play = dynamic_cast<CLeaguePlayPane*>(GetMainScreen());
    EXPECT_NE(play, nullptr);
    // The reference in t keeps the tutorial alive after the switch, so it can still be asked
    // whether it is visible.
    EXPECT_FALSE(t->IsVisible());
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

// The plan's users in the game context: stand-alone, the lobby's record
// under key 0 moves to the user's serial and plays the plan's own team;
// the computer joins under the next computer key. In room mode the own
// record stays as the room has it.
TEST(tutorial_Users, StandAloneAndRoomModeUsersInTheGameContext)
{
    CGameContext ctx;
    USERINFO& lobby = ctx.AddUser(0);
    lobby.slot = 0;
    lobby.csn = 0;
    STrainingInputs in;
    in.hasOwnRoomRecord = true;
    // The own room record alone is not enough for room mode: without a team the plan is
    // stand-alone.
    in.hasTeam = false;
    in.managerLevel = 12;
    in.nation = 4;
    const STrainingPlan plan = PlanTrainingMatch({56, 60, 0, -1}, in);
    ZList<SCard> cards;
    SCard c;
    c.playerId = 1029;
    cards.AddTail(c);
    USERINFO const& me = PlaceTrainingUsers(ctx, plan, 1201, u"박감독", &cards);
    EXPECT_EQ(ctx.LocalUsn(), 1201);
    EXPECT_EQ(ctx.FindUser(0), nullptr) << "the key-0 record seats nobody";
    EXPECT_EQ(&me, ctx.FindUser(1201));
    EXPECT_EQ(me.slot, 0);
    EXPECT_EQ(me.teamAttribute, kStandAloneLeague);
    EXPECT_EQ(me.baseTeamId, kStandAloneTeam);
    EXPECT_EQ(me.managerLevel, 12);
    EXPECT_EQ(ToU16String(me.name), u"박감독");
    EXPECT_EQ(me.cards.GetCount(), 1);
    // Computer users get negative keys counting down. This is the first, and the later calls in
    // this test add -2 and -3 beside it.
    USERINFO const* com = ctx.FindUser(-1);
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->slot, 5);
    EXPECT_EQ(com->teamAttribute, kComputerLeague);
    EXPECT_EQ(com->baseTeamId, kComputerTeamOther);
    EXPECT_EQ(ToU16String(com->name), u"COM");
    EXPECT_EQ(com->csn, 0u);
    EXPECT_EQ(com->computer, 1);
    EXPECT_EQ(me.computer, 0);
    EXPECT_EQ(ctx.GetOpponentSlot(), 5);

    // Room mode: the own record is the room's; a second computer takes the
    // next key down.
    in.hasTeam = true;
    in.squadPlayers = 18;
    in.dayOpponent = 21;
    in.contextLeagueId = 78;
    in.ownLeagueId = 0;
    const STrainingPlan room = PlanTrainingMatch({0, 120, 0, -1}, in);
    USERINFO const& same = PlaceTrainingUsers(ctx, room, 1201);
    // The league was written by the stand-alone call above, so finding it unchanged shows that the
    // room call did not write the own record.
    EXPECT_EQ(same.teamAttribute, kStandAloneLeague) << "room mode leaves the own record";
    USERINFO const* second = ctx.FindUser(-2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->teamAttribute, 78);
    EXPECT_EQ(second->baseTeamId, 21);
    EXPECT_EQ(second->computer, 1) << "own league id 0";
    in.ownLeagueId = 4;
    // Only the own league id differs from the call before, so the cleared computer mark comes from
    // that value.
    PlaceTrainingUsers(ctx, PlanTrainingMatch({0, 120, 0, -1}, in), 1201);
    ASSERT_NE(ctx.FindUser(-3), nullptr);
    EXPECT_EQ(ctx.FindUser(-3)->computer, 0) << "a league room's opponent";
}
