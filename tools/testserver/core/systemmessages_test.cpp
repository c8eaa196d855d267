// The readers of the options, quit and set-piece takers messages: exact
// sizes, the takers' list ending, and malformed bodies refused.
#include "tools/testserver/core/systemmessages.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

TEST(SystemMessages, TheOptionsRecordIsReadFieldByField)
{
    Bytes b(kOptionsRecordBytes, 0);
    b[0] = 'S';          // keyboard set 0, slot 0
    b[34] = 4;           // keyboard switch level
    b[80 + 16] = 6;      // pad switch level
    b[112] = 10;         // camera
    b[115] = 7;          // menu
    b[116] = 0x78;       // controller hash, low byte
    b[120] = 5;          // skin
    b[125] = 2;          // message filter
    b[138] = 1;          // auto full condition
    auto o = ReadOptionsRecord(b);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->keyboard[0][0], 'S');
    EXPECT_EQ(o->keyboardLevel, 4);
    EXPECT_EQ(o->padLevel, 6);
    EXPECT_EQ(o->camera, 10);
    EXPECT_EQ(o->menu, 7);
    EXPECT_EQ(o->controllerHash, 0x78u);
    EXPECT_EQ(o->skin, 5);
    EXPECT_EQ(o->viewMessage, 2);
    EXPECT_EQ(o->autoFullCondition, 1);
    for (std::size_t n : {std::size_t(0), kOptionsRecordBytes - 1, kOptionsRecordBytes + 1})
        EXPECT_FALSE(ReadOptionsRecord(Bytes(n, 0))) << n;
}

TEST(SystemMessages, FilterQuitAndTakers)
{
    EXPECT_EQ(ReadMessageFilter({2, 0, 0, 0}), 2u);
    EXPECT_FALSE(ReadMessageFilter({2, 0, 0}));
    EXPECT_EQ(ReadQuitNotice({1}), 1);
    EXPECT_FALSE(ReadQuitNotice({1, 1}));
    const Bytes takers = {3, 1, 4, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0,
                          9, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    auto t = ReadKickTakers(takers);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->gameKind, 3);
    EXPECT_EQ(t->apply, 1);
    EXPECT_EQ(t->penalty, 5u);
    ASSERT_EQ(t->markers.size(), 1u);
    EXPECT_EQ(t->markers[0], std::make_pair(9u, 8u));
    // No end marker, bytes after it, another sub-code: refused.
    EXPECT_FALSE(ReadKickTakers(Bytes(takers.begin(), takers.end() - 4)));
    Bytes longer = takers;
    longer.push_back(0);
    EXPECT_FALSE(ReadKickTakers(longer));
    Bytes other = takers;
    other[2] = 9;
    EXPECT_FALSE(ReadKickTakers(other));
}

}  // namespace
TEST(SystemMessages, AwayRenewalAndFreeDataRequests)
{
    auto away = ReadAwayAdjustment({1, 0, 11, 2, 0, 7, 0, 0, 0, 3, 9, 0, 0, 0, 4});
    ASSERT_TRUE(away);
    EXPECT_EQ(away->mode, 1);
    EXPECT_EQ(away->entries, (std::vector<std::pair<std::uint32_t, std::uint8_t>> {{7, 3}, {9, 4}}));
    EXPECT_FALSE(ReadAwayAdjustment({1, 0, 4, 0, 0}));                  // another sub-code
    EXPECT_FALSE(ReadAwayAdjustment({1, 0, 11, 1, 0, 7, 0, 0, 0}));      // short entry
    EXPECT_FALSE(ReadAwayAdjustment({1, 0, 11, 1, 0, 7, 0, 0, 0, 5}));   // no such away value
    EXPECT_FALSE(ReadAwayAdjustment({1, 0, 11, 0, 0, 1}));               // trailing byte

    auto renewal = ReadContractRenewal({13, 2, 0, 0, 0, 9, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 1});
    ASSERT_TRUE(renewal);
    EXPECT_EQ(renewal->players, (std::vector<std::pair<std::uint32_t, std::uint8_t>> {{9, 1}, {5, 1}}));
    EXPECT_FALSE(ReadContractRenewal({13, 0xFF, 0xFF, 0xFF, 0xFF})); // a count no squad has
    EXPECT_FALSE(ReadContractRenewal({16, 0, 0, 0, 0}));
    EXPECT_FALSE(ReadContractRenewal({13, 1, 0, 0, 0, 9, 0, 0, 0, 1, 1})); // the zero byte is not 0

    EXPECT_EQ(ReadUniformCardRenewal(Bytes(8, 0)), 0u);
    EXPECT_FALSE(ReadUniformCardRenewal(Bytes(7, 0)));
    EXPECT_FALSE(ReadUniformCardRenewal(Bytes(9, 0)));

    Bytes fd = {0x1C, 0x27, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, '7', 0, 1};
    auto record = ReadFreeDataRecord(fd);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, 10012u);
    EXPECT_EQ(record->text, u"7");
    EXPECT_EQ(record->flag, 1);
    fd.pop_back();
    EXPECT_FALSE(ReadFreeDataRecord(fd));
}

// The answers of the league grade popups: raise and lower step the grade
// the server keeps and tell it back (126, kind 0); keeping it, a step past
// either end and a malformed answer change nothing.
TEST(SystemMessages, GradeAnswersStepTheKeptGrade)
{
    EXPECT_TRUE(ReadGradeAnswer({2}));
    EXPECT_TRUE(ReadGradeAnswer({1, 1}));
    EXPECT_TRUE(ReadGradeAnswer({3, 0}));
    for (Bytes const& bad : {Bytes {}, Bytes {2, 0}, Bytes {1}, Bytes {1, 0}, Bytes {3, 1}, Bytes {4, 0}, Bytes {3, 0, 0}})
        EXPECT_FALSE(ReadGradeAnswer(bad)) << bad.size();

    Responder server = WithSystemMessages(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    auto send = [&](Bytes fields) {
        InMessage m;
        m.id = 110;
        m.fields = std::move(fields);
        std::vector<Answer> a = server(m, log);
        EXPECT_LE(a.size(), 1u);
        if (a.empty())
            return -1;
        Bytes const& p = a[0].message.payload;
        EXPECT_EQ(p, (Bytes {126, 0, p.size() > 2 ? p[2] : std::uint8_t(0xFF), 0}));
        return p.size() == 4 ? int(p[2]) : -2;
    };
    ASSERT_EQ(kSampleLeagueGrade, 1);
    EXPECT_EQ(send({2}), -1);
    EXPECT_EQ(send({1, 1}), 2);
    EXPECT_EQ(send({1, 1}), 3);
    EXPECT_EQ(send({1, 1}), -1) << "past the top grade";
    EXPECT_EQ(send({3, 0}), 2);
    EXPECT_EQ(send({3, 0}), 1);
    EXPECT_EQ(send({3, 0}), 0);
    EXPECT_EQ(send({3, 0}), -1) << "past the bottom grade";
    EXPECT_EQ(send({3, 1}), -1);
    EXPECT_EQ(lines.back(), "[system] message 110: malformed");
}

}  // namespace ob2test
