// Fuzz target: image registration on random and mutated images. A refused
// image must be left byte for byte as it was; an accepted one must come
// back from unregistration; the field-list walks and the element walks
// must give the same answer and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "platform/testing/fuzzreach.h"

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
  std::vector<uint8_t> back[2];
  int32_t rc[2];
  for (int plain = 0; plain < 2; plain++) {
    EboSetPlainWalks(plain == 1);
    auto* img = static_cast<uint8_t*>(std::aligned_alloc(128, (size + 127) / 128 * 128 + 128));
    if (size) std::memcpy(img, data, size);
    rc[plain] = m->Register(img, size);
    if (rc[plain] == EBO_OK) {
      FuzzReached();
      m->Unregister(img);
    } else if (size && std::memcmp(img, data, size) != 0) {
      std::abort();  // a refused image was changed
    }
    back[plain].assign(img, img + size);
    std::free(img);
  }
  EboSetPlainWalks(false);
  if (rc[0] != rc[1] || back[0] != back[1]) std::abort();  // the two walks differ
  return 0;
}
