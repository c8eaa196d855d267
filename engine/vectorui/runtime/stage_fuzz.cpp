// Fuzz target: a mutated .kel/.const pair delivered as a movie, loaded into
// _level0 and played for a few updates: linking, placing, moving, removing,
// goto rebuilds, the queue and the collector on whatever the records say;
// drawn after every update, with mouse, button and direction-key input
// replayed against the stage (buttons, hit areas, clip events, focus).
// Input: u32 length of the movie file, the movie file, the constant file.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/vectorui/runtime/fuzzhost_fuzz.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "platform/testing/fuzzreach.h"

namespace {
using kel_fuzz::Alloc;
using kel_fuzz::Free;
using kel_fuzz::Trace;

std::uint8_t* g_kel = nullptr;
std::uint8_t* g_const = nullptr;
std::uint32_t g_kelSize = 0, g_constSize = 0;

void LoadMovie(const char* name, MovieLoadHandle* movie) {
  if (!std::strcmp(name, "fuzz")) KelDeliverMovie(movie, g_kel, g_kelSize, g_const, g_constSize, 1);
  else KelDeliverMovie(movie, nullptr, 0, nullptr, 0, -1);
  KelMovieRelease(movie);
}
void Release(int) {}
void* FuzzShape(int, int character) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(character) + 1); }
void FuzzDrawShape(void*, int) {}
void FuzzDrawText(void*, int) {}
void FuzzMatrix(const float*) {}
void FuzzControl(const char*, const char*, void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t kelSize;
  std::memcpy(&kelSize, data, 4);
  if (kelSize > size - 4) return 0;
  g_kelSize = kelSize;
  g_constSize = static_cast<std::uint32_t>(size - 4 - kelSize);
  g_kel = static_cast<std::uint8_t*>(std::aligned_alloc(16, (kelSize + 16) / 16 * 16));
  g_const = static_cast<std::uint8_t*>(std::malloc(g_constSize + 1));
  std::memcpy(g_kel, data + 4, kelSize);
  std::memcpy(g_const, data + 4 + kelSize, g_constSize);
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.trace = Trace;
  g_KelUserFunctions.loadMovie = LoadMovie;
  g_KelUserFunctions.releaseMovie = Release;
  g_KelUserFunctions.getShape = FuzzShape;
  g_KelUserFunctions.drawShape = FuzzDrawShape;
  g_KelUserFunctions.drawTextSprite = FuzzDrawText;
  g_KelUserFunctions.setTransform = FuzzMatrix;
  g_KelUserFunctions.setColourTransform = FuzzMatrix;
  g_KelUserFunctions.customControlRender = FuzzControl;
  KelInitialize(nullptr);
  KelLoadMovieInto("fuzz", "_level0");
  for (int i = 0; i < 6; ++i) {
    KelActionInterpreter::Get()->opBudget = 20000;
    // The mouse walks the stage; the primary button goes down and up; a
    // direction key and a letter follow.
    KelPostMouse(i * 37 % 200, i * 53 % 150);
    KelPostKey(0, i % 2, 1);
    KelPostKey(i % 2 ? 2 : 15, 0, 0);
    KelPostKey(65 + i, 0, 0);
    KelUpdate(i == 3 ? 1000 : 40);
    KelRenderStage();
    if (i == 4) KelRequestCollection();
  }
  // The input linked as a movie.
  if (KelFindMovie("fuzz", true)) FuzzReached();
  KelActionInterpreter::Get()->opBudget = -1;
  KelShutdown();
  std::free(g_kel);
  std::free(g_const);
  return 0;
}
