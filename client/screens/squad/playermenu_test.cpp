// The player menus' commands: the groups and the factory, who is offered
// what, the costs and fees, the squad warnings of storing and releasing,
// the experience transfer's checks and the requests the commands send.
#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/squadcare.h"

#include "client/data/managers/instantplayer.h"
#include "client/data/managers/leaguecontext.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// The payload starts with the message number in two bytes, low byte first, so expected vectors
// open with 148, 0, and message 287 (0x011F) shows as 0x1F, 1.
std::vector<std::uint8_t> Bytes(CSendPacket const& p) { return {p.GetPayload(), p.GetPayload() + p.GetLength()}; }

// What the fake send keeps of a request: its bytes and the reply it waits for, 0 meaning none. The
// owner and the timeout are dropped, so no test here can check them.
struct Sent {
    std::vector<std::uint8_t> bytes;
    int reply = 0;
};

// Writes the same code into every position slot, so a command reads the same position whichever
// tactic set it looks at. The 30 matches of contract lie well above the renewal limit of 10.
OBMMPlayer SquadRecord(std::uint32_t id, std::int16_t code, std::uint16_t natural)
{
    OBMMPlayer p;
    p.playerId = id;
    for (std::uint16_t& c : p.positions)
        c = static_cast<std::uint16_t>(code);
    p.baseStats.preferredPosition = natural;
    p.baseStats.termWord = 30;
    return p;
}

// A squad of 20 that may play: a goalkeeper, ten field starters, nine on
// the bench.
std::vector<OBMMPlayer> FullSquad(bool keeper = true)
{
    // Ids run from 1 in order, so the player with id n sits at index n - 1; tests rely on this
    // when they change a record by index and run a command by id. Without a keeper, player 1 moves
    // to the bench (32) with natural position 5, so the size stays 20 but nobody holds code 0.
    std::vector<OBMMPlayer> s;
    s.push_back(SquadRecord(1, keeper ? 0 : 32, keeper ? 0 : 5));
    // Ten starters with ids 2 to 11 on the odd codes 1, 3, up to 19.
    for (std::uint32_t i = 0; i < 10; ++i)
        s.push_back(SquadRecord(2 + i, static_cast<std::int16_t>(1 + 2 * i), 5));
    for (std::uint32_t i = 0; i < 9; ++i)
        s.push_back(SquadRecord(12 + i, 32, 5));
    return s;
}

// Holds the state that the fake services read and the logs they write. The fakes look at these
// members on each call, so a test changes the world by assigning a member between two runs,
// without installing the services again. The logs are not emptied between runs; a test clears them
// or counts on from the earlier entries.
struct PlayerMenuTest : ::testing::Test {
    std::vector<OBMMPlayer> squad = FullSquad();
    std::map<std::uint32_t, int> kinds, held;
    std::map<int, bool> features;
    std::vector<std::uint32_t> onSale, products;
    std::vector<std::u16string> asked, told;
    std::vector<Sent> sent;
    std::vector<std::uint32_t> used, bought;
    bool answer = true;
    int gameType = 1;
    SRenewalFacts renewal;
    long long lp = 100000;
    SYSTEMTIME now {};
    SCard card;

    void SetUp() override
    {
        SPlayerMenuServices s;
        s.featureOn = [this](int f) { return features[f]; };
        // Returns a pointer into the squad vector, as the service does not copy. Adding to or
        // replacing the squad invalidates it, so tests change the squad only between runs.
        s.squadPlayer = [this](std::uint32_t id) -> OBMMPlayer const* {
            for (OBMMPlayer const& p : squad)
                if (p.playerId == id)
                    return &p;
            return nullptr;
        };
        s.squad = [this] { return squad; };
        // Fills the card even when it belongs to another player; only the return value says
        // whether it is this player's.
        s.preferredCard = [this](std::uint32_t player, SCard& out) {
            out = card;
            return card.playerId == player;
        };
        s.gameType = [this] { return gameType; };
        s.teamPlay = [] { return false; };
        auto in = [](std::vector<std::uint32_t> const& v, std::uint32_t x) {
            return std::find(v.begin(), v.end(), x) != v.end();
        };
        s.hasProduct = [this, in](std::uint32_t item) { return in(products, item); };
        s.onSale = [this, in](std::uint32_t item) { return in(onSale, item); };
        // Looks before indexing, since operator[] on the map would insert an entry for each item
        // asked about.
        s.heldCount = [this](std::uint32_t item) { return held.count(item) ? held[item] : 0; };
        s.itemAvailable = [](std::uint32_t) { return true; };
        s.itemName = [](std::uint32_t) { return std::u16string(u"ITEM"); };
        s.serverTime = [this] { return now; };
        s.playerKind = [this](std::uint32_t id) { return kinds.count(id) ? kinds[id] : 0; };
        // Only player 2 is tired. His 11 is just over one step of ten, so the rounding up shows.
        // The key has four different bytes so that a wrong byte order in the packet would be seen.
        s.roomFatigue = [this](std::uint32_t id, SRoomFatigue& out) {
            out.fatigue = static_cast<std::int16_t>(id == 2 ? 11 : 0);
            out.gameType = 4;
            out.sideKey = 0x01020304;
            out.teamWord = 77;
            return true;
        };
        s.renewalFacts = [this](OBMMPlayer const&) { return renewal; };
        s.lpBalance = [this] { return lp; };
        s.confirm = [this](std::u16string const& t) {
            asked.push_back(t);
            return answer;
        };
        s.notice = [this](std::u16string const& t) { told.push_back(t); };
        s.renewalBox = [this](std::u16string const& t, int, int) {
            asked.push_back(t);
            return answer;
        };
        // Presses OK whatever "answer" says, so a test that needs the third button or a cancel
        // here must put in its own box. The text goes to the same log as the other questions.
        s.useItemBox = [this](std::u16string const& t, bool) {
            asked.push_back(t);
            return 0;
        };
        s.send = [this](CPane*, CSendPacket const& p, int reply, int) { sent.push_back({Bytes(p), reply}); };
        s.useItem = [this](std::uint32_t i) { used.push_back(i); };
        s.buyItem = [this](std::uint32_t i) { bought.push_back(i); };
        // The installed functions capture this fixture, and itemUseFacts is left unset; tests of
        // the item-use rule add their own on a copy of this set.
        SetPlayerMenuServices(std::move(s));
    }
    // The service set outlives the test, so it must be replaced here; otherwise its functions
    // would keep pointing at a destroyed fixture.
    void TearDown() override { SetPlayerMenuServices({}); }

    // Runs the command directly, without asking IsApplicable and without an owner. Tests can thus
    // reach a command's own checks for a player whose menu would not offer it, for example a
    // renewal with 30 matches left.
    void Run(int id, std::uint32_t player)
    {
        ZRef<SPopupMenuData> c = CreatePlayerMenuCommand(id);
        // A failed assertion leaves only this helper, not the calling test, but it keeps the null
        // command from being used below.
        ASSERT_TRUE(c) << id;
        c->playerId = player;
        c->Run();
    }
};

// The menu row from which the offer is decided. It is separate from the squad record of the same
// id, so a change to one does not reach the other; a test that needs both must set both.
INSTANTPLAYER Row(std::uint32_t id, std::int16_t code)
{
    INSTANTPLAYER p;
    p.PlayerId = id;
    // The code of the first tactic set is the one the commands read.
    for (std::int16_t& c : p.PositionCodes)
        c = code;
    p.BaseStats.termWord = 30;
    return p;
}

std::vector<int> Ids(std::vector<ZRef<SPopupMenuData>> const& v)
{
    std::vector<int> out;
    for (auto const& c : v)
        out.push_back(c->command);
    return out;
}

TEST_F(PlayerMenuTest, TheFactoryMakesTheTablesCommandsWithTheirLabels)
{
    // The gaps between the command ids, the id for no command, and one value beyond each end of
    // the range.
    for (int id : {1, 4, 8, 11, 14, 23, -1, 24})
        EXPECT_FALSE(CreatePlayerMenuCommand(id)) << id;
    ZRef<SPopupMenuData> info = CreatePlayerMenuCommand(kCmdShowInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->shownLabel, u"선수정보");
    EXPECT_EQ(info->command, 20);
    EXPECT_EQ(PlayerMenuLabel(kCmdExpTransferDoublePlus), u"프리미엄 경험전수(더블)");
    EXPECT_TRUE(CreatePlayerMenuCommand(kCmdSearchCard));
    // The factory asks the switch at each creation, so the same id that gave a command a line
    // earlier now gives null. The offer for group 0 then skips that null entry, and the fixture's
    // card is not player 5's, which leaves the recommendation alone.
    features[kFeatureNoMarketSearch] = true;
    EXPECT_FALSE(CreatePlayerMenuCommand(kCmdSearchCard));
    EXPECT_EQ(Ids(OfferedPlayerCommands(0, Row(5, 3), nullptr)), (std::vector<int> {kCmdRecommendPlayer}));
}

TEST_F(PlayerMenuTest, ARentedTraineeIsOfferedTheRentalAndTrainingCommands)
{
    // Player 30 in a timed training that ended a second ago.
    OBMMPlayer trainee = SquadRecord(30, 37, 5);
    // The record and the row below both get 3, but only the record carries the training, so the
    // training's end has to be found through the squad service.
    trainee.specialKind = 3;
    OBTrainingRecord r;
    r.bytes[STrainingProgress::kKindAt] = 1;
    SYSTEMTIME end {};
    end.wYear = 2026;
    end.wMonth = 12;
    end.wDay = 28;
    end.wHour = 20;
    // The end time lies as a raw SYSTEMTIME at a byte offset inside the record, so it is copied in
    // bytewise rather than assigned through a cast pointer.
    std::memcpy(r.bytes + STrainingProgress::kEndAt, &end, sizeof end);
    trainee.training.GetOrAdd(0) = r;
    // The squad takes a copy, so the training must be complete before this; later changes to the
    // local record would not be seen.
    squad.push_back(trainee);
    INSTANTPLAYER row = Row(30, 37);
    row.SpecialKind = 3;
    now = end;
    now.wSecond = 1;
    EXPECT_EQ(Ids(OfferedPlayerCommands(2, row, nullptr)),
              (std::vector<int> {kCmdRevertRent, kCmdNoMoreRent, kCmdBreakTraining, kCmdCompleteTraining}));
    // A second before the end the training cannot be completed yet.
    now = end;
    now.wHour = 19;
    now.wMinute = 59;
    now.wSecond = 59;
    EXPECT_EQ(Ids(OfferedPlayerCommands(2, row, nullptr)),
              (std::vector<int> {kCmdRevertRent, kCmdNoMoreRent, kCmdBreakTraining}));
    // Not rented, on the pitch with 10 matches of contract left.
    INSTANTPLAYER starter = Row(2, 1);
    // The limit is inclusive: with 10 matches left the renewal is offered first, with 11 it is
    // gone and the storage command leads the list.
    starter.BaseStats.termWord = 10;
    EXPECT_EQ(Ids(OfferedPlayerCommands(2, starter, nullptr)),
              (std::vector<int> {kCmdContract, kCmdLock, kCmdKickOut, kCmdCaptainKicker}));
    starter.BaseStats.termWord = 11;
    EXPECT_EQ(Ids(OfferedPlayerCommands(2, starter, nullptr)).front(), kCmdLock);
}

TEST_F(PlayerMenuTest, CareCommandsAreOfferedByTheCareValues)
{
    INSTANTPLAYER p = Row(2, 1);
    // One above the offering limit: condition 4 offers no recovery, while the 3 set further down
    // does.
    p.Status.condition = 4;
    EXPECT_EQ(Ids(OfferedPlayerCommands(1, p, nullptr)), (std::vector<int> {kCmdShowInfo}));
    p.Status.fatigue = 1;
    p.Status.condition = 3;
    p.Status.injury = 2;
    // Being on sale is enough to offer one transfer and holding one is enough for the other. The
    // plain transfer is neither on sale nor held, so it is missing from the expected list.
    onSale = {kItemExpTransferDouble};
    held[kItemExpTransferDoublePlus] = 1;
    EXPECT_EQ(Ids(OfferedPlayerCommands(1, p, nullptr)),
              (std::vector<int> {kCmdShowInfo, kCmdFatigue, kCmdCondition, kCmdInjury, kCmdExpTransferDouble,
                                 kCmdExpTransferDoublePlus}));
    // No transfers in game type 2, nor in a single game of type 3.
    for (int type : {2, 3}) {
        gameType = type;
        EXPECT_EQ(Ids(OfferedPlayerCommands(1, p, nullptr)).back(), kCmdInjury) << type;
    }
}

TEST_F(PlayerMenuTest, FatigueCostsAHundredLpPerTenAndSendsTheRecovery)
{
    EXPECT_EQ(FatigueRecoveryCost(0), 0);
    EXPECT_EQ(FatigueRecoveryCost(-20), 0) << "a negative value from the wire costs nothing";
    EXPECT_EQ(FatigueRecoveryCost(1), 100);
    EXPECT_EQ(FatigueRecoveryCost(10), 100);
    EXPECT_EQ(FatigueRecoveryCost(11), 200);
    // Player 3 has no fatigue, so the command ends with a notice before any question or request.
    Run(kCmdFatigue, 3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"회복할 체력이 없습니다.");
    EXPECT_TRUE(sent.empty());
    Run(kCmdFatigue, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"200 LP"), std::u16string::npos);
    ASSERT_EQ(sent.size(), 1u);
    // Message 135, game type 4, a byte of 1, then the side key 0x01020304, player 2 and team word
    // 77, each in four bytes with the lowest first.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {135, 0, 4, 1, 4, 3, 2, 1, 2, 0, 0, 0, 77, 0, 0, 0}));
    answer = false;
    Run(kCmdFatigue, 2);
    EXPECT_EQ(sent.size(), 1u) << "a cancelled question sends nothing";
}

// Each row gives event percent, base fee, premium days, membership grade and rental grade, then
// the expected fee and membership share. The last row chains them: rental grade 10 doubles 1000 to
// 2000, and the membership takes 20 percent, so 400 is saved and 1600 is left. Rental grades 0 and
// 11 lie outside 1 to 10 and change nothing. The event's reduction lowers the fee but is not
// counted in the discount.
TEST_F(PlayerMenuTest, TheRenewalFeeTakesTheEventRentalAndMembership)
{
    struct Case {
        int event, base, days, grade;
        std::uint8_t rental;
        int fee, discount;
    } cases[] = {
        {0, 1000, 0, 0, 0, 1000, 0},   {10, 1000, 0, 0, 0, 900, 0},  {0, 1000, 0, 0, 4, 800, 0},
        {0, 1000, 0, 0, 5, 1200, 0},   {0, 1000, 0, 0, 8, 1200, 0},  {0, 1000, 0, 0, 9, 2000, 0},
        {0, 1000, 0, 0, 11, 1000, 0},  {0, 1000, 1, 0, 0, 700, 300}, {0, 1000, 1, 1, 0, 800, 200},
        {0, 1000, 1, 2, 10, 1600, 400},
    };
    for (Case const& c : cases) {
        // Starts at -1 so that an expected discount of 0 proves that the function wrote the value.
        int discount = -1;
        EXPECT_EQ(RenewalFeeOf({c.event, c.base, c.days, c.grade}, c.rental, discount), c.fee)
            << c.event << " " << c.days << " " << c.grade << " " << int(c.rental);
        EXPECT_EQ(discount, c.discount);
    }
    int discount = 0;
    EXPECT_EQ(GetRenewalFee(999, discount), -1);
}

TEST_F(PlayerMenuTest, TheContractChecksTheBalanceOnlyForAFee)
{
    renewal = {0, 1000, 0, 0};
    // One LP short of the fee of 1000; a balance equal to the fee is enough, as the second run
    // shows.
    lp = 999;
    Run(kCmdContract, 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"LP가 부족합니다.");
    EXPECT_TRUE(sent.empty());
    lp = 1000;
    Run(kCmdContract, 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].reply, kSquadEditReply);
    // Message 148 with the renewal code 13, a four-byte 1, player 2 in four bytes, and two zero
    // bytes.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {148, 0, 13, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
    // A fee of 0 goes out even with no LP.
    renewal.baseFee = 0;
    lp = 0;
    Run(kCmdContract, 2);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(PlayerMenuTest, ReleasingWarnsOfTheSquadCheck)
{
    // The only goalkeeper.
    Run(kCmdKickOut, 1);
    ASSERT_EQ(asked.size(), 1u);
    // Finding the text with rfind at position 0 only matches a prefix, so this checks that the
    // warning stands in front of the question.
    EXPECT_EQ(asked[0].rfind(u"이 선수를 방출하면\n" + SquadCheckWarning(-3), 0), 0u) << "the keeper warning first";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {148, 0, 17, 1, 0, 0, 0}));
    // Without a goalkeeper already, a field player's release warns of
    // nothing.
    squad = FullSquad(false);
    asked.clear();
    Run(kCmdKickOut, 5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"정말로 이 선수를  <font color='red'>방출</font>하시겠습니까?");
}

TEST_F(PlayerMenuTest, ReleasingTheSixteenthAblePlayerWarnsOfSixteen)
{
    // Twenty players, four substitutes injured: a healthy substitute's
    // release leaves 15 able players, which the check answers with -5.
    for (int i = 16; i < 20; ++i)
        squad[static_cast<std::size_t>(i)].status.injury = 3;
    Run(kCmdKickOut, 13);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind(u"이 선수를 방출하면\n" + SquadCheckWarning(-5), 0), 0u);
    EXPECT_NE(asked[0].find(u"16명"), std::u16string::npos);
    // The same for keeping him.
    asked.clear();
    Run(kCmdLock, 13);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].rfind(u"이 선수를 보관하면\n" + SquadCheckWarning(-5), 0), 0u);
}

TEST_F(PlayerMenuTest, ReleasingAnExperiencedPlayerOffersTheConversionItem)
{
    std::vector<std::u16string> boxes;
    int button = 2;
    // Works on a copy of the fixture's set, so the other fakes stay in place. The new box refers
    // to locals of this test and always answers with the third button.
    SPlayerMenuServices s = PlayerMenuServices();
    s.useItemBox = [&](std::u16string const& t, bool) {
        boxes.push_back(t);
        return button;
    };
    SetPlayerMenuServices(s);
    // Neither item is held at first, so the third button must buy. Having both on sale also shows
    // that the level, not the stock, picks the item offered.
    onSale = {kItemReleaseToCard, kItemExpTransfer};
    // A substitute, whose release leaves a squad that plays.
    // Level 100: the uniform card; the third button buys it.
    squad[15].levelIndex = 100;
    Run(kCmdKickOut, squad[15].playerId);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"유니폼 카드로 변환"), std::u16string::npos);
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kItemReleaseToCard}));
    EXPECT_TRUE(sent.empty());
    // Level 99 and 50: the experience transfer; one held is used.
    held[kItemExpTransfer] = 1;
    for (std::uint32_t level : {99u, 50u}) {
        squad[15].levelIndex = level;
        Run(kCmdKickOut, squad[15].playerId);
        EXPECT_NE(boxes.back().find(u"경험치를\n다른 선수에게"), std::u16string::npos) << level;
    }
    EXPECT_EQ(used, (std::vector<std::uint32_t> {kItemExpTransfer, kItemExpTransfer}));
    // Level 49: no offer, a plain question; OK releases.
    squad[15].levelIndex = 49;
    Run(kCmdKickOut, squad[15].playerId);
    // Still three boxes, one for level 100 and two from the loop, so level 49 went through the
    // ordinary confirmation instead, which the fixture answers with OK.
    EXPECT_EQ(boxes.size(), 3u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[2], kSquadEditRelease);
}

TEST_F(PlayerMenuTest, StoringWarnsAndUsesOrBuysTheStorage)
{
    // Co-op play refuses storage outright: the player gets a notice and nothing is bought.
    gameType = kCoopGameType;
    Run(kCmdLock, 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(u"보관"), std::u16string::npos);
    EXPECT_TRUE(bought.empty());
    gameType = 1;
    // Player 1 is the only goalkeeper, so storing him brings the squad warning. With no storage
    // item held the command buys one; once one is held, the next run uses it.
    Run(kCmdLock, 1);
    EXPECT_EQ(asked.back().rfind(u"이 선수를 보관하면\n", 0), 0u);
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kItemPlayerStorage}));
    held[kItemPlayerStorage] = 1;
    // A substitute of the twenty: the squad still plays.
    Run(kCmdLock, 15);
    EXPECT_EQ(asked.back(), u"정말로 이 선수를 보관 하시겠습니까?");
    EXPECT_EQ(used, (std::vector<std::uint32_t> {kItemPlayerStorage}));
}

TEST_F(PlayerMenuTest, TheExperienceTransferChecksKindLevelAndMatches)
{
    products = {kItemExpTransfer, kItemExpTransferDoublePlus};
    // A reference into the squad, valid because the vector is not resized in this test; the
    // commands see each change made through it.
    OBMMPlayer& p = squad[3];
    // The stored level counts from zero, so 49 is the level shown as 50. This and 100 matches are
    // the lowest values that pass; each is then lowered by one in turn, with the other put back,
    // so that each notice has a single cause.
    p.levelIndex = 49;
    p.baseStats.gamesPlayed = 100;
    Run(kCmdExpTransfer, p.playerId);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kItemExpTransfer}));
    p.levelIndex = 48;
    Run(kCmdExpTransfer, p.playerId);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"50레벨 이상의 선수만 경험치를 전수할 수 있습니다.");
    p.levelIndex = 49;
    p.baseStats.gamesPlayed = 99;
    Run(kCmdExpTransfer, p.playerId);
    EXPECT_EQ(told.back(), u"100경기 이상 진행한 선수만 경험치를 전수할 수 있습니다.");
    p.baseStats.gamesPlayed = 100;
    // The premium transfer is for legends and season players, and for
    // world eleven players while the switch is on.
    kinds[p.playerId] = kKindWorldEleven;
    Run(kCmdExpTransferDoublePlus, p.playerId);
    EXPECT_EQ(told.back(), u"전설 선수와 시즌 선수만 경험치를 전수할 수 있습니다.");
    features[kFeatureWorldElevenTransfer] = true;
    Run(kCmdExpTransferDoublePlus, p.playerId);
    EXPECT_EQ(bought.back(), kItemExpTransferDoublePlus);
    // In co-op play 18 players below the locker are needed: 20 minus the
    // three stored is 17.
    gameType = kCoopGameType;
    // Back to a normal player, so that the co-op squad size is the only thing left to refuse the
    // transfer.
    kinds[p.playerId] = kKindNormal;
    for (int i : {17, 18, 19})
        for (std::uint16_t& c : squad[static_cast<std::size_t>(i)].positions)
            c = 36;
    // Counted beforehand because earlier steps already left notices; exactly one more is expected.
    const std::size_t before = told.size();
    Run(kCmdExpTransfer, p.playerId);
    ASSERT_EQ(told.size(), before + 1);
    EXPECT_NE(told.back().find(u"최소 18명"), std::u16string::npos);
}

TEST_F(PlayerMenuTest, CareCommandsUseTheirItemsByTheRuleOrBuyThem)
{
    SItemUseFacts gold;
    // The grade stays at 0, which is gold. Both items get these same facts with recoveryCap 0, so
    // the cap of 5 for the squad's condition recovery has to come from the command itself.
    gold.recoveryItem = gold.premiumMembership = true;
    gold.membershipUses = 5;
    SPlayerMenuServices s = PlayerMenuServices();
    s.itemUseFacts = [&](std::uint32_t) { return gold; };
    SetPlayerMenuServices(s);
    // Without a product neither item is used nor bought.
    Run(kCmdCondition, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"모든 선수의 컨디션을 회복 합니다.");
    EXPECT_EQ(told.back(), u"아직 오픈하지 않은 기능입니다.");
    products = {kItemConditionRecovery, kItemInjuryCure};
    // A gold member's sixth use a day: the injury cure still uses it (cap
    // 10), the squad's condition recovery buys (cap 5).
    Run(kCmdInjury, 2);
    Run(kCmdCondition, 2);
    EXPECT_EQ(used, (std::vector<std::uint32_t> {kItemInjuryCure}));
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kItemConditionRecovery}));
    // Cancelled: nothing.
    answer = false;
    Run(kCmdCondition, 2);
    EXPECT_EQ(bought.size(), 1u);
}

// The menu's condition command (the team management panel's button 7)
// takes the PC-room free use outside a PC room when feature 27 is on.
TEST_F(PlayerMenuTest, ConditionForAllTakesThePcRoomFreeUseUnderFeature27)
{
    SItemUseFacts facts;
    // One free use a day but no PC-room benefits and featureFreeUses left false: the command has
    // to ask the feature switch itself.
    facts.pcRoomFreeCount = 1;
    int featureOn = -1;
    SPlayerMenuServices s = PlayerMenuServices();
    s.itemUseFacts = [&](std::uint32_t) { return facts; };
    s.featureOn = [&](int feature) { return feature == featureOn; };
    SetPlayerMenuServices(s);
    products = {kItemConditionRecovery};
    // The neighbours 26 and 28 must not count. 27 comes last on purpose of the check after the
    // loop, which needs it still switched on.
    for (int feature : {26, 28, 27}) {
        featureOn = feature;
        used.clear();
        bought.clear();
        Run(kCmdCondition, 2);
        EXPECT_EQ(used.size(), feature == 27 ? 1u : 0u) << feature;
        EXPECT_EQ(bought.size(), feature == 27 ? 0u : 1u) << feature;
    }
    // The free use of the day is spent: the item is bought.
    facts.freeUsesToday = 1;
    used.clear();
    bought.clear();
    Run(kCmdCondition, 2);
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {kItemConditionRecovery}));
}

// Each row sets only the facts that matter, and the rest keep their defaults, which alone mean
// buying. The pairs sit on both sides of a limit: 1 and 2 of two free uses, 9 and 10 for gold, 4
// and 5 for another grade. A main-bar item needs premium days left, however few uses were made.
TEST(PlayerMenuRules, TheItemUseRuleUsesFreeAndMembershipUsesFirst)
{
    struct Case {
        SItemUseFacts f;
        bool use;
    } cases[] = {
        {{}, false},
        {{.heldAndAvailable = true}, true},
        {{.pcRoomFreeCount = 2, .pcRoomBenefits = true, .freeUsesToday = 1}, true},
        {{.pcRoomFreeCount = 2, .pcRoomBenefits = true, .freeUsesToday = 2}, false},
        {{.pcRoomFreeCount = 2, .featureFreeUses = true}, true},
        {{.pcRoomFreeCount = 2}, false},
        {{.recoveryItem = true, .premiumMembership = true, .membershipGrade = 0, .membershipUses = 9}, true},
        {{.recoveryItem = true, .premiumMembership = true, .membershipGrade = 0, .membershipUses = 10}, false},
        {{.recoveryItem = true, .premiumMembership = true, .membershipGrade = 1, .membershipUses = 4}, true},
        {{.recoveryItem = true, .premiumMembership = true, .membershipGrade = 1, .membershipUses = 5}, false},
        {{.mainBarItem = true, .premiumDaysLeft = 1, .secondMembershipUses = 9}, true},
        {{.mainBarItem = true, .premiumDaysLeft = 0, .secondMembershipUses = 0}, false},
    };
    // The index is printed because the facts cannot be shown in a failure message.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ShouldUseRatherThanBuy(cases[i].f), cases[i].use) << i;
}

TEST(PlayerMenuRules, InjurySeverityBands)
{
    const int expected[] = {0, 0, 1, 1, 2, 2, 2, 3};
    // Starts at -1 to cover a negative value, hence the shift by one into the table; 2 and 3, and
    // 5 and 6, are the band edges.
    for (int v = -1; v <= 6; ++v)
        EXPECT_EQ(InjurySeverity(v), expected[v + 1]) << v;
}

TEST_F(PlayerMenuTest, CardExtensionAndTheRentalRequests)
{
    card.playerId = 4;
    card.cardId = 0x11223344;
    card.cardSerial = 5;
    card.grade = 2;
    EXPECT_TRUE(CreatePlayerMenuCommand(kCmdExtendCard)->IsApplicable(Row(4, 3)));
    // A card in use cannot be extended. The answer comes from the card service, not from the row,
    // which is the same in both calls.
    card.inUse = 1;
    EXPECT_FALSE(CreatePlayerMenuCommand(kCmdExtendCard)->IsApplicable(Row(4, 3)));
    card.inUse = 0;
    Run(kCmdExtendCard, 4);
    ASSERT_EQ(asked.size(), 1u);
    // The grade is stored one below the number shown: 2 reads as +3.
    EXPECT_NE(asked[0].find(u"+3카드"), std::u16string::npos);
    EXPECT_NE(asked[0].find(u"3,000 LP"), std::u16string::npos);
    // Player 4's record has no training, yet the request goes out: whether these commands fit the
    // player is settled when the menu is offered, not when they run.
    Run(kCmdRevertRent, 4);
    Run(kCmdCompleteTraining, 4);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {197, 0, 0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0}));
    EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t> {97, 0, 4, 0, 0, 0}));
    EXPECT_EQ(sent[2].bytes, (std::vector<std::uint8_t> {0x1F, 1, 4, 0, 0, 0}));
}

} // namespace
