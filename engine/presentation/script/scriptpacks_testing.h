#pragma once
// For the pack tests: a temporary folder for packs, with the file system and
// the asynchronous reads set up; removed with everything in it at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "tools/archive/archivewriter.h"

class PackFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("ob2_scriptpacks_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        FILESYS_init(0, 0, 0);
        ASYNCFILE_init(8, 0);
    }
    void TearDown() override {
        ASYNCFILE_shutdown();
        FILESYS_shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The folder as the setting "DATA_PATH/NIS" names it.
    std::string Folder() const { return dir_.string() + "/"; }
    // The first script of a packed scripts file, its packs looked for in this
    // folder, loaded and started on an engine with the host; null when it
    // could not be.
    ScriptEngine* StartFirstScript(const archivewriter::Bytes& packed, ScriptEngineHost* host) {
        ScriptTable::Destroy();
        ScriptTable::Create(packed.data(), packed.size());
        Settings::Instance().SetString("DATA_PATH/NIS", Folder().c_str());
        ScriptEngine::Create(host);
        ScriptEngine* e = ScriptEngine::Get();
        if (!e || !e->LoadScript(ScriptTable::GetDescriptor(0))) return nullptr;
        e->Update();
        return e->GetState() == 3 && e->StartScript(true) ? e : nullptr;
    }
    std::filesystem::path dir_;
};
