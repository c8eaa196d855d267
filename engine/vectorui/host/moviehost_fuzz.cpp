// Fuzz target: a mutated movie archive opened by the movie host (members,
// meshes, the sound lookup table, the two movie files), then played for a
// few updates; and the host's answer texts decoded as variables.
// Input: the archive.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/filesys.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/fuzzhost_fuzz.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "tools/archive/archivewriter.h"
#include "platform/testing/fuzzreach.h"

namespace {
using kel_fuzz::Alloc;
using kel_fuzz::Free;
using kel_fuzz::Trace;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TestSettingsStore* settings = [] {
    auto* s = new TestSettingsStore();
    // A folder that holds nothing: names the preload lacks are not found.
    Settings::Instance().SetString("FE_DIR", "/nonexistent-ob2-fuzz/fe/");
    FILESYS_init(0, 0, 0);
    KelGetHostServices().createRenderObject = [](const void*, std::size_t, std::uint32_t) -> void* {
      return std::malloc(1);
    };
    KelGetHostServices().destroyRenderObject = [](void* p) { std::free(p); };
    KelGetHostServices().registerBank = [](const void*, std::size_t) { return 7; };
    KelGetHostServices().unregisterBank = [](int) {};
    // Every pixel an image hands over is read, so one past its file shows.
    KelGetHostServices().findTexture = [](int, int, int, const void* pixels, std::size_t size,
                                          std::uint32_t) -> void* {
      static volatile std::uint8_t sink;
      for (std::size_t i = 0; i < size; ++i) sink = sink + static_cast<const std::uint8_t*>(pixels)[i];
      return nullptr;
    };
    return s;
  }();
  (void)settings;
  // The archive under test as the preloaded archive's one member; notfound
  // is the same archive, so a failed lookup still exercises it.
  archivewriter::Bytes member(data, data + size);
  archivewriter::Bytes preload =
      archivewriter::WriteBig({{"/nonexistent-ob2-fuzz/fe/f.big", member},
                               {"/nonexistent-ob2-fuzz/fe/gui_new/notfound.big", member}});
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.trace = Trace;
  KelHostStart(true);
  KelHostSetPreload(preload.data(), preload.size());
  KelInitialize(nullptr);
  KelLoadMovieInto("f", "_level0");
  for (int i = 0; i < 4; ++i) {
    KelActionInterpreter::Get()->opBudget = 20000;
    KelHostPollLoads();
    KelHostFlushFrees();
    KelUpdate(40);
  }
  KelActionInterpreter::Get()->opBudget = -1;
  // The archive's movie was found and linked.
  if (KelFindMovie("f", true)) FuzzReached();
  std::vector<char> text(data, data + size);
  text.push_back(0);
  KelDecodeVariables(text.data(), [](void*, const GWStringC&, const GWStringC&) {}, nullptr);
  KelShutdown();
  KelHostStop();
  return 0;
}
