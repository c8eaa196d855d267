// The variable registry: 32 buckets of entries keyed by name and namespace.
#include <algorithm>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboimage.h"
#include "engine/data/ebo/ebolinks.h"
#include "engine/data/ebo/ebovars.h"

namespace {
// The shift keeps the top five bits of the product, giving 0 to 31.
uint32_t BucketOf(const EboSymbol& name, uint32_t ns) { return ((name.Handle() + ns) * 0x9E3779B9u) >> 27; }
}  // namespace

// The entry is heap-allocated, so the pointer survives growth of its bucket and dies with
// RemoveVariable.
EboVariable* EboManager::FindVariable(const EboSymbol& name, uint32_t ns) const {
  for (const auto& v : buckets_[BucketOf(name, ns)])
    if (v->ns == ns && v->name == name) return v.get();
  return nullptr;
}

EboVariable* EboManager::FindOrAddVariable(const EboSymbol& name, uint32_t ns) {
  if (EboVariable* v = FindVariable(name, ns)) return v;
  auto v = std::make_unique<EboVariable>();
  v->name = name;
  v->ns = ns;
  // An even ns is a handle. Holding its symbol keeps the slot from being reused for another text,
  // which would turn this key into a different namespace.
  if (!(ns & 1)) v->nsSym = EboSymbol::FromHandle(ns);
  auto& bucket = buckets_[BucketOf(name, ns)];
  bucket.push_back(std::move(v));
  return bucket.back().get();
}

void EboManager::RemoveVariable(EboVariable* v) {
  auto& bucket = buckets_[BucketOf(v->name, v->ns)];
  // v must be registered here; the erase destroys it.
  bucket.erase(std::find_if(bucket.begin(), bucket.end(), [v](const auto& p) { return p.get() == v; }));
}

// Follows the import chain from its last member back through kImpPrev until a zero link.
void EboManager::WritePatches(EboVariable* v, uint32_t value) {
  for (uint32_t link = v->tailLink; link;) {
    auto* imp = static_cast<uint8_t*>(EboLinkGet(link));
    ebo::ForEachPatch(imp, [value](uint8_t* w) { ebo::Wr32(w, value); });
    link = ebo::Rd32(imp + ebo::kImpPrev);
  }
}

int32_t EboManager::GetVariable(const EboSymbol& name, uint32_t ns, void** data) const {
  const EboVariable* v = FindVariable(name, ns);
  if (!v) return EBO_ERR_NO_VARIABLE;
  // Null data is allowed and tests only for existence.
  if (data) *data = v->data;
  return EBO_OK;
}

int32_t EboManager::SetVariable(const EboSymbol& name, uint32_t ns, void* data) {
  EboVariable* v = FindOrAddVariable(name, ns);
  EboLinkRelease(v->dataLink);
  v->data = data;
  v->dataLink = EboLinkAdd(data);
  // Imports already chained to the variable switch to the new link here, so dataLink must be set
  // first.
  WritePatches(v, v->dataLink);
  return EBO_OK;
}
