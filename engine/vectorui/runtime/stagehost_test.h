/*
 * Runs a movie written as source text through the real loading path and lets a test look at what
 * came of it. Play stores the source under a name and asks the runtime to load it; the runtime
 * calls back into LoadMovie, which assembles the text and delivers the bytes with a slot number.
 * The callbacks are plain functions with no context argument, so they share their state through
 * g_host, which has to be set before KelInitialize and stay set until KelShutdown returns.
 */
#pragma once
// The stage tests' movie host: movies assembled from kelasm source and
// delivered by name, loaded into _level0 and played; a fixture that starts
// the runtime on it and checks every block and host slot came back.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/testhost_test.h"
#include "tools/kelasm/kelasm.h"

namespace kel_test {


struct Files {
  std::uint8_t* kel = nullptr;
  std::uint32_t kelSize = 0;
  std::uint8_t* constants = nullptr;
  std::uint32_t constSize = 0;
};

struct MovieHost {
  std::map<std::string, std::string> sources;  // name -> kelasm source
  std::vector<Files> files;
  std::vector<std::string> requests;
  std::vector<int> released;
  std::vector<std::string> commands;
  std::string variables = "a=1";
  bool deliverNothing = false;
};
inline MovieHost* g_host = nullptr;

inline std::uint8_t* Aligned(const std::vector<std::uint8_t>& bytes) {
  // Rounds up past the size, so at least one zero byte follows the data: 20 bytes get 32, 16 also
  // get 32, and none get 16. aligned_alloc needs a multiple of the alignment.
  std::size_t room = (bytes.size() + 16) / 16 * 16;
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(16, room));
  std::memset(p, 0, room);
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

inline void LoadMovie(const char* name, MovieLoadHandle* movie) {
  g_host->requests.push_back(name);
  auto it = g_host->sources.find(name);
  if (it == g_host->sources.end() || g_host->deliverNothing) {
    // An unknown name and deliverNothing both take this path. No entry goes into files, so
    // TearDown expects no release for it.
    KelDeliverMovie(movie, nullptr, 0, nullptr, 0, -1);
  } else {
    kelasm::Output out;
    std::string error;
    if (!kelasm::Assemble(it->second, &out, &error)) ADD_FAILURE() << name << ": " << error;
    Files f{Aligned(out.kel), static_cast<std::uint32_t>(out.kel.size()), Aligned(out.constants),
            static_cast<std::uint32_t>(out.constants.size())};
    // Stored before delivery so that the slot is the entry's index, 0 for the first movie. The
    // buffers stay allocated until TearDown, even once the slot is released.
    g_host->files.push_back(f);
    KelDeliverMovie(movie, f.kel, f.kelSize, f.constants, f.constSize, static_cast<int>(g_host->files.size()) - 1);
  }
  KelMovieRelease(movie);
}

inline void ReleaseMovie(int slot) { g_host->released.push_back(slot); }
inline void FsCommand(const char* c, const char* a) { g_host->commands.push_back(std::string(c) + "|" + a); }
inline char* Variables(const char*) {
  char* text = static_cast<char*>(std::malloc(g_host->variables.size() + 1));
  std::memcpy(text, g_host->variables.c_str(), g_host->variables.size() + 1);
  return text;
}

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log() = HostLog();
    g_host = &host_;
    InstallHost();
    g_KelUserFunctions.loadMovie = LoadMovie;
    g_KelUserFunctions.releaseMovie = ReleaseMovie;
    g_KelUserFunctions.fsCommand = FsCommand;
    g_KelUserFunctions.loadVariables = Variables;
    KelInitialize(nullptr);
  }
  void TearDown() override {
    // Shutdown comes first because releases made during it are still recorded through g_host and
    // the movie buffers must outlive the runtime.
    KelShutdown();
    for (Files& f : host_.files) {
      std::free(f.kel);
      std::free(f.constants);
    }
    EXPECT_TRUE(Log().blocks.empty()) << Log().blocks.size() << " blocks left after shutdown, the first of "
                                      << (Log().blocks.empty() ? 0u : Log().blocks.begin()->second) << " bytes";
    EXPECT_EQ(host_.released.size(), host_.files.size()) << "every host slot released";
    g_host = nullptr;
  }
  // Trace lines of the script (the "KelTrace: " ones), without the prefix.
  std::vector<std::string> Lines() {
    // Drops the 10-character prefix and the last character: "KelTrace: hi\n" gives "hi". Clearing
    // the log means each call returns just the lines since the one before.
    std::vector<std::string> out;
    for (const std::string& t : Log().traces)
      if (!t.compare(0, 10, "KelTrace: ")) out.push_back(t.substr(10, t.size() - 11));
    Log().traces.clear();
    return out;
  }
  void Play(const char* source, int updates = 1, int ms = 40) {
    host_.sources["main"] = source;
    KelLoadMovieInto("main", "_level0");
    for (int i = 0; i < updates; ++i) KelUpdate(ms);
  }
  KelCIH* Clip(const char* path) {
    // The path is resolved from level 0. The type is tested before the cast, so a path naming a
    // plain value gives null, as an unresolved one does.
    KelValue* v = KelActionInterpreter::Get()->getVariable(KelLevel(0), nullptr, GWStringC(path), false, false);
    return v && KelIsDisplayType(v->GetType()) ? static_cast<KelCIH*>(v) : nullptr;
  }
  MovieHost host_;
};

}  // namespace kel_test
