// The player transfer dialog: the squad rows (loan, storage, training), the
// tick of one row, the background marks, the confirmation's checks in
// order with the escaped manager name, and the item use's fields.
#include "client/screens/cards/playertransferdialog.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "client/screens/team/formationmain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the transfer rules without opening the dialog itself. Hand-made rows and players check
// the squad rows, the single tick and the background marks, while a fixture with a small permanent
// data set serves the confirmation's checks. The item-use test puts this host and a box-catching
// seam in place and passes a function that plays the dialog's part, then reads the request's
// bytes. That test and the league context test both write the global game context's own team, so
// they set it back to null when done.
class CPlayerTransferTestHost : public ICardTransferHost {
public:
    std::vector<SManagerSlot> OwnTeams() override { return teams; }
    // Open to the test, which shortens the account to one manager between two calls; OwnTeams
    // returns a copy, so the change shows at the next call.
    std::vector<SManagerSlot> teams;
};

// The position is the same in each row and the total and tick keep their default 0, so rows differ
// only in what the caller passes.
SPlayerTransferData Row(std::uint32_t id, int loan = 0, int storage = 0, int training = 0)
{
    SPlayerTransferData r;
    r.playerId = id;
    r.position = 17;
    r.onLoan = loan;
    r.inStorage = storage;
    r.inTraining = training;
    return r;
}

TEST(playertransfer_Rows, LoanStorageAndTrainingFromTheSquadPlayer)
{
    // The loan counter is tried at both edges of its range: 0 and 11 are not loaned, 1 and 10 are.
    // Code 5 in set 0 is an ordinary place and blocks nothing.
    struct C {
        std::uint8_t special;
        std::int16_t set0;
        int loan, storage, training;
        std::u16string tip;
    } const cases[] = {
        {0, 5, 0, 0, 0, u""},
        {1, 5, 1, 0, 0, u"임대 선수는 옮길 수 없습니다."},
        {10, 5, 1, 0, 0, u"임대 선수는 옮길 수 없습니다."},
        {11, 5, 0, 0, 0, u""},
        {0, 36, 0, 1, 0, u"보관 선수는 옮길 수 없습니다."},
        {3, 36, 1, 1, 0, u"보관 선수는 옮길 수 없습니다."},  // storage is named first
        {0, 37, 0, 0, 1, u"훈련 선수는 옮길 수 없습니다."},
    };
    for (C const& c : cases) {
        INSTANTPLAYER p;
        p.PlayerId = 501;
        p.SpecialKind = c.special;
        p.PositionCodes[0] = c.set0;
        // 12 differs from every set 0 code in the table, so a row position of 12 can only come
        // from the preferred position.
        p.EffectiveStats.preferredPosition = 12;
        // The expected total equals this one attribute: a single row sums the effective stats as
        // they stand, and the recomputing belongs to PlayerTransferRows.
        p.EffectiveStats.attr[0] = 70;
        const SPlayerTransferData r = PlayerTransferRow(p);
        EXPECT_EQ(r.onLoan, c.loan) << int(c.special);
        EXPECT_EQ(r.inStorage, c.storage) << c.set0;
        EXPECT_EQ(r.inTraining, c.training) << c.set0;
        EXPECT_EQ(r.position, 12);
        EXPECT_EQ(r.totalStat, 70);
        EXPECT_EQ(r.ticked, 0);
        EXPECT_EQ(PlayerTransferBlockedText(r), c.tip);
    }
}

// The totals are the effective stats recomputed from the base: a +4 card
// (grade 3) adds 4 to each of the 23 attributes, 6 when more than 15 of the
// squad's match players hold a usable card of the squad's own.
TEST(playertransfer_Rows, TotalsCountTheCardBonusDoubledForAFullCardSquad)
{
    // 15 and 16 lie on either side of the "more than 15" limit, so one more card changes the bonus
    // from 4 to 6.
    for (std::uint32_t carded : {15u, 16u}) {
        INSTANTTEAM team;
        ZList<SCard> cards;
        for (std::uint32_t id = 1; id <= 16; ++id) {
            auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
            INSTANTPLAYER& p = holder->value;
            p.PlayerId = id;
            // Ids 1 to 11 take codes 0 to 10 and ids 12 to 16 the substitute code. All 16 must
            // count as match players, or the second round could not pass the limit.
            for (std::int16_t& c : p.PositionCodes)
                c = static_cast<std::int16_t>(id <= 11 ? id - 1 : ePOS_SUB);
            for (std::int16_t& a : p.BaseStats.attr)
                a = 50;
            p.BaseStats.termWord = 40;
            p.EffectiveStats.attr[0] = 99; // stale: recomputed
            team.Players.SetAt(static_cast<std::int32_t>(id), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
            // The rows follow Order, so a player needs an entry here as well as in Players; id 1
            // becomes rows[0] and id 16 rows[15].
            team.Order.Add(static_cast<std::int32_t>(id));
            if (id <= carded) {
                SCard c;
                c.cardId = c.cardSerial = 100 + id;
                // The card is tied to its holder by player id. In the first round ids 1 to 15 get
                // one and id 16 goes without.
                c.playerId = id;
                c.grade = 3;
                c.remainingGames = 10;
                cards.AddTail(c);
            }
        }
        team.SetCards(cards, 0);
        PlayerStatBlock base {};
        for (std::int16_t& a : base.attr)
            a = 50;
        // The sum for 50 in every attribute is the base to compare with, so the expectations hold
        // only the added part: 23 * 4 = 92 or 23 * 6 = 138.
        const int plain = SumPlayerStats(base, false);
        const std::vector<SPlayerTransferData> rows = PlayerTransferRows(team);
        ASSERT_EQ(rows.size(), 16u);
        const int perAttribute = carded == 16 ? 6 : 4;
        EXPECT_EQ(rows[0].totalStat, plain + 23 * perAttribute) << carded << " carded";
        // With 15 cards the last player has none and stays at the plain sum, which shows that the
        // bonus needs a card of his own.
        EXPECT_EQ(rows[15].totalStat, carded == 16 ? plain + 23 * 6 : plain) << "the last player's own card";
    }
}

TEST(playertransfer_Rows, TickingASecondRowUnticksTheFirst)
{
    SPlayerTransferData a = Row(501), b = Row(502), c = Row(503);
    std::vector<SPlayerTransferData*> rows {&a, &b, &c};
    TogglePlayerTransfer(rows, b);
    EXPECT_EQ(b.ticked, 1);
    // b is still ticked here, so the sum of 1 afterwards proves that ticking a also cleared b.
    TogglePlayerTransfer(rows, a);
    EXPECT_EQ(a.ticked + b.ticked + c.ticked, 1);
    EXPECT_EQ(a.ticked, 1);
    TogglePlayerTransfer(rows, a);
    EXPECT_EQ(a.ticked + b.ticked + c.ticked, 0) << "again unticks";
    EXPECT_EQ(ChosenTransferPlayer({&a, &b, &c}), 0u);
    TogglePlayerTransfer(rows, c);
    EXPECT_EQ(ChosenTransferPlayer({&a, &b, &c}), 503u);
    // A ticked loaned or stored record still counts as no chosen player.
    SPlayerTransferData loaned = Row(504, 1), stored = Row(505, 0, 1);
    loaned.ticked = 1;
    stored.ticked = 1;
    // c is still ticked from above and comes after the loaned row. The answer is 0 and not 503, so
    // the search ends at the first ticked record instead of moving on to one that could go.
    EXPECT_EQ(ChosenTransferPlayer({&a, &loaned, &c}), 0u);
    EXPECT_EQ(ChosenTransferPlayer({&stored}), 0u);
}

TEST(playertransfer_Rows, BackgroundMarks)
{
    // The totals sit on both sides of 1400 and 1500. Kind 3 gets its mark with a total of 10, so
    // the card kind goes before the total, while kind 2 has no mark of its own and falls back to
    // the total.
    struct C {
        std::int32_t kind, total;
        std::u16string mark;
    } const cases[] = {
        {0, 1399, u""},
        {0, 1400, u"teammanagement\\transfer_semistar.tga"},
        {0, 1499, u"teammanagement\\transfer_semistar.tga"},
        {0, 1500, u"teammanagement\\transfer_star.tga"},
        {3, 10, u"teammanagement\\transfer_legendary.tga"},
        {4, 1600, u"teammanagement\\transfer_orbaworld11.tga"},
        {2, 1500, u"teammanagement\\transfer_star.tga"},
    };
    for (C const& c : cases) EXPECT_EQ(PlayerTransferMark(c.kind, c.total), c.mark) << c.kind << " " << c.total;
}

// SetUp builds new permanent data for each test, and the checks receive it by pointer instead of
// looking for the global one.
class playertransfer_Checks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // 501 and 601 are cards of one base player (77); 502 another.
        auto add = [&](std::int32_t id, std::int32_t base) {
            OBPlayer p;
            p.lastName = ZXStringW(u"김");
            p.firstName = ZXStringW(u"철");
            p.linkedPlayerId = base;
            data->m_players.SetAt(id, p);
        };
        add(501, 77);
        add(601, 77);
        add(502, 78);
        // No link: each is his own base player.
        add(503, 0);
        add(504, 0);
    }
    // The filler ids start at 9000 and have no record in the fixture, so they raise the player
    // count without matching anyone. The name carries markup for the escaping test.
    SPlayerTransferTarget Target(int players)
    {
        SPlayerTransferTarget t;
        t.manager = 8;
        t.teamId = 8;
        t.name = u"<b>둘</b>";
        for (int i = 0; i < players; ++i) t.players.push_back(9000 + static_cast<std::uint32_t>(i));
        return t;
    }
    std::unique_ptr<COBPermanentData> data;
};

TEST_F(playertransfer_Checks, InOrderWithTheirTexts)
{
    using E = EPlayerTransferCheck;
    // This target breaks three rules at once: no team, no chosen player and 29 players. Only the
    // first may be reported, which fixes the order of the checks.
    SPlayerTransferTarget noTeam = Target(29);
    noTeam.teamId = 0;
    SPlayerTransferTarget same = Target(3);
    // 601 is not the id being moved, but it shares base player 77 with 501 and must count as the
    // same man.
    same.players.push_back(601);
    SPlayerTransferTarget unknown = Target(3);
    unknown.players.push_back(9999);
    SPlayerTransferTarget unlinked = Target(3);
    // 503 and 504 both have link 0; comparing the raw links would wrongly make them one player.
    unlinked.players.push_back(504);
    SPlayerTransferTarget himself = Target(3);
    himself.players.push_back(503);
    struct C {
        SPlayerTransferTarget target;
        std::uint32_t player;
        E check;
        int kind;
        std::u16string text;
    } const cases[] = {
        {noTeam, 0, E::NoTeamData, 3, u"이동 할 감독의 팀 정보가 없어 선수를 이동 할 수 없습니다."},
        {Target(29), 0, E::NoPlayer, 1, u"이동할 선수를 선택해 주세요."},
        {Target(29), 501, E::Full, 1, u"이동 할 감독의 선수가 29명 이상으로 선수 이동 할 수 없습니다."},
        {same, 501, E::SamePlayer, 1, u"이동 할 감독에 이미 선수가 있습니다."},
        {same, 502, E::Ask, 3, {}},
        {unknown, 9999, E::Ask, 3, {}},  // players without a record never match
        {unlinked, 503, E::Ask, 3, {}},   // two unlinked players differ
        {himself, 503, E::SamePlayer, 1, {}},
        {Target(28), 501, E::Ask, 3, {}},
    };
    for (C const& c : cases) {
        const SPlayerTransferVerdict v = CheckPlayerTransfer(c.target, c.player, data.get());
        EXPECT_EQ(v.check, c.check) << c.player << " " << c.target.players.size();
        EXPECT_EQ(v.kind, c.kind) << c.player;
        // An empty text leaves the wording unchecked for that case; the question has its own test
        // below.
        if (!c.text.empty())
            EXPECT_EQ(v.text, c.text);
    }
    // The expected refusal text names 29 in words the player reads, so the limit is pinned along
    // with it.
    EXPECT_EQ(kPlayerTransferFull, 29);
}

TEST_F(playertransfer_Checks, TheQuestionEscapesTheManagersName)
{
    const SPlayerTransferVerdict v = CheckPlayerTransfer(Target(1), 502, data.get());
    ASSERT_EQ(v.check, EPlayerTransferCheck::Ask);
    EXPECT_EQ(v.text.find(u"<b>"), std::u16string::npos) << "the typed name is text, not markup";
    EXPECT_NE(v.text.find(u"감독에게 이동 하시겠습니까?"), std::u16string::npos);
    EXPECT_NE(v.text.find(u"둘"), std::u16string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // question's own colour tag survives the escaping of the name.
    EXPECT_EQ(v.text.rfind(u"<font color='green'>", 0), 0u);
}

TEST(playertransfer_ItemUse, RefusesOrCarriesTheMove)
{
    CPlayerTransferTestHost host;
    SManagerSlot a, b;
    a.teamId = 7;
    b.teamId = 8;
    host.teams = {a, b};
    // The host and the box list are locals of this test, and the seam's function refers to the
    // list, so both hooks are taken out before the test ends.
    SetCardTransferHost(&host);
    std::vector<std::pair<std::u16string, int>> boxes;
    SetCardTransferSeam({{}, [&](std::u16string const& t, int k) { return boxes.emplace_back(t, k), true; }, {}});
    CGameContext* gc = CGameContext::GetInstance();
    gc->ownTeam = new INSTANTTEAM();
    // Builds the request as it stands before the item use adds to it: 2 bytes of type, then 1 + 4
    // + 4, so GetLength gives 11.
    auto request = [] {
        CSendPacket p(89);
        p.WriteU8(1);
        p.WriteU32(kPlayerTransferItem);
        p.WriteU32(0);
        return p;
    };

    // No squad players: refused, the request emptied.
    CSendPacket r = request();
    // The function answers 3, the confirm button. The emptied request therefore comes from the
    // refusal and not from a cancelled dialog.
    EXPECT_EQ(UsePlayerTransferItem(r, 7, [](SPlayerTransferResult&) { return 3; }), 1);
    EXPECT_EQ(r.GetLength(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"이동 할 선수가 없어 아이템을 사용 할 수 없습니다.");

    ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
    p->value.PlayerId = 501;
    gc->ownTeam->Players.SetAt(501, p);
    gc->ownTeam->Order.Add(501);
    r = request();
    UsePlayerTransferItem(r, 7, [](SPlayerTransferResult&) { return -1; });
    EXPECT_EQ(r.GetLength(), 0u) << "cancelled";
    r = request();
    UsePlayerTransferItem(r, 7, [](SPlayerTransferResult& out) {
        out = {501, 8};
        return kPlayerTransferConfirm;
    });
    ASSERT_EQ(r.GetLength(), 11u + 12u);
    std::uint32_t tail[3];
    // The offset 11 skips the type and the fields written by request(), leaving the three appended
    // numbers.
    std::memcpy(tail, r.GetPayload() + 11, 12);
    EXPECT_EQ(tail[0], 7u) << "own manager";
    EXPECT_EQ(tail[1], 8u) << "receiving manager";
    EXPECT_EQ(tail[2], 501u) << "the player";

    // With only the own manager in the account nobody can receive, so even a confirming answer
    // ends in an empty request.
    host.teams = {a};
    r = request();
    UsePlayerTransferItem(r, 7, [](SPlayerTransferResult&) { return 3; });
    EXPECT_EQ(r.GetLength(), 0u);
    EXPECT_EQ(boxes.back().first, u"계정 내에 옮겨 받을 감독이 없어 아이템을 사용 할 수 없습니다.");
    gc->ownTeam = nullptr;
    SetCardTransferSeam({});
    SetCardTransferHost(nullptr);
}

}  // namespace

namespace {

// The dialog's squad is the formation screen's instance, built from the
// league context: a loaned squad player's row is marked on loan (and can
// never be chosen), and the player's added attribute block counts in his
// total.
TEST_F(playertransfer_Checks, TheSquadFromTheLeagueContextKeepsLoansAndAddedAttributes)
{
    ScopedTestLeagueContext league(data.get());
    // The squad is emptied first so that the two players added below are the only rows.
    league.Context().m_squad.RemoveAll();
    OBMMPlayer loaned, plain;
    loaned.playerId = 611;
    loaned.specialKind = 4;
    plain.playerId = 612;
    // The two players differ in no other stat, so their totals must differ by exactly this 7.
    plain.bonusStats.attr[0] = 7;
    league.Context().m_squad.AddTail(loaned);
    league.Context().m_squad.AddTail(plain);
    CGameContext* gc = CGameContext::GetInstance();
    // Clears a team left from earlier, so that the squad is built from the league context set up
    // above.
    gc->ownTeam = nullptr;
    INSTANTTEAM* team = OwnFormationTeam();
    ASSERT_NE(team, nullptr);
    const std::vector<SPlayerTransferData> rows = PlayerTransferRows(*team);
    // Reset ahead of the assertions, since a failed ASSERT leaves the test at once; the rows are
    // values and do not need the team.
    gc->ownTeam = nullptr;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].onLoan, 1);
    EXPECT_EQ(rows[1].onLoan, 0);
    EXPECT_EQ(rows[1].totalStat, rows[0].totalStat + 7);
    SPlayerTransferData ticked = rows[0];
    ticked.ticked = 1;
    EXPECT_EQ(ChosenTransferPlayer({&ticked}), 0u);
}

} // namespace
