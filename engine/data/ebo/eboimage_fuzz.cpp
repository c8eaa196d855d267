// Fuzz target: image registration on random and mutated images. A refused
// image must be left byte for byte as it was; an accepted one must come
// back from unregistration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data/ebo/ebodefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EboManager* m = [] {
    auto* mm = new EboManager;
    mm->AddBuiltInRules();
    mm->AddRules(
        "Node { i32 id; ptr next; String name; AssetName asset; i16 small; i16 pad0; }\n"
        "Var { i8 n; i16 v[n]; } Slot { i32 value; } Pair { i32 n; f32 x; f32 y; }\n"
        "Wide, 8 { i64 v; ptr self; String s; i32 m; } Named { String a; String b; String c; }\n"
        "Hdr { i16 c; } Deep { Var a; Hdr h; i8 d[h.c]; }");
    mm->SetRuleCallbacks("Slot", [](void*) {}, [](void*) {});
    return mm;
  }();
  auto* img = static_cast<uint8_t*>(std::aligned_alloc(128, (size + 127) / 128 * 128 + 128));
  if (size) std::memcpy(img, data, size);
  int32_t rc = m->Register(img, size);
  if (rc == EBO_OK) {
    m->Unregister(img);
  } else if (size && std::memcmp(img, data, size) != 0) {
    std::abort();  // a refused image was changed
  }
  std::free(img);
  return 0;
}
