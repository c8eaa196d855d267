// The server's readers of the lobby's requests: exact fields, short and
// overlong bodies refused; and the lobby's messages as the client reads
// them (their first fields).
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/quests/questroad.h"
#include "tools/testserver/core/systemmessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ob2test {
namespace {

TEST(LobbyRoad, MemoRequestsAreReadBySubCode)
{
    Writer send;
    send.U8(2).Str(u"lee").Str(u"hi");
    auto q = ReadMemoRequest(send.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->recipient, u"lee");
    EXPECT_EQ(q->text, u"hi");
    EXPECT_EQ(ReadMemoRequest({6, 1, 0, 0, 0})->id, 1u);
    EXPECT_EQ(ReadMemoRequest({8, 9, 0, 0, 0, 2, 0, 0, 0})->state, 2u);
    EXPECT_TRUE(ReadMemoRequest({4}));
    for (Bytes bad : {Bytes {}, Bytes {6, 1, 0, 0}, Bytes {4, 0}, Bytes {9}, Bytes {8, 1, 0, 0, 0}})
        EXPECT_FALSE(ReadMemoRequest(bad)) << bad.size();
}

TEST(LobbyRoad, TheQuickJoinAndTheGiftPoll)
{
    Writer w;
    w.U32(0).U8(0).U8(0).U8(0).U8(0).U8('M').U32(0x0100007F).U16(0).Str(u"").U8(2).U32(8).U32(7).U32(6);
    auto q = ReadQuickJoin(w.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->marker, 'M');
    EXPECT_EQ(q->matchSize, 2);
    EXPECT_EQ(q->later, 7u);
    EXPECT_EQ(q->earlier, 6u);
    Bytes longer = w.bytes();
    longer.push_back(0);
    EXPECT_FALSE(ReadQuickJoin(longer));
    EXPECT_EQ(ReadGiftPoll({0xE9, 3, 0, 0, 1}), 1001u);
    EXPECT_FALSE(ReadGiftPoll({0xE9, 3, 0, 0, 0}));
}

TEST(LobbyRoad, TheResponderAnswersAndWelcomesOnce)
{
    Responder r = WithLobbyMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.connection = 2;
    m.id = 215;
    // A full screen's 215 before the lobby entry went out on its connection
    // (a screen still on its way) neither gets the welcome nor uses it up.
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 215 before the lobby entry: no welcome yet");
    m.id = 5;
    r(m, log);
    m.id = 215;
    auto welcome = r(m, log);
    auto id = [](Answer const& a) { return a.message.payload[0] | a.message.payload[1] << 8; };
    // The lobby's three (no text balloon unless asked for), then the quest
    // screens' records: five quest records (135, the basic quest's among
    // them), today's daily quests (130) and the quest history's six
    // records (135).
    ASSERT_EQ(welcome.size(), 3u + 6 + 6);
    EXPECT_EQ(id(welcome[0]), 99);
    EXPECT_EQ(id(welcome[1]), 15);
    for (std::size_t q = 3; q < 8; ++q)
        EXPECT_EQ(id(welcome[q]), 135) << q;
    EXPECT_EQ(id(welcome[8]), 130);
    for (std::size_t q = 9; q < 15; ++q)
        EXPECT_EQ(id(welcome[q]), 135) << q;
    // The user's decks (345): a count of fifteen 27-byte decks (the deck
    // system screen's twelve after the three), the first 303 of grade 9
    // active, the third put away.
    Bytes const& decks = welcome[2].message.payload;
    ASSERT_EQ(decks.size(), 2u + 4 + 15 * 27);
    EXPECT_EQ(decks[0] | decks[1] << 8, 345);
    EXPECT_EQ(decks[2], 15);
    EXPECT_EQ(decks[6], 9) << "grade";
    EXPECT_EQ(decks[10], 1) << "active";
    EXPECT_EQ(decks[11] | decks[12] << 8, 303);
    EXPECT_EQ(decks[6 + 27 + 4], 1) << "the second active";
    EXPECT_EQ(decks[6 + 2 * 27 + 4], 0) << "the third put away";
    EXPECT_EQ(r(m, log).size(), 0u) << "once";
    m.id = 122;
    m.fields = {6, 0x59, 0x1B, 0, 0};  // older than 7001
    auto older = r(m, log);
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].message.payload[0], 15);
    EXPECT_EQ(older[0].message.payload[2], 7);
    m.id = 300;
    m.fields = {0x27, 0x27, 0, 0, 5, 0, 0, 0};
    auto box = r(m, log);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].message.payload, (Bytes {0x62, 1, 1, 5, 0, 0, 0}));
    EXPECT_EQ(MakeLevelBoxAnswer(0, 9).payload, (Bytes {0x62, 1, 0}));
    m.id = 84;
    m.fields = {};
    auto refused = r(m, log);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ((Bytes(refused[0].message.payload.begin(), refused[0].message.payload.begin() + 4)),
              (Bytes {78, 0, 0, 0}))
        << "message 78, mode 0, result 0: refused";
    m.id = 177;
    m.fields = {8, 0};
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 177: card auctions (8, 0)");
    m.fields = {8};
    r(m, log);
    EXPECT_EQ(lines.back(), "[lobby] message 177: malformed");
}

// The walk that closes the server's text balloon asks for it: it follows
// the decks, a string of the welcome's text (12).
TEST(LobbyRoad, TheWelcomeCarriesTheTextBalloonOnlyWhenAsked)
{
    Responder r = WithLobbyMessages(nullptr, 0, false, {}, true);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.connection = 2;
    m.id = 5;
    r(m, log);
    m.id = 215;
    auto welcome = r(m, log);
    ASSERT_EQ(welcome.size(), 4u + 6 + 6);
    EXPECT_EQ(welcome[3].message.payload[0] | welcome[3].message.payload[1] << 8, 12);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[lobby] the guide's text sent (12)"), lines.end());
}

// The second entry into the multi-play lobby (after the match) brings the
// level-up reward: 171, kind 5, reward kind 0, product 302, count 3, shown.
TEST(LobbyRoad, TheSecondLobbyEntryBringsTheLevelUpReward)
{
    Responder r = WithLobbyMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    // The options of each connection carry the multi-play lobby's play
    // mode 1 (byte 134 of the record); under mode 0 a 296 is the league
    // play screen's and does not count.
    m.id = 296;
    m.connection = 1;
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 296: league play entry");
    Bytes options(kOptionsRecordBytes, 0);
    options[134] = 1;
    for (int connection : {1, 2}) {
        InMessage o;
        o.id = 118;
        o.connection = connection;
        o.fields = options;
        EXPECT_TRUE(r(o, log).empty());
    }
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 296: multi-play lobby entry");
    m.connection = 2;
    EXPECT_TRUE(r(m, log).empty()) << "another connection's first entry";
    m.connection = 1;
    auto reward = r(m, log);
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0].message.payload,
              (Bytes {171, 0, 5, 0, 46, 1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(r(m, log).empty()) << "once";
    m.fields = {1};
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 296: malformed");
}

// 49 with its flag 1 (the popup's request) gets the record 41 of that
// user with the show flag; the manager information pane's 49 (flag 0) is
// left to the other roads. The nation's switches add the record's blocks.
TEST(LobbyRoad, TheUserInformationRequestIsAnswered)
{
    Responder r = WithLobbyMessages(nullptr, 0);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 49;
    Writer popup;
    popup.U32(2002).U16(11).U8(1).U32(5002).U8(1);
    m.fields = popup.bytes();
    auto answer = r(m, log);
    ASSERT_EQ(answer.size(), 1u);
    const Bytes& p = answer[0].message.payload;
    ASSERT_GT(p.size(), 20u);
    EXPECT_EQ((Bytes(p.begin(), p.begin() + 6)), (Bytes {41, 0, 0xD2, 0x07, 0, 0})) << "41, user 2002";
    EXPECT_EQ(p, MakeUserInformation(2002, 0).payload);
    EXPECT_EQ(lines.back(), "[lobby] message 49: user information of user 2002 sent (41)");
    Writer pane;
    pane.U32(1001).U16(11).U8(0).U32(1001).U8(1);
    m.fields = pane.bytes();
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 49: user information request");
    EXPECT_LT(MakeUserInformation(2002, 1).payload.size(), MakeUserInformation(2002, 0).payload.size())
        << "nation 1 has no decks or co-op blocks";
}

}  // namespace
TEST(LobbyRoad, SearchStartsAndCancelsAreReadWhole)
{
    Writer start;
    start.U8(2).U8(0).U32(18).U8(0).U8(0).U8(1).U32(0).U32(0).U32(0).U32(0x0100007F);
    auto q = ReadSearchRequest(start.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->category, 2);
    EXPECT_EQ(q->kind, 18u);
    EXPECT_EQ(q->address, 0x0100007Fu);
    Bytes longer = start.bytes();
    longer.push_back(0);
    EXPECT_FALSE(ReadSearchRequest(longer));
    Bytes shorter = start.bytes();
    shorter.pop_back();
    EXPECT_FALSE(ReadSearchRequest(shorter));
    Writer cancel;
    cancel.U8(2).U8(1).U32(18);
    q = ReadSearchRequest(cancel.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->operation, 1);
    // A co-op start: two team mates at least, whole words.
    Writer coop;
    coop.U8(5).U8(0).U32(3).U8(1).U8(6).U8(1).U32(2002).U32(0).U32(0x10007).U32(0x0100007F);
    EXPECT_TRUE(ReadSearchRequest(coop.bytes()));
    Bytes odd = coop.bytes();
    odd.push_back(0);
    EXPECT_FALSE(ReadSearchRequest(odd));
    // 77: the retry byte, and the reason only when it is 0.
    EXPECT_EQ(MakeSearchAnswer(1, u"x").payload.size(), 2u + 1u);
    Writer reason;
    reason.U8(0).Str(u"x");
    EXPECT_EQ(MakeSearchAnswer(0, u"x").payload.size(), 2u + reason.bytes().size());
}

// Player exchange and player transfer: the dream-team confirmation (71)
// and the player transfer's item use (89) are read whole and logged.
TEST(LobbyRoad, TheDreamTeamSwapsAndThePlayerTransferAreLogged)
{
    Responder r = WithLobbyMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 71;
    m.fields = {2, 1, 0x2D, 1, 0, 0, 0x31, 1, 0, 0, 0xCA, 0, 0, 0, 0xC9, 0, 0, 0};
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 71: dream team, 2 swaps, 1 position changes: 301<-305 202<-201");
    m.fields.pop_back();
    r(m, log);
    EXPECT_EQ(lines.back(), "[lobby] message 71: malformed");
    m.id = 89;
    m.fields = {1, 0xB4, 0xB8, 6, 0, 1, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0xF5, 1, 0, 0};
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 89: player transfer, player 501 from manager 7 to 8");
}

TEST(LobbyRoad, TheFirstLeaguePlayEntryBringsTheExpiredItems)
{
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage entry;
    entry.id = 89;
    entry.fields = {1};
    EXPECT_TRUE(WithLobbyMessages(nullptr)(entry, log).empty()) << "none listed: nothing pushed";
    Responder r = WithLobbyMessages(nullptr, 0, false, {10010100, 7});
    InMessage other = entry;
    other.fields = {2};
    EXPECT_TRUE(r(other, log).empty()) << "another entry kind";
    std::vector<Answer> out = r(entry, log);
    ASSERT_EQ(out.size(), 1u);
    // u16 count, then each item's u32 code, after the message id.
    const Bytes expected {102, 0, 2, 0, 0xF4, 0xBD, 0x98, 0, 7, 0, 0, 0}; // 10010100 = 0x0098BDF4
    EXPECT_EQ(out[0].message.payload, expected);
    EXPECT_EQ(lines.back(), "[lobby] 2 expired items pushed (102)");
    EXPECT_TRUE(r(entry, log).empty()) << "only the first entry";
}

TEST(LobbyRoad, TheFavouriteToggleGetsTheQuestsRecordBack)
{
    Responder r = WithLobbyMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 11;
    m.fields = {0x7A, 0x63, 0x01, 0x00, 1}; // quest 91002, registered
    auto out = r(m, log);
    ASSERT_EQ(out.size(), 1u);
    Bytes const& p = out[0].message.payload;
    ASSERT_GE(p.size(), 2u + 4 + 2 + 4);
    EXPECT_EQ(p[0] | p[1] << 8, 135);
    EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 6), (Bytes {0x7A, 0x63, 0x01, 0x00}));
    EXPECT_EQ(p[6], 0) << "not completed";
    EXPECT_EQ(p[7], 1) << "registered";
    EXPECT_EQ(p[8], 2) << "its progress kept";
    for (Bytes bad : {Bytes {0x7A, 0x63, 0x01, 0x00}, Bytes {0x7A, 0x63, 0x01, 0x00, 2}, Bytes {1, 0, 0, 0, 1, 0}}) {
        m.fields = bad;
        EXPECT_TRUE(r(m, log).empty());
        EXPECT_EQ(lines.back(), "[lobby] message 11: malformed");
    }
}


TEST(LobbyRoad, TheColumnKeysOrderTheChannelUsers)
{
    Responder r = WithLobbyMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 45;
    auto firstSerial = [&](std::uint8_t key) {
        m.fields = {key};
        auto out = r(m, log);
        EXPECT_EQ(out.size(), 1u);
        Bytes const& p = out.at(0).message.payload;
        EXPECT_EQ(p[0] | p[1] << 8, 40);
        EXPECT_EQ(p[6] | p[7] << 8, 1) << "one page";
        EXPECT_EQ(p.back(), 1) << "the last page";
        return std::uint32_t(p[11] | p[12] << 8 | p[13] << 16 | p[14] << 24);
    };
    EXPECT_EQ(firstSerial(3), 2003u) << "the highest level first";
    EXPECT_EQ(firstSerial(4), 1001u) << "the lowest level first";
    EXPECT_EQ(firstSerial(1), 2002u) << "other keys as the users stand";
    m.fields = {9};
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[lobby] message 45: malformed");
}

TEST(QuestRoad, OnlyLettingGoTheCueQuestCuesItsCompletion)
{
    const Bytes cue = {0x7E, 0x63, 0x01, 0x00, 0}; // 91006, let go
    auto done = QuestCompletionCue(cue);
    ASSERT_TRUE(done);
    Bytes const& p = done->payload;
    EXPECT_EQ(p[0] | p[1] << 8, 128);
    EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 6), (Bytes {0x7E, 0x63, 0x01, 0x00}));
    EXPECT_EQ(p[6], 1) << "completed";
    EXPECT_FALSE(QuestCompletionCue({0x7E, 0x63, 0x01, 0x00, 1})) << "registered, not let go";
    EXPECT_FALSE(QuestCompletionCue({0x7A, 0x63, 0x01, 0x00, 0})) << "another quest";
    EXPECT_FALSE(QuestCompletionCue({0x7E, 0x63, 0x01, 0x00})) << "short";
}

}  // namespace ob2test
