// The login data's sections of other models, read by the client's own
// readers from what the test server writes for the sample account.
#include "client/data/managers/loginsections.h"

#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/loginmodels_test.h"
#include "client/data/managers/logintest_sections.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/card.h"
#include "client/net/packet.h"
#include "tools/testserver/login/accountlobby.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// Loads the account the test server uses as its sample. A load failure is recorded with the
// loader's error text, and an empty account is returned so that the caller never dereferences a
// missing one.
ob2test::Account SampleAccount()
{
    std::string error;
    auto a = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    EXPECT_TRUE(a) << error;
    return a ? *a : ob2test::Account {};
}

// Runs one of the test server's Put writers on a fresh Writer and returns its bytes, so that a
// test can swap a single section of the login data whole. Section(ob2test::PutBingoBoards,
// std::vector {board}), for example, gives the bytes of a one-board list.
template <class Put, class... Args>
ob2test::Bytes Section(Put put, const Args&... args)
{
    ob2test::Writer w;
    put(w, args...);
    return w.bytes();
}

// Joins a CMyInfo to the client's real section readers, while the league side stays a tag reader.
// The models behind those readers are shared singletons, so they keep their contents between two
// reads within one test and are deleted in TearDown.
class LoginSections : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder comes first because the models' option folder is made inside it.
        program = std::make_unique<TestProgramFolder>("loginsections");
        program->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        models = std::make_unique<ScopedLoginDataModels>(program->dir / "config");
        // The user state holds plain pointers to these two members. They are declared before
        // `info`, so they are destroyed after it.
        info.m_login = &sections;
        info.m_league = &league;
    }
    void TearDown() override
    {
        // Reverse of SetUp: the models are deleted, and the option folder's environment variable
        // unset, while the program folder object still exists.
        models.reset();
        program.reset();
    }

    std::unique_ptr<TestProgramFolder> program;
    std::unique_ptr<ScopedLoginDataModels> models;
    CClientLoginSections sections;
    CTagLoginSections league; // the league context and trade record stay tags
    CMyInfo info;
};

} // namespace

// Reads two logins in turn into the same user state and models. The first is the plain sample
// account; the second swaps in one card, one board, one friend with a request, and a member. Since
// nothing is reset between the two, the second pass also shows that each of these sections
// replaces the first pass's contents instead of adding to them.
TEST_F(LoginSections, TheServersUserDataReadsIntoTheModels)
{
    const ob2test::Account sample = SampleAccount();
    ob2test::CardRecord card;
    card.id = 11;
    card.serial = 12;
    // The player id and the grade are also the key under which the card's price and rate are
    // looked up further down.
    card.playerId = 300101;
    card.grade = 3;
    card.remaining = 25;
    card.kind = 5;
    // The fields follow SYSTEMTIME order, with the weekday third, so 14 is the day of the month.
    card.expiry = {2027, 3, 0, 14, 0, 0, 0, 0};
    card.price = 900;
    card.rate = 40;
    ob2test::BingoBoard board;
    board.slot = 2;
    board.id = 4401;
    board.players[10] = 300111;
    board.squares[0] = 1;
    board.state = 1;
    board.done = 1;
    // The pair 5, 6 stands both in the key and in the body; the friend is found by it after the
    // read.
    ob2test::KeyedFriend buddy {5, 6, {}};
    buddy.body.first = 5;
    buddy.body.second = 6;
    buddy.body.name = u"친구";
    ob2test::FriendRequest request {77, u"요청", {}};
    ob2test::FellowshipMember member;
    member.id = 901;
    member.values = {3, 4};
    member.grade = 4;
    member.value = 17;
    member.name = u"동료";
    member.statsValue = 2;
    // These eight values add up to 36, the region total expected below. The 99 put in the third
    // group stays out of that sum, which shows that the total covers the first group alone.
    member.groups[0] = {1, 2, 3, 4, 5, 6, 7, 8};
    member.groups[2][7] = 99;
    // Weekday 5, day 18, 07:30: the minute is the sixth field.
    member.time = {2026, 12, 5, 18, 7, 30, 0, 0};
    member.last = 31;

    struct Row {
        const char* what;
        bool filled;
    } const rows[] = {{"the sample account as it stands", false}, {"with a card, a board, a friend and a member", true}};
    // The unfilled row must run first, as the filled one then has to displace its twenty-one cards
    // and two friends.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // What an earlier login left is replaced.
        SCard stale;
        // Card 99 and the friend 1, 2 are planted before each read. Had the card survived, the
        // counts would be 22 and 2 instead of 21 and 1.
        stale.cardId = 99;
        CMyCardPool::GetInstance()->AddCardIfAbsent(stale);
        CFriendList::GetInstance()->m_friends.GetOrAdd(FRIEND {1, 2});
        // The tag list grows with each read and the league object outlives the pass, so it is
        // emptied here.
        league.read.clear();

        ob2test::LoginData d = ob2test::AccountLoginData(sample, 0);
        d.leagueContext.reset(); // the tag-reading league stands in here
        d.tradeRecord.reset();
        // Only these sections are swapped; the options and the user record remain the sample
        // account's in both rows.
        if (r.filled) {
            d.cardPool = Section(ob2test::PutCardPool, std::vector {card});
            d.managerList = Section(ob2test::PutBingoBoards, std::vector {board});
            d.friendList = Section(ob2test::PutFriendList, std::vector {buddy}, std::vector {request});
            d.fellowship = true;
            d.fellowshipMember = Section(ob2test::PutFellowshipMember, member);
        }
        const ob2test::Bytes bytes = ob2test::WriteLoginData(d);
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        info.ReadLoginData(in);
        // Nothing may be left over: a section reader that took too few or too many bytes would
        // shift all the sections behind it.
        EXPECT_EQ(in.GetRemaining(), 0u);
        // Every section took its own bytes: the league reads its tags.
        EXPECT_EQ(league.read, (std::vector<std::uint32_t> {ob2test::kLoginSectionTags[4], ob2test::kLoginSectionTags[5]}));
        EXPECT_NE(CSttOptions::Instance(), nullptr);

        // The cards are copied out, while the boards, friends and member are references into the
        // live models, taken after the read so that they show this pass's contents.
        ZList<SCard> cards;
        CMyCardPool::GetInstance()->CopyCards(cards);
        const auto& boards = CMyBingoPool::GetInstance()->GetBoards();
        const CFriendList& friends = *CFriendList::GetInstance();
        const Fellowship::Member& got = CFellowshipClient::GetInstance()->GetMember();
        if (!r.filled) {
            // The sample account's cards are the card screen's twenty and
            // the workshop's material card.
            EXPECT_EQ(cards.GetCount(), 21);
            EXPECT_EQ(boards.GetCount(), 0);
            // Its two friends, each with his experience and his record
            // against the user.
            ASSERT_EQ(friends.m_friends.GetCount(), 2u);
            // This is the friend planted before the read.
            EXPECT_EQ(FindMyFriend(friends.m_friends, 1, 2), nullptr) << "the earlier login's friend is gone";
            OBMyFriend const* han = FindMyFriend(friends.m_friends, 46041, 46141);
            OBMyFriend const* jeong = FindMyFriend(friends.m_friends, 46042, 46142);
            ASSERT_TRUE(han && jeong);
            EXPECT_EQ(han->GetName(), ZXStringW(u"한감독"));
            EXPECT_EQ(jeong->GetName(), ZXStringW(u"정감독"));
            EXPECT_EQ(han->profile.GetExperience(), 1200u);
            EXPECT_EQ(jeong->profile.GetExperience(), 3500u);
            EXPECT_EQ(jeong->tally.kind0Count, 5u);
            EXPECT_EQ(jeong->tally.kind2Count, 1u);
            EXPECT_EQ(han->tally.kind0Count, 2u);
            EXPECT_EQ(han->tally.kind2Count, 3u);
            // Their points and world-tour rank (한감독 unranked), no badge.
            EXPECT_EQ(han->values[0], 11800);
            // A value of -1 marks the missing rank here, and the missing badge further down.
            EXPECT_EQ(han->values[1], -1);
            EXPECT_EQ(jeong->values[0], 14200);
            EXPECT_EQ(jeong->values[1], 37);
            EXPECT_EQ(jeong->values[2], -1);
            EXPECT_TRUE(friends.m_requests.IsEmpty());
            EXPECT_FALSE(got.IsMember()) << "an absent member is an empty one";
            // A default member is not all zeros: its last value is 8, so this tells a freshly set
            // empty member from one that was merely zeroed.
            EXPECT_EQ(got.last, 8u);
            // The user record: the account's number, its league team's
            // manager and his experience (the manager level's source).
            ASSERT_NE(info.m_user, nullptr);
            EXPECT_EQ(info.m_user->userId, 1001u);
            EXPECT_EQ(info.GetNickname(), ZXStringW(u"박감독"));
            EXPECT_EQ(info.m_user->managerExperience, 1200);
            // The checks below belong to the filled row.
            continue;
        }
        // The count must hold before begin() is dereferenced.
        ASSERT_EQ(cards.GetCount(), 1);
        const SCard& c = *cards.begin();
        EXPECT_EQ(c.cardId, 11u);
        EXPECT_EQ(c.cardSerial, 12u);
        EXPECT_EQ(c.playerId, 300101u);
        EXPECT_EQ(c.grade, 3);
        EXPECT_EQ(c.remainingGames, 25);
        EXPECT_EQ(c.kind, 5);
        EXPECT_EQ(c.expiryDate.wDay, 14);
        std::int32_t price = 0;
        std::uint16_t rate = 0;
        // The card section fills the price table too: the 900 and 40 sent with the card are found
        // there under player 300101 and grade 3.
        EXPECT_TRUE(CAuctionStdPriceClient::GetInstance()->LookupPriceInfo(300101, 3, price, rate));
        EXPECT_EQ(price, 900);
        EXPECT_EQ(rate, 40);

        // Slot, squares, state and the done byte lie at different places in the record, so
        // checking each one shows that the field order agrees with the writer's.
        ASSERT_EQ(boards.GetCount(), 1);
        const SBingo& b = *boards.begin();
        EXPECT_EQ(b.slot, 2);
        EXPECT_EQ(b.bingoId, 4401u);
        EXPECT_EQ(b.playerIds[10], 300111u);
        EXPECT_EQ(b.squares[0], 1u);
        EXPECT_EQ(b.state, 1u);
        EXPECT_TRUE(b.done);

        EXPECT_EQ(friends.m_friends.GetCount(), 1u);
        EXPECT_NE(FindMyFriend(friends.m_friends, 5, 6), nullptr);
        EXPECT_EQ(FindMyFriend(friends.m_friends, 1, 2), nullptr);
        // The request is kept in a map of its own under its number, 77, apart from the friends.
        ASSERT_NE(friends.m_requests.Lookup(77), nullptr);

        EXPECT_EQ(got.memberId, 901u);
        EXPECT_EQ(got.values[1], 4u);
        EXPECT_EQ(got.grade, 4);
        EXPECT_TRUE(got.CanInvite());
        EXPECT_EQ(got.value, 17u);
        EXPECT_EQ(got.name, ZXStringW(u"동료"));
        EXPECT_EQ(got.statistics.value, 2u);
        // 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 = 36.
        EXPECT_EQ(got.GetRegionTotal(), 36u);
        EXPECT_EQ(got.statistics.groups[2][7], 99u);
        EXPECT_EQ(got.time.wYear, 2026);
        EXPECT_EQ(got.time.wMinute, 30);
        EXPECT_EQ(got.last, 31u);
    }
}

// Spoils one section per row and expects the whole login read to stop with code 38, whichever
// reader meets the short data. Each row starts from fresh login data, so no row inherits another's
// damage.
TEST_F(LoginSections, ACutSectionEndsTheMessage)
{
    const ob2test::Account sample = SampleAccount();
    ob2test::FellowshipMember member;
    member.name = u"이름";
    // Both byte strings are captured by reference in the rows below, so they have to stay alive
    // for the whole loop.
    const ob2test::Bytes options = Section(ob2test::PutOptions, sample.options);
    const ob2test::Bytes memberBytes = Section(ob2test::PutFellowshipMember, member);
    // Each row spoils one section; `cutEnd` cuts the message inside the member.
    struct Row {
        const char* what;
        std::function<void(ob2test::LoginData&)> spoil;
        bool cutEnd;
    };
    // The bytes 1, 0, 0, 0 are a little-endian count of one with no record behind it.
    const Row rows[] = {
        {"an option record one byte short",
         [&](ob2test::LoginData& d) { d.options = ob2test::Bytes(options.begin(), options.end() - 1); }, false},
        {"a card count with no cards", [](ob2test::LoginData& d) { d.cardPool = ob2test::Bytes {1, 0, 0, 0}; }, false},
        {"a board count with no boards", [](ob2test::LoginData& d) { d.managerList = ob2test::Bytes {1, 0, 0, 0}; },
         false},
        {"a member cut before its last value",
         [&](ob2test::LoginData& d) {
             // The member goes in whole here and is cut only in the finished message. A shortened
             // section would be followed by the roster count and later values, and the reader
             // would take those as the member's missing bytes.
             d.fellowship = true;
             d.fellowshipMember = memberBytes;
         },
         true},
    };
    for (const Row& r : rows) {
        ob2test::LoginData d = ob2test::AccountLoginData(sample, 0);
        d.leagueContext.reset();
        d.tradeRecord.reset();
        // No friends: the sections after a spoilt one are too short to be
        // read as its missing records.
        d.friendList = Section(ob2test::PutFriendList, std::vector<ob2test::KeyedFriend> {},
                               std::vector<ob2test::FriendRequest> {});
        // Runs after the friend list is emptied, so that a row has the last word on the sections
        // it changes.
        r.spoil(d);
        ob2test::Bytes bytes = ob2test::WriteLoginData(d);
        // 4 + 2 = 6 bytes go, or 42 with the extra values, which leaves the message ending just
        // before the member's last value.
        if (r.cutEnd) // the member's last u32, the roster count and the values after it
            bytes.resize(bytes.size() - 4 - 2 - (d.extraValues ? 36 : 0));
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        try {
            info.ReadLoginData(in);
            // Records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << r.what << ": no exception";
        } catch (const ZException& e) {
            EXPECT_EQ(e.GetCode(), 38u) << r.what;
        }
    }
}

// A board message that ends early leaves the boards the user had.
TEST_F(LoginSections, ABadBoardMessageKeepsTheBoards)
{
    // One board is enough: each row first loads it and then reads a message that fails.
    ob2test::BingoBoard board;
    board.slot = 2;
    board.id = 4401;
    const ob2test::Bytes good = Section(ob2test::PutBingoBoards, std::vector {board});
    ob2test::Bytes twoCounted = good;
    // The lowest byte of the little-endian count: the message now announces two boards and holds
    // one.
    twoCounted[0] = 2;
    struct Row {
        const char* what;
        ob2test::Bytes bytes;
    } const rows[] = {
        {"a count beyond the boards", twoCounted},
        {"a board cut before its done byte", ob2test::Bytes(good.begin(), good.end() - 1)},
        {"a count with no boards", ob2test::Bytes {1, 0, 0, 0}},
    };
    // The pool is driven directly, without a login around it, since the rule under test is its
    // own.
    CMyBingoPool* pool = CMyBingoPool::GetInstance();
    for (const Row& r : rows) {
        CInPacket first = CInPacket::FromPayload(good.data(), good.size());
        // The good message is read again for each row, so every case starts from the same single
        // board.
        pool->ReadBoards(first);
        ASSERT_EQ(pool->GetBoards().GetCount(), 1) << r.what;
        CInPacket bad = CInPacket::FromPayload(r.bytes.data(), r.bytes.size());
        EXPECT_THROW(pool->ReadBoards(bad), ZException) << r.what;
        // Still one board after the failure, neither none nor a half-read extra. The assertion
        // also guards the begin() below.
        ASSERT_EQ(pool->GetBoards().GetCount(), 1) << r.what;
        EXPECT_EQ(pool->GetBoards().begin()->bingoId, 4401u) << r.what;
    }
}
