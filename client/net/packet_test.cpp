#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <cstring>
#include <random>

#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zexception.h"
#include "client/net/netsettings.h"
#include "platform/base/wintypes.h"
#include "platform/paths/paths.h"
#include "tools/testserver/core/wire.h"

namespace {

using ob2test::Bytes;

std::uint32_t Code(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ZException& e) {
        return e.GetCode();
    }
    return 0;
}

constexpr std::uint32_t kEFail = static_cast<std::uint32_t>(E_FAIL);

Bytes Concat(const ZSocketQueue& q)
{
    Bytes out;
    for (const auto& c : q) out.insert(out.end(), c->buf, c->buf + c->len);
    return out;
}

// A packet whose body (table + payload) is exactly n bytes.
CSendPacket WithBody(std::uint32_t n)
{
    CSendPacket p(7);
    std::vector<std::uint8_t> fill(n - 4 - 2, 0x33);
    p.WriteBytes(fill.data(), static_cast<std::uint32_t>(fill.size()));
    return p;
}

TEST(Frame, ChunkSizes)
{
    struct Case {
        std::uint32_t body;
        std::vector<std::uint32_t> chunks;
    } cases[] = {
        {1440, {1446}},
        {1441, {1446, 1}},
        {1440 + 1456, {1446, 1456}},
        {1440 + 1456 + 17, {1446, 1456, 17}},
        {10, {16}},
    };
    for (const Case& c : cases) {
        ZSocketQueue q;
        std::uint32_t seed = 0xDEADBEEF;
        WithBody(c.body).Frame(q, 19, &seed, true);
        std::vector<std::uint32_t> sizes;
        for (const auto& b : q) sizes.push_back(b->len);
        EXPECT_EQ(sizes, c.chunks) << "body " << c.body;
    }
}

TEST(Frame, TagAndScrambledStreamMatchTheServersFraming)
{
    // Framing with a seed whose high half is 0x0013 gives tag 0.
    ZSocketQueue q;
    std::uint32_t seed = 0x0013ABCD;
    CSendPacket p(300);
    p.WriteU32(42);
    p.Frame(q, 19, &seed, true);
    Bytes wire = Concat(q);
    EXPECT_EQ(wire[0], 0);
    EXPECT_EQ(wire[1], 0);

    // Chunk-by-chunk scrambling equals the whole body scrambled at once, as
    // the independent server framing does it.
    for (std::uint32_t body : {15u, 16u, 1440u, 1441u, 5000u}) {
        CSendPacket m = WithBody(body);
        ZSocketQueue mq;
        std::uint32_t s = 0x5EED1234;
        m.Frame(mq, 19, &s, true);
        ob2test::OutMessage om;
        om.payload.assign(m.GetPayload(), m.GetPayload() + m.GetLength());
        EXPECT_EQ(Concat(mq), ob2test::FramePacket(ob2test::BuildBody(om), s)) << body;
    }
}

TEST(Feed, HeaderSplitAndZeroBody)
{
    CInPacket in;
    Bytes hdr = ob2test::MakeHeader(19, 0);
    auto a = ZSocketBuffer::Alloc(4);
    std::copy(hdr.begin(), hdr.begin() + 4, a->buf);
    int before = -1;
    EXPECT_EQ(in.Feed(a, &before), CInPacket::RS_HEADER);
    EXPECT_FALSE(a);
    auto b = ZSocketBuffer::Alloc(4);
    std::copy(hdr.begin() + 4, hdr.end(), b->buf);
    b->buf[2] = 0xEE;  // a byte of the next packet
    b->len = 3;
    EXPECT_EQ(in.Feed(b, &before), CInPacket::RS_COMPLETED);  // a body of 0 completes at once
    EXPECT_EQ(before, CInPacket::RS_HEADER);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->len, 1u);
    EXPECT_EQ(b->buf[0], 0xEE);
    EXPECT_EQ(Code([&] { in.ReadCompressedTable(); }), 38u);
}

TEST(Readers, ShortReadsKeepThePosition)
{
    CSendPacket s(5);
    s.WriteU8(1);
    s.WriteU16(0x0203);
    s.WriteString(ZXString<char16_t>(u"ab"));
    CInPacket in(s);
    const std::uint32_t start = in.GetReadPos();
    EXPECT_EQ(in.ReadU16(), 5);
    EXPECT_EQ(in.ReadU8(), 1);
    EXPECT_EQ(in.ReadU16(), 0x0203);
    const std::uint32_t pos = in.GetReadPos();
    EXPECT_EQ(Code([&] { in.ReadU64(); }), 38u);
    EXPECT_EQ(in.GetReadPos(), pos);
    EXPECT_TRUE(in.ReadString() == u"ab");
    EXPECT_EQ(Code([&] { in.ReadU8(); }), 38u);

    // A string whose count runs past the end.
    CSendPacket t(5);
    t.WriteU16(3);
    t.WriteU16(u'x');
    CInPacket tin(t);
    tin.ReadU16();
    const std::uint32_t at = tin.GetReadPos();
    EXPECT_EQ(Code([&] { tin.ReadString(); }), 38u);
    EXPECT_EQ(tin.GetReadPos(), at);

    // Read position: to the end is allowed, one past is not.
    in.SetReadPos(start);
    EXPECT_EQ(Code([&] { in.SetReadPos(in.GetReceivedLength()); }), 0u);
    EXPECT_EQ(Code([&] { in.SetReadPos(in.GetReceivedLength() + 1); }), 38u);
}

TEST(Readers, BoundedCountNeverExceedsTheBytesLeft)
{
    CSendPacket s(5);
    s.WriteU32(3);
    s.WriteU32(0);
    s.WriteU32(0);
    s.WriteU32(0);
    CInPacket in(s);
    in.ReadU16();
    const std::uint32_t at = in.GetReadPos();
    EXPECT_EQ(Code([&] { in.ReadBoundedCount(4, 5); }), 38u);  // 3 x 5 > 12
    EXPECT_EQ(in.GetReadPos(), at);
    EXPECT_EQ(in.ReadBoundedCount(4, 4), 3u);

    CSendPacket huge(5);
    huge.WriteU32(0xFFFFFFFFu);
    CInPacket hin(huge);
    hin.ReadU16();
    EXPECT_EQ(Code([&] { hin.ReadBoundedCount(4, 1); }), 38u);
}

// Builds a complete wire packet (unscrambled) from a body.
CInPacket WirePacket(const Bytes& body)
{
    Bytes wire = ob2test::MakeHeader(0, static_cast<std::uint32_t>(body.size()));
    wire.insert(wire.end(), body.begin(), body.end());
    return CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
}

TEST(SectionTable, EntriesAreChecked)
{
    struct Case {
        const char* name;
        std::uint32_t offset, packed, plain;
        std::uint32_t code;
    } cases[] = {
        {"plain 2 MiB", 22, 2, 0x200000, 0},
        {"plain 2 MiB + 1", 22, 2, 0x200001, kEFail},
        {"packed past the end", 22, 3, 10, kEFail},
        {"offset past the end", 25, 0, 10, kEFail},
        {"offset at the end", 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ob2test::Writer w;
        w.U32(1).U32(c.offset).U32(c.packed).U32(c.plain).U16(9);  // 18 body bytes + 6 = 24
        CInPacket in = WirePacket(w.bytes());
        EXPECT_EQ(Code([&] { in.ReadCompressedTable(); }), c.code) << c.name;
    }
    ob2test::Writer shortTable;
    shortTable.U32(2).U32(0).U32(0).U32(0);
    CInPacket in = WirePacket(shortTable.bytes());
    EXPECT_EQ(Code([&] { in.ReadCompressedTable(); }), 38u);
}

// Runs one Python zlib call over each input, all in one interpreter.
std::vector<Bytes> Python(const std::string& call, const std::vector<Bytes>& inputs)
{
    const std::string dir = CreateTemporaryFolder("ob2net");
    if (dir.empty()) return {};
    const std::string inPath = dir + "/in", outPath = dir + "/out";
    {
        std::ofstream f(inPath, std::ios::binary);
        for (const Bytes& b : inputs) {
            const std::uint32_t n = static_cast<std::uint32_t>(b.size());
            f.write(reinterpret_cast<const char*>(&n), 4).write(reinterpret_cast<const char*>(b.data()), n);
        }
    }
    const std::string cmd =
        "python3 -c \"import sys,zlib,struct\n"
        "d=open(sys.argv[1],'rb').read(); o=open(sys.argv[2],'wb'); i=0\n"
        "while i<len(d):\n"
        " n=struct.unpack_from('<I',d,i)[0]; x=d[i+4:i+4+n]; i+=4+n; r=" + call + "\n"
        " o.write(struct.pack('<I',len(r))+r)\n\" " + inPath + " " + outPath;
    const int rc = std::system(cmd.c_str());
    std::vector<Bytes> out;
    std::ifstream f(outPath, std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(f)), {});
    for (std::size_t i = 0; rc == 0 && i + 4 <= all.size();) {
        std::uint32_t n;
        std::memcpy(&n, &all[i], 4);
        out.emplace_back(all.begin() + i + 4, all.begin() + i + 4 + n);
        i += 4 + n;
    }
    std::filesystem::remove_all(dir);
    return out;
}

Bytes Sample(std::size_t n)
{
    std::mt19937 rng(7);
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 97 < 60 ? 'a' + i % 13 : rng());
    return b;
}

TEST(Sections, PythonZlibReadsOursAndWeReadPythons)
{
    const std::vector<std::size_t> sizes = {0, 1, 5000, 256 * 1024};
    std::vector<Bytes> plains, ours;
    for (std::size_t n : sizes) {
        plains.push_back(Sample(n));
        CSendPacket p(0x1234);
        p.WriteBytes(plains.back().data(), static_cast<std::uint32_t>(n));
        p.Compress();
        ASSERT_EQ(p.GetSections().size(), 1u);
        EXPECT_EQ(p.GetSections()[0].plainSize, n + 2);
        ours.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
    }
    // Ours deflated (the payload holds the id too), Python inflates.
    std::vector<Bytes> inflated = Python("zlib.decompress(x)", ours);
    // Python deflates at level 9, ours inflates from a received packet.
    std::vector<Bytes> pyPacked = Python("zlib.compress(x,9)", plains);
    ASSERT_EQ(inflated.size(), sizes.size());
    ASSERT_EQ(pyPacked.size(), sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::size_t n = sizes[k];
        const Bytes& plain = plains[k];
        ASSERT_EQ(inflated[k].size(), n + 2);
        EXPECT_EQ(Bytes(inflated[k].begin() + 2, inflated[k].end()), plain);

        ob2test::OutMessage m = ob2test::OutMessage::Make(87);
        m.sections.push_back({2, static_cast<std::uint32_t>(pyPacked[k].size()), static_cast<std::uint32_t>(n)});
        m.payload.insert(m.payload.end(), pyPacked[k].begin(), pyPacked[k].end());
        Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        EXPECT_EQ(in.ReadU16(), 87);
        CInPacket section;
        in.ReadCompressedSection(section);
        EXPECT_EQ(section.GetReceivedLength(), n);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), section.GetData()));
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
}

TEST(Sections, CompressRoundTripAndMisuse)
{
    CSendPacket p(12);
    p.WriteString(ZXString<char16_t>(u"section text"));
    const CSendPacket plain = p;
    p.Compress();
    CSendPacket again = p;
    again.Compress();  // already has a section: unchanged
    EXPECT_TRUE(again == p);
    EXPECT_FALSE(p == plain);

    CInPacket in(p);
    CInPacket inner;
    in.ReadCompressedSection(inner);
    EXPECT_EQ(inner.ReadU16(), 12);
    EXPECT_TRUE(inner.ReadString() == u"section text");

    // No section at the read position; a corrupt stream.
    CInPacket none(plain);
    EXPECT_EQ(Code([&] { none.ReadCompressedSection(inner); }), kEFail);
    ob2test::OutMessage bad = ob2test::OutMessage::Make(1);
    bad.sections.push_back({2, 4, 10});
    bad.payload.insert(bad.payload.end(), {1, 2, 3, 4});
    Bytes wire = ob2test::FramePacket(ob2test::BuildBody(bad), 0, false, 0);
    CInPacket bin = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
    bin.ReadCompressedTable();
    bin.ReadU16();
    EXPECT_EQ(Code([&] { bin.ReadCompressedSection(inner); }), kEFail);
}

TEST(Sections, AppendUnreadAndCopySection)
{
    CSendPacket p(3);
    p.WriteU32(0xAABBCCDD);
    p.Compress();  // one section covering everything
    CInPacket in(p);
    CSendPacket copy;
    copy.CopyCompressedSection(in);
    EXPECT_TRUE(copy == p);

    CSendPacket forwarded(9);
    forwarded.AppendUnread(in);
    ASSERT_EQ(forwarded.GetSections().size(), 1u);
    EXPECT_EQ(forwarded.GetSections()[0].offset, 2u);  // moved behind the new id
    EXPECT_EQ(in.GetReadPos(), 10u + 12u);              // the source did not move
    CInPacket back(forwarded);
    EXPECT_EQ(back.ReadU16(), 9);
    CInPacket inner;
    back.ReadCompressedSection(inner);
    EXPECT_EQ(inner.ReadU16(), 3);
    EXPECT_EQ(inner.ReadU32(), 0xAABBCCDDu);
}

TEST(Strings, CountFieldCutsOverlongText)
{
    std::u16string longText(70000, u'z');
    CSendPacket p(1);
    p.WriteString(longText.data(), longText.size());
    CInPacket in(p);
    in.ReadU16();
    EXPECT_EQ(in.ReadString().GetLength(), 65535);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

}  // namespace
