// String values: creation and recycling, the interned-string table, the
// String object and member lookup of strings.
#include "engine/vectorui/runtime/kelstring.h"

#include <cstring>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/stringnatives.h"

// Hands out string values, recycles them, and keeps one shared value per interned text. A value
// taken by Create returns through Destroy to the free list that Create draws on first. The same
// next_ link chains free values and the entries of an intern bucket, so a value may sit in only
// one of these lists at a time. Interning needs CreateInternTable first, and the counted reference
// the table holds keeps its values off the free list. String objects forward member lookup to the
// string they hold.
KelString* KelString::s_free = nullptr;

namespace {
KelString** g_buckets = nullptr;
int g_bucketCount = 0;

// The String members: code 1 is "length", 2 to 13 the methods.
const char* const kMembers[] = {nullptr,   "length",  "charAt",      "charCodeAt", "concat",
                                "fromCharCode", "indexOf", "lastIndexOf", "slice",      "split",
                                "substr",  "substring", "toLowerCase", "toUpperCase"};
constexpr int kMemberCount = 14;
KelNativeFunction* g_methods[kMemberCount] = {};

// Answers the index in kMembers, so "charAt" gives 2. The search starts at 1 because entry 0 is
// null, which leaves 0 free to mean "not a String member".
int MemberCode(const GWStringC& name) {
  for (int code = 1; code < kMemberCount; ++code)
    if (name == kMembers[code]) return code;
  return 0;
}
}  // namespace

KelString* KelString::Create() {
  KelString* v = s_free;
  if (!v) return new KelString();
  s_free = v->next_;
  v->next_ = nullptr;
  // A buffer held alone stays, emptied; a shared one is given up.
  v->text_.Reserve(0);
  // A recycled value skips the constructor, which sets kRegistered for a new one, so it is
  // registered by hand.
  v->Register();
  return v;
}

KelString* KelString::Create(const GWStringC& text) {
  KelString* v = Create();
  v->SetText(text);
  return v;
}

KelString* KelString::OfStringValue(KelValue* v) {
  if (!v) return nullptr;
  if (v->GetType() == KEL_TYPE_STRING) return static_cast<KelString*>(v);
  if (v->GetType() == KEL_TYPE_STRING_OBJECT) return static_cast<KelStringObject*>(v)->GetString();
  return nullptr;
}

void KelString::Destroy() {
  // A buffer of capacity 33 stays with the value for its next use; one of 34 is dropped, so the
  // free list does not hold on to large texts.
  if (text_.GetInternalMaxSize() >= kKeepCapacityBelow) text_.Clear();
  next_ = s_free;
  s_free = this;
}

void KelString::TrimFreeList() {
  while (s_free) {
    KelString* v = s_free;
    s_free = v->next_;
    v->ClearReferences();
    delete v;
  }
}

KelValue* KelString::GetBuiltinMember(KelValue* owner, const GWStringC& name) {
  int code = MemberCode(name);
  if (code == 0) return nullptr;
  if (code == 1) {
    GWStringC text;
    ToString(owner, text);
    return KelInteger::Create(text.UTF8_GetSize());
  }
  // Each method object is made at its first lookup and then shared by all strings. The pin and the
  // reference keep it alive until ShutdownClass takes both back.
  if (!g_methods[code]) {
    KelNativeFunction* f = KelNativeFunction::Create(KelStringMethod(code));
    f->SetPinCount(1);
    f->AddRef();
    g_methods[code] = f;
  }
  return g_methods[code];
}

void KelString::ShutdownClass() {
  for (KelNativeFunction*& f : g_methods)
    if (f) {
      f->SetPinCount(0);
      f->Release();
      f = nullptr;
    }
}

// --- interning ---------------------------------------------------------------

void KelString::CreateInternTable(int buckets) {
  if (g_buckets) return;
  // At least one bucket, because Intern takes the hash modulo this count.
  g_bucketCount = buckets < 1 ? 1 : buckets;
  g_buckets = static_cast<KelString**>(
      KelMemAlloc(static_cast<unsigned>(sizeof(KelString*)) * static_cast<unsigned>(g_bucketCount)));
  for (int i = 0; i < g_bucketCount; ++i) g_buckets[i] = nullptr;
}

int KelString::InternBucketCount() { return g_bucketCount; }
KelString* KelString::InternBucket(int index) { return g_buckets[index]; }

KelString* KelString::Intern(const char* text) {
  if (!g_buckets) SYS_error("vector-UI runtime: a string was interned before the runtime started");
  unsigned short h = GWStringC::CalculateHashValue(text);
  KelString*& head = g_buckets[h % g_bucketCount];
  for (KelString* v = head; v; v = v->next_)
    if (v->text_.GetHashValue() == h && v->text_ == text) {
      // Pins count the Intern calls for a text: three calls leave three pins but still the one
      // reference taken at creation.
      v->AddPin();
      return v;
    }
  KelString* v = Create();
  v->SetText(text);
  // Later lookups compare the stored hash, and ReleaseInterned picks the bucket by it, so it must
  // match the text before the value is chained.
  v->text_.UpdateHashValue();
  v->next_ = head;
  head = v;
  v->AddRef();
  v->SetPinCount(1);
  return v;
}

void KelString::ReleaseInterned(KelString* v) {
  unsigned pins = v->GetPinCount();
  // A pin count at its maximum no longer tells how many users there are, so such a value stays
  // until DestroyInternTable.
  if (pins == KelWord::kMaxPin) return;
  v->RemovePin();
  if (pins != 1) return;
  KelString** link = &g_buckets[v->text_.GetHashValue() % g_bucketCount];
  while (*link && *link != v) link = &(*link)->next_;
  if (*link) *link = v->next_;
  v->next_ = nullptr;
  v->Release();
}

void KelString::DestroyInternTable() {
  if (!g_buckets) return;
  for (int i = 0; i < g_bucketCount; ++i) {
    KelString* v = g_buckets[i];
    g_buckets[i] = nullptr;
    if (!v) continue;
    while (v) {
      // Release can lead to Destroy, which reuses next_ for the free list, so the successor is
      // read first.
      KelString* next = v->next_;
      v->next_ = nullptr;
      v->SetPinCount(0);
      v->Release();
      v = next;
    }
    KelFlushPending();
  }
  KelMemFree(g_buckets);
  g_buckets = nullptr;
  g_bucketCount = 0;
}

// --- String objects ------------------------------------------------------------

KelStringObject::KelStringObject(KelString* string)
    : KelObject(KEL_TYPE_STRING_OBJECT, 8), string_(string) {
  string_->AddRef();
}

KelStringObject::~KelStringObject() { string_->Release(); }

KelValue* KelStringObject::GetBuiltinMember(KelValue* owner, const GWStringC& name) {
  if (KelValue* v = string_->GetBuiltinMember(owner, name)) return v;
  return KelObject::GetBuiltinMember(owner, name);
}
