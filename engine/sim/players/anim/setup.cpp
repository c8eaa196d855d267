// The engine set-up's animation step: graph, pool and match bank.
#include "engine/sim/players/anim/setup.h"

#include <memory>
#include <string>

#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"

namespace MOVERT {
namespace {
std::unique_ptr<AnimBank> g_matchBank;
}  // namespace

AnimBank* MatchBank() { return g_matchBank.get(); }

}  // namespace MOVERT

void ANIM_setup(const std::int32_t*, std::int32_t, const char* animSource) {
  AnimGraph::Create(AnimGraphConfig{});
  if (!MOVERT::SequenceInstancePool::Exists()) MOVERT::SequenceInstancePool::Create(MOVERT::SequenceInstancePool::kSlotCount);
  MOVERT::g_matchBank.reset();
  // Data names use backslashes; the data files are looked up with slashes,
  // below the source folder when one is given.
  std::string name = MOVERT::kMatchBankFile;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (animSource && *animSource) name = std::string(animSource) + "/" + name;
  // Headless simulations run without the file system: no bank to read.
  if (!FILESYS_initialised()) {
    PRINT_printf(PRINT_GENERAL, "Animation bank %s not read: the file system is not started\n", name.c_str());
    return;
  }
  DATAFILE_MANAGER& files = DATAFILE_manager();
  const char* path = DATAFILE_resolvePath(&files, name.c_str());
  if (!path) {
    PRINT_printf(PRINT_GENERAL, "Animation bank %s not found: no sequences to play\n", name.c_str());
    return;
  }
  std::uint64_t size = 0;
  void* image = DATAFILE_read("Animation::animlist", path, 0, &size, nullptr, 0, false, 256, 0);
  if (!image) {
    PRINT_printf(PRINT_GENERAL, "Animation bank %s could not be read\n", name.c_str());
    return;
  }
  MOVERT::g_matchBank = std::make_unique<MOVERT::AnimBank>(image, static_cast<std::size_t>(size), nullptr);
  SHELL_freeFile(image);
}
