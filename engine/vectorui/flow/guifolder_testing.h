#pragma once
// For tests of the GUI host over real files: a temporary front-end folder
// (FE_DIR) with the file layer started, movies assembled from kelasm source
// into archives in it, and the folder removed again. The settings store
// must exist first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "tools/archive/archivewriter.h"
#include "tools/kelasm/kelasm.h"

class GuiTestFolder {
 public:
  // The folder "<prefix><random>/fe/" with sub below it; FE_DIR names it and
  // audio is off.
  void Open(const char* prefix, const char* sub) {
    dir_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_ / "fe" / sub);
    fe_ = (dir_ / "fe").string() + "/";
    Settings::Instance().SetString("FE_DIR", fe_.c_str());
    Settings::Instance().SetInt("AUDIO", 0);
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(64, 0);
  }
  void Close() {
    ASYNCFILE_shutdown();
    FILESYS_shutdown();
    std::filesystem::remove_all(dir_);
  }
  // The movie assembled as the archive path (below the folder) that holds
  // name.kel and name.const.
  void PutMovie(const std::string& path, const std::string& name, const std::string& source) {
    kelasm::Output out;
    std::string error;
    ASSERT_TRUE(kelasm::Assemble(source, &out, &error)) << error;
    const archivewriter::Bytes big = archivewriter::WriteBig({{name + ".kel", out.kel}, {name + ".const", out.constants}});
    std::ofstream(fe_ + path, std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  }
  // Bytes as they stand, at a path below the folder.
  void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(fe_ + path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path dir_;
  std::string fe_;
};
