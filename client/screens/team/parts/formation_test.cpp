// The formation screen: field coordinates over a 4-4-2 and a 3-5-2, the
// wheel, the swap and marker-move rules, the card and row display, the
// pentagon, hints and menus, the item checks, and the screen body's start,
// formation change, stored sets and team-edit replies.
#include "client/screens/team/captainkicker.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationfield.h"
#include "client/screens/team/formationinfodialog.h"
#include "client/screens/team/parts/formationitems.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationmenu.h"
#include "client/screens/team/parts/formationpentagon.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/formationslots.h"
#include "client/screens/team/parts/formationabout.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/controls/fontctrl.h"

#include "client/core/app/timeutil.h"
#include "client/data/managers/formationboard.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/data/static/newsrecords.h"
#include "client/bridge/gamecontext.h"
#include "client/ui/common/screenswitch.h"
#include "client/data/managers/newsboard.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/common/playerdisplay.h"
#include "client/screens/team/formationpanel.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/ui/common/bufftooltip.h"
#include "client/data/managers/names.h"
#include "client/core/app/testsupport_test.h"
#include "client/ui/common/dialog_test_support.h"
#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include <filesystem>
#include <sstream>
#include <fstream>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>

namespace {

// Checks the formation screen, from plain rules on coordinates, swaps, moves and items up to the
// laid-out panes. FormationStore supplies two formations, FormationSquad holds eighteen players
// twice, as team and as league record, and FormationScreen joins them with recorders for what the
// screen sends, asks and tells. Server replies are built as bytes and pushed through OnPacket, and
// timers are fired by hand through OnTimer. Refusals and sends are caught by process-wide sinks
// that a constructor sets and a destructor clears, so two screens should not live at once. The
// GraphSuite fixtures add a pane root, layouts and real mouse messages.
constexpr int k442 = 1, k352 = 2;
// Position codes of the two fixture formations, goalkeeper first.
constexpr std::int16_t kCodes442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};
// Shares 0, 14, 20, 26 and 28 with the table above. Codes 3, 5, 7, 15, 17 and 19 occur only here,
// so they tell which formation a row or reply came from.
constexpr std::int16_t kCodes352[11] = {0, 3, 5, 7, 14, 15, 17, 19, 20, 26, 28};

// Fills the whole place list with 38, which is in neither table, before the eleven codes are
// copied over its front. Without that the entries after the eleventh would keep whatever the
// record held before.
void AddFixtureFormation(COBPermanentData& d, int id, char16_t const* name, std::int16_t const (&codes)[11])
{
    OBFormation& f = d.m_formations.GetOrAdd(id);
    for (std::int16_t& c : f.positions)
        c = 38;
    std::copy(codes, codes + 11, f.positions);
    f.name = ZXStringW(name);
}

struct FormationStore {
    TestWorld w;
    std::unique_ptr<COBPermanentData> d;
    FormationStore()
    {
        // Ranges of 4-4-2's code 6: 40 left, 30 up, 16 right, 10 down.
        w.Set(u"BoundaryBoxSize.db", u"1|6|40|16|30|10~");
        // The record's columns after the code run left, right, up, down, which is why 40|16|30|10
        // reads differently from the order above. The text has to be set before Make, and a test
        // that wants other ranges repeats the whole sequence: set, make, add the formations, load
        // the table.
        d = w.Make();
        AddFormation();
        d->LoadBoundaryBoxSizeTable();
    }
    void AddFormation()
    {
        AddFixtureFormation(*d, k442, u"4-4-2", kCodes442);
        AddFixtureFormation(*d, k352, u"3-5-2", kCodes352);
    }
};

// Gives the player the same code in each tactic set, so a test that cares about one set changes
// that entry alone. The default natural position 1 is a field player's; 0 makes a goalkeeper, and
// the swap and line-up rules turn on that.
INSTANTPLAYER MakeFormationPlayer(std::uint32_t id, std::int16_t code, int natural = 1)
{
    INSTANTPLAYER p;
    p.PlayerId = id;
    for (std::int16_t& c : p.PositionCodes)
        c = code;
    // Only the base values get the natural position. A test that needs the effective one copies it
    // over, as TwoSetsInUse does.
    p.BaseStats.preferredPosition = static_cast<std::uint16_t>(natural);
    // Far from the end of his contract.
    p.BaseStats.termWord = p.EffectiveStats.termWord = 40;
    return p;
}

void AddToTeam(INSTANTTEAM& team, INSTANTPLAYER const& p)
{
    auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
    holder->value = p;
    // The map owns the player through a counted holder and the order keeps only his id. Both are
    // needed: the field rows follow the order and look each id up, and an id without a player is
    // skipped. Adding the same id twice would replace the player but list him twice in the order.
    team.Players.SetAt(static_cast<std::int32_t>(p.PlayerId), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
    team.Order.Add(static_cast<std::int32_t>(p.PlayerId));
}

// A full squad on the 4-4-2: players 1-11 starting (1 the goalkeeper),
// 12-16 substitutes, 17-18 reserves; the league record alike.
struct FormationSquad {
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    COBLeagueContext league;
    // Puts the formation into all four of the team's sets but only into set 0 of the league
    // record. Player n takes codes[n - 1] up to 11, then 32 for the substitutes and 33 for the
    // reserves. Players 1 and 12 are the natural goalkeepers, one starting and one on the bench.
    FormationSquad(int formation = k442)
    {
        for (int set = 0; set < 4; ++set)
            team->TacticSets[set].formationId = static_cast<std::uint32_t>(formation);
        league.m_tactics[0].formationId = static_cast<std::uint32_t>(formation);
        std::int16_t const* codes = formation == k442 ? kCodes442 : kCodes352;
        for (std::uint32_t id = 1; id <= 18; ++id) {
            const std::int16_t code = id <= 11 ? codes[id - 1] : id <= 16 ? std::int16_t(32) : std::int16_t(33);
            Add(MakeFormationPlayer(id, code, id == 1 || id == 12 ? 0 : 1));
        }
    }
    // Stores the player twice, as the screen keeps a team copy and a league copy. The league
    // record has twelve positions against four codes, so they repeat by i & 3: position 5 takes
    // code 1 and position 11 takes code 3.
    void Add(INSTANTPLAYER const& p)
    {
        AddToTeam(*team, p);
        OBMMPlayer m;
        m.playerId = p.PlayerId;
        for (int i = 0; i < 12; ++i)
            m.positions[i] = static_cast<std::uint16_t>(p.PositionCodes[i & 3]);
        m.baseStats.preferredPosition = p.BaseStats.preferredPosition;
        league.m_squad.AddTail(m);
    }
    // Reaches the team's copy only. A change made through it leaves the league record as it was,
    // which several tests use to set the two apart. The id has to be in the team, as the result is
    // dereferenced unchecked.
    INSTANTPLAYER& P(std::uint32_t id) { return *team->GetPlayer(id); }
};

struct Refusals {
    std::vector<std::u16string> texts;
    // The sink captures this object, so the destructor has to take it out again, or a later
    // refusal would write into a dead vector.
    Refusals() { SetFormationRefusalSink([this](std::u16string const& t) { texts.push_back(t); }); }
    ~Refusals() { SetFormationRefusalSink(nullptr); }
};

struct SentRecorder {
    struct SSent {
        std::vector<std::uint8_t> bytes; // id (2 bytes) and body
        int replyId = 0;
        int timeoutMs = 0;
        // Message ids lie low byte first: 68 is the bytes 68, 0, and 284 is 28, 1.
        std::uint16_t Id() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
    };
    std::vector<SSent> sent;
    SentRecorder()
    {
        SetFormationSendSink([this](CPane*, CSendPacket const& p, int reply, int timeout) {
            sent.push_back({std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength()), reply, timeout});
        });
    }
    ~SentRecorder() { SetFormationSendSink(nullptr); }
    // Counts the messages with this id, and with sub only those whose byte 4 matches. That byte is
    // the sub code of a team-edit message (68): id in bytes 0 and 1, game kind in 2, a 1 in 3. The
    // size check keeps a bare message such as 179 from being read past its end.
    int Count(std::uint16_t id, int sub = -1) const
    {
        int n = 0;
        for (SSent const& s : sent)
            n += s.Id() == id && (sub < 0 || (s.bytes.size() > 4 && s.bytes[4] == sub));
        return n;
    }
};

// A screen's world over the fixture store and squad.
SFormationWorld SquadWorld(FormationStore& s, FormationSquad& q, std::uint8_t gameKind)
{
    SFormationWorld w;
    w.team = [&q] { return q.team.get(); };
    w.league = [&q] { return &q.league; };
    w.data = s.d.get();
    w.gameKind = [gameKind] { return gameKind; };
    return w;
}

std::vector<std::uint8_t> PayloadOf(CSendPacket const& p)
{
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

} // namespace

// ---------------------------------------------------------------- field

TEST(formation_Field, CoordinatesOfTheTwoFormations)
{
    FormationStore s;
    // Expected values from the row rule computed apart (single-precision
    // products, cut toward zero).
    struct Case {
        // The expected points cover both formations and two kinds of missing place. Codes 32 and
        // 37 are off the pitch and give -1 twice, while code 9 has a row of its own (235) but no
        // place across it in the 4-4-2, so only the second value is -1.
        int formation, code, x, y;
    } cases[] = {
        {k442, 0, 34, 181},  {k442, 1, 101, 181}, {k442, 2, 168, 271}, {k442, 4, 168, 211}, {k442, 8, 168, 91},
        {k442, 14, 302, 289}, {k442, 16, 302, 211}, {k442, 20, 302, 72}, {k442, 26, 436, 259}, {k442, 28, 436, 103},
        {k352, 3, 168, 241}, {k352, 7, 168, 121}, {k352, 14, 302, 301}, {k352, 17, 302, 181}, {k352, 20, 302, 61},
        {k442, 32, -1, -1},  {k442, 37, -1, -1},  {k442, 9, 235, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.formation << "/" << c.code);
        // The names cross over: GetBoardY gives the first coordinate of a case, which depends on
        // the code alone, and GetBoardX the second, which needs the formation too.
        EXPECT_EQ(GetBoardY(c.code), c.x);
        EXPECT_EQ(GetBoardX(c.formation, c.code, s.d.get()), c.y);
    }
    // A row is centred on its point; off the pitch it has none.
    EXPECT_EQ(RowPlaceOnField(k442, 0, 120, 101, s.d.get()), (SFieldPoint {34 - 60, 181 - 50}));
    // A code without a place gives plain -1, -1, not a point moved by half the row's size.
    EXPECT_EQ(RowPlaceOnField(k442, 32, 120, 100, s.d.get()), (SFieldPoint {-1, -1}));
}

TEST(formation_Field, RowsSlotsAndCardOffsets)
{
    FormationStore s;
    FormationSquad q;
    // The extra id goes in at index 3 and pushes players 4 and later one place back in the order,
    // while the list of rows closes the gap. That makes slotIndex and the row's own index differ
    // from there on.
    q.team->Order.InsertAt(3, 99); // an id without a player is skipped
    q.P(5).PositionCodes[0] = 9;   // a starter whose code 4-4-2 lacks
    std::vector<STeamFormationInfo> rows = BuildFieldRows(*q.team, 0, 0, 1, 1, 0, s.d.get());
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].PlayerId, 1u);
    EXPECT_EQ(rows[0].slotIndex, 0);
    EXPECT_EQ(rows[1].slotIndex, 1);
    // Player 5 stands fifth in the order (index 5 with the missing id).
    EXPECT_EQ(rows[4].PlayerId, 5u);
    EXPECT_EQ(rows[4].slotIndex, 5);
    EXPECT_EQ(rows[0].displayMode, 1);
    EXPECT_EQ(rows[0].deckSlot, 0);
    // The flag chooses the list: false gives the five substitutes, true the reserves. After the
    // next two lines player 18 is in training and 17 in the locker, and only the one in training
    // is still listed.
    EXPECT_EQ(BuildSideRows(*q.team, 0, false, 0, 0, 2).size(), 5u);
    q.P(18).PositionCodes[0] = ePOS_TRA;
    q.P(17).PositionCodes[0] = ePOS_LOCK;
    std::vector<STeamFormationInfo> reserve = BuildSideRows(*q.team, 0, true, 0, 0, 2);
    ASSERT_EQ(reserve.size(), 1u);
    EXPECT_EQ(reserve[0].PlayerId, 18u);

    SFormationSlots block;
    // The block stores unsigned words that count as signed offsets. In a 120 x 100 row the card
    // starts at 60 - 56 = 4 and 50 - 47 = 3, so -7 and 5 move it to (-3, 8).
    block.slots[3].a = static_cast<std::uint32_t>(-7);
    block.slots[3].b = 5;
    EXPECT_EQ(CardPlaceInRow(block, 3, 120, 100), (SFieldPoint {60 - 56 - 7, 50 - 47 + 5}));
    // Slot 11 has no entry in the block: no offset.
    EXPECT_EQ(CardPlaceInRow(block, 11, 120, 100), (SFieldPoint {4, 3}));
    // Offsets from the wire are held to the bound before they are added.
    block.slots[3].a = 0x80000000u;
    // The two extreme words read as the lowest and highest signed values. Adding either to the
    // start point before holding it to kCardSlotOffsetMax could overflow.
    block.slots[3].b = 0x7FFFFFFFu;
    EXPECT_EQ(CardPlaceInRow(block, 3, 120, 100), (SFieldPoint {60 - 56 - kCardSlotOffsetMax, 50 - 47 + kCardSlotOffsetMax}));
    block.slots[3].a = kCardSlotOffsetMax + 1;
    EXPECT_EQ(CardPlaceInRow(block, 3, 120, 100).x, 60 - 56 + kCardSlotOffsetMax);
    // Equality leaves out the mode and toggle.
    STeamFormationInfo a = rows[0], b = rows[0];
    b.displayMode = 2;
    b.detailToggle = 1;
    EXPECT_TRUE(a == b);
    b.listTag = 1;
    EXPECT_FALSE(a == b);
}

TEST(formation_Field, WheelClampsAndStaysInsideTheArea)
{
    // Turning the wheel down (-1) raises the mode and up (1) lowers it, held to 0..2 at both ends
    // without wrapping.
    EXPECT_EQ(WheelDisplayMode(0, -1), 1);
    EXPECT_EQ(WheelDisplayMode(2, -1), 2);
    EXPECT_EQ(WheelDisplayMode(0, 1), 0);
    EXPECT_EQ(WheelDisplayMode(2, 1), 1);
    EXPECT_TRUE(PointInRect(0, 0, 0, 0, 10, 10));
    // The right and bottom edges lie outside while the left and top ones belong to the area, so
    // two areas side by side do not share a point.
    EXPECT_FALSE(PointInRect(10, 5, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(5, 10, 0, 0, 10, 10));
}

// ---------------------------------------------------------------- swaps

TEST(formation_Swap, Rules)
{
    FormationSquad q;
    Refusals r;
    // Clears the recorded texts before each call, so that texts.at(0) below is the refusal of this
    // very swap. If the swap was refused without a text, at() throws and the test fails.
    auto swap = [&](std::uint32_t a, std::uint32_t b, bool wt = false) {
        r.texts.clear();
        return CanSwapPlayers(0, &q.P(a), &q.P(b), wt);
    };
    // Natural goalkeepers: 1 (starting) and 12 (substitute).
    EXPECT_TRUE(swap(1, 12));
    // A natural goalkeeper can't change places with a field player when one of the two is
    // starting, whichever of them is dragged.
    EXPECT_FALSE(swap(12, 2));
    EXPECT_EQ(r.texts.at(0), u"골키퍼와 필드플레이어는 교체할 수없습니다.");
    EXPECT_FALSE(swap(3, 1));
    // Two bench places swap even with a natural goalkeeper among them.
    EXPECT_TRUE(swap(12, 17));
    // Warnings: exactly 2 bars a starting or substitute place.
    q.P(13).Status.counters[4] = 2;
    EXPECT_FALSE(swap(2, 13));
    EXPECT_EQ(r.texts.at(0), u"경고 누적으로 경기에 참여할 수 없습니다.");
    EXPECT_TRUE(swap(2, 13, true)); // world tour counts its own warnings
    // Counter 4 holds the league's warnings and counter 5 the world tour's. The last argument
    // picks which one bars the player, so with both at 2 the text changes with it.
    q.P(13).Status.counters[5] = 2;
    EXPECT_FALSE(swap(2, 13, true));
    EXPECT_EQ(r.texts.at(0), u"월드투어 경고 누적으로 경기에 참여할 수 없습니다.");
    // Fatigue 79 passes, 80 is refused.
    q.P(14).Status.fatigue = 79;
    EXPECT_TRUE(swap(3, 14));
    q.P(14).Status.fatigue = 80;
    EXPECT_FALSE(swap(3, 14));
    EXPECT_EQ(r.texts.at(0), u"체력을 소진해 경기에 참여할 수 없습니다.");
    EXPECT_TRUE(swap(14, 17)); // the reserve place is not playing
    // Locker and training first.
    q.P(17).PositionCodes[0] = ePOS_LOCK;
    // The player moved and the target are both looked at: here the target's code in set 0 refuses
    // the swap before the other rules are asked.
    EXPECT_FALSE(swap(3, 17));
    EXPECT_EQ(r.texts.at(0), u"보관중인 선수는 교체할 수 없습니다.");
    q.P(18).PositionCodes[0] = ePOS_TRA;
    EXPECT_FALSE(swap(3, 18));
    EXPECT_EQ(r.texts.at(0), u"훈련중인 선수는 교체할 수 없습니다.");
    // A set out of range or no target: refused without a box.
    r.texts.clear();
    // Sets run from 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(CanSwapPlayers(4, &q.P(2), &q.P(3), false));
    EXPECT_FALSE(CanSwapPlayers(0, &q.P(2), nullptr, false));
    EXPECT_TRUE(r.texts.empty());
}

TEST(formation_Swap, ListDropsAndTheirRequests)
{
    FormationStore s;
    FormationSquad q;
    Refusals r;
    SentRecorder rec;
    // Nine is the game kind, which comes back as the third byte of each team-edit message the
    // screen sends.
    CTeamFormationMain main(SquadWorld(s, q, 9));
    // A substitute on a substitute: refused silently, nothing sent.
    EXPECT_EQ(main.DropOnListMarker(13, false, 14, false), 0);
    EXPECT_TRUE(r.texts.empty());
    // A substitute on a reserve player: sent at once, target first.
    EXPECT_EQ(main.DropOnListMarker(13, false, 17, false), 1);
    ASSERT_EQ(rec.Count(68, kTmSwap), 1);
    CSendPacket expect(68);
    WriteTargetFirstSwap(expect, 9, 13, 17, 0);
    // Looks for the first message 68, since the screen may send others around it, such as the hint
    // record (284).
    auto it = std::find_if(rec.sent.begin(), rec.sent.end(), [](auto const& x) { return x.Id() == 68; });
    EXPECT_EQ(it->bytes, PayloadOf(expect));
    EXPECT_EQ(it->replyId, 0);
    // A player in training takes no drop.
    q.P(18).PositionCodes[0] = ePOS_TRA;
    EXPECT_EQ(main.DropOnListMarker(2, true, 18, true), 0);
}

// Follows a swap on the pitch through its two timers. The drop only switches the player items off
// and starts kSwapTimer; the request goes out when that timer fires, and a second timer switches
// the items on again if no reply comes. Each step is fired by hand, so nothing here waits.
TEST(formation_Swap, PitchSwapWaitsThenSendsAndItemsComeBack)
{
    FormationStore s;
    FormationSquad q;
    Refusals r;
    SentRecorder rec;
    CTeamFormationMain main(SquadWorld(s, q, 3));
    // The last argument tells a hover from the drop. A hover answers 1, so the pointer shows the
    // place as a target, but it starts nothing.
    EXPECT_EQ(main.DropOnPitchMarker(2, true, 3, true), 1); // hover: nothing
    EXPECT_EQ(rec.Count(68), 0);
    EXPECT_EQ(main.DropOnPitchMarker(2, true, 3, false), 1);
    EXPECT_FALSE(main.PlayerItemsEnabled());
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(&main, kSwapTimer));
    EXPECT_EQ(rec.Count(68, kTmSwap), 0);
    main.OnTimer(kSwapTimer, 0);
    ASSERT_EQ(rec.Count(68, kTmSwap), 1);
    CSendPacket expect(68);
    WriteDelayedSwap(expect, 3, 2, 3, 0);
    auto it = std::find_if(rec.sent.begin(), rec.sent.end(), [](auto const& x) { return x.Id() == 68; });
    EXPECT_EQ(it->bytes, PayloadOf(expect));
    // No reply within the bound: the items work again.
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(&main, kItemsReenableTimer));
    main.OnTimer(kItemsReenableTimer, 0);
    EXPECT_TRUE(main.PlayerItemsEnabled());
    // The hint bit 8 went to the server once (284).
    EXPECT_EQ(rec.Count(284), 1);
    // A refused pitch drop still answers 1 and sends nothing.
    rec.sent.clear();
    // Player 12 is a natural goalkeeper and 2 a starting field player, so the swap rules refuse
    // the pair.
    EXPECT_EQ(main.DropOnPitchMarker(12, true, 2, false), 1);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(&main, kSwapTimer));
    EXPECT_EQ(rec.Count(68), 0);
    // The timer manager is a singleton made on demand. Removing it drops the timers started here,
    // so none of them carries over into the next test.
    delete CTimerMan::Published();
}

// ---------------------------------------------------------------- moves

TEST(formation_Move, RangeEdgesAndTeammates)
{
    FormationStore s;
    FormationSquad q;
    COBPermanentData const* d = s.d.get();
    // Player 4 plays code 6 (168, 151): range left 40, up 30, right 16,
    // down 10; so x from -24 to 0, y from -14 to 0.
    EXPECT_TRUE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, -24, 0, d));
    // The reach is the table's range less 16: 40 - 16 = 24 to the left, 30 - 16 = 14 up, 16 - 16 =
    // 0 to the right and nothing for the 10 down.
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, -25, 0, d));
    EXPECT_TRUE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, 0, -14, d));
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, 0, -15, d));
    // Ranges of 16 or less allow nothing beyond the base point.
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, 1, 0, d));
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, 0, 1, d));
    // The current offset counts.
    q.league.m_tactics[0].slots[3].a = static_cast<std::uint32_t>(-20);
    // Slot 3 belongs to player 4, the fourth in the order. Already moved by -20, he has 4 of his
    // 24 pixels left.
    EXPECT_TRUE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, -4, 0, d));
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 4, -5, 0, d));
    q.league.m_tactics[0].slots[3].a = 0;
    // Without a league record, or with an id the team lacks, even a move by nothing is refused.
    EXPECT_FALSE(IsMarkerOffsetInRange(nullptr, q.team.get(), 0, 4, 0, 0, d));
    EXPECT_FALSE(IsMarkerOffsetInRange(&q.league, q.team.get(), 0, 99, 0, 0, d));

    // Teammates: player 3 (code 4) stands at (168, 211), 60 below. Moving
    // player 4 by (0, 21) leaves 39 pixels, by (0, 20) 40.
    FormationStore wide;
    wide.w.Set(u"BoundaryBoxSize.db", u"1|6|100|100|100|100~");
    // A new data object has no formations yet, so they are added again before the table is loaded.
    // The limits are wide here to leave the distance to the teammates as the only rule that can
    // refuse.
    wide.d = wide.w.Make();
    wide.AddFormation();
    wide.d->LoadBoundaryBoxSizeTable();
    // Two markers need at least 40 pixels between them. From 60 a move of 21 toward player 3
    // leaves 39 and fails, while 20 leaves exactly 40 and passes.
    EXPECT_FALSE(CanMoveMarker(&q.league, q.team.get(), 0, 4, 0, 21, wide.d.get()));
    EXPECT_TRUE(CanMoveMarker(&q.league, q.team.get(), 0, 4, 0, 20, wide.d.get()));
    // The goalkeeper at (34, 181) never blocks.
    EXPECT_TRUE(CanMoveMarker(&q.league, q.team.get(), 0, 4, -84, 0, wide.d.get()));
}

TEST(formation_Move, DropStartsTheDelayedRequestWithTheDelta)
{
    FormationStore s;
    s.w.Set(u"BoundaryBoxSize.db", u"1|6|100|100|100|100~");
    // The data is replaced before the screen is built below, as the world keeps the raw pointer it
    // is given.
    s.d = s.w.Make();
    s.AddFormation();
    s.d->LoadBoundaryBoxSizeTable();
    FormationSquad q;
    SentRecorder rec;
    CTeamFormationMain main(SquadWorld(s, q, 9));
    EXPECT_EQ(main.DropOnMoveArea(4, true, -30, 5, true), 1);
    // A refused move answers 0, unlike a refused swap on the pitch, which still answers 1. Here
    // the marker would end 39 pixels from player 3.
    EXPECT_EQ(main.DropOnMoveArea(4, true, 0, 21, false), 0);
    EXPECT_EQ(main.DropOnMoveArea(4, false, 0, 21, false), 1); // not a pitch marker: nothing done
    rec.sent.clear();
    EXPECT_EQ(main.DropOnMoveArea(4, true, -30, 5, false), 1);
    main.OnTimer(kMoveTimer, 0);
    CSendPacket expect(68);
    // The request carries the set (0), the slot (3), the player (4) and the distance moved, not
    // the point reached.
    WriteMarkerMove(expect, 9, 0, 3, 4, -30, 5);
    ASSERT_EQ(rec.Count(68, kTmSlotOffset), 1);
    auto it = std::find_if(rec.sent.begin(), rec.sent.end(), [](auto const& x) { return x.Id() == 68; });
    EXPECT_EQ(it->bytes, PayloadOf(expect));
    delete CTimerMan::Published();
}

// ---------------------------------------------------------------- cards

TEST(formation_Card, ElementsByMode)
{
    // The mode decides which marks a card carries. Within it the second argument takes the overall
    // value away in mode 0, the third the set-piece mark in mode 1, and the last is the position
    // code, where 0 (the goalkeeper) loses the arrow.
    SCardElements basic = CardElementsFor(0, true, false, 5);
    EXPECT_TRUE(basic.overall && basic.uniformCard && basic.statusStrip && basic.attributeMark);
    EXPECT_FALSE(basic.arrow || basic.stamina || basic.setPieceMark);
    EXPECT_FALSE(CardElementsFor(0, false, false, 5).overall);
    SCardElements tactics = CardElementsFor(1, true, false, 5);
    EXPECT_TRUE(tactics.arrow && tactics.setPieceMark && tactics.statusStrip);
    EXPECT_FALSE(tactics.overall || tactics.uniformCard || tactics.rentalByRule);
    EXPECT_FALSE(CardElementsFor(1, true, false, 0).arrow); // the goalkeeper has none
    EXPECT_FALSE(CardElementsFor(1, true, true, 5).setPieceMark);
    SCardElements manage = CardElementsFor(2, false, false, 5);
    EXPECT_TRUE(manage.stamina && manage.condition && manage.warningsByCount && manage.injuryByDays &&
                manage.contractByRule);
    EXPECT_FALSE(manage.statusStrip || manage.uniformCard);
}

TEST(formation_Card, StatusStripCyclesWithTheTimer)
{
    INSTANTPLAYER p = MakeFormationPlayer(1, 2);
    EXPECT_TRUE(BuildStatusList(p).empty());
    // Two warnings make the league mark and a fatigue of 80 the exhausted one, the same limits
    // that bar a swap. The list keeps a fixed order: cards, exhaustion, injury.
    p.Status.counters[4] = 2;
    p.Status.fatigue = 80;
    p.Status.injury = 3;
    EXPECT_EQ(BuildStatusList(p), (std::vector<int> {kStatusRedLeague, kStatusExhausted, kStatusInjured}));
    // With both counters at 2 or more the two card marks become a single one. Fatigue 79 is one
    // below its limit, so that mark drops out.
    p.Status.counters[5] = 3;
    p.Status.fatigue = 79;
    EXPECT_EQ(BuildStatusList(p), (std::vector<int> {kStatusRedBoth, kStatusInjured}));

    CStatusCycle c;
    c.Start({kStatusRedLeague, kStatusExhausted, kStatusInjured});
    EXPECT_EQ(c.Timer(), kStatusCycleTimer);
    EXPECT_EQ(c.IntervalMs(), 0); // the first tick at once
    // An alpha of 0 shows a picture and -255 hides it. Before the first tick all are hidden, and
    // the interval of 0 brings that tick at once.
    EXPECT_EQ(c.Alpha(0), -255);
    c.Tick();
    EXPECT_EQ(c.IntervalMs(), 2500);
    EXPECT_EQ((std::vector<int> {c.Alpha(0), c.Alpha(1), c.Alpha(2)}), (std::vector<int> {0, -255, -255}));
    c.Tick();
    // Each tick hides the current picture and shows the next one, so exactly one of the three is
    // visible at a time.
    EXPECT_EQ((std::vector<int> {c.Alpha(0), c.Alpha(1), c.Alpha(2)}), (std::vector<int> {-255, 0, -255}));
    c.Tick();
    c.Tick(); // wraps to the first
    EXPECT_EQ((std::vector<int> {c.Alpha(0), c.Alpha(1), c.Alpha(2)}), (std::vector<int> {0, -255, -255}));
    CStatusCycle one;
    one.Start({kStatusInjured});
    // A single status needs no cycle: it runs on a timer id of its own, and one tick shows it. An
    // empty list has timer 0, so there is none to start.
    EXPECT_EQ(one.Timer(), kStatusOneTimer);
    one.Tick();
    EXPECT_EQ(one.Alpha(0), 0);
    CStatusCycle none;
    none.Start({});
    EXPECT_EQ(none.Timer(), 0);
}

TEST(formation_Card, StaminaConditionAndTexts)
{
    // Stamina is 99 less the fatigue and stops at 0: 79 leaves 20, 1 leaves 98, and 120 leaves 0
    // instead of -21. The state follows the fatigue, here 1 at 29, 2 at 59 and 3 at 79.
    EXPECT_EQ(StaminaOf(79, 0, true).value, 20);
    EXPECT_EQ(StaminaOf(79, 0, true).state, 3);
    EXPECT_EQ(StaminaOf(59, 0, true).state, 2);
    EXPECT_EQ(StaminaOf(29, 0, true).state, 1);
    EXPECT_EQ(StaminaOf(0, 0, true).value, 99);
    EXPECT_EQ(StaminaOf(1, 0, true).value, 98);
    EXPECT_EQ(StaminaOf(120, 0, true).value, 0);
    // The condition is held to 0..4, so 7 counts as the best and 1 - 3 = -2 as the worst.
    EXPECT_EQ(ConditionOf(7, 0), 4);
    EXPECT_EQ(ConditionTitle(ConditionOf(7, 0)), u"컨디션 최고");
    EXPECT_EQ(ConditionOf(1, -3), 0);
    INSTANTPLAYER p = MakeFormationPlayer(1, 2);
    p.Status.counters[4] = 2;
    EXPECT_EQ(UnavailableText(p), u"경고 누적(리그)\n");
    // Counter 3 reads as sent off where 2 reads as too many warnings. The lines come in a fixed
    // order (injury, cards, exhaustion), each with its own line break.
    p.Status.counters[4] = 3;
    p.Status.injury = 4;
    p.Status.fatigue = 80;
    EXPECT_EQ(UnavailableText(p), u"부상(4일 남음)\n퇴장(리그)\n체력 소진\n");
}

TEST(formation_Row, TrainingTexts)
{
    SYSTEMTIME now {};
    now.wYear = 2024;
    now.wMonth = 2;
    now.wDay = 28;
    now.wHour = 23;
    now.wMinute = 30;
    // Builds an end time by moving now by seconds and lets the date carry over, so that the cases
    // can cross midnight and the leap day.
    auto at = [&](std::int64_t seconds) {
        SYSTEMTIME t = now;
        ShiftSystemTime(t, seconds);
        return t;
    };
    EXPECT_EQ(TrainingText(false, 3, now, now), u"훈련중 (3경기)");
    // Whole units are cut, not rounded: 3599 seconds are 59 minutes, and from 3600 on only hours
    // are shown. An end equal to now, or before it, counts as finished.
    EXPECT_EQ(TrainingText(true, 0, at(3599), now), u"훈련중 (59분)");
    EXPECT_EQ(TrainingText(true, 0, at(3600), now), u"훈련중 (1시간)");
    // Over the leap day: 26 hours and a minute.
    EXPECT_EQ(TrainingText(true, 0, at(26 * 3600 + 60), now), u"훈련중 (26시간)");
    EXPECT_EQ(TrainingText(true, 0, at(59), now), u"훈련중 (0분)");
    EXPECT_EQ(TrainingText(true, 0, now, now), u"훈련 완료");
    EXPECT_EQ(TrainingText(true, 0, at(-86400), now), u"훈련 완료");
    // An end far in the future stays a number of hours.
    SYSTEMTIME far = now;
    far.wYear = 9000;
    // Only the text's start is compared, as the number of hours is not what matters here; a wrong
    // carry over the years would give the finished text instead.
    EXPECT_EQ(TrainingText(true, 0, far, now).substr(0, 4), u"훈련중 ");
}

// ---------------------------------------------------------------- panels

TEST(formation_Panels, PentagonScaleAndPoints)
{
    struct Case {
        // The scale is not straight: it reaches 84 at a mean of 99 or 100, then gains half a point
        // for each further one (120 gives 84 + 10 = 94, 130 gives 99) and stays at 100 from 131
        // on.
        int mean, scale;
    } cases[] = {{0, 0}, {50, 42}, {99, 84}, {100, 84}, {120, 94}, {130, 99}, {131, 100}, {200, 100}, {-1, 34}};
    for (Case const& c : cases)
        EXPECT_EQ(PentagonScale(c.mean), c.scale) << c.mean;
    // Each attribute equals its own index, so the five means show which indices a group takes.
    // They are integer means: 28 / 3 gives 9 and 22 / 4 gives 5.
    std::int16_t attr[23] = {};
    for (int i = 0; i < 23; ++i)
        attr[i] = static_cast<std::int16_t>(i);
    // Means by the axis groups: (3+4+21)/3, (6+5+10+1)/4, ...
    EXPECT_EQ(PentagonGroups(attr), (std::array<int, 5> {9, 5, 18, 10, 11}));
    // The function takes means and scales them itself: 131 puts a point on its outer corner, 0
    // leaves it in the centre at (70, 60).
    const std::array<SPentagonPoint, 5> full = PentagonVertices({131, 131, 131, 131, 131});
    EXPECT_EQ(full[0], (SPentagonPoint {70, 20}));
    EXPECT_EQ(full[2], (SPentagonPoint {92, 91}));
    const std::array<SPentagonPoint, 5> none = PentagonVertices({0, 0, 0, 0, 0});
    EXPECT_EQ(none[4], (SPentagonPoint {70, 60}));
    // 84 of 100 toward (107, 47): 37 x 84 / 100 = 31, -13 x 84 / 100 = -10.
    EXPECT_EQ(PentagonVertices({99, 99, 99, 99, 99})[1], (SPentagonPoint {101, 50}));
}

TEST(formation_Panels, PentagonComparesOnlyAnotherPlayerOfTheLeague)
{
    std::map<std::uint32_t, OBMMPlayer> league;
    for (std::uint32_t id : {1u, 2u}) league[id].playerId = id;
    // The lookup answers null for an id outside the map, which is how the pentagon learns that a
    // player is not in the league.
    PTeamFormationMainPentagon pentagon([&](std::uint32_t id) -> OBMMPlayer const* {
        auto it = league.find(id);
        return it == league.end() ? nullptr : &it->second;
    });
    pentagon.SetPlayer(1);
    EXPECT_EQ(pentagon.Drawn(), (std::vector<std::uint32_t> {1}));
    struct Case {
        std::uint32_t compared;
        std::vector<std::uint32_t> drawn;
    } const cases[] = {
        {2, {1, 2}},
        {1, {1, 2}},  // the own player himself: nothing happens
        {0, {1}},
        {99, {1}},  // not a player of the league record
    };
    // The cases run on one pentagon in their order. Comparing player 1 with himself expects {1, 2}
    // only because the case before it drew 2.
    for (Case const& c : cases) {
        pentagon.Compare(c.compared);
        EXPECT_EQ(pentagon.Drawn(), c.drawn) << c.compared;
    }
    pentagon.SetPlayer(0);
    EXPECT_TRUE(pentagon.Drawn().empty());
    EXPECT_EQ(kPentagonOwnColour, 0xff71f0ffu);
}

TEST(formation_Panels, AdaptabilityNeverAboveAHundred)
{
    FormationStore s;
    CPositionAdaptabilityMgr mgr(s.d.get());
    INSTANTPLAYER p = MakeFormationPlayer(1, 14, 14);
    EXPECT_EQ(AdaptabilityPercent(mgr, p, 14), 100);
    // A bonus on his own position still shows 100.
    p.PositionEntries[0].code = 14;
    const float bonus = 25.0f;
    // The entry keeps a float's bits in a word of another type, so the value is copied byte by
    // byte; an assignment would convert the number instead.
    std::memcpy(&p.PositionEntries[0].value, &bonus, 4);
    EXPECT_EQ(AdaptabilityPercent(mgr, p, 14), 100);
    EXPECT_LE(AdaptabilityPercent(mgr, p, 2), 100);
}

TEST(formation_Panels, ComparingWithABenchPlayer)
{
    FormationStore s;
    CPositionAdaptabilityMgr mgr(s.d.get());
    INSTANTPLAYER a = MakeFormationPlayer(1, 14, 14), bench = MakeFormationPlayer(2, 32, 26),
                  starter = MakeFormationPlayer(3, 14, 14);
    // The fourth argument marks the player's own line. The other calls describe someone else's
    // place: a starter's is his code in the set, and for a bench code such as 32 his natural
    // position is used.
    SAdaptabilityLine own = AdaptabilityLineOf(mgr, a, a, true, 0);
    EXPECT_EQ(own.code, 14);
    EXPECT_EQ(own.percent, u"100%");
    EXPECT_EQ(own.iconX, 0);
    SAdaptabilityLine onBench = AdaptabilityLineOf(mgr, a, bench, false, 0);
    // Without a percentage the line is shorter, so the icon and the name stand 15 pixels further
    // right than on a starter's line.
    EXPECT_EQ(onBench.code, 26); // the bench player's natural position
    EXPECT_TRUE(onBench.percent.empty());
    EXPECT_EQ(onBench.iconX, 15);
    EXPECT_EQ(onBench.nameX, 25);
    EXPECT_EQ(AdaptabilityLineOf(mgr, a, starter, false, 0).percent, u"100%");
}

// ---------------------------------------------------------------- hints, menus

TEST(formation_Hints, NextHintFromBitsAndIndex)
{
    FreeData r;
    r.id = 10012;
    r.text = ZXStringW(u"3");
    r.arg3 = 0;
    // The record's text is a decimal number whose bits mark the hints done, and arg3 is where the
    // search starts. "3" has bits 0 and 1 set, so hint 2 is next and 3 is stored for the time
    // after.
    SNextHint h = PickNextHint(&r);
    EXPECT_EQ(h.index, 2);
    EXPECT_EQ(h.storedNext, 3);
    r.text = ZXStringW(u"0");
    r.arg3 = 9;
    // Only six hints exist, so a stored index of 9 starts again at 0.
    EXPECT_EQ(PickNextHint(&r).index, 0);
    r.arg3 = 5;
    r.text = ZXStringW(u"32");
    EXPECT_EQ(PickNextHint(&r).index, 0); // wraps past the done last hint
    r.text = ZXStringW(u"63");
    // 63 is 1 + 2 + 4 + 8 + 16 + 32: all six are done, and -1 says there is nothing to show.
    EXPECT_EQ(PickNextHint(&r).index, -1);
    // Missing record or a text that is no number: nothing done.
    EXPECT_EQ(PickNextHint(nullptr).index, 0);
    r.text = ZXStringW(u"x63");
    r.arg3 = 4;
    EXPECT_EQ(PickNextHint(&r).index, 4);
    EXPECT_EQ(FormationHintText(2), u"전술세트전환 버튼을 눌러 전술세트 A, B 슬롯에 저장하거나 불러올 수 있습니다.");
}

TEST(formation_Menus, GroupsAndRingSides)
{
    EXPECT_EQ(MenuCommandGroup(0), (std::vector<int> {0, 10, 18, 23}));
    EXPECT_EQ(MenuCommandGroup(1).back(), 23);
    EXPECT_EQ(MenuCommandGroup(2).size(), 9u);
    // Group 1 opens on side 0, the other two on side 2. With the second argument set all three go
    // to side 0, so a caller has to decide that before the group matters.
    EXPECT_EQ(FieldMenuRingSide(0, false), 2);
    EXPECT_EQ(FieldMenuRingSide(1, false), 0);
    EXPECT_EQ(FieldMenuRingSide(2, false), 2);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(FieldMenuRingSide(g, true), 0);
}

TEST(formation_Menus, RingPlacesPerMenuAndButton)
{
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(RingPlaceOf(true, b, true, 22), (SRingPlace {0, 0, 0})) << b;
    // The last argument is the width the ring may be moved by: the first value is 0, the full 22
    // or, in the other menu, half of it.
    EXPECT_EQ(RingPlaceOf(true, 0, false, 22), (SRingPlace {22, 0, 2}));
    EXPECT_EQ(RingPlaceOf(true, 1, false, 22), (SRingPlace {0, 0, 0}));
    EXPECT_EQ(RingPlaceOf(true, 2, false, 22), (SRingPlace {22, 0, 2}));
    EXPECT_EQ(RingPlaceOf(false, 2, true, 22), (SRingPlace {11, 0, 1}));
}

// ---------------------------------------------------------------- items

TEST(formation_Items, ChecksAndResults)
{
    std::uint16_t n = 0;
    // Refused are zero in either spelling, the empty text, three digits and a letter. A leading
    // zero alone does no harm: "07" is accepted as 7.
    for (char16_t const* bad : {u"0", u"00", u"", u"100", u"a"})
        EXPECT_EQ(CheckJerseyNumber(bad, &n), u"1 부터 99까지의 숫자를 입력하세요.") << ToU16String(ZXStringW(bad)).size();
    EXPECT_TRUE(CheckJerseyNumber(u"07", &n).empty());
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(CheckJerseyNumber(u"99", &n).empty());

    EXPECT_EQ(LockerCapacity(false, 1), 3);
    EXPECT_EQ(LockerCapacity(true, 1), 6);
    EXPECT_EQ(LockerCapacity(true, 2), 3);
    // The arguments after the capacity are the players already stored, whether this one is stored,
    // whether he is a goalkeeper and how many goalkeepers there are. The last goalkeeper can't be
    // put away; with two of them one may.
    EXPECT_EQ(CheckLocker(3, 3, false, false, 2), u"라커에는 총 3명의 선수를 보관 할 수 있습니다.");
    EXPECT_EQ(CheckLocker(3, 0, true, false, 2), u"이미 선수 보관 포지션으로 설정되어 있습니다.");
    EXPECT_EQ(CheckLocker(3, 0, false, true, 1), u"골키퍼는 반드시 <font color='red'>1명</font>이상 필요합니다.");
    EXPECT_TRUE(CheckLocker(3, 0, false, true, 2).empty());

    bool silent = false;
    // Leaving goal needs three goalkeepers, as two have to remain. The starting goalkeeper is
    // refused whatever the numbers say.
    EXPECT_EQ(CheckPreferredPosition(true, 0, 5, 3, &silent), u"주전 골키퍼는 사용할 수 없습니다.");
    EXPECT_EQ(CheckPreferredPosition(false, 5, 5, 3, &silent), u"이미 그 포지션으로 설정되어 있습니다.");
    EXPECT_EQ(CheckPreferredPosition(false, 0, 5, 2, &silent), u"골키퍼는 2명이상 필요합니다.");
    EXPECT_TRUE(CheckPreferredPosition(false, 0, 5, 3, &silent).empty());
    EXPECT_TRUE(CheckPreferredPosition(false, 4, 38, 1, &silent).empty());
    // An empty text is not the whole answer: for 38 it is empty too, but the flag is set. A caller
    // has to look at both.
    EXPECT_TRUE(silent);

    // The lowest difficulty depends on the grade: 13 for grade 1, 16 for grade 2, 19 for grade 3.
    // One above it is still free to go down.
    EXPECT_TRUE(IsDifficultyAtGradeFloor(2, 16));
    EXPECT_FALSE(IsDifficultyAtGradeFloor(2, 17));
    EXPECT_FALSE(IsDifficultyAtGradeFloor(1, 14));
    EXPECT_TRUE(IsDifficultyAtGradeFloor(1, 13));
    EXPECT_TRUE(IsDifficultyAtGradeFloor(3, 19));

    EXPECT_EQ(UniformCardGrade(99), 0u);
    EXPECT_EQ(UniformCardGrade(119), 1u);
    EXPECT_EQ(UniformCardGrade(180), 4u);
    EXPECT_EQ(UniformCardGrade(250), 4u);

    // One use takes two days off and stops at 0, so an injury of one or two days ends at once.
    EXPECT_EQ(ReduceInjuryStep(7), 5);
    EXPECT_EQ(ReduceInjuryStep(4), 2);
    EXPECT_EQ(ReduceInjuryStep(2), 0);
    EXPECT_EQ(ReduceInjuryStep(0), 0);

    EXPECT_TRUE(IsHangulOnly(u"가힣"));
    EXPECT_FALSE(IsHangulOnly(u"가a"));
    EXPECT_FALSE(IsHangulOnly(u""));
}

// ---------------------------------------------------------------- screen

namespace {

struct FormationScreen {
    // The store and squad come before the screen, which points into both. All the callbacks below
    // capture this object, so it has to stay where it was built.
    FormationStore s;
    FormationSquad q;
    SentRecorder rec;
    Refusals refusals;
    std::vector<std::u16string> told, asked;
    // The reply to each question the screen asks. A test flips it to false to check that nothing
    // is sent after a no.
    bool answer = true;
    FreeData hints;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uniformResults;
    std::vector<std::u16string> modeless;
    int rebuilds = 0, adjustments = 0, helpDialogs = 0;
    // The record 10011; its first value 1 lets the guide start.
    std::optional<FreeData> guideSwitch;
    std::vector<SRenewalResult> renewals;
    std::vector<std::vector<STrainingReportEntry>> reports;
    std::vector<std::int32_t> formationInfos;
    int tendencyGuides = 0;
    // The game context's part of the item rules (none: their defaults).
    std::function<void(STmItemContext&)> roomFacts;
    std::uint8_t gameKind = 9;
    std::unique_ptr<CTeamFormationMain> main;
    FormationScreen()
    {
        hints.id = 10012;
        guideSwitch.emplace();
        guideSwitch->id = kFormationGuideSwitchFreeData;
        guideSwitch->m_nArg1 = 1;
        SFormationWorld w;
        w.team = [this] { return q.team.get(); };
        w.league = [this] { return &q.league; };
        w.data = s.d.get();
        w.gameKind = [this] { return gameKind; };
        // The hook is looked up at each call, so a test may set roomFacts after the screen is
        // built. Left empty, the context keeps its defaults.
        w.itemRoomFacts = [this](STmItemContext& c) {
            if (roomFacts)
                roomFacts(c);
        };
        w.ask = [this](std::u16string const& t) {
            asked.push_back(t);
            return answer;
        };
        w.tell = [this](std::u16string const& t) { told.push_back(t); };
        w.hintRecord = [this] { return &hints; };
        w.storeHintRecord = [this](FreeData const& r) { hints = r; };
        w.uniformCardResult = [this](std::uint32_t p, std::uint32_t v) { uniformResults.push_back({p, v}); };
        w.tellModeless = [this](std::u16string const& t) { modeless.push_back(t); };
        w.rebuildLocalUser = [this] { ++rebuilds; };
        w.conditionAdjustment = [this](CPane* screen) {
            EXPECT_EQ(screen, main.get());
            ++adjustments;
        };
        // Gives null once the optional is reset, which stands for a client that has no such
        // record.
        w.guideSwitchRecord = [this] { return guideSwitch ? &*guideSwitch : nullptr; };
        w.infoDialog = [this] { ++helpDialogs; };
        w.renewal = [this](SRenewalResult const& r) { renewals.push_back(r); };
        w.trainingReport = [this](std::vector<STrainingReportEntry> const& r) { reports.push_back(r); };
        w.formationInfo = [this](std::int32_t id) { formationInfos.push_back(id); };
        w.tendencyInfo = [this] { ++tendencyGuides; };
        main = std::make_unique<CTeamFormationMain>(w);
    }
    ~FormationScreen()
    {
        // The screen goes first, while the recorders and the squad its callbacks use are still
        // alive. The timer manager follows, as the screen may still have timers in it.
        main.reset();
        delete CTimerMan::Published();
    }
    // Takes the body from the sub code on, without the message id, and drops OnPacket's answer.
    // Push below is for tests that need that answer or another message id.
    void Reply(std::vector<std::uint8_t> const& body)
    {
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        main->OnPacket(kFormationEditReply, in);
    }
    // A server message written with the packet writer; the hook's answer.
    int Push(CSendPacket const& p)
    {
        // Skips the two id bytes, which go to OnPacket as its first argument instead. The body is
        // copied, so the same packet can be pushed again.
        const std::vector<std::uint8_t> bytes(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        return main->OnPacket(static_cast<int>(p.GetPayload()[0] | p.GetPayload()[1] << 8), in);
    }
};

void PutFormationU32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

TEST(formation_Screen, StartModeFollowsTheStartersCheck)
{
    {
        FormationScreen f;
        // The squad as built may play, so the screen opens in mode 0. The inner blocks end each
        // screen before the next one starts, as the sinks are shared.
        ASSERT_EQ(ValidateTeamInstance(*f.q.team), kLineupValid);
        f.main->OnInitialUpdate();
        EXPECT_EQ(f.main->DisplayMode(), 0);
        EXPECT_EQ(f.main->FieldRows().size(), 11u);
        EXPECT_EQ(f.main->SubRows().size(), 5u);
        EXPECT_EQ(f.rec.Count(287), 1);
        EXPECT_TRUE(f.main->Initialised());
    }
    {
        FormationScreen f;
        // Both natural goalkeepers have to be hurt: with only the first one out, the substitute
        // could still stand in goal.
        f.q.P(1).Status.injury = 3; // the only goalkeeper on the sheet cannot play
        f.q.P(12).Status.injury = 3;
        f.main->OnInitialUpdate();
        EXPECT_FALSE(f.main->StartersReady());
        EXPECT_EQ(f.main->DisplayMode(), 2);
    }
    // A starter in his contract's last ten matches: the line-up may play,
    // but the screen warns.
    FormationScreen f;
    // Ten matches left against the fixture's 40. The line-up check passes him, while the screen's
    // stricter one does not and opens in mode 2, where contracts show.
    f.q.P(5).BaseStats.termWord = f.q.P(5).EffectiveStats.termWord = 10;
    ASSERT_EQ(ValidateTeamInstance(*f.q.team), kLineupValid);
    f.main->OnInitialUpdate();
    EXPECT_FALSE(f.main->StartersReady());
    EXPECT_EQ(f.main->DisplayMode(), 2);
}

// Replaces the command ring with a recorder, so that the menus can be checked without a window.
// The fake keeps the labels and the side it was opened on and returns pick as the chosen entry: -1
// picks nothing.
TEST(formation_Screen, TheMenusRingOffersTheSelectedPlayersCommandsAndRunsThePick)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    // The field's menu, a child of the screen.
    ZRef<CTeamFormationFieldListItemMenu> menu = new CTeamFormationFieldListItemMenu();
    CPane::AddChild(f.main.get(), menu.get(), 40, 1);
    std::vector<std::vector<std::u16string>> rings;
    std::vector<int> sides;
    int pick = -1;
    SetCommandRing([&](std::vector<SPopupMenuData> const& entries, int, int, int side, CPane*) {
        rings.emplace_back();
        for (SPopupMenuData const& e : entries)
            rings.back().push_back(e.shownLabel);
        sides.push_back(side);
        return pick;
    });
    std::vector<std::uint32_t> shown;
    SPlayerMenuServices services;
    services.confirm = [](std::u16string const&) { return true; };
    services.showInfo = [&](std::uint32_t p) { shown.push_back(p); };
    SetPlayerMenuServices(services);
    // Nothing selected: no ring, and the menu stays where it is.
    EXPECT_TRUE(menu->OpenCommandRing(1, nullptr).empty());
    EXPECT_FALSE(menu->PlaceAtSelection());
    // Beside the goalkeeper, whose field point is (34, 181); a substitute
    // has no place on the field.
    f.main->SelectPlayer(1);
    EXPECT_TRUE(menu->PlaceAtSelection());
    ASSERT_FALSE(f.main->FieldRows().empty());
    EXPECT_EQ(FieldMenuPoint(f.q.team->TacticSets[0], f.main->FieldRows()[0], 0, f.s.d.get()), (SFieldPoint {56, 209}));
    EXPECT_EQ(FieldMenuPoint(f.q.team->TacticSets[0], f.main->SubRows()[0], 0, f.s.d.get()), (SFieldPoint {-1, -1}));
    // Placing the menu moves it only; the ring waits for OpenCommandRing.
    EXPECT_TRUE(rings.empty());
    // The starting goalkeeper: every ring opens on side 0.
    f.main->SelectPlayer(1);
    for (int g = 0; g < 3; ++g)
        menu->OpenCommandRing(g, nullptr);
    EXPECT_EQ(sides, (std::vector<int> {0, 0, 0}));
    // A field starter: group 1's first entry is the information; picking it
    // shows him; a pick outside the list runs nothing.
    f.main->SelectPlayer(5);
    pick = 0;
    EXPECT_EQ(menu->OpenCommandRing(1, nullptr).front(), kCmdShowInfo);
    EXPECT_EQ(rings.back().front(), u"선수정보");
    EXPECT_EQ(sides.back(), 0);
    EXPECT_EQ(shown, (std::vector<std::uint32_t> {5}));
    pick = 7;
    menu->OpenCommandRing(1, nullptr);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(menu->Offered().empty());
    menu->OpenCommandRing(2, nullptr);
    EXPECT_EQ(sides.back(), 2);
    // A list row's menu does not act on a player of the field.
    ZRef<CTeamFormationListItemMenu> rowMenu = new CTeamFormationListItemMenu();
    // This menu belongs to the lists beside the pitch. With starter 5 still selected it offers
    // nothing; substitute 13 opens it on side 1.
    CPane::AddChild(f.main.get(), rowMenu.get(), 41, 1);
    EXPECT_TRUE(rowMenu->OpenCommandRing(1, nullptr).empty());
    f.main->SelectPlayer(13);
    EXPECT_FALSE(rowMenu->OpenCommandRing(1, nullptr).empty());
    EXPECT_EQ(sides.back(), 1);
    // A reserve in training: group 2 offers the release and the return;
    // the return goes to the screen, which asks and sends 286.
    for (std::int16_t& c : f.q.P(17).PositionCodes)
        c = 37;
    // The codes were changed behind the screen's back, so the lists are refilled before the player
    // is selected.
    f.main->RefreshLists();
    f.main->SelectPlayer(17);
    pick = 1;
    EXPECT_EQ(rowMenu->OpenCommandRing(2, nullptr), (std::vector<int> {kCmdKickOut, kCmdBreakTraining}));
    EXPECT_EQ(f.rec.Count(286), 1);
    // Both hooks are process-wide, and the ring's lambda refers to this test's locals, so they are
    // taken out before the function ends.
    SetCommandRing({});
    SetPlayerMenuServices({});
    CPane::RemoveChild(f.main.get(), menu.get());
    CPane::RemoveChild(f.main.get(), rowMenu.get());
}

// The opening looks for players whose training is over: a training code in both copies but no
// training running. Of the three set up here only 17 fits, so one save with one player goes out.
TEST(formation_Screen, OpeningReturnsFinishedTraineesInOneSave)
{
    FormationScreen f;
    // 17 has no training running, 18 is still training (a non-zero state
    // word), 16 is in training only on the team's side.
    for (std::uint32_t id : {16u, 17u, 18u})
        for (std::int16_t& c : f.q.P(id).PositionCodes) c = 37;
    // Player 16 is left out on purpose: his league record has no training code, so the opening
    // does not touch him.
    for (OBMMPlayer& m : f.q.league.m_squad)
        if (m.playerId == 17 || m.playerId == 18)
            for (auto& c : m.positions) c = 37;
    for (OBMMPlayer& m : f.q.league.m_squad)
        if (m.playerId == 18) {
            OBTrainingRecord running {};
            running.bytes[2] = 0;  // counted in matches: three left
            running.bytes[3] = 3;
            running.bytes[8] = 1; // the state word: running
            m.carried4 = 5;
            m.training.SetAt(5, running);
        }
    f.main->OnInitialUpdate();
    // Returned to the reserves in all sets, not just the current one; the first and last entries
    // stand for the four.
    EXPECT_EQ(f.q.P(17).PositionCodes[0], 33);
    EXPECT_EQ(f.q.P(17).PositionCodes[3], 33);
    EXPECT_EQ(f.q.P(18).PositionCodes[0], 37);
    EXPECT_EQ(f.q.P(16).PositionCodes[0], 37);
    ASSERT_EQ(f.rec.Count(68, kTmSaveTeam), 1);
    auto save = std::find_if(f.rec.sent.begin(), f.rec.sent.end(),
                             [](auto const& x) { return x.Id() == 68 && x.bytes[4] == kTmSaveTeam; });
    // Header (id, kind, 1, 9), one player, then his id and codes, then set 0.
    ASSERT_EQ(save->bytes.size(), 5u + 2 + 13 + sizeof(SFormationSlots));
    // After the five header bytes come the u16 count and 13 bytes for the player, starting with
    // his id. The size check above fits exactly one.
    EXPECT_EQ(save->bytes[5] | save->bytes[6] << 8, 1);
    EXPECT_EQ(save->bytes[7], 17);
    // The opening message follows the save.
    EXPECT_EQ(f.rec.sent.back().Id(), kFormationOpenedMessage);
}

TEST(formation_Screen, FormationChangeSendsOnlyForAnotherId)
{
    FormationScreen f;
    f.main->ChangeFormation(k352); // not initialised yet
    EXPECT_EQ(f.rec.Count(68), 0);
    f.main->OnInitialUpdate();
    const int opened = f.rec.Count(68);
    EXPECT_EQ(opened, f.rec.Count(68, kTmSaveTeam)) << "only the opening save";
    f.main->ChangeFormation(k442); // the formation in use
    EXPECT_EQ(f.rec.Count(68), opened);
    // Gives set 0 the other formation first. With the 4-4-2 still in use, the 1 sent for 0 below
    // could not be told from a request that changes nothing.
    f.q.team->TacticSets[0].formationId = k352;
    f.main->ChangeFormation(0); // sent as 1
    ASSERT_EQ(f.rec.Count(68, kTmSetFormation), 1);
    auto const& b = f.rec.sent.back().bytes;
    // The body after the sub code is the formation as a u32, then the set in byte 9 and the number
    // of players in byte 10.
    EXPECT_EQ(b[5] | b[6] << 8 | b[7] << 16 | b[8] << 24, 1);
    EXPECT_EQ(b[9], 0);   // set 0
    EXPECT_EQ(b[10], 18); // every player
    // The team keeps its formation until the reply.
    EXPECT_EQ(f.q.team->TacticSets[0].formationId, std::uint32_t(k352));
    // Past the last record: held to the number of records.
    f.main->ChangeFormation(99);
    auto const& c = f.rec.sent.back().bytes;
    // The message before read 1 at this byte, so the 2 shows that another one went out. The team
    // is on formation 2 already: the wanted id (99) is compared as it was asked for and held to
    // the two records afterwards.
    EXPECT_EQ(c[5], 2);
    EXPECT_EQ(f.main->FormationEntries().size(), 2u);
}

// Walks a stored set through its whole life: greyed, stored, confirmed by the server, loaded after
// a question. An entry's number is the sub code times 16 plus the set, so 418 is 26 x 16 + 2
// (store B) and 433 is 27 x 16 + 1 (load A).
TEST(formation_Screen, StoredSetsAndTheirReplies)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    std::vector<STacticComboEntry> e = f.main->TacticComboEntries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_FALSE(e[2].enabled);
    EXPECT_EQ(e[2].text, u"<font color=lightgray>세트 A 불러오기</font>");
    // Counted after the opening, which may send team edits of its own; the checks below only care
    // about what is added.
    const int opened = f.rec.Count(68);
    f.main->ChooseTacticCombo(433); // grey: nothing
    EXPECT_EQ(f.rec.Count(68), opened);
    f.main->ChooseTacticCombo(418); // store B
    ASSERT_EQ(f.rec.Count(68, kTmStoreSet), 1);
    auto storeSent = std::find_if(f.rec.sent.begin(), f.rec.sent.end(),
                                  [](auto const& x) { return x.Id() == 68 && x.bytes[4] == kTmStoreSet; });
    EXPECT_EQ(storeSent->replyId, 64);
    EXPECT_EQ(f.rec.Count(284), 1); // the first switch sets hint bit 4

    // Store reply for B: stored blocks and codes; no team save.
    std::vector<std::uint8_t> store {kTmStoreSet, 2};
    SFormationSlots blocks[4];
    blocks[0].formationId = k352;
    // Four blocks of 134 bytes make the 536. Only the first one gets a formation here.
    store.insert(store.end(), reinterpret_cast<std::uint8_t*>(blocks), reinterpret_cast<std::uint8_t*>(blocks) + 536);
    store.push_back(1);
    PutFormationU32(store, 2);
    for (std::uint16_t c : {14, 14, 14, 14}) {
        store.push_back(static_cast<std::uint8_t>(c));
        store.push_back(0);
    }
    // A store changes what the server keeps, not the team in play, so the number of team saves has
    // to stay the same after the reply.
    const int saves = f.rec.Count(68, kTmSaveTeam);
    f.Reply(store);
    EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), saves);
    EXPECT_EQ(f.told.back(), u"<font color='blue'>전술 세트 B</font>에 저장 되었습니다.");
    EXPECT_TRUE(f.main->TacticComboEntries()[3].enabled);
    EXPECT_EQ(f.main->TacticComboEntries()[3].text, u"<font color=4284440415>세트 B 불러오기</font>");

    // Load asks first; no on the question sends nothing.
    f.answer = false;
    const int before = f.rec.Count(68);
    f.main->ChooseTacticCombo(434);
    EXPECT_EQ(f.asked.back(), u"<font color='blue'>전술 세트 B</font>를 불러오시겠습니까?");
    EXPECT_EQ(f.rec.Count(68), before);
    f.answer = true;
    f.main->ChooseTacticCombo(434);
    EXPECT_EQ(f.rec.Count(68, kTmLoadSet), 1);

    // The load reply makes the set current and saves the team.
    std::vector<std::uint8_t> load {kTmLoadSet, 1};
    // A load reply has the same body as a store reply behind one extra byte, the 1 for success, so
    // the bytes after the store's sub code are used again.
    load.insert(load.end(), store.begin() + 1, store.end());
    const int rebuilds = f.rebuilds;
    f.Reply(load);
    EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), saves + 1);
    EXPECT_EQ(f.rebuilds, rebuilds + 1) << "the local user's room record follows the loaded set";
    EXPECT_EQ(f.q.team->TacticSets[0].formationId, std::uint32_t(k352));
    // Player 2 stood on code 2 before. The 14 comes from the reply's list of codes, which only the
    // load applies to the team.
    EXPECT_EQ(f.q.P(2).PositionCodes[0], 14);
    // ok 0: the refusal text, nothing else.
    f.Reply({kTmLoadSet, 0});
    EXPECT_EQ(f.told.back(), u"포메이션을 불러올 수 없습니다.");
    EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), saves + 1);
}

TEST(formation_Screen, RepliesOutOfRangeOnlyRecheck)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    // Injured after the opening, so StartersReady is still true from the first check. It turns
    // false only if a reply makes the screen check again, and that is what the bad replies below
    // are expected to do.
    f.q.P(1).Status.injury = 3;
    f.q.P(12).Status.injury = 3;
    // A value other than 0 to watch: none of the refused replies may touch it, and the reset at
    // the end has to clear it.
    f.q.league.m_tactics[0].slots[2].a = 5;
    f.Reply({kTmSlotOffset, 4, 2, 1, 0, 0, 0, 1, 0, 0, 0}); // set 4
    f.Reply({kTmSlotOffset, 0, 12});                          // slot 12
    f.Reply({kTmSwap, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 7}); // set 7
    f.Reply({kTmSetFormation, 0, 0, 0, 0, 77, 0, 0, 0});        // unknown formation
    f.Reply({kTmSwap, 1});                                      // short
    EXPECT_EQ(f.q.league.m_tactics[0].slots[2].a, 5u);
    EXPECT_EQ(f.q.P(2).PositionCodes[0], 2);
    EXPECT_EQ(f.q.team->TacticSets[0].formationId, std::uint32_t(k442));
    // The check ran after them.
    EXPECT_FALSE(f.main->StartersReady());
    // Slot 11 clears every slot of the set.
    f.Reply({kTmSlotOffset, 0, 11});
    EXPECT_EQ(f.q.league.m_tactics[0].slots[2].a, 0u);
}

TEST(formation_Screen, SwapReplyAppliesToBothCopiesAndReenables)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    // A real drop switches the items off, so the test can see the reply switch them on again
    // without the timer.
    f.main->DropOnPitchMarker(2, true, 3, false);
    EXPECT_FALSE(f.main->PlayerItemsEnabled());
    // The reply's body: a u32 of 0, the two players as u32 and the set as one byte.
    std::vector<std::uint8_t> b {kTmSwap};
    PutFormationU32(b, 0);
    PutFormationU32(b, 2);
    PutFormationU32(b, 3);
    b.push_back(0);
    f.Reply(b);
    // Player 2 now has code 4, which was player 3's in the 4-4-2. The league copy has to agree, or
    // the next save and the next opening would start from different line-ups.
    EXPECT_EQ(f.q.P(2).PositionCodes[0], 4);
    EXPECT_EQ(f.q.league.FindPlayer(2)->positions[0], 4);
    EXPECT_TRUE(f.main->PlayerItemsEnabled());
    EXPECT_GE(f.rec.Count(68, kTmSaveTeam), 1);
}

// Two swaps are answered by the server. Players 1 and 2 would put a field player in goal, so both
// go to the bench in all four sets; 2 and 3 simply trade codes. In both cases the team is saved.
TEST(formation_Screen, ASwapThatPutsAFieldPlayerInGoalBenchesBothAndArrangesTheSet)
{
    struct SCase {
        std::uint32_t a, b;
        bool benched;
    } const cases[] = {{1, 2, true}, {2, 3, false}};
    for (SCase const& c : cases) {
        FormationScreen f;
        f.q.team->TeamId = 7;
        f.main->OnInitialUpdate();
        // Read before the reply, as afterwards the codes have already moved.
        const std::int16_t codeA = f.q.P(c.a).PositionCodes[0], codeB = f.q.P(c.b).PositionCodes[0];
        std::vector<std::uint8_t> b {kTmSwap};
        PutFormationU32(b, 0);
        PutFormationU32(b, c.a);
        PutFormationU32(b, c.b);
        b.push_back(0);
        f.Reply(b);
        for (std::uint32_t id : {c.a, c.b})
            for (int set = 0; set < 4; ++set)
                if (c.benched)
                    EXPECT_EQ(f.q.P(id).PositionCodes[set], ePOS_SUB) << id << " set " << set;
        if (!c.benched) {
            EXPECT_EQ(f.q.P(c.a).PositionCodes[0], codeB);
            EXPECT_EQ(f.q.P(c.b).PositionCodes[0], codeA);
        }
        // The arranged order starts with the nine left on the formation's
        // places; the benched are behind them.
        ASSERT_GT(f.q.team->Order.GetCount(), 11);
        bool benchedInFront = false;
        for (int i = 0; i < 9 && c.benched; ++i)
            benchedInFront = benchedInFront || f.q.team->Order[i] == static_cast<std::int32_t>(c.a) ||
                             f.q.team->Order[i] == static_cast<std::int32_t>(c.b);
        EXPECT_FALSE(benchedInFront);
        EXPECT_GE(f.rec.Count(68, kTmSaveTeam), 1);
    }
}

TEST(formation_Screen, WheelOnFieldAndHintBitOnce)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.main->SetWheelArea(0, 0, 100, 100);
    f.rec.sent.clear();
    // A point on the right edge is outside the area: the wheel is not taken and the mode stays at
    // 0.
    EXPECT_FALSE(f.main->WheelOnField(100, 50, -1));
    EXPECT_EQ(f.main->DisplayMode(), 0);
    EXPECT_TRUE(f.main->WheelOnField(0, 0, -1));
    EXPECT_EQ(f.main->DisplayMode(), 1);
    EXPECT_EQ(f.main->FieldRows().at(0).displayMode, 1);
    // From mode 1 the first turn gives 2 and the second has nowhere to go.
    f.main->WheelOnField(5, 5, -1);
    f.main->WheelOnField(5, 5, -1);
    EXPECT_EQ(f.main->DisplayMode(), 2);
    // Three turns changed the mode twice, but the hint bit was already set after the first, so the
    // record is not sent again.
    EXPECT_EQ(f.rec.Count(284), 1); // bit 32 set once
    EXPECT_TRUE(f.main->IsHintDone(kHintWheelUsed));
}

TEST(formation_Screen, ItemResultsOnTheTeam)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.q.P(3).Status.injury = 7;
    std::vector<std::uint8_t> b;
    PutFormationU32(b, 3);
    // The item's body is just the player's id. The packet keeps no text or header, since
    // ApplyItemResult is handed the part of the answer that belongs to the screen.
    CInPacket in = CInPacket::FromPayload(b.data(), b.size());
    EXPECT_EQ(f.main->ApplyItemResult(kItemInjuryCure, in), 1);
    EXPECT_EQ(f.q.P(3).Status.injury, 5);
    f.q.P(4).Status.fatigue = 50;
    // An empty packet is enough here, as an item for the whole team names nobody.
    CInPacket none = CInPacket::FromPayload(b.data(), 0);
    EXPECT_EQ(f.main->ApplyItemResult(kItemStaminaAll, none), 1);
    EXPECT_EQ(f.q.P(4).Status.fatigue, 0);
    // Handled, with nothing to change.
    EXPECT_EQ(f.main->ApplyItemResult(32000, none), 1);
    EXPECT_EQ(f.main->ApplyItemResult(999999, none), 0);
    // The uniform card: 179 goes out, the result dialog opens for the
    // player and the value, and the selection goes.
    f.main->SelectPlayer(5);
    std::vector<std::uint8_t> card;
    PutFormationU32(card, 5);
    PutFormationU32(card, 3);
    CInPacket cardIn = CInPacket::FromPayload(card.data(), card.size());
    const int reports = f.rec.Count(kUniformCardReportMessage);
    EXPECT_EQ(f.main->ApplyItemResult(kItemUniformCard, cardIn), 1);
    EXPECT_EQ(f.rec.Count(kUniformCardReportMessage), reports + 1);
    EXPECT_EQ(f.rec.sent.back().bytes.size(), 2u) << "179 has no body";
    EXPECT_EQ(f.uniformResults, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{5, 3}}));
    EXPECT_EQ(f.main->SelectedPlayer(), 0u);
    // Cut short: nothing is reported.
    CInPacket shortIn = CInPacket::FromPayload(card.data(), 4);
    EXPECT_EQ(f.main->ApplyItemResult(kItemUniformCard, shortIn), 1);
    EXPECT_EQ(f.rec.Count(kUniformCardReportMessage), reports + 1);
    EXPECT_EQ(f.uniformResults.size(), 1u);
    // Items on nobody are refused with the text.
    EXPECT_EQ(f.main->OnUseItem(kItemJersey, 0), 1);
    EXPECT_EQ(f.told.back(), u"선수가 선택되지 않았습니다.");
}

// One table drives all item answers. Each case gives the code, the body, whether the selection is
// cleared, whether the team is saved and the text told; the switch at the end checks the field
// that the item changes in both copies of the player.
TEST(formation_Screen, ItemAnswersChangeBothCopiesAndClearTheSelectionWhereTheyShould)
{
    auto u32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) { PutFormationU32(b, v); };
    auto u16 = [](std::vector<std::uint8_t>& b, std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    struct SCase {
        std::uint32_t code;
        std::vector<std::uint8_t> body;
        bool cleared, saved;
        std::u16string told;
    };
    std::vector<SCase> cases;
    {
        std::vector<std::uint8_t> b;
        u32(b, 5);
        // Borrows the packet writer to get the string's wire form, then drops the two id bytes.
        // That keeps the test free of the string's layout.
        CSendPacket name(0);
        name.WriteString(u"새이름");
        b.insert(b.end(), name.GetPayload() + 2, name.GetPayload() + name.GetLength());
        cases.push_back({88000, b, true, false, u""});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 5);
        u16(b, 36);
        cases.push_back({110100, b, true, true, u""});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 5);
        u16(b, 77);
        cases.push_back({120100, b, false, false, u""});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 5);
        u16(b, 12);
        cases.push_back({190100, b, false, true, u""});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 15);
        // The body gives the difficulty before the change: 15 is told as a fall from 15 to 14.
        cases.push_back({270100, b, false, false, u"난이도가 15에서 14로 하락하였습니다."});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 5);
        cases.push_back({610700, b, true, false, u"<font color='blue'>김민수</font> 선수의 능력치가 재분배 되었습니다."});
    }
    {
        std::vector<std::uint8_t> b;
        u32(b, 0);
        cases.push_back({470300, b, true, false, u""});
    }
    for (SCase const& c : cases) {
        // A new screen for each case, so that no case sees another's change or selection.
        FormationScreen f;
        // The name is set because one of the texts quotes it.
        f.q.P(5).Name = ZXStringW(u"김민수");
        f.main->OnInitialUpdate();
        f.main->SelectPlayer(5);
        const int saves = f.rec.Count(68, kTmSaveTeam);
        f.told.clear();
        CInPacket in = CInPacket::FromPayload(c.body.data(), c.body.size());
        EXPECT_EQ(f.main->ApplyItemResult(static_cast<int>(c.code), in), 1) << c.code;
        EXPECT_EQ(f.main->SelectedPlayer(), c.cleared ? 0u : 5u) << c.code;
        EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), saves + (c.saved ? 1 : 0)) << c.code;
        EXPECT_EQ(f.told.empty() ? std::u16string() : f.told.back(), c.told) << c.code;
        OBMMPlayer const* league = f.q.league.FindPlayer(5);
        ASSERT_NE(league, nullptr);
        switch (c.code) {
        case 88000:
            EXPECT_EQ(std::u16string(f.q.P(5).Name.c_str()), u"새이름");
            EXPECT_EQ(std::u16string(league->displayName.c_str()), u"새이름");
            break;
        case 110100:
            // A locker code applies to all four sets at once, in both copies.
            for (int set = 0; set < 4; ++set) {
                EXPECT_EQ(f.q.P(5).PositionCodes[set], 36);
                EXPECT_EQ(league->positions[set], 36);
            }
            break;
        case 120100:
            EXPECT_EQ(f.q.P(5).BaseStats.extra[0], 77);
            EXPECT_EQ(league->baseStats.extra[0], 77);
            break;
        case 190100:
            EXPECT_EQ(f.q.P(5).BaseStats.preferredPosition, 12);
            EXPECT_EQ(league->baseStats.preferredPosition, 12);
            break;
        default: break;
        }
    }
}

// Each row is a room and an item, with the refusal expected or an empty text when the use goes out
// as message 89. Career items need a room record and no preset team; lowering the difficulty also
// needs a room that is neither a multi-play room nor of game kind 1.
TEST(formation_Screen, CareerItemsNeedTheOwnTeamsRoomRecordAndTheDifficultyItemNoCupOrMultiPlay)
{
    struct SCase {
        bool roomRecord, presetTeam, multiPlay;
        std::uint8_t gameKind;
        int code;
        std::u16string told; // empty: the use goes out
    } const cases[] = {
        {false, false, false, 9, kItemJersey, u"커리어 모드에서만 사용 할 수 있는 아이템입니다."},
        {true, true, false, 9, kItemJersey, u"커리어 모드에서만 사용 할 수 있는 아이템입니다."},
        {true, false, true, 9, kItemDifficultyDown, u"PvP와 컵 모드에서는 사용할 수 없습니다."},
        {true, false, false, 1, kItemDifficultyDown, u"PvP와 컵 모드에서는 사용할 수 없습니다."},
        {true, false, false, 9, kItemDifficultyDown, u""},
        {true, false, false, 9, kItemInjuryCure, u""},
    };
    for (SCase const& c : cases) {
        FormationScreen f;
        f.gameKind = c.gameKind;
        // Set before the screen opens, and read whenever an item is checked. The case is captured
        // by reference, which holds as the screen dies within the loop's turn.
        f.roomFacts = [&c](STmItemContext& ctx) {
            ctx.roomRecord = c.roomRecord;
            ctx.presetTeam = c.presetTeam;
            ctx.multiPlayRoom = c.multiPlay;
            ctx.aiDifficulty = 10;
        };
        f.main->OnInitialUpdate();
        f.main->SelectPlayer(5);
        // The injury cure has its own rule, that only an injured player can be treated. Without
        // the injury the last case would be refused for that reason instead.
        f.q.P(5).Status.injury = 3;
        f.told.clear();
        const int uses = f.rec.Count(89);
        EXPECT_EQ(f.main->OnUseItem(c.code, 1), 1) << c.code;
        EXPECT_EQ(f.told.empty() ? std::u16string() : f.told.back(), c.told) << c.code << " kind " << int(c.gameKind);
        EXPECT_EQ(f.rec.Count(89), uses + (c.told.empty() ? 1 : 0)) << c.code;
    }
}

TEST(formation_Screen, ItemsUsedWhileShownGoThroughTheRulesAndTheirResultsBack)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    // 0 leaves the item to others; a refused use of a known code answers 1 instead, as below.
    EXPECT_EQ(f.main->OnUseItem(12345, 1), 0) << "a code the screen does not take";
    const std::size_t sentBefore = f.rec.sent.size();
    f.main->SelectPlayer(5);
    EXPECT_EQ(f.main->OnUseItem(kItemInjuryCure, 1), 1);
    EXPECT_EQ(f.told.back(), u"부상 당하지 않은 선수는 치료할 수 없습니다");
    EXPECT_EQ(f.rec.sent.size(), sentBefore) << "a refused use sends nothing";
    f.q.P(5).Status.injury = 7;
    EXPECT_EQ(f.main->OnUseItem(kItemInjuryCure, 1), 1);
    ASSERT_EQ(f.rec.sent.size(), sentBefore + 1);
    // After the id (89) come the kind 7, the item code as a u32, low byte first (98 4F 09 00 is
    // 610200), the count 1 and player 5.
    EXPECT_EQ(f.rec.sent.back().bytes,
              (std::vector<std::uint8_t> {89, 0, 7, 0x98, 0x4F, 0x09, 0, 1, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(f.rec.sent.back().replyId, 89);
    // The answer: the pool's state, kind 7, the code, its count and
    // result, then the screen's part (the player): 7 days become 5.
    CSendPacket answer(89);
    for (int i = 0; i < 4; ++i)
        answer.WriteU32(0);
    answer.WriteU8(7);
    answer.WriteU32(kItemInjuryCure);
    answer.WriteU32(1);
    answer.WriteU32(0);
    answer.WriteU32(5);
    f.Push(answer);
    EXPECT_EQ(f.q.P(5).Status.injury, 5);
    // A failed use changes nobody.
    CSendPacket failed(89);
    for (int i = 0; i < 4; ++i)
        failed.WriteU32(0);
    failed.WriteU8(7);
    failed.WriteU32(kItemInjuryCure);
    failed.WriteU32(1);
    // A result of -1 marks the failure. The player's id still follows, so only the result keeps
    // the second answer from taking two more days off.
    failed.WriteU32(static_cast<std::uint32_t>(-1));
    failed.WriteU32(5);
    f.Push(failed);
    EXPECT_EQ(f.q.P(5).Status.injury, 5);
}

TEST(formation_Row, ReserveScrollsAfter500ThenEvery200)
{
    // A fake clock: timers fire when it reaches their due time.
    int now = 0, due = -1, interval = 0;
    std::vector<int> steps;
    // The scroller gets its clock from outside: a start, a stop and a step callback. The step
    // notes the fake time, so the vector shows when each scroll happened.
    CReserveAutoScroll scroll({[&](std::int32_t id, int ms) {
                                   EXPECT_EQ(id, kReserveScrollTimer);
                                   interval = ms;
                                   due = now + ms;
                               },
                               [&](std::int32_t) { due = -1; }, [&](int step) { steps.push_back(now); }});
    auto advance = [&](int ms) {
        for (int t = 0; t < ms; ++t) {
            ++now;
            if (due == now) {
                // Cleared before OnTimer, which may start the next interval and set due again.
                // Clearing it afterwards would wipe out the new time, and the scrolling would end
                // after one step.
                due = -1;
                scroll.OnTimer();
            }
        }
    };
    EXPECT_EQ(scroll.OnDrag(2, false), 0); // a middle row does not scroll
    EXPECT_EQ(due, -1);
    EXPECT_EQ(scroll.OnDrag(4, false), 1);
    advance(100);
    // The drag reports the same row again and again while the pointer rests. A restart here would
    // move the first scroll to 600 instead of 500.
    EXPECT_EQ(scroll.OnDrag(4, false), 1); // already running: not restarted
    advance(399);
    EXPECT_TRUE(steps.empty());
    advance(1);
    EXPECT_EQ(steps, (std::vector<int> {500}));
    EXPECT_EQ(interval, 200);
    // From 500 on the interval is 200, so 400 more give steps at 700 and 900.
    advance(400);
    EXPECT_EQ(steps, (std::vector<int> {500, 700, 900}));
    scroll.OnLeave();
    advance(1000);
    // Leaving the list stops the timer, so another full second adds nothing.
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_FALSE(scroll.Running());
}

TEST(formation_Screen, FatigueResetOfOneOrAll)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.q.P(3).Status.fatigue = 60;
    f.q.P(4).Status.fatigue = 70;
    std::vector<std::uint8_t> one;
    PutFormationU32(one, 3);
    CInPacket in = CInPacket::FromPayload(one.data(), one.size());
    // The answer 0 passes the message on although the screen has used it.
    EXPECT_EQ(f.main->OnPacket(141, in), 0); // other panes see it too
    EXPECT_EQ(f.q.P(3).Status.fatigue, 0);
    EXPECT_EQ(f.q.P(4).Status.fatigue, 70);
    EXPECT_EQ(f.rec.Count(16), 1);
    EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), 2) << "the opening save and the reset's";
    // Player id 0 means the whole team.
    std::vector<std::uint8_t> all(4, 0);
    CInPacket everyone = CInPacket::FromPayload(all.data(), all.size());
    f.main->OnPacket(141, everyone);
    EXPECT_EQ(f.q.P(4).Status.fatigue, 0);
}

// Checks the bytes the screen sends with a decoder written in another language, so that one wrong
// idea of the layout can't hide in both writer and test. The screen is made to send one message of
// each kind, the bodies are written as log lines, and the script's reading of them is searched for
// the expected fields.
TEST(formation_Bodies, DecodedApartWithPythonStruct)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.rec.sent.clear();
    f.main->DropOnListMarker(13, false, 17, false);          // 68/2, target first
    f.main->DropOnPitchMarker(2, true, 3, false);            // 68/2, delayed
    f.main->OnTimer(kSwapTimer, 0);
    // The other formation first, as ChangeFormation sends nothing for the one in use.
    f.q.team->TacticSets[0].formationId = k352;
    f.main->ChangeFormation(k442);                           // 68/3
    f.main->ResetSlots(false);                               // 68/23, all slots
    f.main->SendTeamSave();                                  // 68/9
    f.main->ChooseTacticCombo(417);                          // 68/26
    CSendPacket move(68);
    WriteMarkerMove(move, 9, 1, 4, 5, -30, 12);              // 68/22, one slot
    std::string lines;
    // Turns the body into hex without the two id bytes, which the line names in decimal. A message
    // without a body gives "-", so the line never ends in nothing.
    auto hex = [](std::vector<std::uint8_t> const& b) {
        static const char d[] = "0123456789abcdef";
        std::string out;
        for (std::size_t i = 2; i < b.size(); ++i)
            out += {d[b[i] >> 4], d[b[i] & 15]};
        return out.empty() ? std::string("-") : out;
    };
    std::vector<std::vector<std::uint8_t>> all;
    for (auto const& sent : f.rec.sent)
        all.push_back(sent.bytes);
    all.push_back(PayloadOf(move));
    for (auto const& b : all)
        lines += "[testserver] [formation] body " + std::to_string(b[0] | b[1] << 8) + ": " + hex(b) + "\n";
    const std::filesystem::path file = UniqueTempPath("ob2-formation-bodies", ".txt");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the script opens it.
    std::ofstream(file) << lines;
    int status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 " +
                                              (TestSourceDir() / "tools/testserver/walks/check_formationbodies.py").string() +
                                              " --bodies " + file.string(),
                                          &status);
    std::filesystem::remove(file);
    ASSERT_EQ(status, 0) << out;
    // A drop on a list row writes the target first: player 13 was dropped on 17, and 17 comes out
    // as a. The delayed swap in the next line keeps the order of the drop and has a tail.
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=2 a=17 b=13 set=0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=2 a=2 b=3 set=0 tail=(0, 0)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=3 formation=1 set=0 players=[(1, 0), (2, 2)"), std::string::npos) << out;
    // Clearing all offsets travels as slot 11, the same number the server's reply uses for it.
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=23 set=0 slot=11\n"), std::string::npos) << out;
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=9 players=[(1, 0, 0, 0, 0, 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=26 stored=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("68 kind=9 apply=1 sub=22 set=1 slot=4 values=(5, -30, 12)\n"), std::string::npos) << out;
    // The drop on the pitch set the hint bit 8, so the record went out with the text 8.
    EXPECT_NE(out.find("284 key=10012 next=0 text=8\n"), std::string::npos) << out;
}

// ------------------------------------------------- the other replies

TEST(formation_Screen, SetPositionConditionAndTakersReplies)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    const int saves = f.rec.Count(68, kTmSaveTeam);
    // 1: the player takes the code everywhere, and the team is saved.
    CSendPacket pos(kFormationEditReply);
    pos.WriteU8(kTmSetPosition);
    pos.WriteU32(0);
    pos.WriteU32(13);
    pos.WriteU16(36);
    EXPECT_EQ(f.Push(pos), 1);
    // The league record has twelve positions and the team's player four codes, and one reply has
    // to set them all.
    for (std::uint16_t c : f.q.league.FindPlayer(13)->positions)
        EXPECT_EQ(c, 36);
    for (std::int16_t c : f.q.P(13).PositionCodes)
        EXPECT_EQ(c, 36);
    EXPECT_EQ(f.rec.Count(68, kTmSaveTeam), saves + 1);

    // 11: conditions of the players the team has; an unknown one skipped.
    CSendPacket cond(kFormationEditReply);
    cond.WriteU8(kTmCondition);
    cond.WriteU32(0);
    cond.WriteU16(2);
    cond.WriteU32(3);
    cond.WriteU8(4);
    cond.WriteU32(99);
    cond.WriteU8(1);
    f.Push(cond);
    EXPECT_EQ(f.q.P(3).Status.condition, 4);
    // Player 4 is not in the message and keeps the condition he had.
    EXPECT_EQ(f.q.P(4).Status.condition, 2);

    // 4: the wire's captain, left, right, free kick, penalty into both
    // copies' set 0; markers stop at the limit.
    CSendPacket takers(kFormationEditReply);
    takers.WriteU8(kTmKickTakers);
    takers.WriteU32(0);
    for (std::uint32_t v : {5u, 7u, 8u, 9u, 10u})
        takers.WriteU32(v);
    // 23 pairs: players 1 to 18, three unknown ids, player 3 again as the
    // 22nd and player 2 again as the 23rd, which is past the limit.
    for (int i = 0; i < 23; ++i) {
        // The first eighteen ids are the squad, 118 to 120 are unknown, then come player 3 and
        // player 2. The values are 200 plus the index, except 999 and 888 for the last two, so a
        // value tells which pair set it.
        const std::uint32_t id = i < 18 ? std::uint32_t(i + 1) : i < 21 ? std::uint32_t(100 + i) : i == 21 ? 3u : 2u;
        takers.WriteU32(id);
        takers.WriteU32(i == 21 ? 999u : i == 22 ? 888u : std::uint32_t(200 + i));
    }
    takers.WriteU32(0);
    f.Push(takers);
    for (SFormationSlots const* b : {&f.q.team->TacticSets[0], &f.q.league.m_tactics[0]}) {
        // The wire runs captain, left, right, free kick, penalty (5, 7, 8, 9, 10), while the block
        // keeps them as captain, penalty, free kick, left, right.
        EXPECT_EQ(b->roles[0], 5u);  // captain
        EXPECT_EQ(b->roles[1], 10u); // penalty
        EXPECT_EQ(b->roles[2], 9u);  // free kick
        EXPECT_EQ(b->roles[3], 7u);  // left
        EXPECT_EQ(b->roles[4], 8u);  // right
    }
    EXPECT_EQ(f.q.P(1).SlotValue, 200u);
    EXPECT_EQ(f.q.P(18).SlotValue, 217u);
    EXPECT_EQ(f.q.P(3).SlotValue, 999u) << "the 22nd pair was not applied";
    // Player 2 keeps the 201 of the second pair: the limit is 22 pairs and his 888 is the 23rd.
    EXPECT_EQ(f.q.P(2).SlotValue, 201u) << "a pair past the limit was applied";
}

TEST(formation_Screen, CopySwapAndDeleteTacticReplies)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    SFormationSlots block;
    block.formationId = k352;
    block.roles[0] = 4;

    // 17: the set's codes and block in both copies; a set above 3 ignored.
    for (std::uint8_t set : {std::uint8_t(5), std::uint8_t(2)}) {
        // The body: sub code, set, a u16 count, then an id and a code for each player, and the
        // set's block. Player 99 is unknown and is skipped without losing the rest of the message.
        CSendPacket copy(kFormationEditReply);
        copy.WriteU8(kTmCopyTactic);
        copy.WriteU8(set);
        copy.WriteU16(2);
        copy.WriteU32(2);
        copy.WriteU16(33);
        copy.WriteU32(99); // not in the squad
        copy.WriteU16(33);
        copy.WriteBytes(&block, sizeof block);
        f.Push(copy);
    }
    EXPECT_EQ(f.q.league.FindPlayer(2)->positions[2], 33);
    EXPECT_EQ(f.q.P(2).PositionCodes[2], 33);
    // Only the entry of the named set changes; the one before it keeps the old code.
    EXPECT_EQ(f.q.P(2).PositionCodes[1], 2);
    EXPECT_EQ(f.q.team->TacticSets[2].formationId, std::uint32_t(k352));
    EXPECT_EQ(f.q.league.m_tactics[2].roles[0], 4u);
    EXPECT_EQ(f.q.team->TacticSets[3].formationId, std::uint32_t(k442)) << "set 5 landed somewhere";
    EXPECT_EQ(f.main->GetTacticSet(), 2);

    // 24: both sets' codes and blocks; the slot list goes to set b.
    SFormationSlots blocks[2];
    blocks[0].formationId = k442;
    blocks[1].formationId = k352;
    // Sets 1 and 3 trade places. Each player brings one code for each of the two sets (32 and 8),
    // and the two blocks follow in the same order.
    CSendPacket swap(kFormationEditReply);
    swap.WriteU8(kTmSwapTactics);
    swap.WriteU8(1);
    swap.WriteU8(3);
    swap.WriteU16(1);
    swap.WriteU32(5);
    swap.WriteU16(32);
    swap.WriteU16(8);
    swap.WriteBytes(blocks, sizeof blocks);
    f.Push(swap);
    EXPECT_EQ(f.q.P(5).PositionCodes[1], 32);
    EXPECT_EQ(f.q.P(5).PositionCodes[3], 8);
    EXPECT_EQ(f.q.league.FindPlayer(5)->positions[3], 8);
    EXPECT_EQ(f.q.league.m_tactics[3].formationId, std::uint32_t(k352));
    EXPECT_EQ(f.q.team->TacticSets[1].formationId, std::uint32_t(k442));
    // The screen goes on with the second set named in the reply.
    EXPECT_EQ(f.main->GetTacticSet(), 3);

    // 25: the server's player records replace the league's, the team takes
    // their codes, the four blocks become current; set 0 is refused.
    OBMMPlayer record = *f.q.league.FindPlayer(6);
    // A changed copy of the league's player. The odd experience value shows whether the whole
    // record was taken over, not just the codes.
    record.experience = 777;
    for (int i = 0; i < 4; ++i)
        record.positions[i] = 33;
    SFormationSlots four[4];
    // Only the first of the four blocks has a formation, so set 3 has to read 0 after the reply
    // and is free again.
    four[0].formationId = k352;
    for (std::uint8_t set : {std::uint8_t(0), std::uint8_t(1)}) {
        CSendPacket del(kFormationEditReply);
        del.WriteU8(kTmDeleteTactic);
        del.WriteU8(set);
        del.WriteU16(1);
        record.Write(del);
        del.WriteBytes(four, sizeof four);
        f.Push(del);
        // Set 0 is the main tactic and can't be deleted. The whole reply is ignored, so neither
        // the player nor the block may have changed.
        if (set == 0) {
            EXPECT_EQ(f.q.league.FindPlayer(6)->experience, 0u);
            EXPECT_EQ(f.q.team->TacticSets[0].formationId, std::uint32_t(k442));
        }
    }
    EXPECT_EQ(f.q.league.FindPlayer(6)->experience, 777u);
    EXPECT_EQ(f.q.P(6).PositionCodes[0], 33);
    EXPECT_EQ(f.q.team->TacticSets[0].formationId, std::uint32_t(k352));
    EXPECT_EQ(f.q.league.m_tactics[0].formationId, std::uint32_t(k352));
    EXPECT_EQ(f.q.team->TacticSets[3].formationId, 0u);
    EXPECT_EQ(f.main->GetTacticSet(), 0);
}

TEST(formation_Screen, PlayerRepliesRenewalAndRelease)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    // 13: an error text is shown; the other two make the renewal list.
    CSendPacket renew(167);
    // Sub code 13, a count of three, then for each player his id, an error text, the fee and one
    // byte. Player 4 has a text and is only told about; 5 and 6 have none.
    renew.WriteU8(13);
    renew.WriteU32(3);
    renew.WriteU32(4);
    renew.WriteString(u"계약할 수 없습니다.");
    renew.WriteU32(500);
    renew.WriteU8(0);
    for (std::uint32_t id : {5u, 6u}) {
        renew.WriteU32(id);
        renew.WriteString(u"");
        renew.WriteU32(100 * id);
        renew.WriteU8(0);
    }
    EXPECT_EQ(f.Push(renew), 1);
    ASSERT_EQ(f.renewals.size(), 1u);
    ASSERT_EQ(f.renewals[0].renewals.size(), 2u);
    EXPECT_EQ(f.renewals[0].renewals[1].playerId, 6u);
    // Player 6 was written with 100 x 6, so the fees stay with their own players after the refused
    // one was left out.
    EXPECT_EQ(f.renewals[0].renewals[1].fee, 600);
    EXPECT_EQ(f.modeless, std::vector<std::u16string> {u"계약할 수 없습니다."});

    // A count beyond the data: the entries read stand.
    CSendPacket cut(167);
    cut.WriteU8(13);
    // Promises two entries and writes one. The entry that was read still counts, and reading stops
    // at the end of the data.
    cut.WriteU32(2);
    cut.WriteU32(5);
    cut.WriteString(u"");
    cut.WriteU32(100);
    cut.WriteU8(0);
    f.Push(cut);
    ASSERT_EQ(f.renewals.size(), 2u);
    ASSERT_EQ(f.renewals[1].renewals.size(), 1u);
    EXPECT_EQ(f.renewals[1].renewals[0].playerId, 5u);

    // 17: released (empty text): the team goes out again as 18.
    f.main->SelectPlayer(4);
    CSendPacket released(167);
    released.WriteU8(17);
    // An empty text means the release went through; any other text is the server's reason against
    // it.
    released.WriteString(u"");
    EXPECT_EQ(f.Push(released), 1);
    EXPECT_EQ(f.main->SelectedPlayer(), 0u);
    EXPECT_EQ(f.modeless.back(), u"선수를 방출했습니다.");
    ASSERT_EQ(f.rec.Count(18), 1);
    // u16 count, then 13 bytes a player and the 134-byte block.
    EXPECT_EQ(f.rec.sent.back().bytes.size(), 2u + 2 + 18 * 13 + 134);
    // The server's own text is shown as it is, and nothing is sent.
    CSendPacket refused(167);
    refused.WriteU8(17);
    refused.WriteString(u"방출할 수 없습니다.");
    f.Push(refused);
    EXPECT_EQ(f.modeless.back(), u"방출할 수 없습니다.");
    EXPECT_EQ(f.rec.Count(18), 1);
    // The last player released.
    f.q.league.m_squad.RemoveAll();
    // The same message as before, this time with an empty league squad, so the other text is told.
    f.Push(released);
    EXPECT_EQ(f.modeless.back(), u"모든 선수를 방출했습니다.");

    // 18 and the server's 345, 348, 116 and 117 rebuild the room record.
    CSendPacket again(167);
    again.WriteU8(18);
    f.Push(again);
    for (std::uint16_t id : {345, 348, 116, 117}) {
        CSendPacket m(id);
        // These four answer 0, so other panes get them as well.
        EXPECT_EQ(f.Push(m), 0) << id;
    }
    // The opening's own rebuild, then one per message that asks for it.
    EXPECT_EQ(f.rebuilds, 6);
}

TEST(formation_Screen, TrainingReturnReportAndItemPool)
{
    FormationScreen f;
    f.q.P(17).PositionCodes[0] = ePOS_TRA;
    // The angle brackets would read as markup in the question, so they have to come out as
    // entities there and in the text after the return.
    f.q.P(17).Name = ZXStringW(u"김<선수>");
    f.main->OnInitialUpdate();
    f.rec.sent.clear();
    // Only a player in training; only on yes.
    EXPECT_FALSE(f.main->AskTrainingReturn(18));
    f.answer = false;
    EXPECT_FALSE(f.main->AskTrainingReturn(17));
    ASSERT_EQ(f.asked.size(), 1u);
    EXPECT_NE(f.asked[0].find(u"<font color=blue>김&lt;선수&gt;</font> 선수를 복귀시키겠습니까?"), std::u16string::npos);
    f.answer = true;
    EXPECT_TRUE(f.main->AskTrainingReturn(17));
    ASSERT_EQ(f.rec.Count(286), 1);
    // The id 286 is 0x011E and lies low byte first, followed by the player as a u32.
    EXPECT_EQ(f.rec.sent.back().bytes, (std::vector<std::uint8_t> {0x1E, 0x01, 17, 0, 0, 0}));
    EXPECT_EQ(f.rec.sent.back().replyId, 340);

    // 340: the player's name, or the server's text for 0.
    CSendPacket back(340);
    back.WriteU32(17);
    f.Push(back);
    EXPECT_EQ(f.modeless.back(), u"김&lt;선수&gt; 선수를 복귀시켰습니다.");
    CSendPacket refused(340);
    // With 0 instead of a player the reply carries the server's text, shown unchanged.
    refused.WriteU32(0);
    refused.WriteString(u"복귀할 수 없습니다.");
    f.Push(refused);
    EXPECT_EQ(f.modeless.back(), u"복귀할 수 없습니다.");

    // 341: records of a positive player with a positive second value.
    CSendPacket report(341);
    report.WriteU32(3);
    // Three records of the same shape: 17 counts, the second has no player and the third a second
    // value of 0. Each also brings a count of two and the values 7 and 8, which have to be read
    // past even when the record is dropped.
    for (auto [id, b] : {std::pair {17u, 2}, std::pair {0u, 3}, std::pair {16u, 0}}) {
        report.WriteU32(id);
        report.WriteU8(1);
        report.WriteU8(static_cast<std::uint8_t>(b));
        report.WriteU8(0);
        report.WriteU32(2);
        report.WriteU32(7);
        report.WriteU32(8);
    }
    EXPECT_EQ(f.Push(report), 0);
    ASSERT_EQ(f.reports.size(), 1u);
    ASSERT_EQ(f.reports[0].size(), 1u);
    EXPECT_EQ(f.reports[0][0].playerId, 17u);
    EXPECT_EQ(f.reports[0][0].values, (std::vector<std::uint32_t> {7, 8}));
    CSendPacket nobody(341);
    nobody.WriteU32(1);
    nobody.WriteU32(16);
    nobody.WriteU8(1);
    nobody.WriteU8(0);
    nobody.WriteU8(0);
    nobody.WriteU32(0);
    f.Push(nobody);
    // The record of player 16 has a second value of 0, so the report is empty and no window opens.
    EXPECT_EQ(f.reports.size(), 1u) << "a report without a counted player opened";

    // 89: the pool state is kept whatever the kind.
    CSendPacket pool(89);
    for (std::uint32_t v : {1u, 2u, 3u, 4u})
        pool.WriteU32(v);
    pool.WriteU8(7);
    // The message stops after the item code. The four words at its front are enough for the pool
    // state, whose last one is checked.
    pool.WriteU32(190100);
    EXPECT_EQ(f.Push(pool), 0);
    EXPECT_EQ(f.main->ItemPoolState()[3], 4u);
}

TEST(formation_Screen, OpeningAdjustsConditionsAndStartsGuideOrHelp)
{
    {
        FormationScreen f;
        f.main->OnInitialUpdate();
        // Opening asks for one adjustment of the conditions. The notice 241 below asks for
        // another, which makes two.
        EXPECT_EQ(f.adjustments, 1);
        EXPECT_EQ(f.helpDialogs, 0);
        // 241: the text, then the adjustment again.
        CSendPacket notice(241);
        notice.WriteString(u"피로도가 회복되었습니다.");
        EXPECT_EQ(f.Push(notice), 1);
        EXPECT_EQ(f.modeless.back(), u"피로도가 회복되었습니다.");
        EXPECT_EQ(f.adjustments, 2);
    }
    // Without the record, or with 0 as its first value: the help, no guide.
    for (bool present : {false, true}) {
        // The two turns cover a missing record and one whose first value is 0. Both open the help.
        FormationScreen f;
        if (present)
            f.guideSwitch->m_nArg1 = 0;
        else
            f.guideSwitch.reset();
        f.main->OnInitialUpdate();
        EXPECT_EQ(f.helpDialogs, 1) << present;
    }
    // With it the guide starts instead (formation_PlayerPanels, on the
    // screen's layout).
    FormationScreen f;
    f.main->OnInitialUpdate();
    EXPECT_EQ(f.helpDialogs, 0);
}

// Panes on layers over the screen of the fixture squad (1 the goalkeeper,
// 5 a field starter): the captain and set-piece taker popup on its sample
// layout, the field's menu.
class formation_OnLayers : public GraphSuite {
protected:
    void SetUp() override
    {
        // The popup runs on the real layout from the samples. If it can't be read the set-up stops
        // here, before a screen exists; TearDown copes with that.
        const std::string layout = ReadSampleLayout("_captainkicker.xml");
        ASSERT_FALSE(layout.empty());
        folder = std::make_unique<TestProgramFolder>("captainkicker");
        std::string field = "<pane width=540 height=423>";
        // Filler images take up the numbers before kFieldListChild, so that the list's place and
        // the menu after it land on the indices the screen uses.
        for (int i = 0; i < kFieldListChild; ++i)
            field += "<img x=0 y=0 width=1 height=1 visible=0/>";
        field += "<img x=0 y=30 width=540 height=363 visible=1/><inr sel=0 pane=_fmmenu x=0 y=30 visible=0/></pane>";
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                               {"xml/_captainkicker.xml", layout},
                               {"xml/_teamformationinfodialog.xml", ReadSampleLayout("_teamformationinfodialog.xml")},
                               {"xml/_fmfield.xml", field},
                               {"xml/_fmmenu.xml", "<pane width=84 height=28><img x=0 y=0 width=84 height=28 "
                                                   "visible=1/></pane>"}});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        f = std::make_unique<FormationScreen>();
        f->main->OnInitialUpdate();
    }
    // The popup points at the screen and is closed first. The screen goes next, while the pane
    // singletons it uses still exist, and the folder last.
    void TearDown() override
    {
        if (popup)
            popup->Close();
        popup = nullptr;
        f.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    // Closes an earlier popup before it opens one for the next player, so a test can go from
    // player to player. Closing is also what makes the screen refresh after a change.
    void Open(std::uint32_t player)
    {
        if (popup)
            popup->Close();
        popup = new CCaptainKickerPopup(player, f->main.get());
        ASSERT_EQ(LoadLayout(popup, kCaptainKickerLayout, pm->GetRoot(), 6, -1, 0), 1);
        popup->OnInitialUpdate();
    }
    CBtnCtrl* Button(int b) { return dynamic_cast<CBtnCtrl*>(popup->GetChildByIndex(b)); }
    // A click: the check toggles, then the popup sets the role.
    void Click(int b)
    {
        Button(b)->SetCheck(!Button(b)->GetCheck(), 0);
        popup->SetRole(b);
    }
    // Reads the roles of the current set in place, so a value fetched again after a click shows
    // what the click did.
    std::uint32_t const (&Roles() const)[5] { return f->q.team->TacticSets[f->main->GetTacticSet()].roles; }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    std::unique_ptr<FormationScreen> f;
    ZRef<CCaptainKickerPopup> popup;
};

TEST_F(formation_OnLayers, ButtonsMapToTheTacticRolesAndAKeeperTakesOnlyPenaltyAndCaptaincy)
{
    // Buttons 1-5: left corner, right corner, free kick, penalty, captain.
    const int roles[] = {3, 4, 2, 1, 0};
    for (int b = 1; b <= 5; ++b)
        EXPECT_EQ(CaptainKickerRole(b), roles[b - 1]) << b;
    EXPECT_EQ(CaptainKickerRole(0), -1);
    EXPECT_EQ(CaptainKickerRole(8), -1);
    // Player 1 is the natural goalkeeper. Only buttons 4 (penalty) and 5 (captain) keep their
    // check and store his id; on the others the check springs back.
    Open(1);
    for (int b = 1; b <= 5; ++b) {
        ASSERT_NE(Button(b), nullptr) << b;
        Click(b);
        const bool allowed = b >= 4;
        EXPECT_EQ(Button(b)->GetCheck() != 0, allowed) << b;
        EXPECT_EQ(Roles()[roles[b - 1]] == 1u, allowed) << b;
    }
    EXPECT_TRUE(popup->Changed());
    // A field player standing in goal in the current set is refused too.
    f->q.P(5).PositionCodes[f->main->GetTacticSet()] = 0;
    // Natural position and place are both looked at: player 5 is a field player, but code 0 in the
    // current set puts him in goal.
    Open(5);
    Click(3);
    EXPECT_EQ(Button(3)->GetCheck(), 0);
    EXPECT_NE(Roles()[2], 5u);
    EXPECT_FALSE(popup->Changed());
}

TEST_F(formation_OnLayers, ARoleMovesToTheNewTakerAndIsNeverCleared)
{
    f->q.team->TacticSets[f->main->GetTacticSet()].roles[0] = 7;
    Open(7);
    // The current captain's button opens checked; clicking it keeps it
    // checked and only tells how the captaincy moves.
    EXPECT_EQ(Button(5)->GetCheck(), 1);
    EXPECT_EQ(Button(1)->GetCheck(), 0);
    // The click takes the check off and the popup puts it back: a role can move to another player
    // but can't be left empty.
    Click(5);
    EXPECT_EQ(Button(5)->GetCheck(), 1);
    EXPECT_EQ(Button(5)->GetTooltipText(), kCaptainKickerMoveTip);
    EXPECT_EQ(Roles()[0], 7u);
    EXPECT_FALSE(popup->Changed());
    // Another player takes it.
    Open(5);
    Click(5);
    EXPECT_EQ(Roles()[0], 5u);
    EXPECT_TRUE(popup->Changed());
    // A player missing from the team ends the popup without a change.
    Open(99);
    Click(2);
    // The role keeps its 0, so the missing player's id was not stored.
    EXPECT_EQ(Roles()[4], 0u);
    EXPECT_FALSE(popup->Changed());
}

TEST_F(formation_OnLayers, ClosingRefreshesTheScreenOnlyAfterAChange)
{
    // Reads the fatigue from the rows the screen has built, not from the team. A change in the
    // team shows up here only after a refresh. -1 means that the player has no row.
    auto fatigueShown = [this] {
        for (STeamFormationInfo const& r : f->main->FieldRows())
            if (r.PlayerId == 5)
                return static_cast<int>(r.Status.fatigue);
        return -1;
    };
    const int before = fatigueShown();
    // Changes the team without telling the screen. The rows stay as they are until the popup has
    // something to report.
    f->q.P(5).Status.fatigue = static_cast<decltype(f->q.P(5).Status.fatigue)>(before + 7);
    const int takersBefore = f->rec.Count(68, kTmKickTakers);
    Open(5);
    popup->Close();
    EXPECT_EQ(fatigueShown(), before);
    EXPECT_EQ(f->rec.Count(68, kTmKickTakers), takersBefore);
    // After a change the screen sends set 0's takers (68/4: captain, left,
    // right, free kick, then the penalty taker) and refreshes.
    Open(5);
    Click(4);
    popup->Close();
    EXPECT_EQ(fatigueShown(), before + 7);
    ASSERT_EQ(f->rec.Count(68, kTmKickTakers), takersBefore + 1);
    std::vector<std::uint8_t> const& body = f->rec.sent.back().bytes;
    ASSERT_GE(body.size(), 25u);
    std::uint32_t penalty = 0;
    // Byte 5 starts the takers, and 16 bytes further, past captain, left, right and free kick,
    // comes the penalty taker.
    std::memcpy(&penalty, body.data() + 5 + 16, 4);
    EXPECT_EQ(penalty, 5u);
}

TEST_F(formation_OnLayers, TheFieldMenuStandsBesideThePlayerInTheFieldListsPlace)
{
    // The field with its list 30 pixels below its corner and the menu
    // beside it: the menu's point is the list's, moved by the list's corner.
    ZRef<CPane> field = new CPane();
    // The creator has to be there before the layout loads, so that the inner pane is made as the
    // menu.
    field->RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMenu(); },
                                SStaticID {kFieldMenuChild});
    ASSERT_EQ(LoadLayout(field, u"xml\\_fmfield.xml", pm->GetRoot(), 0, -1, 0), 1);
    // The layout was loaded on the root; the field is then moved under the screen, because the
    // menu looks for its screen among its parents.
    CPane::RemoveChild(pm->GetRoot(), field.get());
    CPane::AddChild(f->main.get(), field.get(), 60, 1);
    auto* menu = field->GetChild<CTeamFormationFieldListItemMenu>(kFieldMenuChild);
    ASSERT_NE(menu, nullptr);
    f->main->SelectPlayer(1);
    ASSERT_TRUE(menu->PlaceAtSelection());
    const SFieldPoint at = FieldMenuPoint(f->q.team->TacticSets[0], f->main->FieldRows()[0], 0, f->s.d.get());
    EXPECT_EQ(menu->GetRect().left, at.x);
    EXPECT_EQ(menu->GetRect().top, at.y + 30);
    EXPECT_EQ(menu->GetRect().right - menu->GetRect().left, 84);
    CPane::RemoveChild(f->main.get(), field.get());
}

TEST(formation_Screen, AChildsMenuCommandTwoSendsTheTakersOfSetZero)
{
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.q.team->TacticSets[0].roles[0] = 7;
    const int before = f.rec.Count(68, kTmKickTakers);
    // Another command is not the screen's: it answers 0 and sends nothing.
    EXPECT_EQ(f.main->OnChildMenuCommand(nullptr, 5), 0);
    EXPECT_EQ(f.rec.Count(68, kTmKickTakers), before);
    EXPECT_EQ(f.main->OnChildMenuCommand(nullptr, kFormationSendTakersCommand), 1);
    ASSERT_EQ(f.rec.Count(68, kTmKickTakers), before + 1);
    std::uint32_t captain = 0;
    // The captain is the first of the takers, right after the five header bytes.
    std::memcpy(&captain, f.rec.sent.back().bytes.data() + 5, 4);
    EXPECT_EQ(captain, 7u);
}

TEST(formation_Screen, TheTakersSentAndReceivedAreLoggedWithTheirMarkers)
{
    GetLog().Init(CLog::kChannels);
    FormationScreen f;
    f.main->OnInitialUpdate();
    f.q.team->TeamId = 31;
    f.q.team->TeamName = ZXStringW(u"Seoul");
    SFormationSlots& block = f.q.team->TacticSets[0];
    block.roles[0] = 7;  // captain
    block.roles[1] = 9;  // penalty
    block.roles[2] = 10; // free kick
    block.roles[3] = 2;  // left corner
    block.roles[4] = 3;  // right corner
    f.q.P(4).SlotValue = 1041;
    std::vector<std::string> lines;
    {
        // Collects the log lines while it lives. The block ends it before the lines are searched.
        CLogHold hold;
        f.main->SendKickTakers();
        for (CLog::HeldLine const& l : hold.Take())
            lines.push_back(l.line);
    }
    // Searches within the lines, as each also carries the log's own prefix.
    auto has = [&](std::string const& text) {
        for (std::string const& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    };
    for (char const* text : {"=======================================", "When Send TM_KICKTAKERMARKMAN : 31, Seoul",
                             "Captain : 7", "Left : 2", "Right : 3", "Kick: 10", "Penalty : 9", "Markman of 4 : 1041",
                             "Markman of 11 : 0"})
        EXPECT_TRUE(has(text)) << text;
    EXPECT_FALSE(has("Markman of 12 ")) << "a substitute marks nobody";
    // The reply logs the same lines under its own heading.
    std::vector<std::uint8_t> body = {kTmKickTakers};
    // A u32 of 0, then captain, left, right, free kick and penalty, then one marker pair (player 5
    // marks 1050) and a closing 0.
    for (std::uint32_t v : {0u, 7u, 2u, 3u, 10u, 9u, 5u, 1050u, 0u})
        PutFormationU32(body, v);
    lines.clear();
    {
        CLogHold hold;
        f.Reply(body);
        for (CLog::HeldLine const& l : hold.Take())
            lines.push_back(l.line);
    }
    for (char const* text : {"=======================================", "When Receive TM_KICKTAKERMARKMAN : 31, Seoul",
                             "Kick: 10", "Markman of 5 : 1050"})
        EXPECT_TRUE(has(text)) << text;
}

TEST_F(formation_OnLayers, TheGuideDialogStoresAndSendsItsRecordOnlyWithTheBoxTicked)
{
    std::vector<FreeData> stored;
    auto open = [&](FreeData const* record) {
        // The dialog gets the kept record, or null, and a callback for the changed one, so the
        // test sees the record that would be kept next to the message sent.
        ZRef<CTeamFormationInfoDialog> d = new CTeamFormationInfoDialog(record, [&](FreeData const& r) { stored.push_back(r); });
        EXPECT_EQ(LoadLayout(d, kFormationInfoLayout, pm->GetRoot(), 6, -1, 0), 1);
        d->InitialUpdateAll();
        return d;
    };
    ZRef<CPaneID> ok = CPaneID::Make({kFormationInfoOk});
    // OK alone closes it and sends nothing.
    ZRef<CTeamFormationInfoDialog> d = open(nullptr);
    auto* swap = d->GetChild<CTxtCtrl>(kFormationInfoSwap);
    ASSERT_NE(swap, nullptr);
    EXPECT_NE(swap->GetText().find(u"드래그"), std::u16string::npos);
    d->OnChildBtnClicked(ok.get(), 0);
    // Closing takes the dialog out of its parent; the reference held here keeps the object alive
    // for the check.
    EXPECT_EQ(d->GetParent(), nullptr);
    EXPECT_EQ(f->rec.Count(kFormationHintMessage), 0);
    EXPECT_TRUE(stored.empty());
    // With the box ticked: a new record 10011 with its first value 1.
    d = open(nullptr);
    d->GetChild<CRawBtnCtrl>(kFormationInfoNoMore)->SetCheck(1, 0);
    d->OnChildBtnClicked(ok.get(), 0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, kFormationGuideSwitchFreeData);
    EXPECT_EQ(stored[0].m_nArg1, 1);
    ASSERT_EQ(f->rec.Count(kFormationHintMessage), 1);
    std::int32_t key = 0, first = 0;
    // Behind the two id bytes comes the record's number, then its first value.
    std::memcpy(&key, f->rec.sent.back().bytes.data() + 2, 4);
    std::memcpy(&first, f->rec.sent.back().bytes.data() + 6, 4);
    EXPECT_EQ(key, kFormationGuideSwitchFreeData);
    EXPECT_EQ(first, 1);
    // An existing record keeps its other values.
    FreeData old;
    old.id = kFormationGuideSwitchFreeData;
    // A value the dialog has no business with. It has to come back unchanged, so the dialog edits
    // the old record and does not start a new one.
    old.arg2 = 9;
    d = open(&old);
    d->GetChild<CRawBtnCtrl>(kFormationInfoNoMore)->SetCheck(1, 0);
    d->OnChildBtnClicked(ok.get(), 0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].m_nArg1, 1);
    EXPECT_EQ(stored[1].arg2, 9);
}

// ---------------------------------------------------------------- player panels

// The screen with its two player panels (the sample panel and line
// layouts) and the pentagon; the fixture squad on the 4-4-2.
class formation_PlayerPanels : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("fmpanels");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                               {"xml/_teamformationplayer.xml", SampleLayoutWithTestImages("_teamformationplayer.xml")},
                               {"xml/_teamformationadaptability.xml",
                                SampleLayoutWithTestImages("_teamformationadaptability.xml")},
                               {"xml/_teamformationmodes.xml", SampleLayoutWithTestImages("_teamformationmodes.xml")},
                               {"xml/_legendarybuffinfo.xml", SampleLayoutWithTestImages("_legendarybuffinfo.xml")},
                               {"xml/_orbaworld11buffinfo.xml", SampleLayoutWithTestImages("_orbaworld11buffinfo.xml")},
                               {"xml/_teamformationmode0.xml", SampleLayoutWithTestImages("_teamformationmode0.xml")},
                               {"xml/_teamformationmode1.xml", SampleLayoutWithTestImages("_teamformationmode1.xml")},
                               {"xml/_teamformationmode2.xml", SampleLayoutWithTestImages("_teamformationmode2.xml")},
                               {"xml/_formationslotlist.xml", SampleLayoutWithTestImages("_formationslotlist.xml")},
                               {"xml/_formationslotitem.xml", SampleLayoutWithTestImages("_formationslotitem.xml")},
                               {"xml/_formationslotface.xml", SampleLayoutWithTestImages("_formationslotface.xml")},
                               {"xml/_teamformationguide.xml", SampleLayoutWithTestImages("_teamformationguide.xml")},
                               {"xml/_formationinfodialog.xml", SampleLayoutWithTestImages("_formationinfodialog.xml")},
                               {"xml/_formationopponent.xml", SampleLayoutWithTestImages("_formationopponent.xml")},
                               {"xml/_tradepositions.xml", SampleLayoutWithTestImages("_tradepositions.xml")},
                               {"xml/_teamformationtendencyinfo.xml", SampleLayoutWithTestImages("_teamformationtendencyinfo.xml")},
                               {"xml/_fmempty.xml", "<pane width=1 height=1><img x=0 y=0 width=1 height=1 visible=0/></pane>"},
                               // The manage pane: its deck page (0) with the
                               // two-row deck list (1), two more pages and
                               // the tab bar (3).
                               {"xml/_fmmanage.xml", "<pane width=340 height=200><inr sel=0 pane=_fmdeckpage x=0 "
                                                     "y=30 visible=1/><img x=0 y=0 width=1 height=1 visible=0/><img "
                                                     "x=0 y=0 width=1 height=1 visible=0/><inr sel=1 "
                                                     "pane=_teamformationmodes x=0 y=0 visible=1/></pane>"},
                               {"xml/_fmdeckpage.xml", "<pane width=200 height=100><img x=0 y=0 width=1 height=1 "
                                                       "visible=1/><inr sel=0 pane=_fmdecklist x=0 y=0 "
                                                       "visible=1/></pane>"},
                               {"xml/_fmdecklist.xml", "<pane width=200 height=60><inr sel=0 pane=_fmdeckrow x=0 y=0 "
                                                       "visible=1/><inr sel=0 pane=_fmdeckrow x=100 y=0 "
                                                       "visible=1/></pane>"},
                               {"xml/_fmdeckrow.xml", "<pane width=96 height=60><btn x=0 y=0 width=48 height=48 "
                                                      "visible=1 checkbox=1/></pane>"},
                               {"xml/_fmbuttons.xml", "<pane width=540 height=423><btn x=0 y=30 width=540 "
                                                      "height=363 visible=1/><inr sel=0 pane=_fmempty x=0 y=0 visible=0/><btn x=0 "
                                                      "y=0 width=9 height=9 visible=1/><btn x=0 y=0 width=9 height=9 "
                                                      "visible=1/><btn x=0 y=0 width=9 height=9 visible=1/><btn x=0 "
                                                      "y=0 width=9 height=9 visible=1/><btn x=0 y=0 width=9 height=9 "
                                                      "visible=1/></pane>"}});
        pm = CPaneMan::GetInstance();
        // The pane manager asks for the mouse button's state during a drag. Key 0x01 is the left
        // button, and the high bit of the answer means it is down, so the tests steer it through
        // leftHeld.
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 0x01 && leftHeld ? SHORT(0x8000) : 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        f = std::make_unique<FormationScreen>();
        mgr = std::make_unique<CPositionAdaptabilityMgr>(f->s.d.get());
        // Player 5 is given a name, a natural position and a captaincy to recognise on the panels,
        // before the layout is loaded and the screen fills its rows.
        f->q.P(5).Name = ZXStringW(u"김민수");
        f->q.P(5).BaseStats.preferredPosition = 8;
        // The screen's fills work his effective block out from his base.
        f->q.P(5).BaseStats.attr[0] = 60;
        f->q.P(5).BaseStats.bonusPoints = -3;
        f->q.team->TacticSets[0].roles[0] = 5;
        // The screen's two panels (1, 2), the pentagon (5), a field of bare
        // buttons (6), empty lists (7, 8), the display-mode tabs (12), the
        // two combos (14, 15), the help marks (16, 19), the caption, the
        // starters warning and the hint strip (20-22); laid out on the root as a full screen
        // lays out its body.
        std::string layout = "<pane width=1024 height=618>";
        // Writes one element for each number from 0 to 22, so that the place in the text is the
        // child's index. The conditions are tried from the top, and a number that none of them
        // names gets a hidden one-pixel image.
        for (int k = 0; k <= 22; ++k)
            layout += k == 1 || k == 2 ? "<inr sel=0 pane=_teamformationplayer x=30 y=518 visible=1/>"
                      : k == 22          ? "<inr sel=0 pane=_teamformationguide x=30 y=66 visible=1/>"
                      : k >= 20          ? "<txt x=0 y=0 width=300 height=20 visible=0 font_size=12 text=\"\"/>"
                      : k == 14 || k == 15 ? "<cmb x=0 y=0 width=200 height=20 visible=1 font_size=12/>"
                      : k == 16 || k == 19 ? "<btn x=0 y=0 width=20 height=20 visible=1/>"
                      : k == 9         ? "<btn x=160 y=42 width=110 height=22 visible=1/>"
                      : k == 6         ? "<inr sel=0 pane=_fmbuttons x=30 y=40 visible=1/>"
                      : k == 12        ? "<inr sel=1 pane=_teamformationmodes x=680 y=6 visible=1/>"
                      : k == 3         ? "<inr sel=1 pane=_formationslotlist x=160 y=438 visible=1/>"
                      : k == 13        ? "<inr sel=0 pane=_fmmanage x=600 y=330 visible=1/>"
                      : k == 5 || k == 7 || k == 8 ? "<inr sel=0 pane=_fmempty x=0 y=0 visible=1/>"
                      : k == 5 || k == 7 || k == 8 || k == 10 ? "<inr sel=0 pane=_fmempty x=0 y=0 visible=1/>"
                                       : "<img x=0 y=0 width=1 height=1 visible=0/>";
        layout += "</pane>";
        // Registered before the load, so that the deck list deep in the manage pane (child 13,
        // page 0, list 1) is made as a list of decks.
        f->main->RegisterChildCreator([]() -> CPane* { return new TSelCtrl<SDeckCtrlData>(); }, SStaticID {13, 0, 1});
        ASSERT_EQ(LoadLayoutText(f->main.get(), std::u16string(layout.begin(), layout.end()), u"t", pm->GetRoot(), 0,
                                 -1, 0),
                  1);
        // The screen first, then its panels and their children.
        f->main->InitialUpdateAll();
        ASSERT_NE(Left(), nullptr);
        ASSERT_NE(Right(), nullptr);
    }
    void TearDown() override
    {
        // The root holds the screen now: its removal deletes it.
        if (f && f->main)
            CPane::RemoveChild(pm->GetRoot(), f->main.release());
        f.reset();
        mgr.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    PTeamFormationLeftPlayer* Left() { return f->main->GetChild<PTeamFormationLeftPlayer>(1); }
    PTeamFormationRightPlayer* Right() { return f->main->GetChild<PTeamFormationRightPlayer>(2); }
    static CPane* C(CPane* panel, int child) { return panel->GetChildByIndex(child); }
    static std::u16string Text(CPane* panel, int child)
    {
        // A missing control or one of another kind gives "(none)", which fails the comparison
        // instead of ending the run.
        auto* t = dynamic_cast<CTxtCtrl*>(C(panel, child));
        return t ? t->GetText() : u"(none)";
    }
    static std::uint32_t Colour(CPane* panel, int child)
    {
        auto* t = dynamic_cast<CFontCtrl*>(C(panel, child));
        return t ? t->m_fontColor : 0;
    }
    static PTeamFormationAdaptability* Line(CPane* panel, int child)
    {
        return dynamic_cast<PTeamFormationAdaptability*>(C(panel, child));
    }
    static int X(CPane* p) { return p->GetRect().left; }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
    bool leftHeld = false;
    std::unique_ptr<FormationScreen> f;
    std::unique_ptr<CPositionAdaptabilityMgr> mgr;
    CSelCtrl* Tabs() { return f->main->GetChild<CSelCtrl>(12); }
    PFormationSlotList* Bar() { return f->main->GetChild<PFormationSlotList>(kFmSlotBar); }
    PFormationSlotListItem* Slot(int j) { return Bar()->GetChild<PFormationSlotListItem>(j); }
    std::pair<int, int> CentreOf(CPane* pane)
    {
        const PANERECT r = pane->GetRectOnRoot();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Sends real window messages at the pane's centre, so the whole path from hit test to button
    // is covered. The pane has to be visible there, with nothing lying over it.
    void Click(CPane* pane)
    {
        auto [x, y] = CentreOf(pane);
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Sets 0 and 1 in use (4-4-2 and 3-5-2), 2 and 3 free; the bar refilled.
    void TwoSetsInUse()
    {
        f->q.team->TacticSets[1].formationId = k352;
        // Set 1 gets the 3-5-2 places for the eleven starters only. The bench and reserve codes
        // are the same in each set already.
        for (std::uint32_t id = 1; id <= 11; ++id)
            f->q.P(id).PositionCodes[1] = kCodes352[id - 1];
        // The line-up check reads the players' effective main positions.
        for (std::uint32_t id = 1; id <= 18; ++id)
            f->q.P(id).EffectiveStats.preferredPosition = f->q.P(id).BaseStats.preferredPosition;
        f->q.team->TacticSets[2].formationId = 0;
        f->q.team->TacticSets[3].formationId = 0;
        // Selecting set 0 makes the screen read the changed blocks and refill the bar.
        f->main->SelectTacticSet(0);
    }
    // A missing button is reported as a failure and then counts as hidden, so the test goes on
    // without touching a null pane.
    bool FieldButtonShown(int b)
    {
        CPane* field = f->main->GetChildByIndex(6);
        CPane* button = field ? field->GetChildByIndex(b) : nullptr;
        EXPECT_NE(button, nullptr) << b;
        return button && button->IsVisible();
    }
};

TEST_F(formation_PlayerPanels, TheCombosChangeTheFormationAndStoreOrLoadTheSets)
{
    auto* formations = f->main->GetChild<CComboCtrl>(14);
    auto* sets = f->main->GetChild<CComboCtrl>(15);
    ASSERT_NE(formations, nullptr);
    ASSERT_NE(sets, nullptr);
    // Every formation of the static data; set 0's chosen.
    ASSERT_EQ(formations->Items().size(), 2u);
    EXPECT_EQ(formations->Items()[1].text, u"3-5-2");
    EXPECT_EQ(formations->GetCurSel(), 0);
    const int before = f->rec.Count(68, kTmSetFormation);
    // The second argument makes the combo tell its owner, as a choice by the user would.
    formations->SetCurSel(1, 1);
    ASSERT_EQ(f->rec.Count(68, kTmSetFormation), before + 1);
    std::uint32_t id = 0;
    std::memcpy(&id, f->rec.sent.back().bytes.data() + 5, 4);
    EXPECT_EQ(id, 2u);
    // The team stays on the 4-4-2 until the server answers, so going back to the first entry asks
    // for nothing new.
    formations->SetCurSel(0, 1);
    EXPECT_EQ(f->rec.Count(68, kTmSetFormation), before + 1) << "the formation in use sends nothing";
    // The stored sets: four entries under the caption, none chosen; a
    // store goes out awaited and the combo reads as its caption again.
    ASSERT_EQ(sets->Items().size(), 4u);
    EXPECT_EQ(sets->Items()[0].data, 417);
    EXPECT_EQ(sets->Items()[3].data, 434);
    EXPECT_EQ(sets->GetCurSel(), -1);
    EXPECT_EQ(sets->GetText(), u"전술세트전환");
    sets->SetCurSel(1, 1);
    ASSERT_EQ(f->rec.Count(68, kTmStoreSet), 1);
    for (SentRecorder::SSent const& sent : f->rec.sent)
        if (sent.Id() == 68 && sent.bytes[4] == kTmStoreSet) {
            EXPECT_EQ(sent.replyId, kFormationEditReply);
            EXPECT_EQ(sent.bytes[5], 2) << "set B";
        }
    // The choice is dropped once it has run. The combo works as a menu, so the same entry can be
    // chosen again.
    EXPECT_EQ(sets->GetCurSel(), -1);
    EXPECT_EQ(sets->GetText(), u"전술세트전환");
    // A load of an empty stored set does nothing.
    sets->SetCurSel(2, 1);
    EXPECT_EQ(f->rec.Count(68, kTmLoadSet), 0);
    // The help marks' tooltips.
    EXPECT_NE(f->main->GetChildByIndex(16)->GetTooltipText().find(u"A, B 슬롯에 각각"), std::u16string::npos);
    EXPECT_NE(f->main->GetChildByIndex(19)->GetTooltipText().find(u"최대 3개의 예비 전술"), std::u16string::npos);
}

// The two pictures are children 17 and 18. A store shows the animation until its one timer, a load
// until the second of two. Firing the timers by hand checks the order without waiting.
TEST_F(formation_PlayerPanels, AStoreOrLoadPlaysTheSetsAnimationUntilItsTimer)
{
    CPane* picture = f->main->GetChildByIndex(17);
    CPane* animation = f->main->GetChildByIndex(18);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(animation, nullptr);
    // The opening rebuilt the local user's room record and hid both.
    EXPECT_EQ(f->rebuilds, 1);
    // Both are shown first, so that the hiding on a second opening can be seen.
    picture->Show(1, 0);
    animation->Show(1, 0);
    f->main->OnInitialUpdate();
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_FALSE(animation->IsVisible());
    // A store: the animation shows until the store's timer.
    f->main->ChooseTacticCombo(kTmStoreSet * 16 + 1);
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_TRUE(animation->IsVisible());
    CTimerMan const* timers = CTimerMan::Published();
    ASSERT_TRUE(timers && timers->HasTimer(f->main.get(), kStoreAnimTimer));
    f->main->OnTimer(kStoreAnimTimer, 0);
    EXPECT_FALSE(animation->IsVisible());
    // A load: shown through the first timer, hidden at the second.
    f->q.league.m_tactics[4].formationId = 1;
    // Set A can be loaded because block 4 of the league record now has a formation. Without one
    // the entry does nothing, as for an empty stored set.
    f->main->ChooseTacticCombo(kTmLoadSet * 16 + 1);
    ASSERT_EQ(f->rec.Count(68, kTmLoadSet), 1);
    EXPECT_TRUE(animation->IsVisible());
    f->main->OnTimer(kLoadAnimTimer, 0);
    EXPECT_TRUE(animation->IsVisible());
    f->main->OnTimer(kLoadAnimEndTimer, 0);
    EXPECT_FALSE(animation->IsVisible());
}

// The strip on its own: its image and text children, the record 10012 and
// the 284s it sends.
struct GuideStrip {
    CPane* root;
    FreeData record;
    bool league = true;
    std::vector<FreeData> sent;
    ZRef<CTeamFormationGuide> guide;
    CPane* image = nullptr;
    CPane* text = nullptr;
    // The callbacks refer to this object's members, so they see the league flag as a test sets it
    // later. The strip is loaded straight onto the root, without the formation screen around it.
    GuideStrip(CPane* onRoot, char16_t const* bits, std::int32_t next) : root(onRoot)
    {
        record.id = 10012;
        record.text = ZXStringW(bits);
        record.arg3 = next;
        SFormationGuideWorld w;
        w.hintRecord = [this] { return &record; };
        w.hasLeague = [this] { return league; };
        w.send = [this](CPane* pane, CSendPacket const& out) {
            EXPECT_EQ(pane, guide.get());
            // Reads the sent message back into a record, past its two id bytes, so the tests
            // compare fields and not bytes.
            CInPacket in = CInPacket::FromPayload(out.GetPayload() + 2, out.GetLength() - 2);
            EXPECT_EQ(out.GetPayload()[0] | out.GetPayload()[1] << 8, 284);
            sent.emplace_back();
            sent.back().Read(in);
        };
        guide = new CTeamFormationGuide(w);
        EXPECT_EQ(LoadLayout(guide.get(), u"xml\\_teamformationguide.xml", root, 0, -1, 0), 1);
        image = guide->GetChildByIndex(kGuideImage);
        text = guide->GetChildByIndex(kGuideText);
    }
    // The root still holds the strip, so it has to be taken out there, or it would outlive the
    // record and callbacks it uses.
    ~GuideStrip() { CPane::RemoveChild(root, guide.get()); }
    std::u16string Text() const { return dynamic_cast<CTxtCtrl*>(text)->GetText(); }
};

TEST_F(formation_PlayerPanels, TheStripShowsTheNextHintNotDoneAndSendsTheIndexAfterIt)
{
    struct Case {
        char16_t const* bits;
        std::int32_t next;
        int shown; // -1: the strip stays hidden and sends nothing
    };
    // Bits and start index together pick the hint: "8" has bit 3 done, so a start at 3 moves on to
    // 4, and "32" with a start at 5 wraps to 0. "63" leaves none.
    for (Case c : {Case {u"3", 0, 2}, Case {u"0", 9, 0}, Case {u"32", 5, 0}, Case {u"8", 3, 4}, Case {u"63", 0, -1}}) {
        GuideStrip g(pm->GetRoot(), c.bits, c.next);
        // Without this the strip would wait through its delay, and the hint would not be there
        // right after Start.
        g.guide->SetFirstStart(false);
        g.guide->Start();
        EXPECT_EQ(g.guide->ShownHint(), c.shown) << c.shown << "," << c.next;
        EXPECT_EQ(g.guide->HintVisible(), c.shown >= 0) << c.shown << "," << c.next;
        ASSERT_EQ(g.sent.size(), c.shown >= 0 ? 1u : 0u) << c.shown << "," << c.next;
        if (c.shown < 0)
            continue;
        EXPECT_EQ(g.Text(), FormationHintText(c.shown));
        EXPECT_TRUE(g.image->IsVisible());
        EXPECT_EQ(g.sent[0].id, 10012);
        EXPECT_TRUE(g.sent[0].text == ZXStringW(c.bits)) << c.shown;
        // The message names the index after the hint shown, even 5 + 1 = 6, and the next pick
        // brings that back into range.
        EXPECT_EQ(g.sent[0].arg3, c.shown + 1) << c.shown << "," << c.next;
        EXPECT_EQ(g.record.arg3, c.next); // the kept record stays
        EXPECT_EQ(g.guide->GetLastSentMessage(), 284);
    }
    // All six done but no league context: the start does not stop, the
    // showing does.
    GuideStrip none(pm->GetRoot(), u"63", 0);
    none.league = false;
    none.guide->SetFirstStart(false);
    none.guide->Start();
    EXPECT_TRUE(none.sent.empty());
}

TEST_F(formation_PlayerPanels, TheFirstHintWaitsTwoDelayTicksAndFadesTwoTicksAfterIt)
{
    GuideStrip g(pm->GetRoot(), u"3", 0);
    // Shown by hand first, so that the hiding at the start can be seen.
    g.image->Show(1, 0);
    g.text->Show(1, 0);
    g.guide->Start(); // a first start (set at construction)
    EXPECT_FALSE(g.image->IsVisible());
    EXPECT_FALSE(g.text->IsVisible());
    CTimerMan const* timers = CTimerMan::Published();
    ASSERT_TRUE(timers && timers->HasTimer(g.guide.get(), kGuideDelayTimer));
    // The delay takes two ticks of 500 ms, one second in all. After the first the timer has to be
    // still running and nothing shown.
    g.guide->OnTimer(kGuideDelayTimer, 0);
    EXPECT_EQ(g.guide->ShownHint(), -1); // one tick of two
    EXPECT_TRUE(timers->HasTimer(g.guide.get(), kGuideDelayTimer));
    g.guide->OnTimer(kGuideDelayTimer, 0);
    EXPECT_EQ(g.guide->ShownHint(), 2);
    EXPECT_EQ(g.sent.size(), 1u);
    EXPECT_TRUE(timers->HasTimer(g.guide.get(), kGuideFadeTimer));
    // The hint stays for two ticks of 1000 ms. The second one stops the timer and starts the
    // fading.
    g.guide->OnTimer(kGuideFadeTimer, 0);
    EXPECT_TRUE(timers->HasTimer(g.guide.get(), kGuideFadeTimer)) << "one tick of two";
    g.guide->OnTimer(kGuideFadeTimer, 0);
    EXPECT_FALSE(timers->HasTimer(g.guide.get(), kGuideFadeTimer));
    EXPECT_EQ(kGuideDelayMs, 500);
    EXPECT_EQ(kGuideFadeMs, 1000);
}

TEST_F(formation_PlayerPanels, TheHintStripStartsOnOpeningAndAgainOnAMenuCommand)
{
    // The opening started the strip: both children hidden, its delay
    // running on the strip itself.
    CTeamFormationGuide* guide = f->main->Guide();
    ASSERT_NE(guide, nullptr);
    // The screen's child 22 and Guide() have to be the same pane, as the timers are looked up by
    // the pane they belong to.
    ASSERT_EQ(guide, f->main->GetChildByIndex(22));
    CPane* image = guide->GetChildByIndex(kGuideImage);
    CPane* text = guide->GetChildByIndex(kGuideText);
    ASSERT_TRUE(dynamic_cast<CImgCtrl*>(image) && dynamic_cast<CTxtCtrl*>(text));
    EXPECT_TRUE(guide->IsVisible());
    EXPECT_FALSE(image->IsVisible());
    EXPECT_FALSE(text->IsVisible());
    CTimerMan const* timers = CTimerMan::Published();
    ASSERT_TRUE(timers && timers->HasTimer(guide, kGuideDelayTimer));
    const int before = f->rec.Count(284);
    guide->OnTimer(kGuideDelayTimer, 0);
    guide->OnTimer(kGuideDelayTimer, 0);
    // Nothing done yet: the marker hint first.
    EXPECT_EQ(guide->ShownHint(), 0);
    EXPECT_TRUE(guide->HintVisible());
    EXPECT_EQ(f->rec.Count(284), before + 1);
    for (CPane* c : {image, text})
        EXPECT_EQ(c->GetLayer()->GetAlphaVec()->GetLocalX(), 0);
    guide->OnTimer(kGuideFadeTimer, 0);
    EXPECT_FALSE(text->GetLayer()->GetAlphaVec()->HasMover()) << "one tick of two";
    guide->OnTimer(kGuideFadeTimer, 0);
    EXPECT_FALSE(guide->HintVisible());
    for (CPane* c : {image, text})
        EXPECT_TRUE(c->GetLayer()->GetAlphaVec()->HasMover()) << "fading out";
    // A child's menu command 3: the next hint at once, at full opacity (the
    // kept record's index is still 0).
    ZRef<CPaneID> child = CPaneID::Make({kFmPentagon});
    EXPECT_EQ(f->main->OnChildMenuCommand(child.get(), kFormationNextHintCommand), 1);
    EXPECT_TRUE(guide->HintVisible());
    // Hint 0 again: no gesture is done and the kept record still starts at 0, since sending a hint
    // does not change it.
    EXPECT_EQ(guide->ShownHint(), 0);
    EXPECT_EQ(f->rec.Count(284), before + 2);
    EXPECT_EQ(kGuideFadeOutMs, 2000);
    // Leaving the screen hides the strip; a return with all six gestures
    // done keeps it hidden.
    f->main->ReleaseResources();
    EXPECT_FALSE(guide->IsVisible());
    // The return reads the record again: 63 leaves nothing to show, while 31 has bit 5 open and
    // brings the strip back.
    f->hints.text = ZXStringW(u"63");
    f->main->OnInitialUpdate();
    EXPECT_FALSE(guide->IsVisible());
    f->hints.text = ZXStringW(u"31");
    f->main->OnInitialUpdate();
    EXPECT_TRUE(guide->IsVisible());
}

TEST_F(formation_PlayerPanels, TheWheelOverTheReservesScrollsThemByARow)
{
    // Seven reserves, five shown: two rows to scroll.
    for (std::uint32_t id = 19; id <= 23; ++id)
        f->q.Add(MakeFormationPlayer(id, 33));
    f->main->RefreshLists();
    ASSERT_EQ(f->main->ReserveRows().size(), 7u);
    auto* reserve = f->main->GetChild<CTeamFormationReserve>(8);
    ASSERT_NE(reserve, nullptr);
    auto wheel = [&](int notches) {
        SInputEvent e;
        e.wheelNotches = notches;
        return reserve->OnMouseWheel(e);
    };
    // The top row stops at 7 - 5 = 2, and on the way back at 0. The wheel is taken in either case,
    // so it does not scroll something behind the list.
    for (int expected : {1, 2, 2}) {
        EXPECT_EQ(wheel(-1), 1);
        EXPECT_EQ(f->main->ReserveTop(), expected);
    }
    for (int expected : {1, 0, 0}) {
        EXPECT_EQ(wheel(1), 1);
        EXPECT_EQ(f->main->ReserveTop(), expected);
    }
}

// The mode can change from three sides: a tab, the wheel on the field's area and the screen's own
// wheel. Each has to leave the tabs, the rows and the field's buttons on the same mode.
TEST_F(formation_PlayerPanels, TheModeTabsFollowTheModeAndSetIt)
{
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_EQ(Tabs()->ItemCount(), 3);
    EXPECT_EQ(Tabs()->GetCurSel(), 0);
    // Button 5 belongs to modes 0 and 2, buttons 2 and 6 to the tactics mode 1.
    EXPECT_TRUE(FieldButtonShown(5));
    EXPECT_FALSE(FieldButtonShown(2));
    EXPECT_FALSE(FieldButtonShown(6));
    // A click on the tactics tab: the mode, the first use's hint (32) and
    // the tactics buttons.
    Tabs()->SelectItem(1, 1, 0);
    EXPECT_EQ(f->main->DisplayMode(), 1);
    EXPECT_EQ(f->hints.text, ZXStringW(u"32"));
    EXPECT_FALSE(FieldButtonShown(5));
    EXPECT_TRUE(FieldButtonShown(2));
    EXPECT_TRUE(FieldButtonShown(6));
    for (STeamFormationInfo const& r : f->main->FieldRows())
        EXPECT_EQ(r.displayMode, 1);
    // The wheel on the field moves the tabs with it, held to 0..2.
    f->main->SetWheelArea(0, 0, 100, 100);
    for (int expected : {2, 2}) {
        EXPECT_TRUE(f->main->WheelOnField(5, 5, -1));
        EXPECT_EQ(f->main->DisplayMode(), expected);
        EXPECT_EQ(Tabs()->GetCurSel(), expected);
    }
    EXPECT_TRUE(FieldButtonShown(5));
    EXPECT_FALSE(f->main->WheelOnField(100, 5, 1)) << "outside the area";
    EXPECT_EQ(Tabs()->GetCurSel(), 2);
    // The screen's own wheel: over the pitch (the field's child 0, from
    // y 30 of the field at (30, 40)) only, its edges as a rectangle's.
    struct Case {
        int x, y, mode;
    } const cases[] = {{100, 69, 2}, {100, 70, 1}, {29, 200, 1}, {30, 200, 0}, {569, 432, 0}, {570, 200, 0}};
    // The pitch covers x 30 to 569 and y 70 to 432: the field stands at (30, 40), and its child 0
    // starts 30 lower and is 540 x 363. The cases run on, so each expected mode builds on the one
    // before, starting from 2.
    for (Case const& c : cases) {
        SInputEvent e;
        e.x = c.x;
        e.y = c.y;
        e.wheelNotches = 1;
        f->main->OnMouseWheel(e);
        EXPECT_EQ(f->main->DisplayMode(), c.mode) << c.x << "," << c.y;
    }
}

TEST_F(formation_PlayerPanels, EmptyUntilAPlayerAndFilledFromTheTeam)
{
    // The opening selects nobody, so both panels have to start empty, with the grey captions and
    // the picture that stands for no player.
    for (CPane* panel : {static_cast<CPane*>(Left()), static_cast<CPane*>(Right())}) {
        for (int c : {kPanelName, kPanelOwnLine, kPanelMarker, kPanelComparedLine, kPanelCaptain, kPanelBuff})
            EXPECT_FALSE(C(panel, c)->IsVisible()) << c;
        EXPECT_TRUE(C(panel, kPanelEmptyImage)->IsVisible());
        EXPECT_TRUE(C(panel, kPanelEmptyPane)->IsVisible());
        EXPECT_EQ(Text(panel, kPanelOverall), u"-");
        EXPECT_EQ(Text(panel, kPanelFootHeight), u"주로 쓰는 발 / 신장");
        EXPECT_EQ(Colour(panel, kPanelCaption), 0xFF666666u);
        EXPECT_EQ(Colour(panel, kPanelFootHeight), 0xFF666666u);
    }
    Left()->SetPlayer(5);
    EXPECT_EQ(Left()->PlayerId(), 5u);
    EXPECT_TRUE(C(Left(), kPanelName)->IsVisible());
    EXPECT_NE(Text(Left(), kPanelName).find(u"김민수"), std::u16string::npos);
    // His own place (code 8 of the 4-4-2) on the first line.
    ASSERT_TRUE(C(Left(), kPanelOwnLine)->IsVisible());
    EXPECT_EQ(Line(Left(), kPanelOwnLine)->Code(), 8);
    EXPECT_EQ(Text(C(Left(), kPanelOwnLine), kAdaptPercent), u"100%");
    EXPECT_EQ(Colour(Left(), kPanelCaption), 0xFF333333u);
    // The attribute sum with the stored bonus, and the bonus itself.
    EXPECT_EQ(Text(Left(), kPanelOverall), u"57");
    // The overall of 57 above is the base 60 with this -3 in it.
    EXPECT_EQ(Text(Left(), kPanelStatBonus), u"-3");
    EXPECT_EQ(Text(Left(), kPanelFootHeight), ToU16String(GetPlayerFootText(5, f->s.d.get())) + u"잡이 / " +
                                                  ToU16String(GetPlayerHeightText(5, f->s.d.get())));
    EXPECT_EQ(Colour(Left(), kPanelFootHeight), 0xFF333333u);
    EXPECT_TRUE(C(Left(), kPanelFace)->IsVisible());
    EXPECT_FALSE(C(Left(), kPanelEmptyImage)->IsVisible());
    EXPECT_FALSE(C(Left(), kPanelEmptyPane)->IsVisible());
    EXPECT_TRUE(C(Left(), kPanelCaptain)->IsVisible()) << "the captain of the current set";
    Left()->SetPlayer(6);
    EXPECT_FALSE(C(Left(), kPanelCaptain)->IsVisible());
    // A player the team lacks, or none: the empty panel again.
    for (std::uint32_t id : {99u, 0u}) {
        // An id the team lacks is treated like 0, so the panel can't keep showing the player
        // before him.
        Left()->SetPlayer(id);
        EXPECT_FALSE(C(Left(), kPanelName)->IsVisible()) << id;
        EXPECT_EQ(Text(Left(), kPanelOverall), u"-") << id;
        EXPECT_TRUE(C(Left(), kPanelEmptyImage)->IsVisible()) << id;
    }
}

// A legend's panel: the overall's tooltip is his buff name, and the buff
// mark carries the legendary tooltip (the mark's lines in blue under his
// name), which the pointer over the mark shows; an ordinary player's mark
// carries none.
TEST_F(formation_PlayerPanels, TheShortPositionNameIsDrawnAtNinetyThreePercent)
{
    CPane* name = C(C(Left(), kPanelOwnLine), kAdaptName);
    ASSERT_NE(name->GetLayer(), nullptr);
    // The layout's rectangle (the drawing is scaled, the rectangle kept).
    name->RestoreLayerGeometry();
    const PANERECT r = name->GetRect();
    auto drawn = [&] {
        return std::pair {name->GetLayer()->GetSizeVec()->GetLocalX(), name->GetLayer()->GetSizeVec()->GetLocalY()};
    };
    // The product is cut to whole pixels, in single precision, as the drawn size is expected to
    // be.
    const std::pair scaled {static_cast<int>((r.right - r.left) * 0.93f), static_cast<int>((r.bottom - r.top) * 0.93f)};
    // A name so small that 93 percent rounds back to the same width would let the test pass
    // without any scaling.
    ASSERT_NE(scaled.first, r.right - r.left);
    // Drawn scaled from the start, and again after each text (a text may
    // make the control a new canvas of its full size).
    C(Left(), kPanelOwnLine)->OnInitialUpdate();
    EXPECT_EQ(drawn(), scaled);
    Left()->SetPlayer(5);
    EXPECT_EQ(drawn(), scaled);
    Left()->SetPlayer(6);
    EXPECT_EQ(drawn(), scaled) << "from the rectangle each time, not from the last scale";
    EXPECT_EQ(name->GetRect().left, r.left);
    EXPECT_EQ(name->GetRect().top, r.top);
}

TEST_F(formation_PlayerPanels, AFreeMouseMoveOverTheFieldClearsTheFocus)
{
    auto* field = f->main->GetChild<CTeamFormationField>(6);
    ASSERT_NE(field, nullptr);
    f->main->SetFocusPlayer(5);
    ASSERT_EQ(f->main->FocusPlayer(), 5u);
    SInputEvent held {};
    held.type = IE_MOUSEMOVE;
    // The left button held marks a drag. The focus has to stay then, or the marker being dragged
    // would lose its panel.
    held.modifiers = IEM_LBUTTON;
    held.x = held.y = 100;
    field->OnMouseMove(held);
    EXPECT_EQ(f->main->FocusPlayer(), 5u) << "a drag in progress keeps him";
    SInputEvent up = held;
    up.modifiers = 0;
    field->OnMouseMove(up);
    EXPECT_EQ(f->main->FocusPlayer(), 0u);
}

TEST_F(formation_PlayerPanels, AMarkerDragOverTheOpenFieldClearsTheComparedPanel)
{
    auto* field = f->main->GetChild<CTeamFormationField>(6);
    ASSERT_NE(field, nullptr);
    f->main->SetFocusPlayer(5);
    f->main->ShowPlayerPanel(6);
    ASSERT_EQ(Right()->PlayerId(), 6u);
    // A plain drag, not one of the formation's markers. The field tells them apart by type.
    ZRef<CDragData> other = new CDragData(field);
    other->overTarget = 1;
    ZRef<CTeamFormationDragData> drag = new CTeamFormationDragData(field);
    drag->overTarget = 0;
    struct Case {
        CDragData* data;
        CPaneID* id;
        std::uint32_t right;
    } const cases[] = {
        {other.get(), nullptr, 6},     // not a marker's drag
        {drag.get(), nullptr, 6},      // the drop itself
        {drag.get(), field->GetPaneID(), 6}, // a child's notification
    };
    for (Case const& c : cases) {
        // The drag travels as the notification's number, and the null id says that the field
        // itself is meant. Only a marker's drag, hovering, over the field itself clears the right
        // panel.
        EXPECT_EQ(field->OnChildDropped(c.id, reinterpret_cast<std::intptr_t>(c.data)), 0);
        EXPECT_EQ(Right()->PlayerId(), c.right);
    }
    drag->overTarget = 1;
    EXPECT_EQ(field->OnChildDropped(nullptr, reinterpret_cast<std::intptr_t>(drag.get())), 0) << "it takes nothing";
    EXPECT_EQ(Right()->PlayerId(), 0u);
}

TEST_F(formation_PlayerPanels, TheFieldShowsTheChosenDecksLegend)
{
    // Children 0-8 stand for the field's own; 9-13 the deck legend, 12 a
    // two-state image.
    std::string layout = "<pane width=540 height=423>";
    for (int k = 0; k < 9; ++k)
        layout += "<img x=0 y=0 width=1 height=1 visible=1/>";
    layout += "<txt x=0 y=0 width=90 height=14 visible=1 text=\"\"/><img x=0 y=0 width=9 height=9 visible=1/>"
              "<img x=0 y=0 width=9 height=9 visible=1/><img x=0 y=0 width=9 height=9 visible=1 "
              "imgpath=\"sample\\a.bmp;sample\\b.bmp\"/><txt x=0 y=0 width=90 height=14 visible=1 text=\"\"/></pane>";
    ZRef<CTeamFormationField> field = new CTeamFormationField();
    ASSERT_EQ(LoadLayoutText(field.get(), std::u16string(layout.begin(), layout.end()), u"t", pm->GetRoot(), 0, -1, 0),
              1);
    // The state decides the warning picture: only 2, an unmet deck, shows it. The mode picture
    // turns to its second state in mode 2 and ignores the deck.
    SDeckCtrlData met, unmet, open;
    met.state = 0;
    open.state = 1;
    unmet.state = 2;
    struct Case {
        SDeckCtrlData const* deck;
        int mode;
        bool shown, warning;
        int modeState;
    } const cases[] = {
        {nullptr, 0, false, false, 0}, {&met, 0, true, false, 0},  {&open, 1, true, false, 0},
        {&unmet, 2, true, true, 1},    {&met, 2, true, false, 1},  {nullptr, 2, false, false, 1},
    };
    // One field goes through all cases, so the hiding after a shown deck is covered too. The nine
    // children before the legend have to stay untouched throughout.
    for (Case const& c : cases) {
        field->ShowDeckInfo(c.deck, c.mode);
        for (int k : {kFieldDeckText, kFieldDeckImage, kFieldDeckModeImage, kFieldDeckCaption})
            EXPECT_EQ(field->GetChildByIndex(k)->IsVisible() != 0, c.shown) << k << " mode " << c.mode;
        EXPECT_EQ(field->GetChildByIndex(kFieldDeckKindImage)->IsVisible() != 0, c.warning) << c.mode;
        EXPECT_EQ(dynamic_cast<CImgCtrl*>(field->GetChildByIndex(kFieldDeckModeImage))->GetState(), c.modeState);
        for (int k = 0; k < 9; ++k)
            EXPECT_TRUE(field->GetChildByIndex(k)->IsVisible()) << "the field's own " << k;
    }
    CPane::RemoveChild(pm->GetRoot(), field.get());
}

TEST_F(formation_PlayerPanels, TheFieldOpensWithAreaAndMenuHiddenAndTheToggleOff)
{
    // 0 the anchor, 1 the drop area, 5 the toggle, 7 the list, 8 the menu.
    std::string layout = "<pane width=540 height=423><btn x=10 y=30 width=500 height=300 visible=1/>";
    for (int k = 1; k < 9; ++k)
        layout += k == 5   ? "<btn x=0 y=399 width=90 height=20 visible=1 checkbox=1/>"
                  : k == 7 ? "<img x=0 y=0 width=500 height=300 visible=1/>"
                           : "<img x=0 y=0 width=9 height=9 visible=1/>";
    layout += "</pane>";
    ZRef<CTeamFormationField> field = new CTeamFormationField();
    ASSERT_EQ(LoadLayoutText(field.get(), std::u16string(layout.begin(), layout.end()), u"t", pm->GetRoot(), 0, -1, 0),
              1);
    auto* toggle = dynamic_cast<CRawBtnCtrl*>(field->GetChildByIndex(5));
    ASSERT_NE(toggle, nullptr);
    // Checked by hand first, as the opening has to switch it off again.
    toggle->SetCheck(1, 0);
    field->OnInitialUpdate();
    EXPECT_FALSE(field->GetChildByIndex(1)->IsVisible());
    EXPECT_FALSE(field->GetChildByIndex(8)->IsVisible());
    EXPECT_TRUE(field->GetChildByIndex(0)->IsVisible());
    EXPECT_EQ(toggle->GetCheck(), 0);
    // The list takes the corner of child 0, which stands at (10, 30), although the layout has it
    // at (0, 0).
    EXPECT_EQ(field->GetChildByIndex(7)->GetRect().left, 10);
    EXPECT_EQ(field->GetChildByIndex(7)->GetRect().top, 30);
    CPane::RemoveChild(pm->GetRoot(), field.get());
    // The screen opened again starts with the toggle off, and its rows too.
    f->main->SetDetailToggle(true);
    // Makes sure the toggle was really on, so that the check after the reopening means something.
    ASSERT_TRUE(f->main->DetailToggle());
    f->main->OnInitialUpdate();
    EXPECT_FALSE(f->main->DetailToggle());
    ASSERT_FALSE(f->main->FieldRows().empty());
    for (STeamFormationInfo const& r : f->main->FieldRows())
        EXPECT_EQ(r.detailToggle, 0);
}

TEST_F(formation_PlayerPanels, TheDeckChosenInTheManagePaneIsTheRowsDeckSlot)
{
    auto* decks = f->main->FindById<TSelCtrl<SDeckCtrlData>>(SStaticID {13, 0, 1});
    ASSERT_NE(decks, nullptr);
    ASSERT_EQ(f->main->DeckList(), decks);
    // Two active decks are put into the list the manage pane shows, and the refresh below builds
    // their rows.
    for (std::uint32_t id : {501u, 502u}) {
        ZRef<SDeckCtrlData> d = new SDeckCtrlData();
        d->deck.deckId = id;
        d->deck.active = 1;
        decks->Items().Add(d);
    }
    decks->RefreshItems(1);
    f->main->RefreshLists();
    // Gathers the deck slot of the players in all three lists, so that one comparison covers the
    // whole team.
    auto slots = [&] {
        std::vector<int> out;
        for (auto const* rows : {&f->main->FieldRows(), &f->main->SubRows(), &f->main->ReserveRows()})
            for (STeamFormationInfo const& r : *rows)
                out.push_back(r.deckSlot);
        return out;
    };
    const std::size_t players = f->main->FieldRows().size() + f->main->SubRows().size() + f->main->ReserveRows().size();
    ASSERT_GT(players, 11u);
    // With no deck chosen the rows carry 2, one past the two slots 0 and 1.
    EXPECT_EQ(slots(), std::vector<int>(players, 2)) << "nothing chosen";
    // Choosing the second deck: every row marks deck slot 1, the team's
    // deck slots being the list's decks.
    Click(decks->GetChildByIndex(1)->GetChildByIndex(0));
    ASSERT_EQ(decks->GetCurSel(), 1);
    EXPECT_EQ(slots(), std::vector<int>(players, 1));
    // The chosen slot only means something if the team's deck slots hold the list's decks in the
    // same order.
    EXPECT_EQ(f->q.team->Decks[0].deckId, 501u);
    EXPECT_EQ(f->q.team->Decks[1].deckId, 502u);
    // Another page of the manage pane: no deck is chosen any more.
    auto* tabs = f->main->FindById<CSelCtrl>(SStaticID {13, 3});
    ASSERT_NE(tabs, nullptr);
    // The tabs as the manage pane sets them up: a record each, the deck
    // page's chosen (told, and changing nothing).
    InitTabBar(*f->main->GetChildByIndex(13), 3);
    // Setting up the tabs chooses the deck page, and that alone must not drop the chosen deck.
    ASSERT_EQ(decks->GetCurSel(), 1);
    Click(tabs->GetChildByIndex(1)->GetChildByIndex(0));
    ASSERT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(decks->GetCurSel(), -1);
    EXPECT_EQ(slots(), std::vector<int>(players, 2));
    // The deck page's own tab leaves the choice alone.
    Click(decks->GetChildByIndex(0)->GetChildByIndex(0));
    ASSERT_EQ(decks->GetCurSel(), 0);
    Click(tabs->GetChildByIndex(0)->GetChildByIndex(0));
    EXPECT_EQ(decks->GetCurSel(), 0);
    EXPECT_EQ(slots(), std::vector<int>(players, 0));
}

TEST_F(formation_PlayerPanels, EveryFillWorksTheEffectiveValuesOutFromTheBase)
{
    INSTANTPLAYER& p = f->q.P(6);
    p.BaseStats.attr[0] = 40;
    p.BonusStats.attr[0] = 7;
    // Stale values from before: overwritten, not added to.
    p.EffectiveStats.attr[0] = 3;
    p.CardBonusResult = 1;
    f->main->RefreshLists();
    // 40 + 7 = 47. The old 3 is thrown away, and the second refresh gives 47 again and not 54, so
    // a fill can be repeated at will.
    EXPECT_EQ(p.EffectiveStats.attr[0], 47);
    EXPECT_EQ(p.CardBonusResult, -1) << "the team has no card of his";
    for (STeamFormationInfo const& r : f->main->FieldRows())
        if (r.PlayerId == 6)
            EXPECT_EQ(r.EffectiveStats.attr[0], 47);
    f->main->RefreshLists();
    EXPECT_EQ(p.EffectiveStats.attr[0], 47);
}

TEST_F(formation_PlayerPanels, ALegendsBuffMarkShowsHisBuffTooltip)
{
    OBPlayer legend;
    legend.playerClass = 3;
    // Legends are known by the static record's class, so the two players get a record each. Player
    // 6 has none and serves as the ordinary one.
    f->s.d->m_players.SetAt(5, legend);
    f->s.d->m_players.SetAt(7, legend);
    // The path does not exist, so no stored results mix with the one bonus added next.
    COfflineGameResultMgr results {f->s.d.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {5, 7}}}));
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    f->q.P(5).TrainingBonus = 3;
    Left()->SetPlayer(5);
    std::u16string lines = ToU16String(results.GetRolloverText(5, 2));
    ASSERT_NE(lines.find(u"+3"), std::u16string::npos);
    EXPECT_EQ(C(Left(), kPanelOverall)->GetTooltipText(), lines);
    CPane* mark = C(Left(), kPanelBuff);
    ASSERT_TRUE(mark->IsVisible());
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(mark);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->Title(), ToU16String(GetPlayerNameWithIcon(5, f->s.d.get())));
    // Turns the white lines blue, as the mark's tooltip has them. The search may start again at
    // the same place, as the replaced tag no longer matches; 18 is the length of the tag taken
    // out.
    for (std::size_t at = 0; (at = lines.find(u"<font color=white>", at)) != std::u16string::npos;)
        lines.replace(at, 18, u"<font color=blue>");
    EXPECT_EQ(tooltip->Body(), lines);
    EXPECT_EQ(tooltip->Body().find(u"color=white"), std::u16string::npos);
    EXPECT_EQ(mark->GetTooltipText(), u"");
    // The tooltip travels in the event: a pane takes the place of the text, so the text has to
    // stay empty.
    SInputEvent move;
    move.x = 1;
    move.y = 1;
    mark->OnMouseMove(move);
    EXPECT_EQ(move.tooltipPane.get(), tooltip);
    EXPECT_EQ(move.tooltipText, u"");
    // The other panel's legend takes the same tooltip; an ordinary player
    // releases it.
    Right()->SetPlayer(7);
    // Both panels share one tooltip pane, so it shows whichever legend was set last.
    EXPECT_EQ(GetLegendaryBuffTooltip(C(Right(), kPanelBuff)), tooltip);
    Left()->SetPlayer(6);
    EXPECT_EQ(C(Left(), kPanelBuff)->GetRolloverPane(), nullptr);
    EXPECT_FALSE(C(Left(), kPanelBuff)->IsVisible());
    EXPECT_EQ(C(Left(), kPanelOverall)->GetTooltipText(), u"");
}

// The second line shows the place of the player he is compared with, and the first moves aside for
// it: x 61 with a second line, 120 without. A starter shows his place in the set with a
// percentage, a bench player his natural position without one.
TEST_F(formation_PlayerPanels, TheComparedPlacesLine)
{
    Left()->SetPlayer(5);
    CPane* own = C(Left(), kPanelOwnLine);
    CPane* compared = C(Left(), kPanelComparedLine);
    const int ownX = X(own);
    // Himself: nothing changes.
    Left()->ShowComparedPosition(5);
    EXPECT_FALSE(compared->IsVisible());
    EXPECT_EQ(X(own), ownX);
    // A starter: his place with the percentage; the own line moves aside.
    Left()->ShowComparedPosition(3);
    ASSERT_TRUE(compared->IsVisible());
    EXPECT_TRUE(C(Left(), kPanelMarker)->IsVisible());
    // Player 3 stands on code 4 of the 4-4-2.
    EXPECT_EQ(Line(Left(), kPanelComparedLine)->Code(), 4);
    EXPECT_FALSE(Text(compared, kAdaptPercent).empty());
    EXPECT_EQ(X(C(compared, kAdaptIcon)), 0);
    EXPECT_EQ(X(C(compared, kAdaptName)), 10);
    EXPECT_EQ(X(own), 61);
    // A substitute: his natural place, no percentage, icon and name aside.
    Left()->ShowComparedPosition(13);
    ASSERT_TRUE(compared->IsVisible());
    EXPECT_EQ(Line(Left(), kPanelComparedLine)->Code(), 1);
    EXPECT_TRUE(Text(compared, kAdaptPercent).empty());
    EXPECT_EQ(X(C(compared, kAdaptIcon)), 15);
    EXPECT_EQ(X(C(compared, kAdaptName)), 25);
    // Not of the user's squad (the team only), or nobody: hidden, and the
    // own line back in the middle.
    INSTANTPLAYER stranger = MakeFormationPlayer(40, 2);
    // Added to the team but not to the league squad, which is what the comparison goes by.
    AddToTeam(*f->q.team, stranger);
    for (std::uint32_t id : {40u, 0u}) {
        Left()->ShowComparedPosition(id);
        EXPECT_FALSE(compared->IsVisible()) << id;
        EXPECT_FALSE(C(Left(), kPanelMarker)->IsVisible()) << id;
        EXPECT_EQ(X(own), 120) << id;
    }
}

TEST_F(formation_PlayerPanels, TheScreenSendsThePointedAtPlayerToTheLeftOrTheComparison)
{
    auto* pentagon = f->main->GetChild<PTeamFormationMainPentagon>(kFmPentagon);
    // Nobody selected or focused: the left panel.
    f->main->ShowPlayerPanel(7);
    // Without a selection the pointed-at player has the left panel to himself and the right one
    // stays empty.
    EXPECT_EQ(Left()->PlayerId(), 7u);
    EXPECT_EQ(Right()->PlayerId(), 0u);
    f->main->SelectPlayer(5);
    EXPECT_EQ(Left()->PlayerId(), 5u);
    // With a selection: the right panel, the left one's second line and
    // the pentagon's second outline.
    f->main->ShowPlayerPanel(3);
    EXPECT_EQ(Left()->PlayerId(), 5u);
    EXPECT_EQ(Right()->PlayerId(), 3u);
    EXPECT_TRUE(C(Left(), kPanelComparedLine)->IsVisible());
    EXPECT_TRUE(C(Right(), kPanelComparedLine)->IsVisible());
    if (pentagon)
        EXPECT_EQ(pentagon->Drawn(), (std::vector<std::uint32_t> {5, 3}));
    f->main->ShowPlayerPanel(0);
    EXPECT_EQ(Right()->PlayerId(), 0u);
    EXPECT_FALSE(C(Left(), kPanelComparedLine)->IsVisible());
    // A drop of a pitch player on another (hovering) compares the target.
    f->main->SetFocusPlayer(2);
    EXPECT_EQ(Left()->PlayerId(), 2u);
    // The hover compares the dragged player with his target, so the two can be weighed before the
    // drop.
    f->main->DropOnPitchMarker(2, true, 4, true);
    EXPECT_EQ(Right()->PlayerId(), 4u);
    // The drop itself clears both panels, then compares the target again.
    f->main->DropOnPitchMarker(2, true, 4, false);
    EXPECT_EQ(Left()->PlayerId(), 0u);
    EXPECT_EQ(Right()->PlayerId(), 4u);
    // Empties both panels and the pentagon together, so none of them shows a player the others
    // have dropped.
    f->main->ClearPlayerPanels();
    EXPECT_EQ(Right()->PlayerId(), 0u);
    if (pentagon)
        EXPECT_TRUE(pentagon->Drawn().empty());
}

// ---------------------------------------------------------------- league news

namespace {
class FakeLeaguePlay : public CPane {};
class FakeMultiPlay : public CPane {};
// The screen switch takes plain functions that recognise a pane, so the two fakes stand in for the
// real screens by their type.
bool IsFakeLeaguePlay(CPane const* p) { return dynamic_cast<FakeLeaguePlay const*>(p) != nullptr; }
bool IsFakeMultiPlay(CPane const* p) { return dynamic_cast<FakeMultiPlay const*>(p) != nullptr; }
} // namespace

TEST(formation_News, TheLeagueSituationFromTheScreensAndTheRoom)
{
    // Registered for this test only. The registry is shared by the whole process, and the last two
    // lines take the fakes out again.
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsFakeLeaguePlay, nullptr);
    RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsFakeMultiPlay, nullptr);
    CGameContext ctx;
    ZRef<CPane> root = new CPane(), league = new FakeLeaguePlay(), multi = new FakeMultiPlay();
    // Nothing under the root: the room decides.
    EXPECT_TRUE(FormationLeagueSituation(root.get(), ctx, true));
    // A direct match counts as a multi-play room. It decides only while no known screen stands
    // under the root.
    ctx.directMatch = 1;
    EXPECT_FALSE(FormationLeagueSituation(root.get(), ctx, true)) << "a multi-play room";
    CPane::AddChild(root.get(), multi.get(), 0, 1);
    ctx.directMatch = 0;
    EXPECT_FALSE(FormationLeagueSituation(root.get(), ctx, true)) << "under the multi-play screen";
    // A league play screen anywhere under the root wins.
    CPane::AddChild(multi.get(), league.get(), 0, 1);
    // The league screen lies two levels deep, below the multi-play one, and still outweighs both
    // that screen and the room.
    ctx.directMatch = 1;
    EXPECT_TRUE(FormationLeagueSituation(root.get(), ctx, true));
    ctx.gameType = 6;
    EXPECT_FALSE(FormationLeagueSituation(root.get(), ctx, true)) << "the lists: never in a co-op match";
    EXPECT_TRUE(FormationLeagueSituation(root.get(), ctx, false)) << "the formation cards: in one as well";
    CPane::RemoveChild(multi.get(), league.get());
    CPane::RemoveChild(root.get(), multi.get());
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
    RegisterMainScreenSwitch(EMainScreen::MultiPlay, nullptr, nullptr);
}

TEST(formation_News, TheCardsReadTheNewsOnlyInALeagueSituation)
{
    SLeagueNewsBoard board;
    CSendPacket items;
    items.WriteU32(kLeagueNewsCount);
    // The board reads one entry for each news id, so all of them are written. Only 21 is
    // published, and its parameter is the player's id as text.
    for (std::uint32_t id = 0; id < kLeagueNewsCount; ++id) {
        // id, published, second flag, age, parameter: the growth item (21)
        // names player 5.
        items.WriteU32(id);
        items.WriteU8(id == 21 ? 1 : 0);
        items.WriteU8(0);
        items.WriteU32(1);
        const std::u16string parameter = id == 21 ? u"5" : u"";
        items.WriteString(parameter.c_str(), parameter.size());
    }
    CInPacket in(items);
    ASSERT_TRUE(board.Read(in));
    // Makes sure the board itself knows of the growth, so that a false below can only come from
    // the league situation.
    ASSERT_TRUE(board.HasGrowthEffect(5));
    for (bool league : {true, false}) {
        FormationStore s;
        FormationSquad q;
        SentRecorder rec;
        SFormationWorld w = SquadWorld(s, q, 9);
        // Replaces the screen's own view of where it runs, so that the two turns differ in nothing
        // else.
        w.leagueSituation = [league] { return league; };
        CTeamFormationMain main(w);
        main.RefreshLists();
        ASSERT_GE(main.FieldRows().size(), 6u);
        const SCardFacts five = main.CardFactsOf(main.FieldRows()[4]);
        ASSERT_EQ(main.FieldRows()[4].PlayerId, 5u);
        EXPECT_EQ(five.leagueSituation, league);
        EXPECT_EQ(five.newsGrowth, league);
        // Player 6 is not named by the news and has no growth mark in either turn.
        EXPECT_FALSE(main.CardFactsOf(main.FieldRows()[5]).newsGrowth);
    }
}

// ---------------------------------------------------------------- against Python

// A rename takes Hangul syllables only: exactly the code points of the
// Basic Multilingual Plane that Python's unicodedata names "HANGUL
// SYLLABLE ...".
TEST(formation_Python, HangulOnlyNamesAreTheUnicodeHangulSyllables)
{
    int status = -1;
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"import unicodedata\n"
        "print(' '.join(str(c) for c in range(0x10000) if unicodedata.name(chr(c), '').startswith('HANGUL SYLLABLE')))\"",
        &status);
    ASSERT_EQ(status, 0) << out;
    // One flag for each of the 65536 code units. Those the script does not list stay false.
    std::vector<bool> syllable(0x10000, false);
    std::istringstream in(out);
    int count = 0;
    for (int c; in >> c; ++count)
        syllable[static_cast<std::size_t>(c)] = true;
    // The syllable block is 19 x 21 x 28 = 11172 code points. A cut or empty output would
    // otherwise turn into a flood of wrong answers.
    ASSERT_EQ(count, 11172);
    int wrong = 0;
    for (int c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // halves of a pair, no characters alone
        const std::u16string one(1, static_cast<char16_t>(c));
        // Each miss is counted but only the first five are reported, so a broken rule does not
        // fill the log with thousands of lines.
        if (IsHangulOnly(one) != syllable[static_cast<std::size_t>(c)] && ++wrong <= 5)
            ADD_FAILURE() << "U+" << std::hex << c;
        // Within a name too: one foreign character refuses it.
        if (syllable[static_cast<std::size_t>(c)] && !IsHangulOnly(u"가" + one + u"힣") && ++wrong <= 5)
            ADD_FAILURE() << "U+" << std::hex << c << " between syllables";
    }
    EXPECT_EQ(wrong, 0);
}

// The training texts' hours and minutes left against Python's datetime
// arithmetic, across month, leap-day and year ends.
TEST(formation_Python, TrainingTimeLeftAsPythonsDatetimeCountsIt)
{
    // The ends lie just around the steps: one second short of an hour, exactly an hour, a few
    // seconds past or short of a minute. The year 2100 has no 29 February, so its last case is 24
    // hours, while the first one crosses the leap day of 2024 in 25 hours and some minutes.
    struct Case {
        int now[6], end[6];
    } const cases[] = {
        {{2024, 2, 28, 23, 30, 0}, {2024, 3, 1, 1, 29, 59}},
        {{2024, 2, 28, 23, 30, 0}, {2024, 2, 29, 0, 29, 59}},
        {{2023, 12, 31, 23, 59, 30}, {2024, 1, 1, 0, 59, 29}},
        {{2023, 12, 31, 23, 59, 30}, {2024, 1, 1, 0, 59, 30}},
        {{2025, 1, 31, 12, 0, 0}, {2025, 3, 1, 12, 0, 0}},
        {{2025, 6, 30, 23, 0, 0}, {2025, 7, 1, 0, 0, 1}},
        {{2025, 6, 30, 23, 0, 0}, {2025, 6, 30, 23, 0, 59}},
        {{2100, 2, 28, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}},
    };
    // The cases are written into the script as Python tuples, so both sides count from the same
    // numbers.
    std::string script = "import datetime\nfor a, b in [";
    for (Case const& c : cases) {
        script += "((";
        for (int v : c.now)
            script += std::to_string(v) + ",";
        script += "),(";
        for (int v : c.end)
            script += std::to_string(v) + ",";
        script += ")),";
    }
    // Prints h and whole hours from 3600 seconds on, m and whole minutes below that, and done at 0
    // or less, cut the same way the text is.
    script += "]:\n    s = int((datetime.datetime(*b) - datetime.datetime(*a)).total_seconds())\n"
              "    print('h%d' % (s // 3600) if s >= 3600 else 'm%d' % (s // 60) if s > 0 else 'done')\n";
    const std::filesystem::path file = UniqueTempPath("ob2-formation-training", ".py");
    {
        // The inner block closes the file before Python reads it.
        std::ofstream f(file);
        f << script;
    }
    int status = -1;
    const std::vector<std::string> lines = OutputLines(CommandOutput("/usr/bin/python3 " + file.string(), &status));
    std::filesystem::remove(file);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), std::size(cases));
    auto st = [](int const (&v)[6]) {
        SYSTEMTIME t {};
        t.wYear = static_cast<WORD>(v[0]);
        t.wMonth = static_cast<WORD>(v[1]);
        t.wDay = static_cast<WORD>(v[2]);
        t.wHour = static_cast<WORD>(v[3]);
        t.wMinute = static_cast<WORD>(v[4]);
        t.wSecond = static_cast<WORD>(v[5]);
        return t;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string want = lines[i];
        while (!want.empty() && (want.back() == '\n' || want.back() == '\r'))
            want.pop_back();
        std::u16string expected;
        if (want == "done")
            expected = u"훈련 완료";
        else
            expected = u"훈련중 (" + std::u16string(want.begin() + 1, want.end()) + (want[0] == 'h' ? u"시간)" : u"분)");
        EXPECT_EQ(TrainingText(true, 0, st(cases[i].end), st(cases[i].now)), expected) << i << " " << want;
    }
}

// ---------------------------------------------------------------- tactic slot bar

TEST_F(formation_PlayerPanels, TheSlotBarShowsTheSetsInUseAndOffersTheFirstFreeSlot)
{
    // Sets 0 and 1 are in use and 2 and 3 are free, so one bar shows all four looks of a slot:
    // current, spare, offered and empty.
    TwoSetsInUse();
    ASSERT_NE(Bar(), nullptr);
    ASSERT_EQ(Bar()->Rows(), 4);
    auto text = [](PFormationSlotListItem* item, int child) {
        auto* t = dynamic_cast<CTxtCtrl*>(item->GetChildByIndex(child));
        return t ? t->GetText() : u"(none)";
    };
    auto shown = [](PFormationSlotListItem* item, int child) { return item->GetChildByIndex(child)->IsVisible(); };
    auto* name0 = dynamic_cast<CNumFontCtrl*>(Slot(0)->GetChildByIndex(PFormationSlotListItem::kFormationName));
    auto* name1 = dynamic_cast<CNumFontCtrl*>(Slot(1)->GetChildByIndex(PFormationSlotListItem::kFormationName));
    ASSERT_NE(name0, nullptr);
    // The main tactic, in use: its name lit; no delete button.
    EXPECT_EQ(text(Slot(0), PFormationSlotListItem::kName), u"주전술");
    EXPECT_FALSE(shown(Slot(0), PFormationSlotListItem::kDelete));
    EXPECT_EQ(name0->m_text, u"4-4-2");
    EXPECT_EQ(name0->m_imageSet, 6) << "the lit digit pictures";
    // A spare tactic: deletable, its name dim.
    EXPECT_EQ(text(Slot(1), PFormationSlotListItem::kName), u"예비전술1");
    EXPECT_TRUE(shown(Slot(1), PFormationSlotListItem::kDelete));
    EXPECT_EQ(name1->m_text, u"3-5-2");
    EXPECT_EQ(name1->m_imageSet, 7) << "the dim digit pictures";
    // Each row knows the last slot in use, counted from 0. It decides which markers a dragged slot
    // may show.
    EXPECT_EQ(Slot(1)->Record()->endSlot, 1) << "the last slot in use";
    // The first free slot shows only its add button; the next nothing.
    for (int child : {0, 2, 3, 4})
        EXPECT_FALSE(shown(Slot(2), child)) << child;
    EXPECT_TRUE(shown(Slot(2), PFormationSlotListItem::kAdd));
    for (int child = 0; child <= 6; ++child)
        EXPECT_FALSE(shown(Slot(3), child)) << child;
    EXPECT_EQ(Bar()->SelectedSlot(), 0);
    EXPECT_EQ(f->main->GetTacticSet(), 0);
}

TEST_F(formation_PlayerPanels, ChoosingASlotLoadsItsSetAndTellsWhatTheSetLacks)
{
    TwoSetsInUse();
    auto* formations = f->main->GetChild<CComboCtrl>(14);
    // Taken before the click: changing the set is the screen's own affair and must not add a
    // message.
    const std::size_t sentBefore = f->rec.sent.size();
    Click(Slot(1)->GetChildByIndex(PFormationSlotListItem::kFace));
    EXPECT_EQ(Bar()->SelectedSlot(), 1);
    EXPECT_EQ(f->main->GetTacticSet(), 1);
    // The combo shows the slot's formation and nothing goes out.
    EXPECT_EQ(formations->GetText(), u"3-5-2");
    EXPECT_EQ(f->rec.sent.size(), sentBefore);
    EXPECT_TRUE(f->told.empty());
    // The field shows set 1's players: the 3-5-2's codes.
    EXPECT_EQ(f->main->FieldRows().size(), 11u);
    // Back to slot 0, then set 1 without a goalkeeper who may play.
    Click(Slot(0)->GetChildByIndex(PFormationSlotListItem::kFace));
    EXPECT_EQ(f->main->GetTacticSet(), 0);
    // Set 1's goal taken by a field player, its keeper injured among the
    // reserves.
    f->q.P(17).PositionCodes[1] = 0;
    f->q.P(1).PositionCodes[1] = 33;
    // With its keeper a reserve and injured, set 1 has no goalkeeper who may play. The user is
    // told, but the set is loaded so that he can repair it.
    f->q.P(1).Status.injury = 3;
    Click(Slot(1)->GetChildByIndex(PFormationSlotListItem::kFace));
    ASSERT_FALSE(f->told.empty());
    EXPECT_NE(f->told.front().find(u"출전할 수 있는 골키퍼가 없습니다"), std::u16string::npos);
    EXPECT_EQ(f->main->GetTacticSet(), 1) << "the set is loaded all the same";
}

TEST_F(formation_PlayerPanels, TheAddButtonStoresTheEditedSetUnlessTooFewPlayers)
{
    TwoSetsInUse();
    Click(Slot(1)->GetChildByIndex(PFormationSlotListItem::kFace));
    Click(Slot(2)->GetChildByIndex(PFormationSlotListItem::kAdd));
    ASSERT_EQ(f->rec.Count(68, kCopyTacticSubCode), 1);
    SentRecorder::SSent const& store = f->rec.sent.back();
    // 68: game kind 9, apply 1, 17, the free slot 2, the set in use 1;
    // awaited.
    EXPECT_EQ(store.bytes, (std::vector<std::uint8_t> {68, 0, 9, 1, 17, 2, 1}));
    EXPECT_EQ(store.replyId, kFormationEditReply);
    EXPECT_EQ(store.timeoutMs, 600000);
    EXPECT_TRUE(f->main->IsHintDone(kHintSpareTactic));
    // Sixteen players hold the set; fifteen do not.
    f->q.team->Players.RemoveKey(18);
    f->q.team->Players.RemoveKey(17);
    f->q.team->Players.RemoveKey(16);
    // Removing three of the eighteen leaves fifteen, one too few. The click sends nothing and
    // gives the reason.
    Click(Slot(2)->GetChildByIndex(PFormationSlotListItem::kAdd));
    EXPECT_EQ(f->rec.Count(68, kCopyTacticSubCode), 1);
    ASSERT_FALSE(f->told.empty());
    EXPECT_EQ(f->told.back(), u"<font color='red'>선수가 부족하여 저장할 수 없습니다.</font>");
}

TEST_F(formation_PlayerPanels, TheDeleteButtonAndADragSendTheirSlots)
{
    TwoSetsInUse();
    Click(Slot(1)->GetChildByIndex(PFormationSlotListItem::kDelete));
    ASSERT_EQ(f->rec.Count(68, kDeleteTacticSubCode), 1);
    EXPECT_EQ(f->rec.sent.back().bytes, (std::vector<std::uint8_t> {68, 0, 9, 1, 25, 1}));
    EXPECT_EQ(f->rec.sent.back().timeoutMs, 600000);
    // Slot 1 held: its left marker only (it is the last slot in use);
    // slot 0 held: its right marker only.
    CPane* face1 = Slot(1)->GetChildByIndex(PFormationSlotListItem::kFace);
    CPane* face0 = Slot(0)->GetChildByIndex(PFormationSlotListItem::kFace);
    // The centres are taken before the drag, as the held slot's markers and depth change while it
    // runs.
    auto [x1, y1] = CentreOf(face1);
    auto [x0, y0] = CentreOf(face0);
    // Set before the press, because the pane manager asks for the button's state while the pointer
    // moves.
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y1));
    // A marker shows a side the slot can move to. Slot 1 is the last in use and has only a
    // neighbour on its left, slot 0 only one on its right.
    EXPECT_TRUE(Slot(1)->GetChildByIndex(PFormationSlotListItem::kLeftMarker)->IsVisible());
    EXPECT_FALSE(Slot(1)->GetChildByIndex(PFormationSlotListItem::kRightMarker)->IsVisible());
    EXPECT_EQ(Slot(1)->GetLayer()->GetDepth(), 4) << "the held slot lies over the others";
    EXPECT_EQ(dynamic_cast<IDropCursor*>(face0)->GetDropCursor(), 7);
    // Dragged onto slot 0: the markers go, a copy follows, the drop asks
    // for the swap, dragged slot first.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1 + 3, y1 + 1));
    EXPECT_FALSE(Slot(1)->GetChildByIndex(PFormationSlotListItem::kLeftMarker)->IsVisible());
    // The first small move starts the drag; this one carries the copy over slot 0, where the drag
    // pane has to exist.
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0, y0));
    ASSERT_NE(FindDragPane(pm->GetRoot()), nullptr);
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x0, y0));
    ASSERT_EQ(f->rec.Count(68, kSwapTacticsSubCode), 1);
    // Sub code 24 with the dragged slot (1) before the one it was dropped on (0).
    EXPECT_EQ(f->rec.sent.back().bytes, (std::vector<std::uint8_t> {68, 0, 9, 1, 24, 1, 0}));
    EXPECT_EQ(f->rec.sent.back().replyId, kFormationEditReply);
    EXPECT_EQ(f->rec.sent.back().timeoutMs, 600000);
    // Slot 0 held shows its right marker only; a drop between the slots
    // sends nothing.
    leftHeld = true;
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    EXPECT_FALSE(Slot(0)->GetChildByIndex(PFormationSlotListItem::kLeftMarker)->IsVisible());
    EXPECT_TRUE(Slot(0)->GetChildByIndex(PFormationSlotListItem::kRightMarker)->IsVisible());
    const PANERECT r0 = face0->GetRectOnRoot(), r1 = face1->GetRectOnRoot();
    // Halfway between the two faces, and 60 pixels lower in the moves below, so the pointer is
    // over neither slot when the button goes up.
    const int gap = (r0.right + r1.left) / 2;
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 3, y0));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(gap, y0 + 60));
    leftHeld = false;
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(gap, y0 + 60));
    EXPECT_EQ(f->rec.Count(68, kSwapTacticsSubCode), 1);
}

TEST_F(formation_PlayerPanels, TheStoreReplyRefillsTheBarWithTheNewSlotChosen)
{
    TwoSetsInUse();
    // 64/17: set 2, no codes, the block of a 3-5-2.
    std::vector<std::uint8_t> body {kCopyTacticSubCode, 2, 0, 0};
    SFormationSlots block {};
    block.formationId = k352;
    body.insert(body.end(), reinterpret_cast<std::uint8_t const*>(&block),
                reinterpret_cast<std::uint8_t const*>(&block) + sizeof block);
    // A store makes the new slot the current one: the screen moves to set 2, and the add button
    // moves on to slot 3.
    f->Reply(body);
    EXPECT_EQ(Bar()->SelectedSlot(), 2);
    EXPECT_EQ(f->main->GetTacticSet(), 2);
    EXPECT_TRUE(Slot(2)->GetChildByIndex(PFormationSlotListItem::kFace)->IsVisible());
    EXPECT_TRUE(Slot(3)->GetChildByIndex(PFormationSlotListItem::kAdd)->IsVisible());
    EXPECT_EQ(Slot(0)->Record()->endSlot, 2);
}

// ---------------------------------------------------------------- formation information

TEST_F(formation_PlayerPanels, TheInformationButtonOpensTheDialogOnTheComboFormation)
{
    auto* formations = f->main->GetChild<CComboCtrl>(14);
    // Chosen without telling the screen, so no formation change is sent and the team stays on the
    // 4-4-2. The dialog still has to open on what the combo shows.
    formations->SetCurSel(1, 0);
    Click(f->main->GetChildByIndex(9));
    EXPECT_EQ(f->formationInfos, (std::vector<std::int32_t> {k352}));
}

TEST_F(formation_PlayerPanels, TheInformationDialogShowsAFormationAgainstItsTwoOpponents)
{
    // The store hands out its records as const. The test owns the store and fills in the opponents
    // the fixture left empty.
    OBFormation& f352 = *const_cast<OBFormation*>(f->s.d->FindFormation(k352));
    // An opponent is its formation, a kind and a percentage. Kind 0 reads as strong against it and
    // 3 as weak.
    f352.matchups[0] = {k442, 0, 60};
    f352.matchups[1] = {k442, 3, 35};
    f352.description = ZXStringW(u"미드필드를 두텁게 씁니다.");
    ZRef<CFormationInfoDialog> dialog = new CFormationInfoDialog(k352, f->s.d.get());
    ASSERT_NE(dialog->Create(), 0);
    auto* choice = dialog->GetChild<CComboCtrl>(CFormationInfoDialog::kChoice);
    ASSERT_NE(choice, nullptr);
    // Every formation of the table, the one asked for chosen.
    ASSERT_EQ(choice->Items().size(), 2u);
    EXPECT_EQ(choice->GetText(), u"3-5-2");
    EXPECT_EQ(dialog->FormationId(), k352);
    // The two opponents are the dialog's children 3 and 4, each with its own name, verdict and
    // percentage.
    auto text = [&](int entry, int child) {
        auto* t = dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(entry)->GetChildByIndex(child));
        return t ? t->GetText() : u"(none)";
    };
    EXPECT_EQ(text(3, PFormationOpponent::kName), u"4-4-2");
    EXPECT_EQ(text(3, PFormationOpponent::kVerdict), u"포메이션에  강함") << "the verdict in red after the text";
    EXPECT_EQ(text(3, PFormationOpponent::kPercent), u"60%");
    // Kind 3: weak, and the picture in its state 3.
    EXPECT_EQ(text(4, PFormationOpponent::kVerdict), u"포메이션에  약함");
    EXPECT_EQ(text(4, PFormationOpponent::kPercent), u"35%");
    auto* picture = dynamic_cast<CImgCtrl*>(dialog->GetChildByIndex(4)->GetChildByIndex(PFormationOpponent::kPicture));
    ASSERT_NE(picture, nullptr);
    // The control has more than one GetState to choose from, so the call names the base it means.
    EXPECT_EQ(picture->TStateTrigger<int>::GetState(), 3);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(CFormationInfoDialog::kDescription))->GetText(),
              u"미드필드를 두텁게 씁니다.");
    // The places on the small pitch: shown although the pitch's own start
    // comes after the dialog's, one marker a place.
    CPane* places = dialog->GetChildByIndex(CFormationInfoDialog::kPlaces);
    ASSERT_TRUE(places->IsVisible());
    // The small pitch looks the places up in the published data, which has to be this fixture's
    // store.
    ASSERT_EQ(COBPermanentData::Published(), f->s.d.get());
    int markers = 0;
    for (int i = 0; i < kPositionMarkers; ++i)
        markers += places->GetChildByIndex(i)->IsVisible();
    // One marker for each of the formation's eleven places; the others stay hidden.
    EXPECT_EQ(markers, 11);
    // Choosing the other formation shows it; close closes.
    choice->SetCurSel(0, 1);
    // The choice is told this time, so the dialog moves to the other formation by itself.
    EXPECT_EQ(dialog->FormationId(), k442);
    Click(dialog->GetChildByIndex(CFormationInfoDialog::kClose));
    EXPECT_EQ(dialog->GetParent(), nullptr);
}

TEST_F(formation_PlayerPanels, AnInformationDialogOnAnUnknownFormationChoosesNothing)
{
    ZRef<CFormationInfoDialog> dialog = new CFormationInfoDialog(99, f->s.d.get());
    ASSERT_NE(dialog->Create(), 0);
    auto* choice = dialog->GetChild<CComboCtrl>(CFormationInfoDialog::kChoice);
    // The id is kept as it was asked for, but no entry matches it, so nothing is chosen and no
    // opponent is filled in.
    EXPECT_EQ(choice->GetCurSel(), -1);
    EXPECT_EQ(dialog->FormationId(), 99);
    auto* verdict = dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(3)->GetChildByIndex(PFormationOpponent::kVerdict));
    EXPECT_EQ(verdict->GetText(), u"") << "the layout's own content";
    dialog->Close();
}

TEST_F(formation_PlayerPanels, TheTendencyButtonOpensTheGuideWhoseOkClosesIt)
{
    // The field's button 6 (the fixture's field has bare buttons).
    f->main->OnChildBtnClicked(CPaneID::Make({6, 6}).get(), 0);
    EXPECT_EQ(f->tendencyGuides, 1);
    ZRef<CTeamFormationTendencyInfo> guide = new CTeamFormationTendencyInfo();
    ASSERT_NE(guide->Create(), 0);
    ASSERT_NE(guide->GetParent(), nullptr);
    // The guide is closed by its own button, through the same mouse path as the other clicks of
    // this fixture.
    Click(guide->GetChildByIndex(kTendencyInfoOk));
    EXPECT_EQ(guide->GetParent(), nullptr);
}
