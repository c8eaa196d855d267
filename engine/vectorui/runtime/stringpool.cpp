// The built-in name pool and its part in runtime start and shutdown.
#include "engine/vectorui/runtime/stringpool.h"

#include "engine/vectorui/runtime/kelstring.h"

namespace {
const char* const kNames[SC_COUNT] = {
#include "engine/vectorui/runtime/stringpool_names.inc"
};

// Built as empty strings when the library loads (they need no callbacks).
GWStringC g_pool[SC_COUNT];
}  // namespace

const GWStringC* StringPool::GetString(StringCode code) { return &g_pool[code]; }

void StringPool::Build(int internBuckets) {
  for (GWStringC& slot : g_pool)
    if (!slot.IsValid()) slot.Validate();
  for (int code = 0; code < SC_COUNT; ++code) g_pool[code] = GWStringC(kNames[code]);
  KelString::CreateInternTable(internBuckets);
}

void StringPool::Teardown() {
  KelString::DestroyInternTable();
  for (GWStringC& slot : g_pool) slot.Clear();
}
