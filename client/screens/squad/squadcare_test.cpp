// Squad care before a match: the player management panel's rows, the
// quick-start popup's squad check and sent-off replacement, the pre-match
// contract check, the cure queue's matching and the price rules the menu,
// the panel and the contract check share.
#include "client/screens/squad/contractcheck.h"
#include "client/screens/squad/curequeue.h"
#include "client/screens/squad/playermgt.h"
#include "client/screens/squad/quickstart.h"
#include "client/screens/squad/squadcare.h"

#include "client/data/managers/renewalrules.h"
#include "client/net/packet.h"
#include "client/net/serverevents.h"
#include "client/ui/common/obdialog.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

OBMMPlayer Player(std::uint32_t id, std::int16_t code, std::uint32_t termLeft = 30, std::uint16_t natural = 5)
{
    OBMMPlayer p;
    p.playerId = id;
    for (std::uint16_t& c : p.positions)
        c = static_cast<std::uint16_t>(code);
    p.baseStats.preferredPosition = natural;
    p.baseStats.termWord = termLeft;
    p.status.condition = 4;
    return p;
}

// A keeper, ten field starters on codes 1 to 10, `subs` on the bench (32).
std::vector<OBMMPlayer> Squad(int subs = 7)
{
    std::vector<OBMMPlayer> s {Player(1, 0, 30, 0)};
    for (int i = 1; i <= 10; ++i)
        s.push_back(Player(static_cast<std::uint32_t>(1 + i), static_cast<std::int16_t>(i)));
    for (int i = 0; i < subs; ++i)
        s.push_back(Player(static_cast<std::uint32_t>(12 + i), 32));
    return s;
}

std::vector<int> Commands(SPlayerMgtRows const& r)
{
    std::vector<int> out;
    for (SPlayerMgtData const& d : r.rows)
        out.push_back(d.command);
    return out;
}

int CostOf(SPlayerMgtRows const& r, int command)
{
    for (SPlayerMgtData const& d : r.rows)
        if (d.command == command)
            return d.cost;
    return -1;
}

std::vector<std::uint8_t> Payload(CSendPacket const& p) { return {p.GetPayload(), p.GetPayload() + p.GetLength()}; }

// ---------------------------------------------------------------- the panel's rows

TEST(PlayerMgtRows, TheRowsBySelectionModeLoanAndCard)
{
    SPlayerMgtFacts base;
    base.squad = Squad();
    base.squad[12].baseStats.termWord = 8; // renewable
    base.league = base.squad;
    base.fee = [](OBMMPlayer const&, int, int) { return 10000; };
    base.discount = 10;

    // Nobody selected: the squad's rows and the hint by how many there are.
    SPlayerMgtRows none = BuildPlayerMgtRows(base);
    EXPECT_EQ(Commands(none), (std::vector<int> {kMgtRecontractAll}));
    EXPECT_EQ(CostOf(none, kMgtRecontractAll), 9000);
    EXPECT_EQ(none.hint, PPlayerMangement::kHintA);
    EXPECT_EQ(none.renewable, 1);
    SPlayerMgtFacts tired = base;
    tired.squad[3].status.fatigue = 30;
    tired.squad[4].status.condition = 2;
    EXPECT_EQ(Commands(BuildPlayerMgtRows(tired)),
              (std::vector<int> {kMgtRecontractAll, kMgtStaminaAll, kMgtConditionAll}));
    EXPECT_EQ(BuildPlayerMgtRows(tired).hint, PPlayerMangement::kHintC);

    // The renewable player selected: his own row with his fee, keep,
    // release and the items on sale.
    SPlayerMgtFacts one = base;
    one.selected = 13;
    one.itemAvailable[1] = true;
    SPlayerMgtRows own = BuildPlayerMgtRows(one);
    EXPECT_EQ(Commands(own), (std::vector<int> {kMgtSearchMarket, kMgtRecontractAll, kMgtRecontract, kMgtKeep,
                                                kMgtRelease, kMgtExpTransfer}));
    EXPECT_EQ(CostOf(own, kMgtRecontract), 9000);
    EXPECT_EQ(own.hint, -1);

    // A kept player: only his release from keeping in the normal mode; the
    // AFC squad offers no keep, release or item rows.
    SPlayerMgtFacts kept = base;
    kept.squad[15].positions[0] = kKeptPosition;
    kept.selected = kept.squad[15].playerId;
    EXPECT_EQ(Commands(BuildPlayerMgtRows(kept)), (std::vector<int> {kMgtReleaseKeep}));
    kept.mode = EPlayerMgtMode::Afc;
    kept.itemAvailable[0] = true;
    EXPECT_EQ(Commands(BuildPlayerMgtRows(kept)), (std::vector<int> {kMgtSearchMarket, kMgtRecontractAll}));

    // A loaned player of grade 3: 10 000 less 10 % is 9 000, times 0.8 is
    // 7 200 on the full transfer; no renewal of his own, not in the total.
    SPlayerMgtFacts loan = base;
    loan.squad[14].specialKind = 3;
    loan.squad[14].baseStats.termWord = 4;
    loan.selected = loan.squad[14].playerId;
    SPlayerMgtRows l = BuildPlayerMgtRows(loan);
    EXPECT_EQ(Commands(l), (std::vector<int> {kMgtSearchMarket, kMgtRecontractAll, kMgtKeep, kMgtReturnLoan,
                                              kMgtFullTransfer}));
    EXPECT_EQ(CostOf(l, kMgtFullTransfer), 7200);
    EXPECT_EQ(CostOf(l, kMgtRecontractAll), 9000);

    // His uniform card held and expired: rows 10 and 11 after the search.
    SPlayerMgtFacts card = base;
    card.selected = 5;
    card.cardHeld = true;
    card.cardExpired = true;
    const std::vector<int> c = Commands(BuildPlayerMgtRows(card));
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(std::vector<int>(c.begin(), c.begin() + 3),
              (std::vector<int> {kMgtSearchMarket, kMgtExtendCard, kMgtExtendAllCards}));
    card.cardExpired = false;
    EXPECT_EQ(Commands(BuildPlayerMgtRows(card))[1], kMgtExtendCard);
    EXPECT_NE(Commands(BuildPlayerMgtRows(card))[2], kMgtExtendAllCards);

    // A player the squad does not hold: no rows.
    SPlayerMgtFacts missing = base;
    missing.selected = 999;
    EXPECT_TRUE(BuildPlayerMgtRows(missing).rows.empty());
}

TEST(PlayerMgtRows, AnEventDiscountAbove100IsHeldAt100)
{
    // 120 % would make the fee negative, skip the balance check and go out.
    EXPECT_EQ(DiscountedRenewalFee(1000, 120), 0);
    EXPECT_EQ(DiscountedRenewalFee(1000, -5), 1000);
    CServerEventList::Get().Records() = {SServerEvent {kRenewalDiscountEventKind, 1, u"", u"", 120, 0}};
    EXPECT_EQ(RenewalDiscountPercent(), 100);
    // The contract check reads the low byte: 0x1F4 is 244 there, held at 100.
    CServerEventList::Get().Records() = {SServerEvent {kRenewalDiscountEventKind, 1, u"", u"", 0x1F4, 0},
                                         SServerEvent {3, 1, u"", u"", 7, 0}};
    EXPECT_EQ(RenewalDiscountPercent(true), 100);
    CServerEventList::Get().Records() = {SServerEvent {kRenewalDiscountEventKind, 1, u"", u"", 20, 0},
                                         SServerEvent {kRenewalDiscountEventKind, 1, u"", u"", 35, 0}};
    EXPECT_EQ(RenewalDiscountPercent(), 35) << "the newest record";
    CServerEventList::Get().Records().clear();
    EXPECT_EQ(RenewalDiscountPercent(), 0);
    SPlayerMgtFacts f;
    f.squad = Squad();
    f.squad[12].baseStats.termWord = 3;
    f.fee = [](OBMMPlayer const&, int, int) { return 5000; };
    f.discount = 120;
    EXPECT_EQ(CostOf(BuildPlayerMgtRows(f), kMgtRecontractAll), 0);
}

// ---------------------------------------------------------------- the panel's replies

TEST(PlayerMgtReplies, RefreshReleaseNoticeAndRenewal)
{
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::u16string> told;
    int lineups = 0, renewals = 0;
    std::vector<OBMMPlayer> squad = Squad();
    SPlayerMenuServices s;
    s.send = [&](CPane*, CSendPacket const& p, int, int) { sent.push_back(Payload(p)); };
    s.squad = [&] { return squad; };
    SetPlayerMenuServices(s);
    SPlayerMgtWorld w;
    w.seasonKnown = [] { return true; };
    w.tellModeless = [&](std::u16string const& t) { told.push_back(t); };
    w.sendLineup = [&] { ++lineups; };
    w.renewalReply = [&](CInPacket&) { ++renewals; };
    SetPlayerMgtWorld(w);
    ZRef<PPlayerMangement> panel = new PPlayerMangement();
    const auto deliver = [&](std::uint16_t type, CSendPacket const& body) {
        CInPacket in = CInPacket::FromPayload(body.GetPayload() + 2, body.GetLength() - 2);
        panel->OnPacket(type, in);
    };
    // 144: the squad asked again (108), then 179.
    deliver(144, CSendPacket(144));
    EXPECT_EQ(sent, (std::vector<std::vector<std::uint8_t>> {{108, 0}, {179, 0}}));
    // 241: its text in a modeless box.
    CSendPacket notice(241);
    PutString(notice, u"알림");
    deliver(241, notice);
    // 167/17 without an error: the text and the line-up message; with one:
    // the error alone.
    CSendPacket released(167);
    released.WriteU8(17);
    PutString(released, u"");
    deliver(167, released);
    CSendPacket refused(167);
    refused.WriteU8(17);
    PutString(refused, u"방출할 수 없습니다.");
    deliver(167, refused);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"알림", u"선수를 방출했습니다.", u"방출할 수 없습니다."}));
    EXPECT_EQ(lineups, 1);
    // 167/13: the renewal reply's reader.
    CSendPacket renewed(167);
    renewed.WriteU8(13);
    renewed.WriteU32(0);
    deliver(167, renewed);
    EXPECT_EQ(renewals, 1);
    // A body cut short is not read and harms nothing.
    CSendPacket cut(241);
    cut.WriteU8(5);
    deliver(241, cut);
    EXPECT_EQ(told.size(), 3u);
    panel = nullptr;
    SetPlayerMgtWorld({});
    SetPlayerMenuServices({});
}

// ---------------------------------------------------------------- the premium discount

TEST(SquadCarePrices, ThePremiumDiscountTruncatesInSinglePrecision)
{
    const int costs[] = {10001, 1000, 800, 1803, 7, 33333, 0};
    std::string script = "import struct,math\nf=lambda x: struct.unpack('<f',struct.pack('<f',x))[0]\nfor c in [";
    for (int c : costs)
        script += std::to_string(c) + ",";
    script += "]:\n  print(math.trunc(f(c*f(0.7))), math.trunc(f(c*f(0.8))))\n";
    int status = -1;
    const std::string out = CommandOutput("python3 -c \"" + script + "\"", &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::istringstream in(out);
    for (int c : costs) {
        int gold = -1, other = -1;
        ASSERT_TRUE(in >> gold >> other) << c;
        EXPECT_EQ(ApplyPremiumDiscount(0, c), gold) << c;
        EXPECT_EQ(ApplyPremiumDiscount(2, c), other) << c;
        // The player menu's fee and saving under a running gold membership.
        int saving = -1;
        EXPECT_EQ(RenewalFeeOf({0, c, 1, 0}, 0, saving), gold) << c;
        EXPECT_EQ(saving, c - gold) << c;
    }
    // The named figures: 10 001 costs 7 000 (3 001 saved), 1 000 costs 700.
    EXPECT_EQ(ApplyPremiumDiscount(0, 10001), 7000);
    EXPECT_EQ(ApplyPremiumDiscount(0, 1000), 700);
}

// ---------------------------------------------------------------- the squad warnings

TEST(SquadCareWarnings, TooFewAblePlayersWarnsOfSixteen)
{
    EXPECT_EQ(SquadCheckWarning(-5), SquadCheckWarning(-2));
    EXPECT_NE(SquadCheckWarning(-5).find(u"16명"), std::u16string::npos);
    EXPECT_NE(SquadCheckWarning(-1).find(u"17명"), std::u16string::npos);
    EXPECT_TRUE(SquadCheckWarning(-6).empty());
    EXPECT_TRUE(SquadCheckWarning(1).empty());
    const std::u16string prefix = u"이 선수를 방출하면\n";
    EXPECT_EQ(RemovalWarning(-5, prefix, true, true), prefix + SquadCheckWarning(-5));
    EXPECT_TRUE(RemovalWarning(1, prefix, true, true).empty());
}

// ---------------------------------------------------------------- the quick-start squad check

struct QuickStartTest : ::testing::Test {
    SQuickSquad squad;
    std::vector<OBMMPlayer> main;
    void SetUp() override
    {
        SQuickStartWorld w;
        w.squad = [this] { return squad; };
        w.mainSquad = [this] { return main; };
        // A reserve's fitness: his id's last digit, for code 3 a tenth more.
        w.fitness = [](OBMMPlayer const& p, int code, bool) {
            return (p.playerId % 10) / 10.0 + (code == 3 ? 0.05 : 0.0);
        };
        SetQuickStartWorld(w);
    }
    void TearDown() override { SetQuickStartWorld({}); }
};

TEST_F(QuickStartTest, TheSquadCheckCodes)
{
    SFormationSlots tactics[4];
    tactics[2].formationId = 1;
    std::vector<OBMMPlayer> oneInjured = Squad(6); // 17 in all
    oneInjured[13].status.injury = 3;
    std::vector<OBMMPlayer> keeperInjured = Squad();
    keeperInjured[0].status.injury = 2;
    std::vector<OBMMPlayer> nineField = Squad();
    nineField[10].positions[0] = 32;
    std::vector<OBMMPlayer> setC = Squad();
    setC[3].positions[2] = 5;
    setC[4].positions[2] = 5;
    std::vector<OBMMPlayer> contract = Squad();
    contract[12].baseStats.termWord = 3;
    const struct {
        char const* name;
        std::vector<OBMMPlayer> players;
        int checkContracts;
        int code;
    } cases[] = {
        {"empty list", {}, 0, -3},
        {"17 players, one injured", oneInjured, 0, -1},
        {"the only goalkeeper injured", keeperInjured, 0, -4},
        {"nine field players", nineField, 0, -5},
        {"two starters on one code in set C", setC, 0, -6},
        {"a 3-game contract with the check on", contract, 1, -2},
        {"a 3-game contract with the check off", contract, 0, 1},
        {"a full squad", Squad(), 1, 1},
    };
    for (auto const& c : cases) {
        squad = {};
        squad.main = true;
        squad.players = c.players;
        squad.hasTactics = true;
        std::copy(std::begin(tactics), std::end(tactics), squad.tactics);
        main = c.players;
        EXPECT_EQ(QuickStartCheckSquad(c.checkContracts), c.code) << c.name;
    }
    squad = {};
    squad.skip = true;
    EXPECT_EQ(QuickStartCheckSquad(1), 1) << "no list to check";
    EXPECT_EQ(QuickStartResultText(1), u"<font color = 'blue'>다음 경기를 진행할 수 있습니다.</font>");
}

// A world-tour rematch checks the squad by the world tour's cautions
// wherever the user stands: a substitute sent off in the world tour only
// leaves sixteen of seventeen there.
TEST_F(QuickStartTest, TheWorldTourCheckCountsTheWorldTourCautions)
{
    std::vector<OBMMPlayer> s = Squad(6);
    s[13].status.counters[5] = 2;
    squad = {};
    squad.main = true;
    squad.players = s;
    main = s;
    EXPECT_EQ(QuickStartCheckSquad(0), 1);
    EXPECT_EQ(QuickStartCheckWorldTourSquad(), -1);
    squad.players[13].status.counters[5] = 1;
    EXPECT_EQ(QuickStartCheckWorldTourSquad(), 1);
}

TEST_F(QuickStartTest, SentOffPlayersAreReplacedByFitnessInBucketOrder)
{
    std::vector<OBMMPlayer> s = Squad();
    // Sent off: the starter on code 18's place (squad order first) and the
    // one on code 3. Reserves 1109 (0.9) and 1105 (0.5); 1107 is injured.
    s[2].positions[0] = 18;
    s[2].status.counters[4] = 2;
    s[3].positions[0] = 3;
    s[3].status.counters[4] = 3;
    s[1].positions[0] = 11;
    s.push_back(Player(1105, 33));
    s.push_back(Player(1109, 34));
    s.push_back(Player(1107, 35));
    s.back().status.injury = 1;
    const auto changes = PlanRedCardChanges(s, false);
    ASSERT_EQ(changes.GetCount(), 4u);
    // Code 3 comes first in the map's buckets and takes the fittest.
    const SQuickChange* best = changes.Lookup(1109);
    const SQuickChange* next = changes.Lookup(1105);
    ASSERT_TRUE(best && next);
    EXPECT_EQ(best->newCode, 3);
    EXPECT_EQ(best->oldCode, 34);
    EXPECT_EQ(next->newCode, 18);
    for (std::uint32_t off : {s[2].playerId, s[3].playerId}) {
        const SQuickChange* c = changes.Lookup(off);
        ASSERT_TRUE(c) << off;
        EXPECT_EQ(c->newCode, kQuickReserveFirst);
    }
    EXPECT_FALSE(changes.Lookup(1107)) << "an injured reserve is never taken";
    // One usable reserve for two places: nothing at all, no partial change.
    s[s.size() - 3].status.fatigue = 90;
    EXPECT_EQ(PlanRedCardChanges(s, false).GetCount(), 0u);
}

// ---------------------------------------------------------------- the contract check

struct ContractCheckTest : ::testing::Test {
    std::vector<OBMMPlayer> team = Squad();
    bool feature = false, skips = false;
    int popup = kQuickStartPlay, popups = 0;
    int answer = kMsgButton7;
    int discount = 0, reduction = 0, second = 0;
    long long lp = 100000;
    std::vector<std::u16string> asked, told;
    std::vector<std::vector<std::uint8_t>> sent;
    CPane* requester = reinterpret_cast<CPane*>(0x10);

    void SetUp() override
    {
        SContractCheckWorld w;
        w.team = [this] { return team; };
        w.featureOn = [this](int f) { return f == kQuickStartFeature && feature; };
        w.quickStartSkips = [this] { return skips; };
        w.quickStartPopup = [this](int) {
            ++popups;
            return popup;
        };
        w.fee = [](OBMMPlayer const&) { return 1000; };
        w.discount = [this] { return discount; };
        w.reductionLevel = [this] { return reduction; };
        w.secondFlag = [this] { return second; };
        w.lp = [this] { return lp; };
        w.question = [this](std::u16string const& t) {
            asked.push_back(t);
            return answer;
        };
        w.notice = [this](std::u16string const& t) { told.push_back(t); };
        w.send = [this](CPane*, CSendPacket const& p, int reply, int) {
            EXPECT_EQ(reply, 167);
            sent.push_back(Payload(p));
        };
        SetContractCheckWorld(w);
    }
    void TearDown() override { SetContractCheckWorld({}); }
};

TEST_F(ContractCheckTest, TheFiveResults)
{
    // Nobody at one game: fine, nothing asked.
    team[12].baseStats.termWord = 7;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsFine);
    EXPECT_TRUE(asked.empty());
    // One at one game and one at seven: both are renewed, the later first.
    team[15].baseStats.termWord = 1;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsRenewing);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"선수들의 계약을 연장하세요!"), std::u16string::npos);
    EXPECT_NE(asked[0].find(u"2,000"), std::u16string::npos);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<std::uint8_t> body = {148, 0, 13, 2, 0, 0, 0, 16, 0, 0, 0, 0, 1, 13, 0, 0, 0, 0, 1};
    EXPECT_EQ(sent[0], body);
    answer = kMsgButton2;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsPlayAnyway);
    answer = kMsgButton6;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsDeclined);
    // Renewing without the LP: told, nothing sent.
    answer = kMsgButton7;
    lp = 1999;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsStop);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"LP가 부족합니다."}));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(popups, 0) << "feature 38 is off";
}

TEST_F(ContractCheckTest, TheDiscountAndTheReductionLevel)
{
    team[12].baseStats.termWord = 1;
    discount = 20;
    reduction = 3;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsRenewing);
    // 1 000 less 20 % is 800, the gold membership's 0.7 in single precision 560.
    EXPECT_NE(asked.back().find(u"(재계약비: 560 LP)"), std::u16string::npos) << "560";
    second = 1;
    CheckExpiringContracts(requester);
    EXPECT_NE(asked.back().find(u"(재계약비: 640 LP)"), std::u16string::npos) << "640";
    // A discount of 120 % is held at 100: nothing to pay, no LP needed.
    discount = 120;
    reduction = 0;
    lp = 0;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsRenewing);
    EXPECT_NE(asked.back().find(u"(재계약비: 0 LP)"), std::u16string::npos);
}

TEST_F(ContractCheckTest, ThePopupComesFirstForContractsWithinFiveGames)
{
    feature = true;
    team[12].baseStats.termWord = 5;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsFine);
    EXPECT_EQ(popups, 1);
    popup = kQuickStartCannot;
    EXPECT_EQ(CheckExpiringContracts(requester), kQuickStartCannot);
    popup = kQuickStartToTeam;
    EXPECT_EQ(CheckExpiringContracts(requester), kQuickStartToTeam);
    skips = true;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsFine);
    EXPECT_EQ(popups, 3) << "the matchmaking flag skips it";
    skips = false;
    team[12].baseStats.termWord = 6;
    CheckExpiringContracts(requester);
    EXPECT_EQ(popups, 3) << "six games left ask nothing";
    // A kept player and a loaned one are left out of both.
    team[12].positions[0] = 36;
    team[12].baseStats.termWord = 1;
    team[13].specialKind = 2;
    team[13].baseStats.termWord = 1;
    EXPECT_EQ(CheckExpiringContracts(requester), kContractsFine);
    EXPECT_EQ(popups, 3);
}

// ---------------------------------------------------------------- the cure queue

CInPacket Pairs(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& pairs, CSendPacket& out)
{
    for (auto const& pr : pairs) {
        out.WriteU32(pr.first);
        out.WriteU32(pr.second);
    }
    return CInPacket::FromPayload(out.GetPayload() + 2, out.GetLength() - 2);
}

TEST(CureQueue, ResultsMatchByPlayerAnywhereAndTellTheProgress)
{
    CCureQueue q;
    // Grades: 2 days is 1, 4 days 2, 7 days 3 (six items); 0 days leave.
    q.Assign({{1, 2}, {2, 4}, {3, 7}, {4, 0}});
    ASSERT_EQ(q.Entries().size(), 3u);
    EXPECT_EQ(q.Needed(), 6);
    // In reverse order of the queue: every pair counts.
    CSendPacket a(89);
    CInPacket in = Pairs({{1, 1}, {2, 1}, {3, 3}}, a);
    EXPECT_EQ(q.ApplyResult(in), 5);
    ASSERT_EQ(q.Entries().size(), 1u);
    EXPECT_EQ(q.Entries()[0].player, 2u);
    EXPECT_EQ(q.Entries()[0].days, 2);
    // A result that cures nothing (a player the queue lacks, a zero count).
    CSendPacket b(89);
    CInPacket nothing = Pairs({{9, 3}, {2, 0}}, b);
    EXPECT_EQ(q.ApplyResult(nothing), 0);
    EXPECT_EQ(q.Needed(), 1);
    // The step's pairs from the first entry, each his grade while they last.
    q.Assign({{1, 2}, {2, 4}, {3, 7}});
    CSendPacket step(89);
    ASSERT_TRUE(q.WriteStep(step, 4, false));
    EXPECT_EQ(Payload(step), (std::vector<std::uint8_t> {89, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3,
                                                          0, 0, 0, 1, 0, 0, 0}));
    q.Clear();
    CSendPacket empty(89);
    EXPECT_FALSE(q.WriteStep(empty, 4, false));
    EXPECT_EQ(empty.GetLength(), 2u);
}

TEST(CureQueue, TheUseResultIsReadOnlyForTheCureItem)
{
    const auto result = [](std::uint32_t item, std::int32_t code) {
        CSendPacket out(89);
        for (int i = 0; i < 4; ++i)
            out.WriteU32(0);
        out.WriteU8(7);
        out.WriteU32(item);
        out.WriteU32(2);
        out.WriteU32(static_cast<std::uint32_t>(code));
        out.WriteU32(5);
        out.WriteU32(1);
        return out;
    };
    CSendPacket ok = result(610200, 0), refused = result(610200, -1), other = result(610500, 0);
    CInPacket a = CInPacket::FromPayload(ok.GetPayload() + 2, ok.GetLength() - 2);
    EXPECT_EQ(ReadCureUseResult(a, 610200), ECureUseResult::Pairs);
    EXPECT_EQ(a.GetRemaining(), 8u) << "at the first pair";
    CInPacket b = CInPacket::FromPayload(refused.GetPayload() + 2, refused.GetLength() - 2);
    EXPECT_EQ(ReadCureUseResult(b, 610200), ECureUseResult::Refused);
    CInPacket c = CInPacket::FromPayload(other.GetPayload() + 2, other.GetLength() - 2);
    EXPECT_EQ(ReadCureUseResult(c, 610200), ECureUseResult::NotCure);
    CInPacket shortBody = CInPacket::FromPayload(ok.GetPayload() + 2, 10);
    EXPECT_EQ(ReadCureUseResult(shortBody, 610200), ECureUseResult::NotCure);
}

} // namespace
