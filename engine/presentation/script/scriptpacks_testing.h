#pragma once
// For the pack tests: a temporary folder for packs, with the file system and
// the asynchronous reads set up; removed with everything in it at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"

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
    std::filesystem::path dir_;
};
