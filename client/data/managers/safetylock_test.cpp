// The safety-lock client: password rules, the bytes of every request of
// message 144 and where it goes, and the texts by lock type.
#include "client/data/managers/safetylock.h"

#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/passwordblock.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One recorded sink call. The bytes are copied, because the packet is a local of the request
// method and is gone once that returns.
struct Sent {
    CPane* pane;
    ob2test::Bytes bytes;
    int replyId, timeoutMs;
};

// Each test gets its own client, not the singleton, with a sink that records requests in place of
// sending them. A test can therefore set any state field without affecting the next one.
class SafetyLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Block enciphers with this same selector, so a test that changes it must do so before
        // building its expected bytes.
        lock.keySelector = 123457;
        lock.sink = [this](CPane* pane, const CSendPacket& p, int reply, int timeout) {
            sent.push_back({pane, {p.GetPayload(), p.GetPayload() + p.GetLength()}, reply, timeout});
        };
    }
    // Uses the same MakePasswordBlock as the client, so comparing with it proves where a block
    // stands in the packet, not that it can be read back.
    // TheServerReadsEveryRequestAndItsPasswords covers the reading.
    ob2test::Bytes Block(const char16_t* password) const
    {
        const auto b = MakePasswordBlock(ZXStringW(password), lock.keySelector);
        return {b.begin(), b.end()};
    }
    CSafetyLockClient lock;
    std::vector<Sent> sent;
    CPane* const pane = reinterpret_cast<CPane*>(0x1000); // only compared
};

// Puts the message number in front, so a test spells out only the fields after it, starting with
// the kind byte.
ob2test::Bytes Message(const std::function<void(ob2test::Writer&)>& fields)
{
    ob2test::Writer w;
    w.U16(144);
    fields(w);
    return w.bytes();
}

} // namespace

TEST_F(SafetyLock, PasswordRulesInTheirOrder)
{
    // The rows sit on the edges of the rules: four, five, eight and nine characters, then a
    // letter, a Hangul syllable and a space for the character rule. "!1112345" breaks two rules
    // and must report the repeat. "90!1!2" and "9!01!" show that a special between the digits
    // breaks up a sequence.
    struct Case {
        const char16_t* password;
        int code;
    } const cases[] = {
        {u"1!2@", 105},      {u"", 105},          {u"1!2@5", 0},        {u"1!2@5#7$", 0},
        {u"1!2@5#7$9", 104}, {u"1a!2@", 106},     {u"1!2@가", 106},     {u"1 !2@", 106},
        {u"13579", 110},     {u"!@#$%", 110},     {u"111!@", 108},      {u"!1112345", 108},
        {u"123!@", 107},     {u"!@987", 107},     {u"8901!", 107},      {u"90!1!2", 0},
        {u"9!01!", 0},       {u"!!!1", 105},      {u"5!!!5", 108},      {u"2^&*4", 0},
    };
    // The distance from the start of the array is the row number, printed when a row fails.
    for (const Case& c : cases)
        EXPECT_EQ(lock.ValidatePassword(ZXStringW(c.password)), c.code) << (&c - cases);
}

TEST_F(SafetyLock, EveryRequestByteExact)
{
    // Relock sends only while released is set; without this line one request would be absent and
    // the count below would not match.
    lock.released = 1;
    EXPECT_EQ(lock.SetPassword(ZXStringW(u"1!2@5"), 3, nullptr), 0);
    // "abc" would fail the password rules, and flag 7 must arrive as 1: this request checks
    // nothing and only normalizes the flag.
    lock.EnterPassword(ZXStringW(u"abc"), 7, pane);
    EXPECT_EQ(lock.ChangePassword(ZXStringW(u"old1!"), ZXStringW(u"2@4#68"), pane), 0);
    EXPECT_TRUE(lock.Relock(pane));
    lock.ClearRelease(pane);
    lock.SendPhoneNumber(ZXStringW(u"SKT 01012345678"), pane);
    lock.SendAuthCode(ZXStringW(u"123456"), pane);
    lock.ChangeLockType(ZXStringW(u"9!9!9"), 2, pane);
    lock.SendState2();

    // The rows stand in the order of the calls above, as the two lists are compared by index.
    // viaPane also decides the expected reply id: 180 with a pane, 0 without.
    struct Expected {
        const char* what;
        ob2test::Bytes bytes;
        bool viaPane;
        int timeout;
    } const expected[] = {
        {"activate", Message([&](auto& w) { w.U8(0).Raw(Block(u"1!2@5")).U32(5).U32(3); }), false, 0},
        {"unlock", Message([&](auto& w) { w.U8(2).Raw(Block(u"abc")).U32(3).U8(1); }), true, 600000},
        {"change password",
         Message([&](auto& w) { w.U8(3).Raw(Block(u"old1!")).Raw(Block(u"2@4#68")).U32(5).U32(6); }), true, 600000},
        {"relock", Message([&](auto& w) { w.U8(4); }), true, 600000},
        {"ask the state", Message([&](auto& w) { w.U8(5); }), true, 600000},
        {"phone", Message([&](auto& w) { w.U8(6).Str(u"SKT 01012345678"); }), true, 5000},
        {"code", Message([&](auto& w) { w.U8(7).Str(u"123456"); }), true, 5000},
        {"change functions", Message([&](auto& w) { w.U8(10).Raw(Block(u"9!9!9")).U32(5).U32(2); }), true, 5000},
        {"acknowledge", Message([&](auto& w) { w.U8(11).U8(2); }), false, 0},
    };
    // Must be an ASSERT: the loop indexes expected by the size of sent, and would run past its end
    // if too many requests had been recorded.
    ASSERT_EQ(sent.size(), std::size(expected));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(sent[i].bytes, e.bytes) << e.what;
        EXPECT_EQ(sent[i].pane, e.viaPane ? pane : nullptr) << e.what;
        EXPECT_EQ(sent[i].replyId, e.viaPane ? 180 : 0) << e.what;
        EXPECT_EQ(sent[i].timeoutMs, e.timeout) << e.what;
    }
    // Still 3 from SetPassword: the later ChangeLockType with 2 sends its value without storing
    // it.
    EXPECT_EQ(lock.lockType, 3);
    // Relock has already cleared this, yet ClearRelease sent its packet all the same.
    EXPECT_EQ(lock.released, 0);
    EXPECT_EQ(lock.state, 2);
    // The block is not the password in clear.
    EXPECT_NE(Block(u"1!2@5"), (ob2test::Bytes {'1', '!', '2', '@', '5', 0, 0, 0}));
}

TEST_F(SafetyLock, RefusalsAndConditionsSendNothing)
{
    EXPECT_TRUE(lock.Relock(pane)); // not released
    // Five digits satisfy the length rule, so it is the lack of a special that refuses them.
    EXPECT_EQ(lock.SetPassword(ZXStringW(u"12345"), 2, pane), 110);
    EXPECT_EQ(lock.lockType, 2); // stored although refused
    // The old password would pass and the new one holds 123, so the code shows that the new one is
    // checked.
    EXPECT_EQ(lock.ChangePassword(ZXStringW(u"1!2@5"), ZXStringW(u"123!@"), pane), 107);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SafetyLock, AFailedEnciphermentSendsAZeroBlock)
{
    // Fifteen characters and selector 104: the third key position is 104.
    lock.keySelector = 104;
    // EnterPassword has no length rule, so fifteen characters get as far as the encipherment. The
    // request still goes out, with eight zero bytes and the true length of 15.
    lock.EnterPassword(ZXStringW(u"123456789012345"), 0, nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Message([](auto& w) { w.U8(2).Raw(ob2test::Bytes(8, 0)).U32(15).U8(0); }));
}

TEST_F(SafetyLock, StateQuestionsAndTexts)
{
    // The last two rows reach type 0 by different ways: with the lock off GetLockType hides the 3,
    // and with it on NormalizeLockType turns the 9 into 0.
    struct Case {
        std::int32_t enabled, type;
        const char16_t *shortName, *actions;
    } const cases[] = {
        {1, 0, u"사용안함", u"설정변경"},
        {1, 1, u"접속보호", u"설정변경, 감독 삭제/선택"},
        {1, 2, u"경매보호", u"설정변경, 경매장 이용"},
        {1, 3, u"모두사용", u"설정변경, 감독 삭제/선택, 경매장 이용"},
        {0, 3, u"사용안함", u"설정변경"},
        {1, 9, u"사용안함", u"설정변경"},
    };
    for (const Case& c : cases) {
        lock.enabled = c.enabled, lock.lockType = c.type;
        EXPECT_EQ(GetLockTypeShortName(lock), c.shortName) << c.type;
        EXPECT_EQ(GetProtectedActionsText(lock), c.actions) << c.type;
    }
    EXPECT_EQ(GetLockTypeName(3), u"모두 사용");
    // A negative type must also end up in row 0 and not index in front of the table.
    EXPECT_EQ(GetLockTypeName(-1), u"모두 사용안함");
    EXPECT_EQ(GetAuctionLockShortName(), u"경매보호");

    // Both conditions are needed: four failures with time left are no block, and neither are five
    // failures with time 0.
    struct Block {
        std::uint8_t failures;
        std::int32_t time;
        bool blocked;
    } const blocks[] = {{5, 1, true}, {4, 100, false}, {5, 0, false}, {200, 7, true}};
    for (const Block& b : blocks) {
        lock.failures = b.failures, lock.blockTime = b.time;
        EXPECT_EQ(lock.IsBlocked(), b.blocked) << int(b.failures) << " " << b.time;
    }

    EXPECT_EQ(lock.GetKeyPadName(u'7'), u"n7");
    // '*' is the last of the eight specials, so this also checks the numbering of the ones before
    // it.
    EXPECT_EQ(lock.GetKeyPadName(u'*'), u"special8");
    EXPECT_EQ(lock.GetKeyPadName(u'a'), u"nn");
}

TEST_F(SafetyLock, LockItemAndBlockHoursFollowSwitch12)
{
    // Both maps are passed in explicitly, so the result does not depend on the shared feature map.
    // The empty one stands for the switch being off.
    ZMap<eFeatures, int, eFeatures> on, off;
    on.SetAt(static_cast<eFeatures>(12), 1);
    TestCatalogue catalogue;
    // Adds the code to the catalogue and returns an item carrying it, dated far ahead. Month and
    // day are set too, since zeros there make no valid SYSTEMTIME.
    auto held = [&](std::uint32_t code) {
        catalogue.Add(code, false);
        OBUserInventory item;
        item.Set<std::uint32_t>(4, code);
        SYSTEMTIME far {};
        far.wYear = 2090, far.wMonth = 1, far.wDay = 1;
        item.Set<SYSTEMTIME>(24, far);
        item.Set<std::int32_t>(40, 1);
        return item;
    };
    CUserItemPool pool;
    // The pool is still empty, so true can only come from the switch being off.
    EXPECT_TRUE(lock.IsLockItemAvailable(&pool, &off));
    EXPECT_FALSE(lock.IsLockItemAvailable(&pool, &on)); // holds no lock item
    // A neighbouring code, to show that the pool is asked for exactly settings.lockItemCode.
    pool.own.AddInventory(held(10050101));
    EXPECT_FALSE(lock.IsLockItemAvailable(&pool, &on)); // another item
    pool.own.AddInventory(held(10050100));
    EXPECT_TRUE(lock.IsLockItemAvailable(&pool, &on));
    EXPECT_EQ(lock.GetBlockHours(&on), 3);
    EXPECT_EQ(lock.GetBlockHours(&off), 24);
}

// Round trip: the test server's own reader takes the client's packets apart and deciphers the
// passwords, so both sides must agree on the layout and on the keys.
TEST_F(SafetyLock, TheServerReadsEveryRequestAndItsPasswords)
{
    lock.released = 1;
    lock.SetPassword(ZXStringW(u"1!2@5"), 3, nullptr);
    lock.EnterPassword(ZXStringW(u"9!9!9!7"), 1, pane);
    lock.ChangePassword(ZXStringW(u"old1!"), ZXStringW(u"2@4#68"), pane);
    lock.Relock(pane);
    lock.SendPhoneNumber(ZXStringW(u"SKT 01012345678"), pane);
    lock.ChangeLockType(ZXStringW(u"9!9!9"), 2, pane);
    lock.SendState2();
    std::vector<ob2test::SafetyLockRequest> read;
    for (const Sent& s : sent) {
        // The message number is little-endian, and the reader gets only what follows it, hence the
        // + 2 below.
        ASSERT_EQ(s.bytes[0] | s.bytes[1] << 8, 144);
        auto q = ob2test::ReadSafetyLockRequest(ob2test::Bytes(s.bytes.begin() + 2, s.bytes.end()));
        // Stops the test before an empty result is dereferenced; the label is the kind byte.
        ASSERT_TRUE(q.has_value()) << int(s.bytes[2]);
        read.push_back(*q);
    }
    ASSERT_EQ(read.size(), 7u);
    // An empty result becomes the word "refused", which none of the expected passwords equals, so
    // a failed decipherment shows up as an ordinary mismatch.
    auto password = [&](const std::array<std::uint8_t, 8>& block, std::uint32_t length) {
        return ob2test::DecipherPasswordBlock(block, length, lock.keySelector).value_or("refused");
    };
    EXPECT_EQ(password(read[0].block, read[0].length), "1!2@5");
    EXPECT_EQ(read[0].value, 3u);
    EXPECT_EQ(password(read[1].block, read[1].length), "9!9!9!7");
    EXPECT_EQ(read[1].flag, 1);
    EXPECT_EQ(password(read[2].block, read[2].length), "old1!");
    // The second block of a password change has its own length; 6 against the old password's 5
    // would reveal swapped lengths.
    EXPECT_EQ(password(read[2].newBlock, read[2].newLength), "2@4#68");
    EXPECT_EQ(read[3].kind, 4);
    EXPECT_EQ(read[4].text, u"SKT 01012345678");
    EXPECT_EQ(password(read[5].block, read[5].length), "9!9!9");
    EXPECT_EQ(read[6].kind, 11);

    // A zeroed block (failed encipherment) and a wrong selector are refused.
    EXPECT_FALSE(ob2test::DecipherPasswordBlock({}, 5, lock.keySelector));
    // The block itself is good here, so only the selector, and in the next line the length of 0,
    // can cause the refusal.
    EXPECT_FALSE(ob2test::DecipherPasswordBlock(read[0].block, 5, lock.keySelector + 1));
    EXPECT_FALSE(ob2test::DecipherPasswordBlock(read[0].block, 0, lock.keySelector));
}

TEST_F(SafetyLock, WhetherAProtectedFunctionIsOpen)
{
    // connection and auction are the answers for bits 1 and 2. The pairs of rows around five
    // failures differ only in time or release, which shows that a block needs both the fifth
    // failure and time left, and that otherwise released decides.
    struct Case {
        const char* name;
        std::int32_t enabled, released;
        std::uint8_t failures;
        std::int32_t blockTime, lockType;
        bool connection, auction; // IsFunctionOpen(1), IsFunctionOpen(2)
    } const cases[] = {
        {"off: everything open", 0, 0, 9, 50, 3, true, true},
        {"on, closed", 1, 0, 0, 0, 3, false, false},
        {"on, released", 1, 1, 0, 0, 3, true, true},
        {"blocked even when released", 1, 1, 5, 1, 3, false, false},
        {"five failures, no time left: released decides", 1, 1, 5, 0, 3, true, true},
        {"five failures, no time left, closed", 1, 0, 5, 0, 3, false, false},
        {"four failures with time: released decides", 1, 1, 4, 500, 3, true, true},
        {"an unprotected function stays open while blocked", 1, 0, 5, 100, 2, true, false},
        {"connection only", 1, 0, 0, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        // Each row sets the five fields IsFunctionOpen depends on, so no row inherits state from
        // the one before.
        lock.enabled = c.enabled, lock.released = c.released, lock.failures = c.failures;
        lock.blockTime = c.blockTime, lock.lockType = c.lockType;
        EXPECT_EQ(lock.IsFunctionOpen(1), c.connection) << c.name;
        EXPECT_EQ(lock.IsFunctionOpen(2), c.auction) << c.name;
    }
}

TEST_F(SafetyLock, StateRecordReadInItsOrder)
{
    ob2test::Writer w;
    // The values are chosen to show the conversions: 7 and 9 must become 1, 0xFFFFFFFF must become
    // -1, and state 0 differs from the field's default of 1.
    w.U8(7).U8(1).U8(6).U32(0xFFFFFFFFu).U32(2).U8(0).U8(9);
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    ReadSafetyLockState(in, lock);
    EXPECT_EQ(lock.enabled, 1);
    EXPECT_EQ(lock.released, 1);
    EXPECT_EQ(lock.failures, 6);
    EXPECT_EQ(lock.blockTime, -1);
    EXPECT_EQ(lock.lockType, 2);
    EXPECT_EQ(lock.state, 0);
    EXPECT_EQ(lock.serverFlag, 1);
    // Nothing may be left over: reading one field too narrow would leave bytes for whatever
    // follows the record.
    EXPECT_EQ(in.GetRemaining(), 0u);

    // A record cut short changes nothing.
    const ob2test::Bytes cut(w.bytes().begin(), w.bytes().end() - 1);
    CInPacket shortIn = CInPacket::FromPayload(cut.data(), cut.size());
    // Reset to values the cut record does not carry. Only its last byte is gone, so the reads
    // before it succeed, and a reader that stored fields as it went would leave 1 and 2 here.
    lock.enabled = 0, lock.lockType = 0;
    EXPECT_THROW(ReadSafetyLockState(shortIn, lock), ZException);
    EXPECT_EQ(lock.enabled, 0);
    EXPECT_EQ(lock.lockType, 0);
}

TEST_F(SafetyLock, BlockTimeShownInHoursFromAnHour)
{
    struct Case {
        std::int32_t seconds, shown;
        bool hours;
    } const cases[] = {{3599, 59, false}, {3600, 1, true}, {7199, 1, true}, {59, 0, false}, {86400, 24, true}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if the function
        // writes it.
        bool hours = !c.hours;
        EXPECT_EQ(GetBlockTimeShown(c.seconds, hours), c.shown) << c.seconds;
        EXPECT_EQ(hours, c.hours) << c.seconds;
    }
}
