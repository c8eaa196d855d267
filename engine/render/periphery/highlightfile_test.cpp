// Saved-highlights files: the match's highlights saved after their world
// header and read back into the world and the saved-highlights run, and
// files that are missing, short or not saved highlights refused with a
// clear error and nothing changed.
#include "engine/render/periphery/highlightfile.h"

#include "engine/data/db/testdb.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/periphery/savedhighlight.h"
#include "engine/render/world/worldsetup.h"
#include "engine/vectorui/flow/guiflow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A recording of a ball rolling along the pitch.
struct RollingBall final : HighlightSource {
    // The test advances this before each recorded tick, and the ball's position follows from it.
    std::uint32_t tick = 0;
    std::uint32_t Tick() const override { return tick; }
    int OnPitch(int) const override { return 0; }
    bool ActorPosition(int, float*) const override { return false; }
    void Ball(float position[3], float q[4]) const override
    {
        // The first coordinate grows by 0.25 a tick and wraps every 1000 ticks; ticks 1 to 300
        // give 0.25 to 75 without a wrap.
        position[0] = float(tick % 1000) * 0.25f, position[1] = 11.0f, position[2] = 0.0f;
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    }
    BasicCamera Camera() const override
    {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
};

std::string FileText(std::string const& path)
{
    // Binary mode keeps the bytes as stored, since a line-end conversion would upset the size and
    // offset checks. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// World, settings and highlight buffers are shared by the whole process, so the fixture sets known
// values before each test and clears the buffers after it.
class HighlightFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // data folder.
        ASSERT_TRUE(data_.Open("ob2_highlightfile_"));
        // Both tables hold teams 101 and 102, the same ids that HOME_TEAM and AWAY_TEAM get below.
        db_ = std::make_unique<dbtest::TestDb>(std::string("table teams\ncolumn int teamid\nrow 101\nrow 102\nend\n"
                                                           "table leagueteamlinks\ncolumn int teamid\nrow 101\nrow 102\nend\n"));
        scope_ = std::make_unique<Tabrin::Database::CurrentDatabaseScope>(db_->Get());
        WV_WORLD_DEF& w = WV_world();
        // Blanked first, so nothing from an earlier test ends up in the saved header.
        w = WV_WORLD_DEF{};
        w.nGameNumber = 77;
        // The total matches the three groups: 11 + 11 + 3 = 25.
        w.nNumPlayers = 25;
        w.nPlayersPerTeam[0] = 11, w.nPlayersPerTeam[1] = 11, w.nPlayersPerTeam[2] = 3;
        std::snprintf(w.player[3].shortName, sizeof w.player[3].shortName, "KIM");
        w.player[3].jerseyNumber = 10;
        std::snprintf(w.side[1].teamName, sizeof w.side[1].teamName, "Away United");
        Settings& s = Settings::Instance();
        s.SetInt("HOME_TEAM", 101);
        s.SetInt("AWAY_TEAM", 102);
        s.SetInt("STADIUM", 1);
        // Starts at 0, so a refused load that left the setting raised would be noticed.
        s.SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
        GuiSavedHighlightsBuffer().clear();
    }
    void TearDown() override
    {
        HIGHLIGHTS_destroy();
        GuiSavedHighlightsBuffer().clear();
        // The scope was built from the database, so it is released before it.
        scope_.reset();
        db_.reset();
        data_.Close();
    }
    // A match with one saved highlight; its serialised block.
    std::string RecordAHighlight()
    {
        HIGHLIGHTS_create();
        HighlightBuffer& b = *HIGHLIGHTS_buffer();
        b.SetSource(&ball_);
        b.SetFrozen(false);
        // Records 300 ticks; the source's tick must move before Record so that each one sees a new
        // ball position.
        for (ball_.tick = 1; ball_.tick <= 300; ++ball_.tick) {
            b.Record();
            b.EndTick();
        }
        HighlightFacts facts;
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(b.SaveHighlight(100, 7, facts));
        std::vector<std::uint8_t> block;
        // Gives the test its own copy of the bytes that HIGHLIGHT_saveFile should place after the
        // header.
        b.Serialize(&block);
        return {block.begin(), block.end()};
    }
    std::string Path(char const* name) const { return data_.Root() + "/" + name; }
    EngineDataFolder data_;
    std::unique_ptr<dbtest::TestDb> db_;
    std::unique_ptr<Tabrin::Database::CurrentDatabaseScope> scope_;
    RollingBall ball_;
};

TEST_F(HighlightFile, SavedHighlightsComeBackWithTheirWorld)
{
    std::string error;
    // Must run before RecordAHighlight, while the match still has nothing to save.
    EXPECT_FALSE(HIGHLIGHT_saveFile("match.hlt", &error)) << "a match without highlights saves none";
    EXPECT_FALSE(error.empty());
    std::string const block = RecordAHighlight();
    ASSERT_TRUE(HIGHLIGHT_saveFile("match.hlt", &error)) << error;
    std::string const file = FileText(Path("match.hlt"));
    // Checked before the file is cut up below, because substr throws when its start lies past the
    // end.
    ASSERT_EQ(file.size(), kSavedHighlightHeaderBytes + block.size());
    std::string header(kSavedHighlightHeaderBytes, '\0');
    // Built from the same unchanged world as the file, so the two headers must agree byte for
    // byte. It has to happen before the world is blanked.
    WV_writeSavedHighlight(reinterpret_cast<std::uint8_t*>(header.data()), header.size());
    EXPECT_EQ(file.substr(0, kSavedHighlightHeaderBytes), header);
    EXPECT_EQ(file.substr(kSavedHighlightHeaderBytes), block);

    // Another match's world; the file brings the saved one back.
    WV_world() = WV_WORLD_DEF{};
    // Differs from the saved 101, so the value read after loading can only come from the file.
    Settings::Instance().SetInt("HOME_TEAM", 5);
    ASSERT_TRUE(HIGHLIGHT_loadFile("match.hlt", &error)) << error;
    EXPECT_EQ(Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS"), 1);
    EXPECT_EQ(Settings::Instance().GetInt("HOME_TEAM"), 101);
    WV_WORLD_DEF const& w = WV_world();
    EXPECT_EQ(w.nGameNumber, 77);
    EXPECT_EQ(w.nNumPlayers, 25);
    EXPECT_STREQ(w.player[3].shortName, "KIM");
    EXPECT_EQ(w.player[3].jerseyNumber, 10);
    EXPECT_STREQ(w.side[1].teamName, "Away United");
    // The data after the header is the highlights block, whole.
    ASSERT_EQ(GuiSavedHighlightsBuffer(), block);
    HighlightBuffer again;
    // A fresh buffer reads the block, which shows that the data stands on its own without the
    // recording buffer.
    ASSERT_TRUE(again.Deserialize(reinterpret_cast<std::uint8_t const*>(block.data()), block.size()));
    EXPECT_EQ(again.Count(), 1);
}

TEST_F(HighlightFile, FilesThatAreNotSavedHighlightsAreRefused)
{
    RecordAHighlight();
    std::string error;
    ASSERT_TRUE(HIGHLIGHT_saveFile("good.hlt", &error)) << error;
    std::string const good = FileText(Path("good.hlt"));
    struct Case {
        char const* name;
        std::string bytes;
    };
    // Works on a copy of the good file, so each patched case differs from a valid one only in the
    // bytes it names.
    auto patched = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::string f = good;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            f[at + i] = char(bytes[i]);
        return f;
    };
    // The patched cases keep their full size, so they get past the size check to the one they are
    // meant for. The people count sits at offset 548, low byte first: {26, 0, 0, 0} is one above
    // the 25 saved here, and four 0xFF bytes read as -1.
    std::vector<Case> const cases = {
        {"short", good.substr(0, kSavedHighlightHeaderBytes - 1)},
        {"empty", ""},
        {"wrong magic", patched(0, {0x7E, 0x32, 0xD0, 0xF4})},
        {"version 2", patched(4, {2})},
        {"26 people", patched(548, {26, 0, 0, 0})},
        {"people below 0", patched(548, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (Case const& c : cases) {
        data_.Put(std::string(c.name) + ".hlt", c.bytes);
        // Neither -5 nor "kept" occurs in the saved file, so a load that applied part of it before
        // refusing would show in the checks below.
        WV_world().nGameNumber = -5;
        GuiSavedHighlightsBuffer() = "kept";
        std::string why;
        EXPECT_FALSE(HIGHLIGHT_loadFile((std::string(c.name) + ".hlt").c_str(), &why)) << c.name;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with the rejection text.
        EXPECT_EQ(why.rfind(kSavedHighlightRejected, 0), 0u) << c.name << ": " << why;
        EXPECT_EQ(Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS"), 0) << c.name;
        EXPECT_EQ(WV_world().nGameNumber, -5) << c.name;
        EXPECT_EQ(GuiSavedHighlightsBuffer(), "kept") << c.name;
    }
    std::string why;
    EXPECT_FALSE(HIGHLIGHT_loadFile("missing.hlt", &why));
    EXPECT_EQ(why.rfind(kSavedHighlightRejected, 0), 0u) << why;
    // This match does have a highlight, so the failure comes from the missing folder and not from
    // an empty buffer.
    EXPECT_FALSE(HIGHLIGHT_saveFile("no/such/folder/x.hlt", &why)) << "a file that cannot be written";
}

}  // namespace
