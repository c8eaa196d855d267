// The room record of message 57: defaults, a full body, empty lists and
// every short body.
#include "client/data/managers/roomrecord.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/gamebodies.h"

#include <gtest/gtest.h>

namespace {

CSendPacket Body(std::uint8_t n, std::uint8_t m)
{
    CSendPacket out;
    out.WriteU8(3);
    out.WriteU8(2);
    out.WriteU8(200);
    out.WriteU8(n);
    for (std::uint8_t i = 0; i < n; ++i) {
        for (std::uint32_t k = 0; k < 5; ++k)
            out.WriteU32(0x01000000u * (i + 1) + k);
        out.WriteU8(static_cast<std::uint8_t>(0xF0 + i));
    }
    out.WriteU8(m);
    for (std::uint8_t i = 0; i < m; ++i)
        out.WriteU32(0xABCD0000u + i);
    return out;
}

} // namespace

TEST(room57_Record, DefaultsAndFullBody)
{
    SRoomRecord r;
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(r.index, 255);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.entries.GetCount(), 0);

    r.map.GetOrAdd(4) = 9;
    CSendPacket out = Body(2, 3);
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    r.Read(in);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.state, 200); // widened as read, never sign-extended
    ASSERT_EQ(r.entries.GetCount(), 2);
    EXPECT_EQ(r.entries[1].values[0], 0x02000000u);
    EXPECT_EQ(r.entries[1].values[4], 0x02000004u);
    EXPECT_EQ(r.entries[0].flag, 0xF0);
    EXPECT_EQ(r.entries[1].flag, 0xF1);
    ASSERT_EQ(r.values.GetCount(), 3);
    EXPECT_EQ(r.values[2], 0xABCD0002u);
    EXPECT_THROW(in.ReadU8(), ZException); // the whole body was read
    ASSERT_NE(r.map.Lookup(4), nullptr); // the reader leaves the map alone
}

TEST(room57_Record, BothCountsZero)
{
    CSendPacket out = Body(0, 0);
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    SRoomRecord r;
    r.Read(in);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.state, 200);
    EXPECT_EQ(r.entries.GetCount(), 0);
    EXPECT_EQ(r.values.GetCount(), 0);
}

TEST(room57_Record, EveryShortBodyThrows)
{
    const CSendPacket full = Body(2, 2);
    for (std::uint32_t len = 0; len < full.GetLength(); ++len) {
        SCOPED_TRACE(len);
        CInPacket in = CInPacket::FromPayload(full.GetPayload(), len);
        SRoomRecord r;
        EXPECT_THROW(r.Read(in), ZException);
        EXPECT_LE(r.entries.GetCount(), 2);
    }
}

TEST(room57_Record, ReadsTheTestServersBody)
{
    ob2test::RoomRecord sent;
    sent.code = 12;
    sent.index = 0;
    sent.state = 2;
    for (std::uint32_t i = 0; i < 255; ++i)
        sent.entries.push_back({{i, i + 1, i + 2, i + 3, 0xFFFFFFFFu - i}, static_cast<std::uint8_t>(i)});
    sent.values = {7, 0x80000000u};
    const ob2test::Bytes body = ob2test::RoomRecordBody(sent);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    SRoomRecord r;
    r.Read(in);
    EXPECT_EQ(r.code, 12);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.state, 2);
    ASSERT_EQ(r.entries.GetCount(), 255);
    EXPECT_EQ(r.entries[254].values[4], 0xFFFFFFFFu - 254);
    EXPECT_EQ(r.entries[254].flag, 254);
    ASSERT_EQ(r.values.GetCount(), 2);
    EXPECT_EQ(r.values[1], 0x80000000u);
}
