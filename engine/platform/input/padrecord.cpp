// The pad records' control buffers.
#include "engine/platform/input/padrecord.h"

#include <cstring>

namespace {

// Owns the pad records in one static object, whose constructor numbers them. Input goes into the
// buffer that is not current and a flip then swaps the two roles by toggling an index, without
// copying. A bad index gives null or does nothing.
struct Pads {
  PadRecord records[PAD_RECORDS]{};
  Pads() {
    for (int i = 0; i < PAD_RECORDS; ++i) records[i].index = i;
  }
} g_pads;

}  // namespace

PadRecord* PAD_get(int index) { return index >= 0 && index < PAD_RECORDS ? &g_pads.records[index] : nullptr; }

std::int16_t* PAD_getWriteBuffer(int index) {
  PadRecord* p = PAD_get(index);
  return p ? p->controls[p->current ^ 1] : nullptr;
}

void PAD_flipBuffer(int index) {
  if (PadRecord* p = PAD_get(index)) p->current ^= 1;
}

void PAD_clearBuffers(int index) {
  if (PadRecord* p = PAD_get(index)) {
    std::memset(p->controls, 0, sizeof p->controls);
    p->current = 0;
  }
}
