// The server's readers of the create-room request and the match reports:
// exact fields, short, overlong and corrupt bodies refused.
#include "tools/testserver/core/matchroad.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ob2test {
namespace {

TEST(MatchRoad, TheCreateRoomRequestIsReadFieldByField)
{
    Writer w;
    w.Str(u"방").Str(u"pw").U8(0).U8(3).U8(1).U8(0).U32(0x0100007F).U8(0).U16(2).U8(6);
    auto c = ReadCreateRoom(w.bytes());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->title, u"방");
    EXPECT_EQ(c->password, u"pw");
    EXPECT_EQ(c->b, 3);
    EXPECT_EQ(c->address, 0x0100007Fu);
    EXPECT_EQ(c->f, 2);
    EXPECT_EQ(c->g, 6);
    Bytes longer = w.bytes();
    longer.push_back(0);
    Bytes shorter(w.bytes().begin(), w.bytes().end() - 1);
    EXPECT_FALSE(ReadCreateRoom(longer));
    EXPECT_FALSE(ReadCreateRoom(shorter));
    // Two bytes cannot hold even the 12 bytes of fixed-size fields.
    EXPECT_FALSE(ReadCreateRoom({5, 0}));
}

// Builds a report body around the compressed record. A claimed value of 0 writes the true packed
// size, and corrupt flips every bit of the middle compressed byte while leaving the length intact.
Bytes Report(Bytes const& record, std::uint32_t claimed = 0, bool corrupt = false)
{
    Bytes z(compressBound(uLong(record.size())));
    uLongf n = uLongf(z.size());
    EXPECT_EQ(compress2(z.data(), &n, record.data(), uLong(record.size()), 9), Z_OK);
    z.resize(n);
    if (corrupt)
        z[z.size() / 2] ^= 0xFF;
    Writer w;
    w.U8(1).U32(4).U32(9).U32(claimed ? claimed : std::uint32_t(z.size()));
    // The compressed bytes go in bare, since the size written just before them is their only
    // prefix.
    Bytes b = w.bytes();
    b.insert(b.end(), z.begin(), z.end());
    Writer tail;
    tail.U32(0).U32(0);
    b.insert(b.end(), tail.bytes().begin(), tail.bytes().end());
    return b;
}

TEST(MatchRoad, TheAfterMatchReportInflatesItsRecord)
{
    Bytes record(kMatchRecordBytes, 7);
    auto a = ReadAfterGameReport(Report(record));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, 1);
    EXPECT_EQ(a->status, 4u);
    EXPECT_EQ(a->errorCode, 9u);
    EXPECT_EQ(a->recordBytes, kMatchRecordBytes);
    EXPECT_EQ(a->record, record);
    // 175762 bytes overrun the reader's buffer of 175753, so uncompress fails instead of cutting
    // the record short.
    EXPECT_FALSE(ReadAfterGameReport(Report(Bytes(kMatchRecordBytes + 10, 1)))) << "a longer record does not fit";
}

TEST(MatchRoad, BrokenAfterMatchReportsAreRefused)
{
    Bytes record(1000, 3);
    // A thousand equal bytes pack into far less than the claimed 100000, so the size check refuses
    // the body before inflating.
    EXPECT_FALSE(ReadAfterGameReport(Report(record, 100000)));
    EXPECT_FALSE(ReadAfterGameReport(Report(record, 0, true)));
    Bytes b = Report(record);
    // The record itself stays whole; the last memory value is left with three of its four bytes.
    b.pop_back();
    EXPECT_FALSE(ReadAfterGameReport(b));
    EXPECT_FALSE(ReadAfterGameReport({}));
}

}  // namespace
}  // namespace ob2test
