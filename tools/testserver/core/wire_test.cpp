// The server's own framing, checked against the byte layout by hand.
#include "tools/testserver/core/wire.h"
#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using ob2test::Bytes;

TEST(ServerWire, HelloLayout)
{
    Bytes h = ob2test::BuildHello(19, u"ab", 0x11223344, 0xAABBCCDD, 2);
    EXPECT_EQ(h, (Bytes{17, 0, 0, 0, 19, 0, 2, 0, 'a', 0, 'b', 0, 0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA, 2}));
}

TEST(ServerWire, PlainPacketLayoutAndDecode)
{
    ob2test::OutMessage m = ob2test::OutMessage::Make(0x0102, {9});
    Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0x00130000, false);
    // tag 19 ^ 0x13 = 0; body = count 0 + payload 3 bytes.
    EXPECT_EQ(wire, (Bytes{0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 2, 1, 9}));
    ob2test::InMessage in;
    std::string err;
    ASSERT_TRUE(ob2test::DecodeBody(wire, in, err)) << err;
    EXPECT_EQ(in.id, 0x0102);
    EXPECT_EQ(in.fields, Bytes{9});
}

TEST(ServerWire, AssemblerChecksTagLengthAndTable)
{
    ob2test::OutMessage m = ob2test::OutMessage::Make(5, {1, 2, 3});
    const std::uint32_t seed = 0x12345678;
    Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), seed);
    ob2test::Assembler a(seed);
    a.Append(wire.data(), 3);
    ob2test::InMessage in;
    EXPECT_EQ(a.Next(in), ob2test::Assembler::Status::NeedMore);
    a.Append(wire.data() + 3, wire.size() - 3);
    ASSERT_EQ(a.Next(in), ob2test::Assembler::Status::Message);
    EXPECT_EQ(in.fields, (Bytes{1, 2, 3}));
    EXPECT_EQ(a.seed(), ob2test::StepSeed(seed));

    ob2test::Assembler wrong(seed + 0x10000);
    wrong.Append(wire.data(), wire.size());
    EXPECT_EQ(wrong.Next(in), ob2test::Assembler::Status::Error);

    Bytes bad = {0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 1 section, table cut
    ob2test::InMessage out;
    std::string err;
    EXPECT_FALSE(ob2test::DecodeBody(bad, out, err));
}

// The reader keeps a reference to its bytes: one made over a returned
// vector read freed memory once the allocations around it changed, so a
// temporary is refused at compile time.
static_assert(!std::is_constructible_v<ob2test::Reader, Bytes>);
static_assert(!std::is_constructible_v<ob2test::Reader, Bytes&&>);
static_assert(std::is_constructible_v<ob2test::Reader, const Bytes&>);

TEST(ServerWire, FieldReaderTakesNothingOnAShortRead)
{
    const Bytes b = {0x01, 0x02, 0x03};
    ob2test::Reader r(b);
    std::uint32_t v = 7;
    EXPECT_FALSE(r.U32(v));
    EXPECT_EQ(v, 7u);
    std::uint16_t h = 0;
    ASSERT_TRUE(r.U16(h));
    EXPECT_EQ(h, 0x0201);
    EXPECT_FALSE(r.U16(h));
    std::uint8_t last = 0;
    ASSERT_TRUE(r.U8(last));
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(r.AtEnd());
}

}  // namespace
