#pragma once
// For tests: a temporary data folder that is the current folder and the
// engine's install, disc and save directory, with the settings store and the
// file system set up over it. Removed with everything in it at the end.
// For fuzz targets, EngineRootUntilExit below.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "platform/paths/paths.h"
#include "platform/testing/runfolder.h"

class EngineDataFolder {
 public:
  // False (and nothing set up) when no temporary folder could be made.
  bool Open(const char* prefix) {
    saved_ = std::filesystem::current_path();
    root_ = CreateTemporaryFolder(prefix);
    if (root_.empty()) return false;
    std::filesystem::current_path(root_);
    setenv("OB2_DOCUMENTS_DIR", root_.c_str(), 1);
    const std::size_t size = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
    block_.assign(size / 8 + 1, 0);
    Settings::Instance().Shutdown();
    Settings::Instance().Init(Settings::kEngineEntries, block_.data(), size, &OrbaZorvakFileLoader::Instance());
    FILESYS_init(0, 0, 0);
    SHELL_forgetSaveFolder();
    SHELL_initDirectories();
    return true;
  }
  void Close() {
    if (root_.empty()) return;
    FILESYS_shutdown();
    std::filesystem::current_path(saved_);
    // The engine's directories follow the current folder back: a later
    // test would otherwise find the install directory in a removed folder.
    SHELL_initDirectories();
    Settings::Instance().Shutdown();
    std::filesystem::remove_all(root_);
    root_.clear();
  }
  ~EngineDataFolder() { Close(); }
  void Put(const std::string& path, const std::string& bytes) const {
    const std::filesystem::path full = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  const std::string& Root() const { return root_; }

 private:
  std::filesystem::path saved_;
  std::string root_;
  std::vector<std::uint64_t> block_;
};

// For fuzz targets: a temporary folder, removed at exit, that is the
// engine's install, disc and save directory through its settings ("CD
// DRIVE", "INSTALL DIR"), with the settings store and the file system set up
// over it. The process's current folder stays where it was: libFuzzer saves
// what it finds in the folders it was given, often by relative names. The
// engine looks a relative name up in the current folder before the install
// directory, so a target names its files under a folder no current folder
// holds. Empty when no folder could be made.
inline std::string EngineRootUntilExit(const char* prefix) {
  const std::string root = TemporaryFolderUntilExit(prefix);
  if (root.empty()) return root;
  std::filesystem::create_directories(std::filesystem::path(root) / "docs");
  setenv("OB2_DOCUMENTS_DIR", (root + "/docs").c_str(), 1);
  const std::size_t size = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
  static std::vector<std::uint64_t> block;
  block.assign(size / 8 + 1, 0);
  Settings::Instance().Init(Settings::kEngineEntries, block.data(), size, &OrbaZorvakFileLoader::Instance());
  Settings::Instance().SetString("CD DRIVE", root.c_str());
  Settings::Instance().SetString("INSTALL DIR", root.c_str());
  FILESYS_init(0, 0, 0);
  SHELL_forgetSaveFolder();
  if (!SHELL_setupDirectories()) return std::string();
  return root;
}
