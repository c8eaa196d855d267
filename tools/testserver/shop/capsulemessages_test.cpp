// The test server's capsule machines against bodies Python's struct wrote.
#include "tools/testserver/shop/capsulemessages.h"
#include "tools/testserver/core/pushmessages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// Two lower-case digits per byte, the high half first, so a value reads in wire order: 50000 sent
// as four little-endian bytes prints as 50c30000.
std::string HexOf(const Bytes& b)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t v : b) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// The payload starts with its id, low byte first. Neither helper checks the length, so the tests
// assert how many answers came before they index one.
std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes FieldsOf(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

// One machine with two prizes, the LP prize lowest so that it is drawn first. Members not set here
// stay 0, and the golden bodies rely on that.
CapsuleOptions Small()
{
    CapsuleOptions o;
    CapsulePrize lp;
    lp.index = 1;
    lp.lp = 50000;
    CapsulePrize card;
    card.index = 2;
    card.kind = 1;
    card.value = 1001;
    card.grade = 3;
    o.machines = {{lp, card}};
    return o;
}

std::vector<Answer> Ask(Responder& r, std::uint16_t id, const Bytes& fields)
{
    InMessage m;
    m.id = id;
    m.fields = fields;
    return r(m, [](const std::string&) {});
}

TEST(CapsuleMessages, MachinesAsPythonPacksThem)
{
    // struct.pack('<I', 1) + struct.pack('<I', 2) + per prize
    // struct.pack('<BBBIIBHH', 0, index, kind, value, lp, grade, 0, 0).
    EXPECT_EQ(HexOf(CapsuleMachinesBody(Small())),
              "01000000020000000001000000000050c300000000000000000201e9030000000000000300000000");
    CapsuleOptions sample = SampleCapsuleOptions();
    ASSERT_EQ(sample.machines.size(), 4u);
    // The kinds run 1, 2, 0 from index 1 upwards: index 3 has kind 0 and index 11 kind 2.
    for (const auto& table : sample.machines) {
        ASSERT_EQ(table.size(), 11u);
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].index, i + 1);
            EXPECT_EQ(table[i].kind, (i + 1) % 3);
        }
    }
}

TEST(CapsuleMessages, DrawsAnswerTheResultAndTheItemUpdate)
{
    Responder r = WithCapsuleMessages(nullptr, Small());
    std::vector<Answer> a = Ask(r, kCapsuleMachinesRequest, {1});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(IdOf(a[0]), kCapsuleMachinesMessage);
    // Two draws of machine 0 take its prizes from the bottom up:
    // struct.pack('<IIBIIIII', 1, 2, 0, 0, 0, 1, 2, 1) + an empty string.
    a = Ask(r, kCapsuleDrawRequest, {0, 2, 0, 0, 0});
    // The order matters: the result comes first, then the item update.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(IdOf(a[0]), kCapsuleDrawReply);
    EXPECT_EQ(HexOf(FieldsOf(a[0])), "01000000020000000000000000000000000100000002000000010000000000");
    EXPECT_EQ(IdOf(a[1]), 89);
    // Sixteen clock bytes come first, which puts the sub-code at offset 16.
    ASSERT_EQ(FieldsOf(a[1]).size(), 16u + 1 + 4 + 44);
    EXPECT_EQ(FieldsOf(a[1])[16], kCapsuleDeliveredSubCode);
    // The item update carries the server's clock, as every other road does.
    const std::array<std::uint16_t, 8> before = ServerClock();
    // The clock is shared state outside the responder, so the old value is kept and put back.
    SetServerClock({2026, 12, 4, 17, 12, 0, 0, 0});
    a = Ask(r, kCapsuleDrawRequest, {0, 1, 0, 0, 0});
    // Restored before the next ASSERT, which leaves the test when it fails and would otherwise
    // leave the changed clock to later tests.
    SetServerClock(before);
    ASSERT_EQ(a.size(), 2u);
    const Bytes update = FieldsOf(a[1]);
    // Eight 16-bit values, low byte first: 2026 is 0x07ea and gives ea07, hour 17 gives 1100.
    EXPECT_EQ(HexOf(Bytes(update.begin(), update.begin() + 16)), "ea070c00040011000c00000000000000");
    // A count outside 1-10 is refused; a short request is not answered.
    a = Ask(r, kCapsuleDrawRequest, {0, 11, 0, 0, 0});
    // A refusal is a single 97 with no item update behind it.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(FieldsOf(a[0])[0], 2);
    // The count takes four bytes after the machine's byte; here one is present.
    EXPECT_TRUE(Ask(r, kCapsuleDrawRequest, {0, 1}).empty());
}

TEST(CapsuleMessages, RefusalsOnCue)
{
    CapsuleOptions o = Small();
    o.failWith = 76;
    // The options are passed by value, so the changes to o below do not reach this responder.
    Responder r = WithCapsuleMessages(nullptr, o);
    std::vector<Answer> a = Ask(r, kCapsuleDrawRequest, {0, 1, 0, 0, 0});
    // 76 is 0x4c, the first byte. The string's length 0e00 counts 14 UTF-16 units, not its 28
    // bytes.
    ASSERT_EQ(a.size(), 1u);
    // struct.pack('<I', 76) + the string "캡슐을 뽑을 수 없습니다." + "".
    EXPECT_EQ(HexOf(FieldsOf(a[0])), "4c0000000e00a1ce90c244c7200051bf44c7200018c22000c6c5b5c2c8b2e4b22e000000");
    // Cleared so that the empty answer below can come from the silence alone.
    o.failWith = 0;
    o.silent = true;
    Responder quiet = WithCapsuleMessages(nullptr, o);
    EXPECT_TRUE(Ask(quiet, kCapsuleDrawRequest, {0, 1, 0, 0, 0}).empty());
}

}  // namespace
}  // namespace ob2test
