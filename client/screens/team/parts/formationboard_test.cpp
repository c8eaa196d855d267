// The formation board: the three shares, the spot table and its mirror,
// entries past the table or past eleven, the highlight, the entry button
// and the right click's gates.
#include "client/screens/team/parts/formationboard.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/parts/playerinfodetail.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

namespace {

// The cases cover a total of zero, rounding that moves into the third share, a side with only the
// second count, and counts that already add up to 100. In the last one the shares come out as 50,
// 20, 30, which shows that share2 follows the third count.
TEST(formationboard_Shares, FirstThirdAndTheRest)
{
    struct Case {
        std::uint32_t a, b, c, s1, s2, s3;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 1, 1, 33, 33, 34}, {2, 1, 0, 66, 0, 34}, {0, 5, 0, 0, 0, 100}, {50, 30, 20, 50, 20, 30},
    };
    for (auto const& c : cases) {
        const SFormationBoardShares s = FormationBoardShares({c.a, c.b, c.c});
        EXPECT_EQ(s.share1, c.s1) << c.a << c.b << c.c;
        EXPECT_EQ(s.share2, c.s2) << c.a << c.b << c.c;
        EXPECT_EQ(s.share3, c.s3) << c.a << c.b << c.c;
    }
}

// Checks both ends of the table, the pair 2 and 3 that shares a spot, and a few codes between. 32
// and -1 are the nearest codes outside the valid range.
TEST(formationboard_Spots, TableSharedSpotsAndCodesPastIt)
{
    struct Case {
        int code, x, y;
    } const cases[] = {{0, 36, 128}, {1, 88, 128}, {2, 106, 238}, {3, 106, 238}, {13, 162, 18}, {20, 218, 18},
                       {27, 340, 128}, {31, 400, 73}};
    for (auto const& c : cases) {
        // Starts at -1, a value no spot in the table has, so coordinates left unwritten would fail
        // the comparison.
        int x = -1, y = -1;
        ASSERT_TRUE(FormationBoardSpot(c.code, &x, &y)) << c.code;
        EXPECT_EQ(x, c.x) << c.code;
        EXPECT_EQ(y, c.y) << c.code;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(FormationBoardSpot(32, &x, &y));
    EXPECT_FALSE(FormationBoardSpot(-1, &x, &y));
    EXPECT_EQ(FormationBoardIcon(0), u"result\\icon_g.tga");
    EXPECT_EQ(FormationBoardIcon(5), u"result\\icon_d.tga");
    EXPECT_EQ(FormationBoardIcon(30), u"result\\icon_s.tga");
}

// Answers from plain fields that a test can change between calls. Two ids are special: 999 is the
// player missing from the team record and 101 the local user's player. Opened details are recorded
// in a list in place of a dialog.
class CBoardTestHost : public IFormationBoardHost {
public:
    bool IsMatchEntryMode() override { return entry; }
    bool BaseSlotUser(std::int32_t* kind) override
    {
        *kind = teamKind;
        return present;
    }
    bool IsPresetTeamSet() override { return preset; }
    bool TeamRecordHasPlayer(std::uint32_t id) override { return id != 999; }
    bool HasTeamRecord() override { return true; }
    bool IsLocalUsersPlayer(std::uint32_t id) override { return id == 101; }
    void OpenPlayerDetail(std::uint32_t id) override { opened.push_back(id); }
    bool entry = false, present = true, preset = false;
    std::int32_t teamKind = 0;
    std::vector<std::uint32_t> opened;
};

// Stands in for the pane above the board. The right click climbs from a position to this owner,
// and the own field decides what it answers.
class COwnerPane : public CPane, public IFormationBoardOwner {
public:
    bool IsOwnSideState() const override { return own; }
    bool own = true;
};

// Builds a real board from small layouts, with an owner pane above it and the recording host in
// place. The widths in these layouts, 440 for an arrow, 60 for a position and 390 for a bar, are
// the source of the numbers expected below.
class formationboard_Board : public GraphSuite {
protected:
    void SetUp() override
    {
        // The order of the elements fixes the child indexes: the image is 0, the arrows 1 to 3,
        // the positions 4 to 14, then the highlight 15 and the button 16. It has to agree with the
        // kBoard constants.
        std::string board = "<pane width=440 height=346><img x=0 y=0 width=440 height=270 visible=1/>";
        for (int i = 0; i < 3; ++i) board += "<inr sel=0 pane=_fbarrow x=0 y=" + std::to_string(274 + 24 * i) + " visible=1/>";
        for (int i = 0; i < 11; ++i) board += "<inr sel=0 pane=_fbpos x=0 y=0 visible=0/>";
        board += "<img x=0 y=0 width=14 height=14 visible=0/><btn x=360 y=4 width=72 height=20 visible=0/></pane>";
        const std::string bar = "max=100 bar_width=386 bar_height=8/>";
        folder = std::make_unique<TestProgramFolder>("fboard");
        folder->Region("DAK", {
            {"cfg/nationality.xml", Nationality("korea")},
            {"xml/_fbboard.xml", board},
            {"xml/_fbarrow.xml", "<pane width=440 height=20><img x=0 y=2 width=40 height=14 visible=1/>"
                                 "<txt x=2 y=2 width=38 height=14 visible=1/><prg x=44 y=3 width=390 height=12 "
                                 "visible=1 " + bar + "<img x=40 y=2 width=8 height=14 visible=1/>"
                                 "<img x=400 y=2 width=40 height=14 visible=0/><txt x=400 y=2 width=38 height=14 "
                                 "visible=0/><prg x=6 y=3 width=390 height=12 visible=0 " + bar +
                                 "<img x=392 y=2 width=8 height=14 visible=0/></pane>"},
            {"xml/_fbpos.xml", "<pane width=60 height=34><img x=0 y=0 width=16 height=16 visible=1/>"
                               "<btn x=0 y=0 width=60 height=34 visible=1/><txt x=18 y=1 width=42 height=15 "
                               "visible=1/><txt x=0 y=18 width=60 height=15 visible=1/><img x=50 y=0 width=8 "
                               "height=8 visible=0/></pane>"},
            {"xml/_playerinfodetaildialog.xml", "<pane width=300 height=200><img x=0 y=0 width=300 height=200 "
                                                "visible=1/><btn x=280 y=0 width=20 height=20 visible=1/>"
                                                "<inr sel=0 pane=_fbdetail x=0 y=20 visible=1/></pane>"},
            {"xml/_fbdetail.xml", "<pane width=300 height=180></pane>"},
        });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        owner = new COwnerPane();
        // Registered before the layout is loaded, so that child 0 is built as a CFormationBoard.
        // The board_ check below would fail otherwise.
        owner->RegisterChildCreator([]() -> CPane* { return new CFormationBoard(); }, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(owner.get(), u"<p><inr sel=0 pane=_fbboard visible=1/></p>", u"t", pm->GetRoot(), 0, -1, 0), 1);
        board_ = owner->GetChild<CFormationBoard>(0);
        ASSERT_NE(board_, nullptr);
        SetFormationBoardHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer has to let go of it before
        // the fixture is destroyed.
        SetFormationBoardHost(nullptr);
        // The owner, and the board with it, is released before the pane singletons are deleted.
        owner = nullptr;
        DeletePaneSingletons();
        folder.reset();
    }
    CFormationBoardPosition* Position(int i) { return board_->GetChild<CFormationBoardPosition>(kBoardPositionFirst + i); }
    // Reads child 1 for the own side and child 5 for the other. A child that is no text control
    // gives a question mark, which can't be mistaken for an empty text.
    std::u16string ArrowText(int arrow, bool own)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(board_->GetChildByIndex(kBoardArrowFirst + arrow)->GetChildByIndex(own ? 1 : 5));
        return t ? t->GetText() : u"?";
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    ZRef<COwnerPane> owner;
    CFormationBoard* board_ = nullptr;
    CBoardTestHost host;
};

TEST_F(formationboard_Board, ArrowsPositionsAndTheMirror)
{
    // Each entry lists id, position code, rating and mark. The second player is the marked one and
    // shares its spot with the third.
    std::vector<SFormationBoardEntry> players = {{101, 0, 7.5f, 0}, {102, 2, 6.25f, 1}, {103, 3, 8.0f, 0}};
    // Runs before the first real call, while the arrow texts are still empty; a later call with a
    // null list would leave the older texts standing.
    board_->Show({1, 1, 1}, nullptr, true);
    EXPECT_EQ(ArrowText(0, true), u"") << "an absent list shows nothing";
    board_->Show({1, 1, 1}, &players, true);
    EXPECT_EQ(ArrowText(0, true), u"33%");
    EXPECT_EQ(ArrowText(1, true), u"33%");
    EXPECT_EQ(ArrowText(2, true), u"34%");
    // Child 1 is the own side's text and child 5 the other side's; only one of the two sets may be
    // visible.
    EXPECT_TRUE(board_->GetChildByIndex(kBoardArrowFirst)->GetChildByIndex(1)->IsVisible());
    EXPECT_FALSE(board_->GetChildByIndex(kBoardArrowFirst)->GetChildByIndex(5)->IsVisible());
    EXPECT_EQ(Position(0)->GetRect().left, 36);
    EXPECT_EQ(Position(0)->GetRect().top, 128);
    // Codes 2 and 3 share a spot.
    EXPECT_EQ(Position(1)->GetRect().left, Position(2)->GetRect().left);
    EXPECT_EQ(Position(1)->GetRect().top, Position(2)->GetRect().top);
    auto* rating = dynamic_cast<CTxtCtrl*>(Position(1)->GetChildByIndex(2));
    ASSERT_NE(rating, nullptr);
    // 6.25 is exact in binary and lies halfway between two results; the expected text takes the
    // even digit and not 6.3.
    EXPECT_EQ(rating->GetText(), u"6.2");
    // The highlighted value is a control index, not a list index: the second entry sits at 4 + 1 =
    // 5.
    EXPECT_EQ(board_->Highlighted(), kBoardPositionFirst + 1);
    const PANERECT h = board_->GetChildByIndex(kBoardHighlight)->GetRect();
    // The spot of code 2 is 106, 238, and the highlight is shifted by 4 to the right and 17 up.
    EXPECT_EQ(h.left, 106 + 4);
    EXPECT_EQ(h.top, 238 - 17);

    // The other side: x = arrow width - x - position width + 1, y kept.
    board_->Show({2, 1, 0}, &players, false);
    EXPECT_EQ(ArrowText(0, false), u"66%");
    EXPECT_EQ(ArrowText(1, false), u"0%");
    EXPECT_EQ(ArrowText(2, false), u"34%");
    EXPECT_FALSE(board_->GetChildByIndex(kBoardArrowFirst)->GetChildByIndex(1)->IsVisible());
    // The control's left edge is expected at 345. Its top stays at 128, because only x is
    // mirrored.
    EXPECT_EQ(Position(0)->GetRect().left, 440 - 36 - 60 + 1);
    EXPECT_EQ(Position(0)->GetRect().top, 128);
}

// The marker starts at the bar's start and glides over 1000 ms by the
// share of the bar's width: rightwards on the own side, leftwards on the
// other.
TEST_F(formationboard_Board, ArrowMarkersGlideFromTheBarsStart)
{
    std::vector<SFormationBoardEntry> players = {{101, 0, 7.5f, 0}};
    struct Case {
        bool own;
        int markerChild, start, d;
    } const cases[] = {
        {true, 3, 40, 66 * 390 / 100},
        {false, 7, 440 - 40 - 8, -(66 * 390 / 100)},
    };
    for (auto const& c : cases) {
        // Both rounds use the same arrow, so the second also shows that switching sides starts the
        // other marker at its own start. The first arrow's share is 2 * 100 / 3 = 66.
        board_->Show({2, 1, 0}, &players, c.own);
        CPane* marker = board_->GetChildByIndex(kBoardArrowFirst)->GetChildByIndex(c.markerChild);
        // Read straight after Show, before any step of the glide is taken: 40 on the own side, 392
        // on the other.
        EXPECT_EQ(marker->GetRect().left, c.start) << c.own << ": it starts at the bar's start";
        EXPECT_EQ(marker->GetRect().top, 2) << "its y kept";
        COBGraphVector* v = marker->GetLayer()->GetPosVec();
        ASSERT_TRUE(v->HasMover()) << c.own;
        int x = 0, y = 0;
        // The glide is stepped with chosen times counted from the graph clock, so the test doesn't
        // have to wait out the 1000 ms.
        const int t0 = GraphClock();
        // One millisecond before the end the step still reports 1 for running. At the full
        // duration it reports 0, and x and y then hold the complete movement.
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + kBoardArrowMs - 1), 1) << c.own;
        EXPECT_EQ(v->Mover()->Step(x, y, t0 + kBoardArrowMs), 0) << c.own;
        // The mover yields the offset from the start, not a pane position, so the distance is
        // compared with its sign: 257 to the right or -257 to the left.
        EXPECT_EQ(x, c.d) << c.own;
        EXPECT_EQ(y, 0) << c.own;
    }
}

TEST_F(formationboard_Board, CodesPastTheTableAndPastElevenKeepTheHighlightRule)
{
    std::vector<SFormationBoardEntry> players;
    // Fills all eleven position controls, with codes 0 to 10 in list order.
    for (int i = 0; i < 11; ++i) players.push_back({static_cast<std::uint32_t>(200 + i), static_cast<std::uint16_t>(i), 6.0f, 0});
    players[4].position = 33; // a reserve code: not placed
    players.push_back({300, 30, 9.0f, 1}); // the twelfth: no control, still highlighted
    board_->Show({0, 0, 0}, &players, true);
    // With all counts at 0 the arrow is still updated and shows 0%, where a skipped update would
    // have left an empty text.
    EXPECT_EQ(ArrowText(0, true), u"0%");
    // The control of the unplaced entry stays hidden as in the layout, while the next entry still
    // gets its own control.
    EXPECT_FALSE(Position(4)->IsVisible());
    EXPECT_TRUE(Position(5)->IsVisible());
    // Index 4 + 11 = 15 lies past the last position control, yet it is reported as it comes out of
    // the list order.
    EXPECT_EQ(board_->Highlighted(), kBoardPositionFirst + 11);
    const PANERECT h = board_->GetChildByIndex(kBoardHighlight)->GetRect();
    // The highlight follows the twelfth entry's own spot, 400, 128 for code 30, although no
    // position control stands there.
    EXPECT_EQ(h.left, 400 + 4);
    EXPECT_EQ(h.top, 128 - 17);
}

// Three conditions are checked apart from each other: the entry button, the mark on the local
// user's own player, and the flag and owner state behind the right click.
TEST_F(formationboard_Board, EntryButtonOwnMarkAndRightClickGates)
{
    std::vector<SFormationBoardEntry> players = {{101, 0, 7.0f, 0}, {999, 5, 6.0f, 0}};
    CPane* button = board_->GetChildByIndex(kBoardEntryButton);
    host.entry = true;
    board_->Show({}, &players, true);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_TRUE(Position(0)->GetChildByIndex(4)->IsVisible()) << "the local user's own player";
    EXPECT_FALSE(Position(1)->GetChildByIndex(4)->IsVisible());
    // Match entry mode is still on, so the change of side alone has to hide the button and the
    // mark.
    board_->Show({}, &players, false);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(Position(0)->GetChildByIndex(4)->IsVisible());

    // The first row passes all gates; each later row changes one thing, namely the preset team,
    // the team kind or the owner's side. In the last row the flag is 1 but nothing opens, because
    // the owner is asked only when the click comes.
    struct Case {
        bool present, preset;
        std::int32_t kind;
        bool own;
        int flag;
        std::size_t opens;
    } const cases[] = {
        {true, false, 0, true, 1, 1}, {true, true, 0, true, 0, 0}, {true, false, 1, true, 0, 0},
        {true, false, 0, false, 1, 0},
    };
    for (auto const& c : cases) {
        host.present = c.present;
        host.preset = c.preset;
        host.teamKind = c.kind;
        owner->own = c.own;
        // Emptied for each row so that the count below belongs to this row's click alone.
        host.opened.clear();
        board_->Show({}, &players, true);
        EXPECT_EQ(Position(0)->RightClick(), c.flag);
        // Player 999 fails only the team record check, so its flag is 0 in each row, even where
        // the first player's is 1.
        EXPECT_EQ(Position(1)->RightClick(), 0) << "not in team record 0";
        // Child 1 of a position is its hit area, the only child whose right click can open the
        // details.
        ZRef<CPaneID> hit = CPaneID::Make({1});
        Position(0)->OnChildRClicked(hit.get(), 0);
        EXPECT_EQ(host.opened.size(), c.opens);
    }
    // An absent base-slot user keeps the last flag.
    host.present = false;
    host.teamKind = 0;
    host.preset = false;
    board_->Show({}, &players, true);
    EXPECT_EQ(Position(0)->RightClick(), 1);
}

TEST_F(formationboard_Board, FindsArrowsAndPositionsByStaticPath)
{
    // Path entry 2 is the second arrow and path entry 4 the first position; both are single steps
    // ended by 254.
    const std::uint8_t arrow[8] = {2, 254, 254, 254, 254, 254, 254, 254};
    const std::uint8_t pos[8] = {4, 254, 254, 254, 254, 254, 254, 254};
    const std::uint8_t other[8] = {0, 254, 254, 254, 254, 254, 254, 254};
    EXPECT_EQ(board_->FindArrow(arrow), board_->GetChildByIndex(2));
    EXPECT_EQ(board_->FindPosition(pos), board_->GetChildByIndex(4));
    // Child 0 exists but is an image, so the cast to the arrow class gives null.
    EXPECT_EQ(board_->FindArrow(other), nullptr);
    // The reverse case: the child found is an arrow and not a position, although the path itself
    // is valid.
    EXPECT_EQ(board_->FindPosition(arrow), nullptr);
}

} // namespace

// The program's own host reads the room: the co-op match with the group's
// lead playing his own squad shows the entry button and marks the local
// user's entry players (the co-op block's owners); the base-slot user's
// team attribute and the preset team gate the right click, which opens the
// player detail dialog.
TEST_F(formationboard_Board, TheProgramsHostReadsTheRoomAndOpensTheDetailDialog)
{
    // Passing null swaps the recording host from SetUp for the default one, so from here on the
    // answers come from the game context.
    SetFormationBoardHost(nullptr);
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.Reset();
    ctx.roomKind = 6;
    ctx.SetLocalUsn(501);
    USERINFO& me = ctx.AddUser(501);
    me.slot = 1; // a guest of group 0: the lead's seat 0 is the base slot
    USERINFO& lead = ctx.AddUser(500);
    lead.slot = 0;
    ctx.ownTeam = new INSTANTTEAM();
    // The team record holds 101 and 102 but not 999, which gives the right click one player to
    // refuse.
    for (std::uint32_t id : {101u, 102u}) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = id;
        ctx.ownTeam->Players.SetAt(static_cast<std::int32_t>(id), p);
    }
    ctx.ownTeam->Coop.active = 1;
    // The co-op block pairs a player id with its owner's user number: 101 belongs to the local
    // user 501, and 102 to the lead, 500.
    ctx.ownTeam->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {101, 501});
    ctx.ownTeam->Coop.players.SetAt(1, SCoopCareerMatchInstantPlayer {102, 500});
    std::vector<SFormationBoardEntry> players = {{101, 0, 7.0f, 0}, {102, 5, 6.0f, 0}, {999, 6, 6.0f, 0}};

    board_->Show({}, &players, true);
    EXPECT_TRUE(board_->GetChildByIndex(kBoardEntryButton)->IsVisible());
    EXPECT_TRUE(Position(0)->GetChildByIndex(4)->IsVisible()) << "the local user's own entry player";
    EXPECT_FALSE(Position(1)->GetChildByIndex(4)->IsVisible()) << "the lead's";
    EXPECT_EQ(Position(0)->RightClick(), 1);
    EXPECT_EQ(Position(2)->RightClick(), 0) << "not in team record 0";
    ZRef<CPaneID> hit = CPaneID::Make({1});
    Position(0)->OnChildRClicked(hit.get(), 0);
    // The dialog is looked up below the root pane, since OpenPlayerDetail returns nothing to the
    // caller.
    auto* dialog = pm->GetRoot()->GetNthDescendant<CPlayerInfoDetailDialog>(0, false);
    ASSERT_NE(dialog, nullptr) << "the right click opens the player's details";
    ASSERT_NE(dialog->Detail(), nullptr);
    EXPECT_EQ(dialog->Detail()->Shown(), 101u);
    // Closed before the later checks, which concern only the board.
    dialog->Close();

    ctx.presetTeamWords[0] = ctx.presetTeamWords[1] = 7;
    board_->Show({}, &players, true);
    EXPECT_EQ(Position(0)->RightClick(), 0) << "a preset team";
    // Set back to 0 so that the next check fails because of the team attribute alone, not because
    // of the preset team.
    ctx.presetTeamWords[0] = ctx.presetTeamWords[1] = 0;
    // Changed on the lead and not on the local user: slot 1 has base slot 0, so the lead's
    // attribute is the one BaseSlotUser reads.
    lead.teamAttribute = 2;
    board_->Show({}, &players, true);
    EXPECT_FALSE(board_->GetChildByIndex(kBoardEntryButton)->IsVisible()) << "the lead plays no own squad";
    EXPECT_FALSE(Position(0)->GetChildByIndex(4)->IsVisible());
    EXPECT_EQ(Position(0)->RightClick(), 0) << "the base-slot user's team attribute";
    // The context is reached through GetInstance and outlives this test, so the users and the team
    // record are removed again.
    ctx.Reset();
    ctx.ownTeam = nullptr;
}
