// The match record's defaults read back as raw little-endian bytes at the
// offsets of the record's published layout, independently of the structs.
#include "engine/interface/dakinterface.h"
#include "engine/interface/parmatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::int32_t I32At(std::vector<unsigned char> const& b, std::size_t off)
{
    return std::int32_t(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (std::uint32_t(b[off + 3]) << 24));
}
float F32At(std::vector<unsigned char> const& b, std::size_t off)
{
    float f;
    std::uint32_t u = std::uint32_t(I32At(b, off));
    std::memcpy(&f, &u, 4);
    return f;
}

std::vector<unsigned char> NewRecordBytes()
{
    auto m = std::make_unique<Tarn::CParMatch>();
    std::memset(m.get(), 0xCD, sizeof *m); // every byte must be written
    Tarn::InitParMatch(*m);
    std::vector<unsigned char> b(sizeof *m);
    std::memcpy(b.data(), m.get(), b.size());
    return b;
}

TEST(ParMatch, NewRecordIsExactlyTheWireSize)
{
    EXPECT_EQ(sizeof(Tarn::CParMatch), 175752u);
    EXPECT_EQ(NewRecordBytes().size(), 175752u);
}

struct I32Case {
    std::size_t offset;
    std::int32_t value;
    char const* what;
};

TEST(ParMatch, DefaultWordsAtTheirOffsets)
{
    const auto b = NewRecordBytes();
    constexpr std::size_t T0 = 16, T1 = 74520, P = 6880, GS = 157140;
    const I32Case cases[] = {
        {0, 0, "status"},
        {4, 0, "mismatch report"},
        {T0 + 6296, -1, "teams[0].leagueId"},
        {T1 + 6300, -1, "teams[1].dbId"},
        {T0 + 6452 + 256, -1, "teamLogoId"},
        {T0 + 6452 + 264, -1, "customKitLogo tail"},
        {T0 + 6724, -1, "8 bytes after the logo field"},
        {T1 + 74328, -1, "teams[1].aggregategoals"},
        {148848, -1, "teams[1].aggregategoals absolute"},
        {T0 + 74208, -1, "mCaptainId"},
        {T0 + 74272, 0x02020202, "prevMatchResults"},
        {T0 + 74428, -1, "reserved 0xFF"},
        {T0 + 74352 + 16, -1, "tacticValues[4]"},
        {T0 + 74480 + 12, -1, "tacticValues2[3]"},
        {T0 + 73424 + 152, 3, "customFormation[0].slotPosition[0]"},
        {T0 + 73424 + 152 + 36, 31, "customFormation[0].slotPosition[9]"},
        {T0 + 73424 + 196 + 152, 0, "customFormation[1].slotPosition[0]"},
        {T0 + 73120 + 44, 1, "teamKit.kitID"},
        {T0 + 73120 + 96, 7, "teamKit.shortsNumberHotspotID"},
        {T0 + 73120 + 100, 0, "teamKit.isHome"},
        {6896, 0, "teams[0].players[0].dataName"},
        {81400 + 1668, -1, "teams[1].players[0].dbId"},
        {T0 + P + 2208 * 29 + 1684, -1, "players[29].mTeamSide"},
        {T0 + P + 1696 + 4, 1, "appearance.faceValue"},
        {T0 + P + 1696 + 120, 2, "appearance[120]"},
        {T0 + P + 1696 + 168, 1, "appearance[168]"},
        {T0 + P + 2172, -1, "markPlayerDBId"},
        {T0 + 148, -1, "itemList[0].params[0]"},
        {T0 + 1568 * 3 + 148 + 36, -1, "itemList[3].params[9]"},
        {149060, 30000, "waitTime"},
        {GS + 0, 5, "numHalfLengthMinutes"},
        {GS + 12, -1, "quality"},
        {GS + 32, 60, "framesBetweenHeartbeat"},
        {GS + 48, 30, "cameraZoom"},
        {GS + 52, 10, "camera"},
        {GS + 836, 15, "numInjuryFrequency"},
        {GS + 844, 4, "playerDisplayMode"},
        {GS + 856, 200, "inputBufferLimit"},
        {158004 + 12, 45, "timeRemaining"},
        {158004 + 60, 3, "awaySubsLeft"},
        {158068 + 4, -1, "resultRequired"},
        {158068 + 20, 2, "nisUserSide"},
        {158096, 90, "cpuBadPassPercent[0]"},
        {158096 + 10 * 20 + 0, 7200, "cpuAggressiveDifTeamTime[0]"},
        {158096 + 41 * 20 + 16, 2, "userMatchHumanInterceptSkill[4]"},
        {158096 + 40 * 20 + 16, 101, "userMatchTackleDist[4]"},
        {159348, -1, "practiceScenarioId"},
        {159356 + 64, -1, "adboard textColourARGB"},
        {159356 + 8 * 104 + 68, std::int32_t(0xFF000000u), "adboard[8] bgColourARGB"},
        {160292, 1, "mNisSkipMode"},
        {164064, 327, "loadingTipBox[0]"},
        {164080, 110, "loadingTipBox[4]"},
        {165116, 15, "aggressiveTackleChance"},
        {175560, 1, "mExtra first word"},
        {175560 + 128, 0, "mExtra word at 128"},
    };
    for (auto const& c : cases) EXPECT_EQ(I32At(b, c.offset), c.value) << c.what << " at " << c.offset;
    EXPECT_EQ(b[12], 1) << "serviceFlag";
    EXPECT_EQ(b[164088], 1) << "disablePlayerInjuryTime";
    EXPECT_EQ(b[GS + 29], 1) << "bEnableReferee";
    EXPECT_EQ(b[GS + 322], 1) << "bSaveHighlightsMovie";
    EXPECT_EQ(b[T0 + 73424 + 192], 1) << "usingFormation";
    EXPECT_FLOAT_EQ(F32At(b, 159336), 20.0f);
    EXPECT_FLOAT_EQ(F32At(b, 165120), 5.0f);
}

TEST(ParMatch, FieldsLandAtTheirWireOffsets)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    m->status = 0x11223344;
    m->eState = 6;
    Tarn::SetText(m->users[5].name, "last user");
    m->users[2].port = 6112;
    m->teams[1].teamStats.numGoals = 3;
    m->teams[0].players[1].playerStats.numGoals = 2;
    m->mGameSettings.bLoadHighlightsReplay = 1;
    m->simEngineRandomSeed = 0xA1B2C3D4u;
    std::vector<unsigned char> b(sizeof *m);
    std::memcpy(b.data(), m.get(), b.size());
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(I32At(b, 149072), 6);
    EXPECT_EQ(std::memcmp(&b[155796], "last user", 10), 0);
    EXPECT_EQ(I32At(b, 149076 + 2 * 1344 + 1332), 6112);
    EXPECT_EQ(I32At(b, 74520 + 73224 + 16), 3);
    EXPECT_EQ(I32At(b, 16 + 6880 + 2208 + 1884), 2);
    EXPECT_EQ(b[157140 + 321], 1);
    EXPECT_EQ(std::uint32_t(I32At(b, 164084)), 0xA1B2C3D4u);
}

TEST(ParMatch, SetTextTruncatesAndZeroFills)
{
    char field[8];
    std::memset(field, 'x', sizeof field);
    Tarn::SetText(field, "0123456789");
    EXPECT_STREQ(field, "0123456");
    Tarn::SetText(field, "ab");
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0\0\0", 8), 0);
    Tarn::SetText(field, nullptr);
    EXPECT_EQ(field[0], 0);
}

TEST(ParMatch, ClearPlayersZeroesBothTeamsOnly)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    Tarn::ClearPlayers(*m);
    EXPECT_EQ(m->teams[0].players[0].dbId, 0);
    EXPECT_EQ(m->teams[1].players[29].markPlayerDBId, 0);
    EXPECT_EQ(m->teams[1].dbId, -1);
    EXPECT_EQ(m->teams[0].teamKit.kitID, 1);
}

} // namespace
