// The saved-highlight world header: its layout read back by an independent
// struct reader, the kit and person round trip, the officials rule, the
// checks of a header from disk, and the restore with a removed team.
#include "engine/render/periphery/savedhighlight.h"

#include "engine/data/db/testdb.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/world/worldsetup.h"

#include "platform/testing/runfolder.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests fill the live world and the settings with recognisable values, write a header from
// them and then examine it: through a separate Python reader, through the kit reader, byte by
// byte, or by clearing the world and restoring it. Nearly every field gets a value derived from
// its position, so a swapped or shifted field shows up as a wrong number. World and settings are
// shared global state, which the fixture fills again before each test. The two restore tests also
// put a small database in place, because the restore looks up teams and kit colours there.
void FillWorld()
{
    WV_WORLD_DEF& w = WV_world();
    w = WV_WORLD_DEF{};
    w.hasRetractableRoof = 1, w.bRoofEnabled = 1, w.nSkyEnable = 2, w.nSeatColour = 5;
    for (int k = 0; k < WV_KITS; ++k) {
        WV_KIT_DEF& kit = w.kit[k];
        std::int32_t* words = reinterpret_cast<std::int32_t*>(&kit);
        for (int i = 0; i < 27; ++i) words[i] = 100 * (k + 1) + i;
        kit.ownBytes[0] = 0x11, kit.ownBytes[1] = 0x22, kit.ownBytes[2] = 0x33, kit.ownBytes[3] = 0x44;
    }
    w.nGameNumber = 77;
    w.nNumPlayers = 25;
    w.nPlayersPerTeam[0] = 11, w.nPlayersPerTeam[1] = 11, w.nPlayersPerTeam[2] = 3;
    for (int i = 0; i < WV_PEOPLE; ++i) {
        WV_PLAYER_DEF& p = w.player[i];
        p.bGlovesEnabled = i % 2;
        p.sockType = 2 + i;
        p.nAccsAnklesockColourAndEnable = 300 + i;
        p.nEyeColor = i % 4;
        std::snprintf(p.shortName, sizeof p.shortName, "SHORT%d", i);
        std::memset(p.fullName, 'f', sizeof p.fullName);  // unterminated
        p.jerseyNumber = i + 1;
        p.nDBID = 5000 + i;
        p.dbHead[5] = i % 7;
        p.noStarHead = std::uint8_t(i & 1);
        p.dbFace[4] = 1 + i % 10;
        p.nLODHair = 9;
        p.heightCm = 170 + i;
        p.afterWeight = -i;
    }
    w.nLightType = 4, w.nNettingColor = 3, w.nLocalizationCode = 82;
    w.net[0].nShadowType = 1, w.net[1].nShadowType = 2;
    w.nMowPattern = 6, w.nPitchSurround = 7, w.nPitchModel = 8, w.nLevelOfWear = 2;
    w.adboardTextureSet = 12, w.nWhichBall = 13;
    w.nBanner[0] = 21, w.nBanner[1] = 22;
    w.nBannerColour[0][0] = 31, w.nBannerColour[0][1] = 32, w.nBannerColour[1][0] = 33, w.nBannerColour[1][1] = 34;
    std::strcpy(w.side[0].teamName, "Home Town");
    std::strcpy(w.side[1].teamName, "Away United");
    Settings& s = Settings::Instance();
    s.SetInt("OPTIONS/WEATHER_RAW", 1);
    s.SetInt("OPTIONS/WEATHER", 1);
    s.SetInt("LIGHTING", 2);
    s.SetInt("HOME_TEAM", 101);
    s.SetInt("AWAY_TEAM", 102);
    s.SetInt("STADIUM", 12);
}

// The settings store is a member, so it exists before SetUp calls FillWorld, which writes to it.
// The buffer starts as 0xcd rather than zero, so a byte the writer fails to clear is noticed.
struct Header : ::testing::Test {
    TestSettingsStore settings;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSavedHighlightHeaderBytes, 0xcd);
    void SetUp() override { FillWorld(); }
};

TEST_F(Header, AnIndependentStructReaderFindsEveryField)
{
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    const std::string dir = TemporaryFolderUntilExit("ob2_highlight_");
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/header.bin";
    const std::string text = dir + "/fields.txt";
    {
        // The inner scope closes the file, so that its bytes are on disk before the script opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string script = (TestSourceDir() / "engine/render/periphery/testdata/read_highlight_header.py").string();
    // The script holds its own description of the layout. A mistake made in the shared field lists
    // would cancel out in a C++ round trip, but not here.
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + file + "' > '" + text + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::map<std::string, std::string> got;
    std::ifstream in(text);
    // Each line is a name, a space and the value. Only the first space splits, so "homename Home
    // Town" keeps its value whole, and a line without a space counts as an empty value.
    for (std::string line; std::getline(in, line);) {
        const auto sp = line.find(' ');
        got[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
    const WV_WORLD_DEF& w = WV_world();
    // The gap is the 8 bytes between the banner colours and the team names, printed as 16 hex
    // digits; zeros there show that the 0xcd filling was cleared.
    std::map<std::string, std::string> want = {
        {"magic", std::to_string(0xF3D0327Eu)}, {"version", "3"}, {"retractable", "1"}, {"roof", "1"}, {"sky", "2"},
        {"seat", "5"}, {"weatherraw", "1"}, {"weather", "1"}, {"lighting", "2"}, {"home", "101"}, {"away", "102"},
        {"stadium", "12"}, {"game", "77"}, {"people", "25"}, {"lighttype", "4"}, {"netting", "3"},
        {"localisation", "82"}, {"netshadow0", "1"}, {"netshadow1", "2"}, {"mow", "6"}, {"surround", "7"},
        {"model", "8"}, {"wear", "2"}, {"boards", "12"}, {"ball", "13"}, {"banner0", "21"}, {"banner1", "22"},
        {"bannercolour00", "31"}, {"bannercolour01", "32"}, {"bannercolour10", "33"}, {"bannercolour11", "34"},
        {"gap", "0000000000000000"}, {"homename", "Home Town"}, {"awayname", "Away United"},
    };
    for (int k = 0; k < WV_KITS; ++k) {
        const std::string p = "kit" + std::to_string(k) + ".";
        want[p + "kitID"] = std::to_string(w.kit[k].kitID);
        want[p + "kitType"] = std::to_string(w.kit[k].kitType);
        want[p + "kitFont"] = std::to_string(w.kit[k].kitFont);
        want[p + "bHomeSide"] = std::to_string(w.kit[k].bHomeSide);
    }
    for (int i = 0; i < 25; ++i) {
        const WV_PLAYER_DEF& pl = w.player[i];
        const std::string p = "p" + std::to_string(i) + ".";
        want[p + "gloves"] = std::to_string(pl.bGlovesEnabled);
        want[p + "sock"] = std::to_string(pl.sockType);
        want[p + "acc11"] = std::to_string(pl.nAccsAnklesockColourAndEnable);
        want[p + "eye"] = std::to_string(pl.nEyeColor);
        want[p + "short"] = pl.shortName;
        // The source is filled to its last byte without a terminator, so the writer keeps 63
        // characters and ends the field with a zero.
        want[p + "full"] = std::string(63, 'f');
        want[p + "number"] = std::to_string(pl.jerseyNumber);
        want[p + "dbid"] = std::to_string(pl.nDBID);
        want[p + "haircolour"] = std::to_string(pl.dbHead[5]);
        want[p + "nostar"] = std::to_string(pl.noStarHead);
        want[p + "skintone"] = std::to_string(pl.dbFace[4]);
        want[p + "lodhair"] = "9";
        want[p + "height"] = std::to_string(pl.heightCm);
        want[p + "after"] = std::to_string(pl.afterWeight);
    }
    // Looking up a name the script did not print gives an empty string and so fails with that
    // name. Names that only the script knows are ignored.
    for (const auto& [name, value] : want) EXPECT_EQ(got[name], value) << name;
}

TEST_F(Header, AKitComesBackLosingOnlyWord17)
{
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    for (int k = 0; k < WV_KITS; ++k) {
        WV_KIT_DEF back{};
        // Values unlike those in the world's kits (0x11 to 0x44), so the test can tell bytes left
        // alone from bytes copied.
        back.ownBytes[0] = 0xaa, back.ownBytes[1] = 0xbb, back.ownBytes[2] = 0xcc, back.ownBytes[3] = 0xdd;
        WV_readSavedHighlightKit(bytes.data(), k, &back);
        const std::int32_t* a = reinterpret_cast<const std::int32_t*>(&WV_world().kit[k]);
        const std::int32_t* b = reinterpret_cast<const std::int32_t*>(&back);
        // Walks the kit as 27 words: 26 must match the source, and word 17 is the one that is
        // never stored.
        for (int i = 0; i < 27; ++i) {
            if (i == 17) continue;
            EXPECT_EQ(a[i], b[i]) << "kit " << k << " word " << i;
        }
        EXPECT_EQ(back.ownBytes[0], 0xaa);
        EXPECT_EQ(back.ownBytes[3], 0xdd);
    }
}

TEST_F(Header, WithoutOfficialsOnly22PeopleAreWritten)
{
    WV_world().nPlayersPerTeam[2] = 0;
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    // 552 + 22 * 321 = 7614, the first byte after the last player; from there to 8576 everything
    // must be zero.
    const std::size_t entry22 = 552 + 22 * 321;
    for (std::size_t i = entry22; i < 552 + 25 * 321; ++i) ASSERT_EQ(bytes[i], 0) << i;
    // Guards against a writer that stops too early: entry 21 starts at 7293 and its short name at
    // 7401, where the 'S' of "SHORT21" belongs.
    EXPECT_NE(bytes[entry22 - 321 + 108], 0);  // entry 21's short name
}

TEST_F(Header, AHeaderFromDiskIsCheckedFirst)
{
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    // Each case overwrites a few bytes of a good header at one offset, or only claims a smaller
    // size, so that a single check is responsible for the result. The magic's first stored byte is
    // 0x7e, so 0x7f spoils it by one bit. The 26 is the first count over the limit, and 0 people
    // is still accepted.
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t at;
        std::vector<std::uint8_t> patch;
        bool ok;
    } cases[] = {
        {"as written", kSavedHighlightHeaderBytes, 0, {}, true},
        {"one byte short", kSavedHighlightHeaderBytes - 1, 0, {}, false},
        {"wrong magic", kSavedHighlightHeaderBytes, 0, {0x7f}, false},
        {"version 2", kSavedHighlightHeaderBytes, 4, {2}, false},
        {"26 people", kSavedHighlightHeaderBytes, 548, {26, 0, 0, 0}, false},
        {"negative people", kSavedHighlightHeaderBytes, 548, {0xff, 0xff, 0xff, 0xff}, false},
        {"no people", kSavedHighlightHeaderBytes, 548, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> h = bytes;
        for (std::size_t i = 0; i < c.patch.size(); ++i) h[c.at + i] = c.patch[i];
        std::string error;
        EXPECT_EQ(WV_checkSavedHighlight(h.data(), c.size, &error), c.ok) << c.name;
        if (!c.ok) {
            // A search that may match only at position 0 tests for the prefix; the reason in
            // brackets after it is left open.
            EXPECT_EQ(error.rfind(kSavedHighlightRejected, 0), 0u) << error;
            // A marker that no header here contains: if it is still there after the refused
            // restore, the game number was not touched.
            WV_world().nGameNumber = -5;
            EXPECT_EQ(WV_initFromSavedHighlight(h.data(), c.size), 0) << c.name;
            EXPECT_EQ(WV_world().nGameNumber, -5) << c.name;
        }
    }
}

TEST_F(Header, RestoreReplacesARemovedTeamAndResetsTheClockFlags)
{
    // Only team 102 is in both team tables, so home team 101 has to be replaced by 1. The teamkits
    // row reads team 102, kit type 0, first jersey colour 9, font 4.
    const std::string db =
        "table teams\ncolumn int teamid\nrow 102\nend\n"
        "table leagueteamlinks\ncolumn int teamid\nrow 102\nend\n"
        "table teamkits\ncolumn int teamid\ncolumn int kittype\ncolumn int jerseycolor1\ncolumn int kitfont\n"
        "row 102 0 9 4\nend\n";
    dbtest::TestDb testDb(db);
    // Declared after the database, so it is destroyed first and does not outlive what it refers
    // to.
    Tabrin::Database::CurrentDatabaseScope scope(testDb.Get());
    // FillWorld leaves a pattern number as the kit type; 0 is needed for the row above to match.
    WV_world().kit[WV_KIT_AWAY].kitType = 0;
    WV_world().kit[WV_KIT_AWAY].kitID = 102;
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    // Clears the world after writing, so that what is checked below can come only from the header
    // or from the restore itself.
    WV_world() = WV_WORLD_DEF{};
    // Set to values the restore has to reset; in a cleared world they would be 0 already and prove
    // nothing.
    WV_world().bShowRadarClock = 1;
    WV_world().clockSeconds = 99;
    ASSERT_EQ(WV_initFromSavedHighlight(bytes.data(), bytes.size()), 1);
    const WV_WORLD_DEF& w = WV_world();
    EXPECT_EQ(Settings::Instance().GetInt("HOME_TEAM"), 1);  // 101 is gone
    EXPECT_EQ(Settings::Instance().GetInt("AWAY_TEAM"), 102);
    EXPECT_EQ(w.nGameNumber, 77);
    EXPECT_EQ(w.nNumPlayers, 25);
    EXPECT_EQ(w.player[24].team, 2);
    EXPECT_EQ(w.player[24].index, 2);
    EXPECT_EQ(w.player[13].team, 1);
    // Entry 13 is the third player of the away team: 13 - 11 = 2.
    EXPECT_EQ(w.player[13].index, 2);
    EXPECT_STREQ(w.player[7].shortName, "SHORT7");
    EXPECT_EQ(std::strlen(w.player[7].fullName), 63u);  // terminated
    EXPECT_EQ(w.player[7].heightCm, 177);
    EXPECT_STREQ(w.side[1].teamName, "Away United");
    EXPECT_STREQ(w.szPitchCrestName, "default");
    EXPECT_EQ(w.bShowClock, 1);
    EXPECT_EQ(w.bShowRadarClock, 0);
    EXPECT_EQ(w.clockSeconds, 0);
    EXPECT_EQ(w.one, 1);
    EXPECT_EQ(w.bStadiumEnabled, 1);
    EXPECT_EQ(w.bTunnelEnabled, 0);
    EXPECT_EQ(w.nBannerColour[1][1], 34);
    EXPECT_EQ(w.nSeatColour, 5);
    EXPECT_EQ(w.nSkyEnable, 2);
    // The away kit's colours come from its "teamkits" row again; the home
    // kit has none (team 1 has no row, nor its kit id): its defaults.
    EXPECT_EQ(w.kit[WV_KIT_AWAY].jerseyColour[0], 9);
    EXPECT_EQ(w.kit[WV_KIT_AWAY].kitFont, 4);
    EXPECT_EQ(w.kit[WV_KIT_HOME].jerseyColour[0], 0);
    // The font default is 1, not 0, which tells the defaults apart from a kit that was merely
    // cleared.
    EXPECT_EQ(w.kit[WV_KIT_HOME].kitFont, 1);
    // Still FillWorld's pattern, 100 * 5 + 11 for word 11 of the fifth kit: no lookup touches the
    // linesmen's kit.
    EXPECT_EQ(w.kit[WV_KIT_LINESMEN].kitID, 511);
    // The light type is the one the stadium and lighting set-up gives for
    // the header's "LIGHTING" 2 in rain (5), not the stored 4.
    EXPECT_EQ(w.nLightType, 5);
}

// A removed team still finds its kit colours by the team id the header
// names.
TEST_F(Header, KitColoursFollowTheHeadersTeamEvenWhenItWasReplaced)
{
    // Both the removed team 101 and its replacement 1 have a kit row of type 0, with different
    // values. Colour 7 and font 3 mean that the header's id was used, 8 and 2 would mean the
    // replacement's.
    const std::string db =
        "table teams\ncolumn int teamid\nrow 102\nend\n"
        "table leagueteamlinks\ncolumn int teamid\nrow 102\nend\n"
        "table teamkits\ncolumn int teamid\ncolumn int kittype\ncolumn int jerseycolor1\ncolumn int kitfont\n"
        "row 101 0 7 3\nrow 1 0 8 2\nend\n";
    dbtest::TestDb testDb(db);
    Tabrin::Database::CurrentDatabaseScope scope(testDb.Get());
    // Both rows are of type 0, so the first lookup, by type and team, can succeed and the one by
    // kit id is not reached.
    WV_world().kit[WV_KIT_HOME].kitType = 0;
    WV_writeSavedHighlight(bytes.data(), bytes.size());
    WV_world() = WV_WORLD_DEF{};
    ASSERT_EQ(WV_initFromSavedHighlight(bytes.data(), bytes.size()), 1);
    // Confirms that the team really was replaced; otherwise the colours below would not show which
    // id was used.
    EXPECT_EQ(Settings::Instance().GetInt("HOME_TEAM"), 1);
    EXPECT_EQ(WV_world().kit[WV_KIT_HOME].jerseyColour[0], 7);
    EXPECT_EQ(WV_world().kit[WV_KIT_HOME].kitFont, 3);
}

}  // namespace
