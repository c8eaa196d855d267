// Folders, instances, placeholders and aliases, and the resolution passes
// that bind references to the nearest match.
#include "engine/data/ebo/eboinstancetree.h"

#include <algorithm>
#include <cstring>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebodiag.h"
#include "engine/data/ebo/ebolinks.h"

namespace {

// Named data lives in a tree of folders, and ExternalVariable records are bound to the nearest
// piece with the same type, name and namespace. Creating a referring instance lists its folder as
// pending; ResolvePending then searches for each record from that folder up towards the root. A
// binding is kept on both sides: as link words in the record, and as an entry in the target's
// references that also names the folder to list again. Destroying a target follows those entries
// to reset its records, so both sides must change together.
bool Matches(const EboInstance* i, const EboExternalVariable* r) {
  return i->typeName.Handle() == r->mType && i->name.Handle() == r->mName && i->ns == r->mAssetName;
}

// A table whose accessor was never published has no records the tree can
// reach.
uint32_t RefCount(const EboInstance* i) {
  // Only valid for EBO_REFERRING instances: in that state data must point to an EboReferenceTable,
  // and it is read without a null check.
  auto* t = static_cast<EboReferenceTable*>(i->data);
  return EboReferenceTableAccessor(t) ? t->count : 0;
}
EboExternalVariable* RefAt(const EboInstance* i, uint32_t k) {
  auto* t = static_cast<EboReferenceTable*>(i->data);
  // The accessor is called unchecked, so RefCount must have returned more than k for this instance
  // first.
  return EboReferenceTableAccessor(t)(t, k);
}

// The block under an instance's data went away: the instance goes too.
void InstanceDataGone(void* owner, void*, uint32_t) {
  auto* i = static_cast<EboInstance*>(owner);
  // The notice has to come first, since DestroyInstance clears both names and frees the instance.
  EboDiag(EBO_DIAG_NOTICE, "Variable '%s::%s's data got unregistered\n", i->typeName.CStr(), i->name.CStr());
  DestroyInstance(i);
}

}  // namespace

EboReferenceAccessor EboReferenceTableAccessor(const EboReferenceTable* table) {
  // The link names the published entry of a function table.
  auto* entry = static_cast<const EboReferenceAccessor*>(EboLinkGet(table->accessor));
  return entry ? *entry : nullptr;
}

int32_t CreateInstanceTree(EboInstanceTree** out) {
  auto* t = new EboInstanceTree;
  t->root = std::make_unique<EboFolder>();
  // The name is not used in lookups: FindFolder starts at the root and compares only the names of
  // children. The root's null parent is what ends the climb in Resolve.
  t->root->name = EboSymbol("/");
  t->root->tree = t;
  *out = t;
  return EBO_OK;
}

namespace {
// Children go first, because their records may be bound to instances in this folder or above. The
// folder's own records are then unbound before its instances are destroyed. The last loop asks for
// the back element anew each time, since destroying one instance can also remove its aliases from
// the same list.
void DestroyFolder(EboFolder* f) {
  for (auto& c : f->children) DestroyFolder(c.get());
  for (EboInstance* i : f->instances)
    if (i->state == EBO_REFERRING)
      for (uint32_t k = 0, n = RefCount(i); k < n; k++) f->tree->Unbind(RefAt(i, k));
  while (!f->instances.empty()) DestroyInstance(f->instances.back());
}
}  // namespace

int32_t DestroyInstanceTree(EboInstanceTree* tree) {
  if (!tree) return EBO_OK;
  // The folders stay allocated during this pass, because dropping a binding may still list a
  // folder in the tree. Deleting the tree then frees them through root.
  DestroyFolder(tree->root.get());
  delete tree;
  return EBO_OK;
}

int32_t EboInstanceTree::FindFolder(std::string_view path, EboFolder** out) const {
  // Here *out is left untouched, whereas a part that is not found sets it to null.
  if (path.empty() || path[0] != '/') return EBO_ERR_NO_SLASH;
  EboFolder* f = root.get();
  size_t at = 1;
  while (at < path.size()) {
    // For "/a/b" the first part ends at 2 and the next starts at 3; there find reports no slash,
    // and min turns that into the path length 4. The path "/" never enters the loop and yields the
    // root, and a trailing slash is ignored.
    size_t end = std::min(path.find('/', at), path.size());
    std::string_view part = path.substr(at, std::min<size_t>(end - at, 255));
    EboFolder* next = nullptr;
    for (auto& c : f->children)
      if (c->name.Equals(part)) next = c.get();
    if (!next) {
      *out = nullptr;
      return EBO_ERR_PATH_NOT_FOUND;
    }
    f = next;
    at = end + 1;
  }
  *out = f;
  return EBO_OK;
}

int32_t CreateFolder(const char* name, EboFolder* parent, EboFolder** out) {
  if (!name) return EBO_ERR_BAD_NAME;
  size_t n = std::strlen(name);
  // The longest accepted name has 256 characters.
  if (n >= 257) return EBO_ERR_FOLDER_NAME_LENGTH;
  if (std::strchr(name, '/')) return EBO_ERR_BAD_NAME;
  if (!parent) return EBO_ERR_NO_PARENT;
  for (auto& c : parent->children)
    if (c->name.Equals(name)) return EBO_ERR_FOLDER_PRESENT;
  auto f = std::make_unique<EboFolder>();
  f->name = EboSymbol(name);
  f->parent = parent;
  f->tree = parent->tree;
  *out = f.get();
  // Moving the unique_ptr does not move the folder itself, so the pointer already handed out stays
  // valid.
  parent->children.push_back(std::move(f));
  return EBO_OK;
}

int32_t EboFolder::CreateInstance(const EboSymbol& typeName, const EboSymbol& nm, uint32_t nsKey, void* data,
                                  uint16_t sz, uint16_t cnt, uint32_t st, EboInstance* alias, EboInstance** out) {
  *out = nullptr;
  // The type is not compared: two instances of different types cannot share a name and namespace
  // within a folder.
  for (EboInstance* i : instances)
    if (i->name == nm && i->ns == nsKey) return EBO_ERR_INSTANCE_PRESENT;
  // The counter is a uint8_t, so one more than 255 would wrap to 0. Checking before the allocation
  // leaves nothing to undo.
  if (st == EBO_PLACEHOLDER && placeholders == 255) return EBO_ERR_PLACEHOLDER_LIMIT;
  auto* i = new EboInstance;
  i->typeName = typeName;
  i->name = nm;
  i->ns = nsKey;
  i->data = data;
  i->size = sz;
  i->count = cnt;
  i->state = st;
  i->aliasTarget = alias;
  i->folder = this;
  i->link = EboLinkAdd(i);
  if (tree->context) {
    i->watch.owner = i;
    i->watch.pair = EboCallbackPairIndex(InstanceDataGone, nullptr);
    tree->context->SetWatch(&i->watch, data);
  }
  // The target keeps a list of its aliases so that destroying it can take them along.
  if (st == EBO_ALIAS && alias) alias->aliases.push_back(i);
  if (st == EBO_REFERRING) {
    uint32_t n = RefCount(i);
    // This total covers bound and unbound records alike; resolving copies it to remaining and
    // leaves it unchanged.
    pending += n;
    if (n > 0) tree->ListPending(this);
  }
  instances.push_back(i);
  if (st == EBO_PLACEHOLDER) {
    // The placeholder takes the first place after the others; what stood
    // there moves to the end.
    std::swap(instances[placeholders], instances.back());
    placeholders++;
  }
  *out = i;
  return EBO_OK;
}

int32_t DestroyInstance(EboInstance* i) {
  if (!i) return EBO_ERR_NULL_INSTANCE;
  EboFolder* f = i->folder;
  auto it = std::find(f->instances.begin(), f->instances.end(), i);
  if (it == f->instances.end()) return EBO_ERR_INSTANCE_ABSENT;
  size_t pos = static_cast<size_t>(it - f->instances.begin());
  // Erasing in place keeps the order, so the placeholders remain one block at the front.
  f->instances.erase(it);
  EboInstanceTree* tree = f->tree;
  if (i->state == EBO_REFERRING) {
    uint32_t n = RefCount(i);
    // The count is read anew and may be larger than at creation, for example when the accessor was
    // published afterwards. The clamp keeps the unsigned total from wrapping.
    f->pending -= std::min(n, f->pending);
    if (f->pending == 0) tree->UnlistPending(f);
    for (uint32_t k = 0; k < n; k++) tree->Unbind(RefAt(i, k));
  } else if (i->state == EBO_PLACEHOLDER && pos < f->placeholders) {
    f->placeholders--;
  }
  i->typeName = EboSymbol();
  i->name = EboSymbol();
  for (auto& [r, owner] : i->references) {
    // Reset, not Unbind: Unbind would erase from the references list this loop is walking.
    tree->Reset(r);
    if (owner) tree->ListPending(owner);
  }
  i->references.clear();
  std::vector<EboInstance*> aliases;
  // Destroying an alias normally erases it from its target's list. Swapping the list out and
  // clearing aliasTarget prevents that while the loop runs.
  aliases.swap(i->aliases);
  for (EboInstance* a : aliases) {
    a->aliasTarget = nullptr;
    DestroyInstance(a);
  }
  if (i->state == EBO_ALIAS && i->aliasTarget) {
    auto& v = i->aliasTarget->aliases;
    v.erase(std::remove(v.begin(), v.end(), i), v.end());
  }
  // The watch node is a member of the instance, so it must leave the context before the delete.
  if (tree->context) tree->context->SetWatch(&i->watch, nullptr);
  EboLinkRelease(i->link);
  delete i;
  return EBO_OK;
}

void EboInstanceTree::ListPending(EboFolder* f) {
  if (f->listed) return;
  f->listed = true;
  pendingFolders.push_back(f);
}

void EboInstanceTree::UnlistPending(EboFolder* f) {
  if (!f->listed) return;
  f->listed = false;
  pendingFolders.erase(std::remove(pendingFolders.begin(), pendingFolders.end(), f), pendingFolders.end());
}

void* EboInstanceTree::DefaultFor(uint32_t type) const {
  for (const auto& [t, v] : typeDefaults)
    if (t.Handle() == type) return v;
  return nullptr;
}

EboInstance* EboInstanceTree::TargetOf(const EboExternalVariable* r) {
  // While bit 1 is clear the word holds no link of this tree and must not be decoded.
  if (!(r->mVariable & 2)) return nullptr;
  return static_cast<EboInstance*>(EboLinkGet(r->mVariable >> 2));
}

// mData is a link of ours while bit 1 of mVariable is set; a record fresh
// from its file holds neither.
void EboInstanceTree::SetData(EboExternalVariable* r, void* data, uint32_t variable) {
  // The old mVariable tells whether the old mData is a link to release, so it is tested before
  // either word is overwritten.
  if (r->mVariable & 2) EboLinkRelease(r->mData);
  r->mData = EboLinkAdd(data);
  r->mVariable = variable;
}

// Removes only the target's entry and lists the owner folder again; both record words stay, and
// callers that want them changed must do so afterwards.
void EboInstanceTree::Detach(EboExternalVariable* r) {
  EboInstance* t = TargetOf(r);
  if (!t) return;
  auto it = std::find_if(t->references.begin(), t->references.end(), [r](const auto& p) { return p.first == r; });
  if (it == t->references.end()) return;
  EboFolder* owner = it->second;
  t->references.erase(it);
  if (owner) ListPending(owner);
}

void EboInstanceTree::Bind(EboExternalVariable* r, EboInstance* target, EboFolder* owner) {
  // Rebinding to the same target keeps its entry, and so does not list the owner folder again.
  if (TargetOf(r) != target) Detach(r);
  // With link 5 and a count of 3 the word is 20 | 2 | 1 = 23, and TargetOf gets the 5 back by
  // shifting right by 2.
  SetData(r, target->data, target->link << 2 | 2 | (target->count >= 2 ? 1 : 0));
  // One entry per record: Detach erases a single entry, so a second would outlive the binding.
  for (const auto& p : target->references)
    if (p.first == r) return;
  target->references.emplace_back(r, owner);
}

void EboInstanceTree::BindValue(EboExternalVariable* r, void* value) {
  Detach(r);
  SetData(r, value, 2);
}

void EboInstanceTree::Unbind(EboExternalVariable* r) {
  Detach(r);
  SetData(r, DefaultFor(r->mType), 2);
}

void EboInstanceTree::Reset(EboExternalVariable* r) { SetData(r, DefaultFor(r->mType), 2); }

void EboInstanceTree::DetachRecord(EboExternalVariable* r) {
  EboInstance* t = TargetOf(r);
  if (t && t->folder && t->folder->tree) t->folder->tree->Detach(r);
}

// Unlike Unbind, this applies no type default, as no tree is passed in to look one up.
void EboInstanceTree::UnbindRecord(EboExternalVariable* r) {
  DetachRecord(r);
  if (r->mVariable & 2) EboLinkRelease(r->mData);
  r->mData = 0;
  r->mVariable = 2;
}

EboInstance* EboInstanceTree::Resolve(EboExternalVariable* r, EboFolder* from, const EboInstance* exclude) {
  for (EboFolder* f = from; f; f = f->parent) {
    bool hidden = false;
    for (uint32_t k = 0; k < f->placeholders && !hidden; k++) hidden = Matches(f->instances[k], r);
    // A matching placeholder ends the whole search, so matches in this folder and in its parents
    // stay hidden.
    if (hidden) break;
    for (size_t k = f->placeholders; k < f->instances.size(); k++) {
      EboInstance* i = f->instances[k];
      // The excluded instance is the one that owns the record, which must not become its own
      // answer.
      if (i == exclude || !Matches(i, r)) continue;
      Bind(r, i->state == EBO_ALIAS && i->aliasTarget ? i->aliasTarget : i, from);
      // Returns the alias itself although the record is bound to its target, because the caller's
      // cache compares names.
      return i;
    }
  }
  // A type default gives the record a value, yet it is still reported as unresolved and its folder
  // stays listed.
  if (void* v = DefaultFor(r->mType)) BindValue(r, v);
  unresolved.push_back(r);
  return nullptr;
}

const std::vector<EboExternalVariable*>& EboInstanceTree::ResolvePending() {
  unresolved.clear();
  // Works on a copy, since binding and unlisting change pendingFolders during the loop.
  std::vector<EboFolder*> folders = pendingFolders;
  for (EboFolder* f : folders) {
    f->remaining = f->pending;
    // Remembers the last eight instances found, overwriting the oldest. It starts empty for each
    // folder, because the nearest match depends on where the search begins.
    EboInstance* cache[8] = {};
    unsigned next = 0;
    for (size_t k = 0; k < f->instances.size(); k++) {
      EboInstance* owner = f->instances[k];
      if (owner->state != EBO_REFERRING) continue;
      uint32_t bound = 0;
      for (uint32_t j = 0, n = RefCount(owner); j < n; j++) {
        EboExternalVariable* r = RefAt(owner, j);
        EboInstance* hit = nullptr;
        for (EboInstance* c : cache)
          if (c && Matches(c, r)) hit = c;
        if (hit) {
          Bind(r, hit->state == EBO_ALIAS && hit->aliasTarget ? hit->aliasTarget : hit, f);
          bound++;
        } else if (EboInstance* found = Resolve(r, f, owner)) {
          cache[next++ % 8] = found;
          bound++;
        }
      }
      // With two records and one match, remaining goes from 2 to 1, and the folder stays listed
      // for the next call.
      f->remaining -= std::min(bound, f->remaining);
      if (f->remaining == 0) UnlistPending(f);
    }
  }
  return unresolved;
}

void EboExternalVariableOnLoad(void* record) {
  EboContext* context = EboContext::Current();
  auto* r = static_cast<EboExternalVariable*>(record);
  EboInstance* t = context && context->tracking ? EboInstanceTree::TargetOf(r) : nullptr;
  if (!t) return;
  for (const auto& p : t->references)
    if (p.first == r) return;
  // No folder is known here, so the owner is null and a later detach lists nothing.
  t->references.emplace_back(r, nullptr);
}

void EboExternalVariableOnUnload(void* record) {
  EboContext* context = EboContext::Current();
  auto* r = static_cast<EboExternalVariable*>(record);
  // With tracking on, the link words survive the unload, which is how a later load finds the
  // target again.
  if (context && context->tracking)
    EboInstanceTree::DetachRecord(r);
  else
    EboInstanceTree::UnbindRecord(r);
}
