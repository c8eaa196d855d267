// The test server's answers to the squad care requests outside the rooms.
#include "tools/testserver/team/squadcare.h"

#include "tools/testserver/login/loginroad.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }

std::shared_ptr<SquadCareState> SampleState(const char* file)
{
    std::string error;
    const char* top = std::getenv("OB2_SOURCE_DIR");
    if (!top)
        return nullptr;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/" + file, error);
    EXPECT_TRUE(account) << error;
    return account ? MakeSquadCareState(*account, MakeServerSquad(*account, 0)) : nullptr;
}

DeckPlayer* Find(SquadCareState& s, std::uint32_t id)
{
    for (DeckPlayer& p : s.league.squad)
        if (p.id == id)
            return &p;
    return nullptr;
}

TEST(SquadCare, RenewalsTakeTheFeesFromTheCopysLpInOrder)
{
    auto s = SampleState("account.xml");
    ASSERT_TRUE(s);
    ASSERT_TRUE(Find(*s, 1030));
    EXPECT_EQ(Find(*s, 1030)->contract, 8u) << "the panel's player";
    EXPECT_EQ(s->league.lp, 50000u);
    const std::uint32_t fee = CopyRenewalFee(s->league, *Find(*s, 1030));
    ASSERT_GT(fee, 0u);
    // LP for one renewal only; 1031 has 30 games left and is refused.
    s->league.lp = fee + fee / 2;
    Find(*s, 1029)->contract = 3;
    const std::vector<RenewalEntry> e = RenewContracts(*s, {1030, 1029, 1031, 4242});
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].fee, fee);
    EXPECT_TRUE(e[0].error.empty());
    EXPECT_EQ(e[1].error, u"LP가 부족합니다.");
    EXPECT_EQ(e[2].error, u"재계약할 수 없는 선수입니다.");
    EXPECT_EQ(e[3].error, u"재계약할 수 없는 선수입니다.");
    EXPECT_EQ(s->league.lp, fee / 2);
    EXPECT_EQ(Find(*s, 1030)->contract, 30u);
    EXPECT_TRUE(s->changed);
    // The reply: sub-code 13, the count, then (id, text, fee, byte).
    const OutMessage reply = MakeRenewalReply({e[0]});
    Bytes want = {167, 0, 13, 1, 0, 0, 0};
    for (Bytes part : {U32(1030), Bytes {0, 0}, U32(fee), Bytes {0}})
        want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(reply.payload, want);
}

TEST(SquadCare, TheResponderAnswersRenewalReleaseAndTheSquadAskedAgain)
{
    auto s = SampleState("quickstart.xml");
    ASSERT_TRUE(s);
    int behind = 0;
    Responder respond = WithSquadCareMessages(
        [&](InMessage const&, std::function<void(std::string const&)> const&) {
            ++behind;
            return std::vector<Answer> {};
        },
        s);
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    InMessage m;
    // Nothing changed yet: 108 is the inner road's.
    m.id = 108;
    EXPECT_TRUE(respond(m, log).empty());
    // 148/13 for 1032 (one game left), from the contract check (flag 1).
    m.id = 148;
    m.fields = {13, 1, 0, 0, 0};
    for (Bytes part : {U32(1032), Bytes {0, 1}})
        m.fields.insert(m.fields.end(), part.begin(), part.end());
    auto out = respond(m, log);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message.payload[0], 167);
    EXPECT_EQ(out[0].message.payload[2], 13);
    EXPECT_EQ(out[1].message.payload, (Bytes {144, 0})) << "the squad changed";
    EXPECT_EQ(Find(*s, 1032)->contract, 30u);
    // A sent-off player's place: 68/9 moves the copy's positions, and 108
    // is then answered with the own team's data.
    m.id = 68;
    m.fields = {1, 1, 9, 1, 0};
    for (Bytes part : {U32(1031), Bytes {33, 33, 0, 33, 0, 33, 0, 33, 0}, Bytes(134, 0)})
        m.fields.insert(m.fields.end(), part.begin(), part.end());
    respond(m, log);
    EXPECT_EQ(Find(*s, 1031)->positions[0], 33);
    m.id = 108;
    m.fields.clear();
    out = respond(m, log);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.payload[0], 116);
    EXPECT_TRUE(respond(m, log).empty()) << "told once";
    // A 68/9 cut short moves nobody.
    m.id = 68;
    m.fields = {1, 1, 9, 2, 0};
    respond(m, log);
    EXPECT_FALSE(s->changed);
    // 148/17 releases a player the copy holds, refuses another.
    m.id = 148;
    m.fields = {17};
    for (Bytes part : {U32(1040)})
        m.fields.insert(m.fields.end(), part.begin(), part.end());
    respond(m, log);
    EXPECT_FALSE(Find(*s, 1040));
    respond(m, log);
    EXPECT_EQ(lines.back(), "[squadcare] message 148/17: release of 1040; 167 back refused");
}

}  // namespace
}  // namespace ob2test
