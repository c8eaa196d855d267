// Fuzz target: the movie linker on a mutated .kel/.const pair, then a run
// of every frame action of the movie character when the link succeeds.
// Input: u32 length of the movie file, the movie file, the constant file.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/vectorui/runtime/fuzzhost_fuzz.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/object.h"
#include "platform/testing/fuzzreach.h"

namespace {
using kel_fuzz::Alloc;
using kel_fuzz::Free;
using kel_fuzz::Trace;
std::uint32_t U32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    g_KelUserFunctions.memAlloc = Alloc;
    g_KelUserFunctions.memFree = Free;
    g_KelUserFunctions.trace = Trace;
    KelInitialize(nullptr);
    return true;
  }();
  (void)started;
  if (size < 4) return 0;
  std::uint32_t kelSize = U32(data);
  if (kelSize > size - 4) return 0;
  std::uint32_t constSize = static_cast<std::uint32_t>(size - 4 - kelSize);
  auto* kel = static_cast<std::uint8_t*>(std::aligned_alloc(16, (kelSize + 16) / 16 * 16));
  auto* cst = static_cast<std::uint8_t*>(std::malloc(constSize + 1));
  std::memcpy(kel, data + 4, kelSize);
  std::memcpy(cst, data + 4 + kelSize, constSize);
  if (KelMovieImage* m = KelMovieImage::Link(kel, kelSize, cst, constSize, 1)) {
    FuzzReached();
    KelActionInterpreter* in = KelActionInterpreter::Get();
    KelObject* target = KelObject::Create();
    target->AddRef();
    // Validated by the link: the movie character, its frames and items.
    std::uint32_t movie = m->MovieCharacter();
    std::uint32_t frames = U32(kel + movie + 8), list = U32(kel + movie + 12);
    for (std::uint32_t f = 0; f < frames; ++f) {
      std::uint32_t items = U32(kel + list + 8 * f), array = U32(kel + list + 8 * f + 4);
      for (std::uint32_t i = 0; i < items; ++i) {
        std::uint32_t item = U32(kel + array + 4 * i);
        std::uint32_t block = U32(kel + item) == 1 ? U32(kel + item + 4) : 0;
        if (!block) continue;
        in->opBudget = 20000;
        in->runTopLevel(&m->Code(), kel + block, target);
      }
    }
    in->opBudget = -1;
    // Functions the blocks stored on the target hold it in turn: break the
    // cycle so that nothing outlives the image it runs from.
    target->ClearReferences();
    target->Release();
    m->Release();
    KelFlushPending();
  }
  std::free(kel);
  std::free(cst);
  return 0;
}
