// The client's safety-lock popup logic against the test server's lock: the
// requests the client builds (real password blocks) are answered by the
// server, and the answers read back as the client reads message 180.
#include "client/data/managers/safetylocksteps.h"

#include "client/data/managers/safetylock.h"
#include "client/data/managers/safetylockrecovery.h"
#include "client/net/packet.h"
#include "tools/testserver/login/safetylockserver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Client and server meet inside one call here: the sink hands each request to the server code at
// once, so its answers are already queued when Submit returns. Tests take them with NextAnswer and
// pass them on to steps themselves where the popup's reaction matters.
class LockAgainstServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillFeatureMap(features, 0);
        steps.features = &features;
        // Both sides need the same selector, since the client builds its password blocks with it
        // and the server has to read them back.
        lock.keySelector = 777001;
        account.selector = lock.keySelector;
        lock.sink = [this](CPane*, const CSendPacket& p, int, int) {
            ASSERT_GE(p.GetLength(), 2u);
            // The first two bytes are the message id, so the fields handed to the server start
            // with the kind. The length check above keeps this range valid.
            ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            for (auto& m : ob2test::AnswerSafetyLockRequest(account, fields))
                answers.push_back(std::move(m));
        };
    }
    // Reads the oldest answer as the client does: kind, result, state.
    std::pair<int, int> NextAnswer()
    {
        EXPECT_FALSE(answers.empty());
        // EXPECT_FALSE does not stop the function, and front() on an empty deque is undefined. The
        // pair -1, -1 equals no expected answer, so the caller's comparison fails too.
        if (answers.empty())
            return {-1, -1};
        const ob2test::OutMessage m = answers.front();
        answers.pop_front();
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        EXPECT_EQ(in.ReadU16(), 180);
        const int kind = in.ReadU8();
        const int result = in.ReadU8();
        // Reads on from the same position in the packet, so it has to follow kind and result. It
        // updates lock, which is why tests can check enabled, released and failures after
        // NextAnswer.
        ReadSafetyLockState(in, lock);
        return {kind, result};
    }
    SPasswordStepResult Submit(const char16_t* text) { return steps.Submit(ZXStringW(text), nullptr); }

    CSafetyLockClient lock;
    ZMap<eFeatures, int, eFeatures> features;
    ob2test::SafetyLockAccount account;
    std::deque<ob2test::OutMessage> answers;
    CPane* const popup = reinterpret_cast<CPane*>(0x1000); // only compared
    // Declared after lock and popup because members are initialised in declaration order and steps
    // takes both.
    CSafetyLockPasswordSteps steps{lock, popup};
};

TEST_F(LockAgainstServer, SetUnlockAndRestrictAfterFiveWrong)
{
    steps.functions = 1;
    steps.SetMode(0, 0);
    // The first entry is only stored and moves the popup to step 1; the second, equal one sends
    // the activation. One answer is therefore queued, not two.
    Submit(u"4!1@7");
    Submit(u"4!1@7");
    EXPECT_EQ(account.password, "4!1@7") << "the server deciphered the block";
    EXPECT_EQ(NextAnswer(), std::make_pair(0, 0));
    EXPECT_EQ(lock.enabled, 1);

    steps.SetMode(6, 0);
    Submit(u"4!1@7");
    EXPECT_EQ(NextAnswer(), std::make_pair(2, 0));
    EXPECT_TRUE(steps.OnAnswer(2, 0, ZXStringW()).close);
    EXPECT_EQ(lock.released, 1);

    steps.SetMode(6, 0);
    // The first pass submits from step 6, the later ones from step 14, which still unlocks because
    // mainMode stays 6. OnAnswer has to run in each pass for that move to happen.
    for (int wrong = 1; wrong <= 4; ++wrong) {
        Submit(u"4!1@8");
        const auto [kind, result] = NextAnswer();
        EXPECT_EQ(result, 102) << wrong;
        EXPECT_EQ(lock.failures, wrong);
        EXPECT_FALSE(steps.OnAnswer(kind, result, ZXStringW()).close) << wrong;
        EXPECT_EQ(steps.subMode, 14);
    }
    Submit(u"4!1@8");
    auto [kind, result] = NextAnswer();
    EXPECT_EQ(result, 102);
    EXPECT_TRUE(lock.IsBlocked());
    const SPasswordStepResult r = steps.OnAnswer(kind, result, ZXStringW());
    EXPECT_TRUE(r.close) << "the fifth wrong password restricts";
    // The font tag before the hour word occurs in the remaining time only; the length of the
    // restriction in the same message has no tag.
    EXPECT_NE(std::u16string(r.message.c_str()).find(u">24</font>시간"), std::u16string::npos);

    // Even the right password is refused while restricted.
    steps.SetMode(6, 0);
    Submit(u"4!1@7");
    EXPECT_EQ(NextAnswer(), std::make_pair(2, 103));
}

TEST_F(LockAgainstServer, ChangePasswordAndRecovery)
{
    account.password = "4!1@7";
    account.state.enabled = 1;
    steps.SetMode(10, 0);
    // Current password, new password, confirmation: only the third entry sends a request, so one
    // answer follows.
    for (const char16_t* e : {u"4!1@7", u"5#9$2", u"5#9$2"})
        Submit(e);
    EXPECT_EQ(NextAnswer(), std::make_pair(3, 0));
    EXPECT_EQ(account.password, "5#9$2");

    EXPECT_FALSE(SubmitPhoneNumber(lock, popup, 2, ZXStringW(u"010"), ZXStringW(u"1234"), ZXStringW(u"5678")).GetLength());
    EXPECT_EQ(NextAnswer(), std::make_pair(6, 0)) << "LGT and 11 digits are a phone request";
    EXPECT_FALSE(SubmitAuthCode(lock, popup, ZXStringW(u"654321")).GetLength());
    EXPECT_EQ(NextAnswer(), std::make_pair(7, 1));
    EXPECT_FALSE(SubmitAuthCode(lock, popup, ZXStringW(u"123456")).GetLength());
    EXPECT_EQ(NextAnswer(), std::make_pair(7, 0));
    // The right code yields two messages. Both must be taken here, or the check for an empty queue
    // below would fail.
    EXPECT_EQ(NextAnswer(), std::make_pair(13, 1));
    EXPECT_EQ(lock.enabled, 0) << "the reset turned the lock off";

    lock.SendState2();
    EXPECT_TRUE(answers.empty()) << "the acknowledgement is recorded, never answered";
    EXPECT_EQ(account.recordedKinds.back(), 11);
}

TEST(SafetyLockServer, MalformedRequestsGetNoAnswer)
{
    ob2test::SafetyLockAccount account;
    // No fields, kind 2 with fewer bytes than a password block, kind 99, and kind 4 with a single
    // byte after it.
    for (const ob2test::Bytes& fields : {ob2test::Bytes{}, ob2test::Bytes{2, 1, 2}, ob2test::Bytes{99},
                                         ob2test::Bytes{4, 0}})
        EXPECT_TRUE(ob2test::AnswerSafetyLockRequest(account, fields).empty()) << fields.size();
}

} // namespace
