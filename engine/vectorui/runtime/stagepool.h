#pragma once
// The animation pool's record, shared by the stage and the input replay:
// the action queue, the fixed instance sets, the button hit list, the
// levels, the timers and the input state.
#include <cstdint>

#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/stage.h"

// A fixed set of counted values (buttons, listeners, event clips). A full
// set refuses the add.
struct KelStageSet {
  int count = 0;
  int slots = 0;
  KelValue** items = nullptr;
  void Create(int n) {
    slots = n;
    items = static_cast<KelValue**>(KelMemAlloc(static_cast<unsigned>(sizeof(KelValue*) * n)));
    for (int i = 0; i < n; ++i) items[i] = nullptr;
  }
  bool Contains(KelValue* v) const {
    for (int i = 0; i < slots; ++i)
      if (items[i] == v) return true;
    return false;
  }
  bool Add(KelValue* v) {
    if (count >= slots) {
      KelTrace("KelAnimationPool: a set of %d slots is full\n", slots);
      return false;
    }
    ++count;
    int at = count % slots;
    while (items[at]) at = (at + 1) % slots;
    v->AddRef();
    items[at] = v;
    return true;
  }
  void Remove(KelValue* v) {
    for (int i = 0; i < slots; ++i)
      if (items[i] == v) {
        items[i] = nullptr;
        --count;
        v->Release();
        return;
      }
  }
  void Empty() {
    for (int i = 0; i < slots; ++i)
      if (KelValue* v = items[i]) {
        items[i] = nullptr;
        v->Release();
      }
    count = 0;
  }
  void Destroy() {
    Empty();
    KelMemFree(items);
    items = nullptr;
    slots = 0;
  }
  void Trace() const {
    for (int i = 0; i < slots; ++i) KelTraceChild(items[i]);
  }
};

struct KelQueueEntry {
  int kind = -1;  // 0 frame block, 1 call, -1 done
  std::uint32_t word = 0;
  int stamp = 0;
  KelMovieImage* movie = nullptr;
  std::uint32_t block = 0;
  KelCIH* target = nullptr;
  KelValue* thisValue = nullptr;
  KelValue* function = nullptr;
  int argc = 0;
};

struct KelButtonHit {
  KelCIH* button;
  float matrix[6];
};

struct KelAnimationPoolData {
  KelQueueEntry* ring = nullptr;
  int ringCapacity = 0;
  long head = 0, tail = 0;
  unsigned generation = 0;
  KelCIH** fresh = nullptr;
  int freshCapacity = 0, freshCount = 0;
  KelStageSet buttons, keyListeners, mouseListeners, eventClips;
  KelButtonHit* hits = nullptr;
  int hitCapacity = 0, hitCount = 0;
  KelDisplayList root;
  KelIntervalTimer* timers = nullptr;
  int timerSlots = 0, timersInUse = 0;
  KelDragState drag;
  KelValue* pressed = nullptr;
  KelValue* over = nullptr;
  KelValue* hit = nullptr;
  KelValue* focused = nullptr;
  KelValue* modalRoot = nullptr;
  bool focusPressed = false;
  int mouseX = 0, mouseY = 0;
  bool textFieldWheel = false;
};

// The pool between KelInitialize and KelShutdown, else null.
extern KelAnimationPoolData* g_kelPool;

