// The post-effect files are found through the path table with the match's
// lighting condition in their path, and fill the engine's presets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "engine/presentation/script/scriptengine.h"
#include "platform/base/threads.h"

namespace {

struct PostFxFilesHost : ScriptEngineHost {
    void GetPostFxBlock(std::uint32_t b[kPostFxBlockWords]) const override {
        for (int i = 0; i < kPostFxBlockWords; ++i) b[i] = 100 + std::uint32_t(i);
    }
    void SetPostFxTarget(const std::uint32_t b[kPostFxBlockWords]) override {
        for (int i = 0; i < kPostFxBlockWords; ++i) target[i] = b[i];
    }
    std::uint32_t target[kPostFxBlockWords] = {};
};

// A data folder with the file system started in it and the two keys in the
// path table.
struct PostFxDataRoot {
    std::filesystem::path root, previous;
    PostFxDataRoot() {
        root = std::filesystem::temp_directory_path() / ("ob2_postfx_" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(root / "data2");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        FILESYS_init(0, 0, 0);
        GWLAB::Config::Instance().Clear();
        GWLAB::Config::Instance().GetGlobal()->Add("NIS_PostFX", "data2/postfx%d.txt");
        GWLAB::Config::Instance().GetGlobal()->Add("NIS_PostFX_Flashback", "data2/flashback%d.txt");
    }
    ~PostFxDataRoot() {
        GWLAB::Config::Instance().Clear();
        FILESYS_shutdown();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root / "data2" / name, std::ios::binary) << text;
    }
};

std::string PresetLines(int first) {
    std::string fx = "# emotion presets\n";
    for (int p = 0; p < 7; ++p)
        fx += " " + std::to_string(first + p) + " 7 7 1 1 1\n 2 2 2 2\n 0 0.5 0.5 3 4\n";
    return fx;
}

}  // namespace

TEST(ScriptPostFxFiles, LightingConditionsZeroAndThreeReadTheirNeighboursFiles) {
    struct Case {
        std::int32_t condition, variant;
    } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 5}};
    for (const Case& c : cases) EXPECT_EQ(PRES_postFxCondition(c.condition), c.variant) << c.condition;
}

TEST(ScriptPostFxFiles, TheConditionsFilesFillThePresets) {
    PostFxDataRoot data;
    data.Write("postfx5.txt", PresetLines(40));
    data.Write("postfx1.txt", PresetLines(10));
    data.Write("flashback5.txt", " 9 9 9 1 1 1\n 2 2 2 2\n 0 0 0 0 0\n 8 8 8 8 8 8 8\n");
    PostFxFilesHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    PRES_loadPostFXScripts(3);  // read as 5
    e->SetScriptSide(0);
    e->ApplyPostFX(false);
    // Side 0's emotion is the host's default state; its preset's first word
    // comes from the condition-5 file.
    EXPECT_GE(host.target[0], 40u);
    EXPECT_LE(host.target[0], 46u);
    e->StopPostFX();
    e->ApplyPostFX(true);
    EXPECT_EQ(host.target[0], 9u) << "the flashback file of condition 5";
    e->StopPostFX();
    // Condition 0 reads the files of 1: no flashback file there, so the
    // flashback preset stays the renderer's block.
    PRES_loadPostFXScripts(0);
    e->ApplyPostFX(false);
    EXPECT_GE(host.target[0], 10u);
    EXPECT_LE(host.target[0], 16u);
    e->StopPostFX();
    e->ApplyPostFX(true);
    EXPECT_EQ(host.target[0], 100u);
    e->StopPostFX();
    ScriptEngine::Destroy();
    PRES_loadPostFXScripts(1);  // no engine: nothing happens
}

namespace {
struct PitchScalingHost : ScriptEngineHost {
    void ApplyOldPitchSize() override { ++oldApplied; }
    int oldApplied = 0;
};
}  // namespace

TEST(ScriptPitchScaling, OldScalingIsAppliedOnceAndTheNewOneLeftToTheBackEnd) {
    TestSettingsStore settings;
    Settings& s = Settings::Instance();
    PitchScalingHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    e->SetPitchScaling(true);
    EXPECT_EQ(host.oldApplied, 1);
    EXPECT_EQ(s.GetIntOr("WV/OLD_PITCH_SIZE_SCALING", 0), 1);
    e->SetPitchScaling(true);
    EXPECT_EQ(host.oldApplied, 1) << "already in the old scaling";
    e->SetPitchScaling(false);
    EXPECT_EQ(s.GetIntOr("PITCH_SIZE_SCALING", 0), 2);
    // Until the back end has rebuilt the pitch nothing changes.
    e->SetPitchScaling(true);
    EXPECT_EQ(host.oldApplied, 1);
    s.SetInt("PITCH_SIZE_SCALING", 0);
    s.SetInt("WV/OLD_PITCH_SIZE_SCALING", 2);
    e->SetPitchScaling(false);
    EXPECT_EQ(s.GetIntOr("PITCH_SIZE_SCALING", 0), 0) << "already in the new scaling";
    e->SetPitchScaling(true);
    EXPECT_EQ(host.oldApplied, 2);
    ScriptEngine::Destroy();
}
