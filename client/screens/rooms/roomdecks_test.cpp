// The waiting room's deck panels on the sample layout (which rooms and
// sides show them, the badges' pictures, the shared rollover) and the deck
// information pane it fills.
#include "client/screens/rooms/roomdecks.h"

#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/decks/deck_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/rooms/roomroad.h"

namespace {

using ob2test::OutMessage;
using ob2test::RoomUser;
using ob2test::Writer;

// 49: a room of the kind, in the multi-play lobby or not, with the world
// tour value, flag D and the game type.
OutMessage RoomOf(std::uint8_t kind, bool multiPlay, std::uint8_t worldTour = 0, std::uint8_t flagD = 0,
                  std::uint8_t gameType = 0)
{
    // The values are written in the order the message is read, so adding or dropping one shifts
    // all that follow. The kind is the third value; the world tour value comes right after the
    // multi-play byte, and flag D follows one byte later.
    Writer w;
    w.U32(1201).U8(0).U8(kind).U8(0).U8(1).Str(u"방").Str(u"").U32(1001).U32(0).U32(1).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(multiPlay ? 1 : 0).U8(worldTour).U8(0).U8(flagD).U8(0).U8(0).U8(0).U32(8);
    w.U8(gameType).U16(0).U32(0);
    return OutMessage::Make(49, w.bytes());
}

RoomUser UserAt(std::uint8_t seat, std::uint32_t usn, char16_t const* name)
{
    return ob2test::SampleSeatedUser(seat, usn, name);
}

// A missing pane or one that is not a text control reads "(none)", so it cannot be mistaken for a
// text control that is empty.
std::u16string TextOf(CPane* pane)
{
    auto* t = dynamic_cast<CTxtCtrl*>(pane);
    return t ? t->GetText() : u"(none)";
}

} // namespace

// Each case seats a lead on both sides, and only the away lead can be the computer, so a
// difference between the two results can come only from the computer rule.
TEST(roomdecks_Rules, WhichSidesShowTheirLeadsDecks)
{
    struct SCase {
        char const* name;
        int kind;
        bool multiPlay;
        int gameType;
        bool flagD;
        int worldTour;
        bool computerAway;
        std::array<bool, 2> want;
    };
    const SCase cases[] = {
        {"kind 0", 0, false, 0, false, 0, false, {true, true}},
        {"kind 5", 5, true, 0, false, 0, false, {true, true}},
        {"kind 1", 1, false, 0, false, 0, false, {false, false}},
        {"kind 6", 6, true, 6, false, 0, false, {false, false}},
        {"the world cup outside the lobby", 0, false, 3, false, 0, false, {false, false}},
        // The settings layout hides them in every world-cup room, in cup
        // rooms, game type 4 and team-play rooms (game type 6).
        {"the world cup in the lobby", 0, true, 3, false, 0, false, {false, false}},
        {"a cup room", 0, false, 1, false, 0, false, {false, false}},
        {"game type 4", 5, true, 4, false, 0, false, {false, false}},
        {"game type 6", 0, true, 6, false, 0, false, {false, false}},
        {"game type 2", 0, false, 2, false, 0, false, {true, true}},
        {"flag D in the lobby", 0, true, 0, true, 0, false, {false, false}},
        {"flag D outside it", 0, false, 0, true, 0, false, {true, true}},
        {"the computer, world tour 0", 0, false, 0, false, 0, true, {true, false}},
        {"the computer, world tour 1", 0, false, 0, false, 1, true, {true, false}},
        {"the computer, world tour 2", 0, false, 0, false, 2, true, {true, true}},
    };
    for (SCase const& c : cases) {
        SSideDecksInput in;
        in.roomKind = c.kind;
        in.multiPlay = c.multiPlay;
        in.gameType = c.gameType;
        in.flagD = c.flagD;
        in.worldTour = c.worldTour;
        // SideDecksShown does not test for game type 6 itself; it relies on this flag. The "game
        // type 6" case has kind 0 and is hidden through the flag alone, while "kind 6" already
        // fails the kind check.
        in.teamPlay = c.kind == 6 || c.gameType == 6;
        in.lead[0] = in.lead[1] = true;
        in.computer[1] = c.computerAway;
        EXPECT_EQ(SideDecksShown(in), c.want) << c.name;
    }
    // A side without a lead shows nothing.
    SSideDecksInput in;
    // The default input is a kind 0 room with game type 0, which passes the room-wide checks, so
    // the missing away lead alone decides the second value.
    in.lead[0] = true;
    EXPECT_EQ(SideDecksShown(in), (std::array<bool, 2> {true, false}));
}

// Grades run from 1 to 17, and kDeckGradeCount names the same top grade as 17. The values just
// outside, 0 and 18, give an empty name.
TEST(roomdecks_Rules, GradeNamesAndBadgePictures)
{
    EXPECT_EQ(DeckGradeName(1), u"e");
    EXPECT_EQ(DeckGradeName(5), u"c-");
    EXPECT_EQ(DeckGradeName(12), u"a");
    EXPECT_EQ(DeckGradeName(kDeckGradeCount), u"ss");
    EXPECT_EQ(DeckGradeName(17), u"ss");
    EXPECT_EQ(DeckGradeName(0), u"");
    EXPECT_EQ(DeckGradeName(18), u"");
    // The second argument is the deck kind: 9 stands for grade "b", which the picture names below
    // repeat.
    SDeckCtrlData r = Deck(1, 9, 1);
    r.state = 0;
    EXPECT_EQ(DeckBadgeImage(r), u"deck\\b_s.tga");
    // A deck whose condition is not met (state 1 or 2) is greyed.
    for (std::uint8_t s : {1, 2}) {
        r.state = s;
        EXPECT_EQ(DeckBadgeImage(r), u"deck\\b_s_d.tga") << int(s);
    }
}

// Runs a whole waiting room pane and drives it with packets, so the tests cover the path from the
// message through the model and side rules to the badges.
class roomdecks_Room : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The deck data has to exist before any row is filled: a row leaves its badge alone when
        // the first ability or the condition cannot be looked up.
        data = DeckData();
        SetHeadlessBoxAnswering(true);
        // Message boxes are answered with OK by this responder, so none can hold up the test.
        SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
        SetScreenServices(&services);
        room = new CWaitingRoomPane();
        ASSERT_TRUE(room->Create(0));
        // InitialUpdateAll has to follow the creation of the room, since it works on the rows that
        // exist by then.
        room->Show(1, 0);
        // As the screen switch does: the rows attach the rollover.
        room->InitialUpdateAll();
    }
    // The room is released first, while the services and the deck data it was using still exist.
    void TearDown() override
    {
        room = nullptr;
        SetScreenServices(nullptr);
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        // The users live in the global game context and not in the room, so they would carry over
        // into the next test.
        CGameContext::GetInstance()->RemoveAllUsers();
        data.reset();
        LobbySuite::TearDown();
    }
    // The payload starts with the message id as two bytes. It is read off here, so OnPacket
    // receives the reader placed at the message's first field.
    void Feed(OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        room->OnPacket(id, in);
    }
    // Uses the same four-step path as RefreshSideDecks, with side 0 for home and 1 for away. The
    // result is null if the layout has no such pane or it has another type, which is why the tests
    // assert it first.
    CWaitingroomTeamDeck* Panel(int side)
    {
        return dynamic_cast<CWaitingroomTeamDeck*>(
            room->FindPaneById(SStaticID {kWrTeamView, side, kWrSidePanel, kWrSideDecks}));
    }
    // Walks panel, list, row and button, and gives null as soon as one is missing, so a test can
    // stop at an assertion instead of a crash.
    CRawBtnCtrl* Badge(int side, int row)
    {
        CWaitingroomTeamDeck* p = Panel(side);
        CPane* list = p ? p->List() : nullptr;
        CPane* r = list ? list->GetChildByIndex(row) : nullptr;
        return r ? dynamic_cast<CRawBtnCtrl*>(r->GetChildByIndex(CWaitingRoomTeamDeckListitem::kBadge)) : nullptr;
    }
    // Gives the user a grade b deck and then a grade a deck. Only the first deck's state can be
    // chosen; the second is sent as 1, which means met in the message. A second id of 0 makes that
    // place empty.
    static RoomUser WithDecks(RoomUser u, std::uint32_t first, std::uint8_t firstState, std::uint32_t second)
    {
        u.decks = {{ob2test::SampleRoomDeck(first, 9, 1, 1, 2, 5, 0), firstState},
                   {ob2test::SampleRoomDeck(second, 12, 2, 2, 0, 7, 1), 1}};
        return u;
    }

    // Members are destroyed in reverse order, so the room, declared last, goes before the services
    // and the data even if TearDown did not release it.
    std::unique_ptr<COBPermanentData> data;
    IScreenServices services;
    ZRef<CWaitingRoomPane> room;
};

// Follows decks from the user messages to the badges. Seat 0 becomes the home lead and seat 5 the
// away lead.
TEST_F(roomdecks_Room, TheLeadsDecksAsBadgesOnTheirSides)
{
    // The room message goes in ahead of the users, so its kind and game type are known when they
    // are seated.
    Feed(RoomOf(0, false));
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(0, 1001, u"박감독"), 301, 1, 302)));
    // The guest's second deck record is empty (deck id 0).
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(5, 2002, u"이감독"), 401, 0, 0)));
    room->OnUpdate();
    ASSERT_TRUE(Panel(0) && Panel(1));
    EXPECT_TRUE(Panel(0)->IsVisible());
    EXPECT_TRUE(Panel(1)->IsVisible());
    // Home has decks 301 and 302 and so two rows; away has 401 and an empty place, which
    // ShowUserDecks skips, and so one row.
    EXPECT_EQ(Panel(0)->List()->ItemCount(), 2);
    EXPECT_EQ(Panel(1)->List()->ItemCount(), 1);
    struct SCase {
        int side, row;
        char16_t const* image;
    };
    // The guest's deck came with a state byte other than 1: not met.
    const SCase cases[] = {{0, 0, u"deck\\b_s.tga"}, {0, 1, u"deck\\a_s.tga"}, {1, 0, u"deck\\b_s_d.tga"}};
    for (SCase const& c : cases) {
        CRawBtnCtrl* b = Badge(c.side, c.row);
        ASSERT_TRUE(b) << c.side << c.row;
        // Checks every button state, because a state left without data would lose the deck picture
        // once the button entered it.
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
            BTNSTATEDATA* look = b->BtnData(static_cast<BTN_STATE>(s));
            ASSERT_TRUE(look) << c.side << c.row << " state " << s;
            EXPECT_EQ(look->path, c.image) << c.side << c.row << " state " << s;
            // The colour is spelled out here, so a change to kDeckBadgeColor has to be made in
            // this line too.
            EXPECT_EQ(look->color, 0xff666666u);
        }
        EXPECT_EQ(b->GetBtnState(), BTN_STATE_NORMAL);
    }
    // The list hides its row past the guest's one deck.
    CPane* second = Panel(1)->List()->GetChildByIndex(1);
    // The row pane has to exist and be hidden: the list keeps both row panes whatever its item
    // count.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsVisible());
}

// Both leads are seated and have decks, so the room kind of 1 is the only reason for the panels to
// stay hidden.
TEST_F(roomdecks_Room, RoomsOfOtherKindsHideThePanels)
{
    Feed(RoomOf(1, false));
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(0, 1001, u"박감독"), 301, 1, 302)));
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(5, 2002, u"이감독"), 401, 1, 402)));
    room->OnUpdate();
    ASSERT_TRUE(Panel(0) && Panel(1));
    EXPECT_FALSE(Panel(0)->IsVisible());
    EXPECT_FALSE(Panel(1)->IsVisible());
}

// The home side is the control: its human lead shows decks under both values, while the computer's
// panel must follow the world tour value.
TEST_F(roomdecks_Room, TheComputersDecksOnlyInWorldTourTwo)
{
    RoomUser computer = ob2test::ComputerRoomUser(21, 78);
    computer.decks = {{ob2test::SampleRoomDeck(501, 9, 1, 1, 0, 5, 0), 1}};
    for (std::uint8_t tour : {0, 2}) {
        // Both passes use the same room pane. Without clearing the users and the model, the second
        // pass would start with the seats and settings of the first.
        CGameContext::GetInstance()->RemoveAllUsers();
        room->Model().Reset();
        Feed(RoomOf(0, false, tour));
        Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(0, 1001, u"박감독"), 301, 1, 302)));
        Feed(ob2test::MakeRoomUserAdd(computer));
        room->OnUpdate();
        ASSERT_TRUE(Panel(0) && Panel(1));
        EXPECT_TRUE(Panel(0)->IsVisible()) << int(tour);
        EXPECT_EQ(Panel(1)->IsVisible(), tour == 2) << int(tour);
    }
}

TEST_F(roomdecks_Room, TheBadgesShareOneRolloverThatShowsTheDeck)
{
    Feed(RoomOf(0, false));
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(0, 1001, u"박감독"), 301, 1, 302)));
    Feed(ob2test::MakeRoomUserAdd(WithDecks(UserAt(5, 2002, u"이감독"), 401, 1, 402)));
    room->OnUpdate();
    // The badge is looked up twice to guard against null, so a missing one fails the assertion
    // below instead of being dereferenced.
    CPane* rollover = Badge(0, 0) ? Badge(0, 0)->GetRolloverPane() : nullptr;
    ASSERT_TRUE(dynamic_cast<PDeckInfo*>(rollover));
    // Covers the three remaining badges and compares pointers: equal contents would not prove that
    // the pane is shared.
    for (auto [side, row] : {std::pair {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(Badge(side, row)->GetRolloverPane(), rollover) << side << row;
    EXPECT_FALSE(rollover->IsVisible());
    // The mouse on the first badge of the home side: its deck (grade b,
    // condition 1, both abilities, 5 games, not rechargeable).
    CPane* row = Panel(0)->List()->GetChildByIndex(0);
    ZRef<CPaneID> badge = CPaneID::Make({CWaitingRoomTeamDeckListitem::kBadge});
    // Calls the row's handler directly, as if the mouse had entered. The id is relative to the
    // row, so it has the single step that the handler requires.
    row->OnChildMouseEnter(badge.get(), 0);
    EXPECT_EQ(TextOf(rollover->GetChildByIndex(PDeckInfo::kTitle)), u"장신[체력 / 패스]");
    EXPECT_EQ(TextOf(rollover->GetChildByIndex(PDeckInfo::kRemaining)), u"남은 경기 5 (충전불가)");
    // The second: grade a, condition 2 of two groups, one ability.
    row = Panel(0)->List()->GetChildByIndex(1);
    // The same pane is filled again from the second row, which shows that the contents follow the
    // badge under the mouse.
    row->OnChildMouseEnter(badge.get(), 0);
    EXPECT_EQ(TextOf(rollover->GetChildByIndex(PDeckInfo::kTitle)), u"두 줄[패스]");
    EXPECT_EQ(TextOf(rollover->GetChildByIndex(PDeckInfo::kRemaining)), u"남은 경기 7");
    // The first deck had filled the second ability's text. This deck has one ability, so the old
    // text must have been cleared.
    EXPECT_EQ(TextOf(rollover->GetChildByIndex(PDeckInfo::kAbility2)), u"");
}

// Tests the information pane alone, opened under the root without a room, so decks are handed to
// it directly and not through badges.
class roomdecks_Info : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = DeckData();
        info = new PDeckInfo();
        ASSERT_TRUE(OpenPaneFromLayout(info.get(), kDeckInfoLayout, pm->GetRoot(), 0, 1));
        // Starts hidden, so a visible pane later on is the work of SetDeck.
        info->Show(0, 0);
    }
    void TearDown() override
    {
        // The pane is dropped before the deck data from which it takes its texts.
        info = nullptr;
        data.reset();
        LobbySuite::TearDown();
    }
    std::u16string Text(int child) { return TextOf(info->GetChildByIndex(child)); }
    PDeckProgress* Progress() { return info->GetChild<PDeckProgress>(PDeckInfo::kProgress); }
    // The shown places of the progress bar and their states.
    std::vector<int> Places()
    {
        // Hidden slots are left out, so the length is the number of places shown and the values
        // are their states from left to right. Three shown slots might give {0, 2, 1}.
        std::vector<int> out;
        for (int i = 0; i < PDeckProgress::kSlots; ++i) {
            CPane* slot = Progress()->GetChildByIndex(i);
            auto* picture = slot ? dynamic_cast<CImgCtrl*>(slot->GetChildByIndex(0)) : nullptr;
            if (slot && slot->IsVisible() && picture)
                out.push_back(picture->TStateTrigger<int>::GetState());
        }
        return out;
    }

    std::unique_ptr<COBPermanentData> data;
    ZRef<PDeckInfo> info;
};

// One pane goes through all the cases, so each also checks that the texts of the previous deck
// were replaced.
TEST_F(roomdecks_Info, TheDecksTextsByItsGamesAbilitiesAndScope)
{
    struct SCase {
        char const* name;
        SDeckCtrlData deck;
        std::uint32_t games;
        bool rechargeable;
        std::uint8_t scope;
        char16_t const* remaining;
        char16_t const* scopeText;
        bool secondShown;
    };
    // A games value of 0xFFFFFFFF stands for no limit and gives its own text without a number. The
    // note that a deck cannot be recharged appears only in the first case, the one with a finite
    // count and no recharging.
    const SCase cases[] = {
        {"three games, not rechargeable", Deck(1, 9, 1, 2), 3, false, 0, u"남은 경기 3 (충전불가)",
         u"조건을 만족하는 3명의 주전선수(스탯순)", true},
        {"rechargeable", Deck(1, 9, 1, 2), 3, true, 1, u"남은 경기 3", u"조건을 만족하는 모든 주전선수", true},
        {"no limit", Deck(1, 9, 1, 2), 0xFFFFFFFFu, false, 2, u"무제한", u"주전선수 11명 전원", true},
        // Two groups of three: six players.
        {"two groups", Deck(1, 12, 2), 0, true, 0, u"남은 경기 0", u"조건을 만족하는 6명의 주전선수(스탯순)", false},
    };
    for (SCase const& c : cases) {
        // The table is const, so each case changes a copy.
        SDeckCtrlData r = c.deck;
        r.deck.remainingGames = c.games;
        r.deck.rechargeable = c.rechargeable ? 1 : 0;
        r.deck.targetMode = c.scope;
        ASSERT_EQ(info->SetDeck(r), 1) << c.name;
        EXPECT_TRUE(info->IsVisible()) << c.name;
        EXPECT_EQ(Text(PDeckInfo::kRemaining), c.remaining) << c.name;
        EXPECT_EQ(Text(PDeckInfo::kScope), c.scopeText) << c.name;
        EXPECT_EQ(Text(PDeckInfo::kAbility1), u"체력이 오른다") << c.name;
        EXPECT_EQ(Text(PDeckInfo::kAbility2), c.secondShown ? u"패스가 오른다" : u"") << c.name;
        EXPECT_EQ(info->GetChildByIndex(PDeckInfo::kSecondFrame)->IsVisible(), c.secondShown) << c.name;
        // Not the user's own deck: no progress.
        EXPECT_FALSE(Progress()->IsVisible()) << c.name;
    }
    // An unknown scope leaves its text as it was.
    SDeckCtrlData r = Deck(1, 9, 1);
    // The scope text keeps the six players of the last case above, although this deck's condition
    // asks for three, which proves that it was left and not worked out anew. Reordering the cases
    // would break this expectation.
    r.deck.targetMode = 7;
    ASSERT_EQ(info->SetDeck(r), 1);
    EXPECT_EQ(Text(PDeckInfo::kScope), u"조건을 만족하는 6명의 주전선수(스탯순)");
    EXPECT_EQ(Text(PDeckInfo::kCondition), u"키 큰 선수 3명");
}

// The first deck fills the texts and the pane is then hidden, so a refused deck would show itself
// in a changed text or a visible pane.
TEST_F(roomdecks_Info, ADeckTheDataLacksLeavesThePane)
{
    ASSERT_EQ(info->SetDeck(Deck(1, 9, 1)), 1);
    info->Show(0, 0);
    // Condition 99 and ability 99 are not in the test data. Each deck lacks just one of the two,
    // so both lookups are tested separately.
    SDeckCtrlData noCondition = Deck(2, 9, 99);
    SDeckCtrlData noAbility = Deck(3, 9, 1);
    noAbility.deck.abilityId1 = 99;
    for (SDeckCtrlData const& r : {noCondition, noAbility}) {
        EXPECT_EQ(info->SetDeck(r), 0);
        EXPECT_FALSE(info->IsVisible());
        EXPECT_EQ(Text(PDeckInfo::kCondition), u"키 큰 선수 3명");
    }
    // A deck the model does not hold.
    CDeckSystemBase model;
    // The model is empty, so the id cannot be found and the call reports 0.
    EXPECT_EQ(info->SetDeckById(1, &model), 0);
}

// In the expected lists 0 is a starter, 2 a bench player and 1 a place still open. Group one comes
// first, and starters precede the bench within each group.
TEST_F(roomdecks_Info, AnOwnDecksProgressByStartersAndBench)
{
    struct SCase {
        char const* name;
        std::uint32_t condition;
        int required;
        std::uint8_t s1, b1, s2, b2;
        std::vector<int> want;
    };
    // Case one asks for 3 with one starter and one bench player: 0, 2, then 1 for the open place.
    // Case two fills group one with three starters, then adds one starter and two bench players.
    // Six and six make twelve places, but the bar has eleven, so the open twelfth is cut off and
    // only zeros remain.
    const SCase cases[] = {
        {"one group", 1, 3, 1, 1, 0, 0, {0, 2, 1}},
        {"two groups", 2, 3, 3, 0, 1, 2, {0, 0, 0, 0, 2, 2}},
        // Eleven places: the twelfth player has none.
        {"two groups of six", 2, 6, 6, 0, 5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"none asked", 1, 0, 0, 0, 0, 0, {}},
    };
    info->Show(1, 0);
    for (SCase const& c : cases) {
        // Writes the required count into the shared condition record, so every case sets its own.
        // The record must exist, because the lookup result is used unchecked; the fixture builds
        // the data afresh for each test.
        data->m_deckConditions.Lookup(static_cast<std::int32_t>(c.condition))->requiredCount =
            static_cast<std::uint8_t>(c.required);
        CDeckSystemBase model;
        SDeckCtrlData r = Deck(7, 9, c.condition);
        SDeck d = r.deck;
        // The deck has to be in the model under the same id, 7, for the bar to be drawn; the end
        // of this test covers a model without it.
        model.AddDeck(d);
        r.own = true;
        r.starters1 = c.s1;
        r.bench1 = c.b1;
        r.starters2 = c.s2;
        r.bench2 = c.b2;
        Progress()->SetProgress(r, &model);
        // The bar is visible even in the last case, which asks for no players and shows no places.
        EXPECT_TRUE(Progress()->IsVisible()) << c.name;
        EXPECT_EQ(Places(), c.want) << c.name;
    }
    // Without the deck in the model the bar stays as it is.
    Progress()->Show(0, 0);
    CDeckSystemBase empty;
    SDeckCtrlData r = Deck(7, 9, 1);
    Progress()->SetProgress(r, &empty);
    EXPECT_FALSE(Progress()->IsVisible());
}

// Covers the way in by deck id, then the numbering and limits of the progress slots.
TEST_F(roomdecks_Info, ADeckByIdDrawsItsGradeAndNeverItsProgress)
{
    CDeckSystemBase model;
    SDeck d = Deck(8, 9, 2).deck;
    model.AddDeck(d);
    // Its progress shown before: the copy of the deck is not the user's own.
    Progress()->Show(1, 0);
    ASSERT_EQ(info->SetDeckById(8, &model), 1);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_FALSE(Progress()->IsVisible());
    // The pane's picture has the prefix "deck1_" before the grade, unlike the badges' "b_s.tga"
    // form. Kind 9 gives "b" in both.
    EXPECT_EQ(info->GetChildByIndex(PDeckInfo::kGrade)->GetLastImagePath(), u"deck\\deck1_b.tga");
    // Slots carry their number from 1; an index past the eleventh is ignored.
    Progress()->Show(1, 0);
    // Index 10 is the last of the eleven slots and carries the number 11.
    Progress()->SetSlot(10, true, 2);
    CPane* last = Progress()->GetChildByIndex(10);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(TextOf(last->GetChildByIndex(1)), u"11");
    EXPECT_TRUE(last->IsVisible());
    // Index 11 is out of range. Asking to hide it must not touch the last slot, which stays
    // visible.
    Progress()->SetSlot(11, false, 0);
    EXPECT_TRUE(last->IsVisible());
    // The number is written even when the slot is hidden: slot 0 reads "1" and is not visible.
    Progress()->SetSlot(0, false, 0);
    EXPECT_EQ(TextOf(Progress()->GetChildByIndex(0)->GetChildByIndex(1)), u"1");
    EXPECT_FALSE(Progress()->GetChildByIndex(0)->IsVisible());
}
