#pragma once
// Shared by the battle panels' tests: a region with the board's pictures,
// the pane tree, the fake clock that drives animations and pane timers,
// and the recorded effect sounds.
#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata_test_support.h"
#include "client/screens/league/battleboard.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/text/text_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/panes/pane_test_support.h"

#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A board from eight rows of eight digits ('#' a broken cell), top row
// first.
inline BattleCells BattleRows(char const* const (&rows)[8])
{
    BattleCells c {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c[BoardIndex(x, y)] = rows[y][x] == '#' ? kCellBroken : rows[y][x] - '0';
    return c;
}

// No line and no move: a pattern of period 4 both ways.
inline BattleCells BattleStuck()
{
    return BattleRows({"01230123", "23012301", "01230123", "23012301", "01230123", "23012301", "01230123",
                       "23012301"});
}

inline std::string BattleReadFile(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The battle layouts and pictures of the sample data, as the packs hold them.
inline std::vector<std::pair<std::string, std::string>> SampleBattleFiles()
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    const fs::path root = TestSourceDir() / "data" / "sample";
    for (auto const& e : fs::directory_iterator(root / "xml")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("_battle", 0) == 0)
            files.emplace_back("xml/" + name, BattleReadFile(e.path()));
    }
    for (auto const& e : fs::directory_iterator(root / "img" / "sample"))
        if (e.path().filename().string().rfind("battle", 0) == 0)
            files.emplace_back("img/sample/" + e.path().filename().string(), BattleReadFile(e.path()));
    // The small pitches' markers.
    for (auto const& e : fs::directory_iterator(root / "img" / "teammanagement"))
        if (e.path().filename().string().rfind("_playericon_", 0) == 0)
            files.emplace_back("img/teammanagement/" + e.path().filename().string(), BattleReadFile(e.path()));
    for (auto const& e : fs::recursive_directory_iterator(root / "img" / "simulation"))
        if (e.is_regular_file())
            files.emplace_back("img/simulation/" + fs::relative(e.path(), root / "img" / "simulation").generic_string(),
                               BattleReadFile(e.path()));
    return files;
}

// The codes the battle tests' squads stand on, eleven starters.
inline constexpr std::int16_t kBattleTestCodes[11] = {0, 2, 4, 6, 8, 12, 14, 16, 26, 28, 30};

// A published static store whose formation 1 has those places, so that the
// small pitches can place their markers.
inline std::unique_ptr<COBPermanentData> BattleFormationData()
{
    auto data = EmptyTestPermanentData();
    data->m_formations.SetAt(1, TestFormation(u"4-1-3-2-1", kBattleTestCodes));
    return data;
}

// The width and height of the sample's small pitch picture (a BMP's
// header), which the frames hold under the position lists.
inline std::pair<int, int> BattlePitchPictureSize()
{
    const std::string bmp =
        BattleReadFile(TestSourceDir() / "data" / "sample" / "img" / "sample" / "battle_pitch.bmp");
    if (bmp.size() < 26)
        return {0, 0};
    auto word = [&](std::size_t at) {
        std::int32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bmp[at + static_cast<std::size_t>(i)]);
        return static_cast<int>(v);
    };
    return {word(18), std::abs(word(22))};
}

// The shown markers' places on a small pitch; each marker must lie on the
// sample's pitch picture, or the picture is not the one the markers are
// placed for.
inline std::vector<std::pair<int, int>> ShownPitchMarkers(PPositionList* pitch)
{
    std::vector<std::pair<int, int>> out;
    if (!pitch)
        return out;
    const auto [width, height] = BattlePitchPictureSize();
    for (int i = 0; i < kPositionMarkers; ++i) {
        CPane* m = pitch->GetChildByIndex(i);
        if (!m || !m->IsVisible())
            continue;
        const PANERECT r = m->GetRect();
        EXPECT_GE(r.left, 0) << i;
        EXPECT_GE(r.top, 0) << i;
        EXPECT_LE(r.right, width) << i;
        EXPECT_LE(r.bottom, height) << i;
        out.emplace_back(r.left, r.top);
    }
    return out;
}

// Over the plain graph suite, or a grab suite for screen shots.
template <class Base>
class TBattleSuite : public Base {
protected:
    // The board's pictures drawn here; without `drawn` the jewels are
    // missing (a region whose jewel images cannot load), and with `extra`
    // the sample data's pictures take the place of all of them.
    void MakeRegion(bool drawn, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        std::map<std::string, std::string> files;
        auto add = [&](std::string path, int w, int h, std::uint32_t argb) {
            files["img/simulation/" + path] = Image(w, h, argb);
        };
        if (drawn) {
            for (int i = 1; i <= 9; ++i) add("game_icon" + std::to_string(i) + ".tga", 29, 29, 0xff203040u + 0x1a0000u * i);
            for (int i = 1; i <= 8; ++i) add("game_icon" + std::to_string(i) + "_r.tga", 29, 29, 0xffffffffu);
        }
        if (drawn || extra.empty()) {
            for (int i = 6; i <= 15; ++i) add("star/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga", 30, 30, 0xffffff00u);
            for (int i = 1; i <= 6; ++i) add("star2/0" + std::to_string(i) + ".tga", 20, 21, 0xffffff00u);
            add("game_c.tga", 37, 37, 0xffffff00u);
            add("game_r.tga", 37, 37, 0xffff0000u);
        }
        for (auto& e : extra) files[e.first] = std::move(e.second);
        // The sample font configuration with the region: texts are drawn.
        folder = std::make_unique<TextTestRegion>("korea", files);
    }
    void SetUp() override { SetUpWith(true, {}); }
    // The region (see MakeRegion), the pane tree, the clock and the sounds.
    void SetUpWith(bool drawn, std::vector<std::pair<std::string, std::string>> extra)
    {
        MakeRegion(drawn, std::move(extra));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetCtrlEffectPlayer([this](int n) { effects.push_back(n); });
        clock.Advance(0);
        base = COBGraph::Instance()->GetClock();
        CTimerMan::GetInstance();
    }
    void TearDown() override
    {
        SetCtrlEffectPlayer(nullptr);
        DeletePaneSingletons();
        folder.reset();
    }
    int Now() const { return COBGraph::Instance()->GetClock() - base; }
    // The clock in steps of 10 ms to base + t, the pane timers due at each.
    void At(int t)
    {
        while (Now() < t) {
            clock.Advance(std::min(10, t - Now()));
            CTimerMan::GetInstance()->Tick();
        }
    }

    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
    std::vector<int> effects;
    TestClock clock;
    int base = 0;
};

using BattleSuite = TBattleSuite<GraphSuite>;
