// The PC-room messages: the bonus entries, the room record and the booster
// percentages by feature switch 15.
#include "client/data/managers/pcroombonus.h"

#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Bonuses 9 and 3 start with grade 4, and the message then carries two entries, 3 with grade 1 and
// 38 with grade 2. One call so covers an entry that is overwritten, one that is new and one the
// message leaves alone.
TEST(PCRoomMessages, BonusEntriesAddToTheTable)
{
    CIGRBonusTable table;
    table.SetAt(E_IGR_BONUS_TABLE(9), 4);
    table.SetAt(E_IGR_BONUS_TABLE(3), 4);
    ob2test::Writer w;
    // The layout is a u32 count, then a u8 bonus id and a u8 grade for each entry.
    w.U32(2).U8(3).U8(1).U8(38).U8(2);
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&](int, const std::string& line) { lines.push_back(line); });
    table.AddBonus(in);
    // The sink holds a reference to the local `lines`, so it is taken off before the test can
    // leave the scope.
    CLog::SetLineSink(nullptr);
    EXPECT_EQ(table.MinimumGrade(3), 1) << "replaced";
    EXPECT_EQ(table.MinimumGrade(38), 2);
    EXPECT_EQ(table.MinimumGrade(9), 4) << "kept";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("CIGRBonusTable::AddBonus, BonusID : 38, nLevel : 2"), std::string::npos) << lines[1];

    ob2test::Writer big;
    // The count claims 1000 entries but only one follows, so AddBonus has to throw.
    big.U32(1000).U8(1).U8(1);
    CInPacket bad = CInPacket::FromPayload(big.bytes().data(), big.bytes().size());
    EXPECT_THROW(table.AddBonus(bad), ZException) << "a count past the message";
}

TEST(PCRoomMessages, RoomRecordOrder)
{
    ob2test::Writer w;
    // 5 comes first on the wire but lands in byte 1, and 9 lands in byte 0; the next four keep
    // their order in bytes 2 to 5.
    w.U8(5).U8(9).U8(1).U8(2).U8(3).U8(4);
    // These 32 bytes, 100 to 131, fill bytes 6 to 37, so checking both ends catches a shifted
    // time.
    for (int i = 0; i < 32; ++i)
        w.U8(static_cast<std::uint8_t>(100 + i));
    BYTE record[kPCRoomRecordBytes] = {};
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    ReadPCRoomInfo(in, record);
    EXPECT_EQ(record[0], 9);
    EXPECT_EQ(record[1], 5) << "the grade comes first";
    EXPECT_EQ(record[5], 4);
    EXPECT_EQ(record[6], 100);
    EXPECT_EQ(record[37], 131);
    EXPECT_EQ(in.GetRemaining(), 0u);

    // With the last byte missing the read throws, and byte 1 of the caller's record still holds
    // its old 2.
    const std::vector<std::uint8_t> cut(w.bytes().begin(), w.bytes().end() - 1);
    CInPacket shortIn = CInPacket::FromPayload(cut.data(), cut.size());
    BYTE kept[kPCRoomRecordBytes] = {1, 2, 3};
    EXPECT_THROW(ReadPCRoomInfo(shortIn, kept), ZException);
    EXPECT_EQ(kept[1], 2);
}

TEST(PCRoomMessages, BoosterPercentBySwitch15)
{
    ZMap<eFeatures, int, eFeatures> on, off;
    on.SetAt(eFeatures(15), 1);
    off.SetAt(eFeatures(15), 0);
    // Indexed by kind: 3 is the first kind past the known ones, and -1 below tries the other side.
    const int expected[] = {20, 20, 50, 0};
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(GetBoosterBonusPercent(kind, &on), expected[kind]) << kind;
        EXPECT_EQ(GetBoosterBonusPercent(kind, &off), 0) << kind;
    }
    EXPECT_EQ(GetBoosterBonusPercent(-1, &on), 0);
}
