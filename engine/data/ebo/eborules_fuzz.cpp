// Fuzz target: the rules parser on arbitrary text, then a walk of every
// definition it made over the same bytes.
#include <cstddef>
#include <cstdint>

#include "engine/data/ebo/ebodefs.h"
#include "platform/testing/fuzzreach.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EboManager m;
  m.AddBuiltInRules();
  m.AddRules(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  for (const char* name : {"S", "A", "Foo", "T", "ExternalVariable"}) {
    const EboStructDefinition* d = m.FindStructDefinition(name);
    if (!d) continue;
    // A rule of the input's (ExternalVariable is built in).
    if (std::strcmp(name, "ExternalVariable") != 0) FuzzReached();
    EboWalk w;
    w.end = data + size;
    w.budget = size * 4 + 64;
    uint64_t bytes;
    d->SizeOf(w, data, 1, &bytes);
  }
  return 0;
}
