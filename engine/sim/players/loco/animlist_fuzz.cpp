// Fuzz target: animation lists loaded into the global bank. Every image is
// loaded (or refused) without reading outside it, the turn table, the
// dribble tables and the turn records are built from whatever it holds,
// and the choosers that search them answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/turn.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    ANIM_startRuntime();
    return true;
  }();
  (void)ready;
  ANIM_stopRuntime();
  // The load takes the image over and frees it.
  void* image = std::malloc(size ? size : 1);
  if (size) std::memcpy(image, data, size);
  if (ANIM_loadAnimList(image, size, nullptr, (size & 1) != 0)) FuzzReached();
  LOCO_initTurnRecords();
  for (int i = 0; i < kTurnRecordCount; ++i)
    for (float w : {-0.4f, 0.0f, 0.3f}) LOCO_chooseTurn(LOCO_turnRecord(i), w, 0.2f, i == 1 ? 0x1000000 : -1, nullptr, 0);
  int n = 0;
  DRIBBLE_findMove(6, 0.125f, 0, &n);
  DRIBBLE_findKeyedMove(0x8, 8, 0.1f, 0.3f, 0);
  DRIBBLE_findBestKeyedMove(0x4, 6, 0.1f, 1, 1, 0);
  const MOVERT::Sequence* s = nullptr;
  for (int k = 1; k <= 3; ++k) LOCO_chooseStopByIndex(&s, k);
  return 0;
}
