// Struct definitions: kinds of the base types, elements, layout and the
// bounded instance walks.
#include "engine/data/ebo/ebodefs.h"

#include <cstring>

#include "engine/data/ebo/ebodiag.h"

namespace {

// A row gives a built-in type's size in an image. The three reference types take 4 bytes and are
// not plain, which Add passes on to a struct that contains one.
struct BaseType {
  const char* name;
  uint32_t kind;
  uint32_t size;
  bool plain;
};

constexpr BaseType kBaseTypes[] = {
    {"ptr", EBO_KIND_PTR, 4, false},   {"String", EBO_KIND_STRING, 4, false},
    {"AssetName", EBO_KIND_ASSETNAME, 4, false},
    {"pad", EBO_KIND_PAD, 1, true},    {"i8", EBO_KIND_I8, 1, true},
    {"i16", EBO_KIND_I16, 2, true},    {"i32", EBO_KIND_I32, 4, true},
    {"i64", EBO_KIND_I64, 8, true},    {"i128", EBO_KIND_I128, 16, true},
    {"f32", EBO_KIND_F32, 4, true},    {"f64", EBO_KIND_F64, 8, true},
};

// Nesting deeper than this only comes from a rule that contains itself.
constexpr int kMaxWalkDepth = 64;

}  // namespace

// A name found in the table makes a base type with its fixed size. Another name starts as an empty
// struct of size 0, which Add then fills.
EboStructDefinition::EboStructDefinition(EboManager* m, EboSymbol n, uint32_t align)
    : manager(m), kind(EBO_KIND_STRUCT), plain(true), size(0), alignment(align), name(std::move(n)) {
  for (const BaseType& b : kBaseTypes) {
    if (name.Equals(b.name)) {
      kind = b.kind;
      size = b.size;
      plain = b.plain;
      break;
    }
  }
}

int32_t EboStructDefinition::AddElement(std::string_view type, std::string_view elem, uint32_t count) {
  return Add(type, elem, count, {});
}

int32_t EboStructDefinition::AddElement(std::string_view type, std::string_view elem,
                                        std::string_view countPath) {
  return Add(type, elem, 1, countPath);
}

// Both AddElement forms end here; an empty countPath means the fixed count applies. The error
// returns come before anything is stored, so a refused element leaves the definition as it was.
int32_t EboStructDefinition::Add(std::string_view type, std::string_view elem, uint32_t count,
                                 std::string_view countPath) {
  std::string t(type), e(elem);
  if (kind != EBO_KIND_STRUCT) {
    EboDiag(EBO_DIAG_ERROR, "EboStructDefinition::AddElement() - %s:%s - Adding Element To A BaseType\n",
            t.c_str(), e.c_str());
    return EBO_ERR_BASE_TYPE;
  }
  EboStructDefinition* def = this;
  // An element of the struct's own type binds to this definition without a lookup by name.
  if (!name.Equals(type)) {
    def = manager->FindStructDefinition(type);
    if (!def) {
      EboDiag(EBO_DIAG_ERROR, "EboStructDefinition::AddElement() - %s:%s - Unknown StructDefinition\n",
              t.c_str(), e.c_str());
      return EBO_ERR_UNKNOWN_STRUCT;
    }
    // Only the first element's alignment is compared with the struct's.
    if (elements.empty() && def->alignment > alignment) {
      EboDiag(EBO_DIAG_ERROR,
              "EboStructDefinition::AddElement() - %s:%s - 1st Element Alignment Is Less Than That Of "
              "Parent Struct\n",
              t.c_str(), e.c_str());
      return EBO_ERR_ALIGNMENT;
    }
  }
  if (!def->plain) plain = false;
  EboElement el;
  el.type = def;
  el.count = count;
  el.countPath = EboSymbol(countPath);
  el.name = EboSymbol(elem);
  elements.push_back(std::move(el));
  RecomputeSize();
  return EBO_OK;
}

void EboStructDefinition::RecomputeSize() {
  uint64_t total = 0;
  for (const EboElement& e : elements) {
    // Size 0 marks a struct whose length has to be measured in the data. One element with a count
    // path or without a fixed size is enough to make the whole struct so.
    if (!e.countPath.Empty() || e.type->size == 0) {
      size = 0;
      return;
    }
    // Sizes are summed without padding: three i16 and one i32 give 10. The product is widened
    // first, since 0x10000000 elements of i128 come to 0x100000000, which would wrap to 0 in 32
    // bits and look like a variable size.
    total += uint64_t{e.type->size} * e.count;
  }
  // No instance of a 32-bit image can be larger; a rule claiming so makes
  // every walk over it leave the image.
  size = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

// True when neither this type nor the types nested in it have a callback. A direct element of its
// own type adds nothing and is skipped; longer cycles end at the depth limit, where only the
// type's own callbacks count.
bool EboStructDefinition::RecomputeNoCallbacks(int depth) {
  noCallbacks = !onLoad && !onUnload;
  if (kind != EBO_KIND_STRUCT || !noCallbacks || depth > kMaxWalkDepth) return noCallbacks;
  for (const EboElement& e : elements) {
    if (e.type != this && !e.type->RecomputeNoCallbacks(depth + 1)) {
      noCallbacks = false;
      break;
    }
  }
  return noCallbacks;
}

bool EboStructDefinition::ElementCount(EboWalk& w, const uint8_t* at, const EboElement& e,
                                       uint32_t* count) const {
  if (e.countPath.Empty()) {
    *count = e.count;
    return true;
  }
  return CountPathValue(w, at, e.countPath.Text(), count);
}

// For a struct holding an i32 n and n items of i16, two instances with n = 3 and n = 1 take 10 + 6
// = 16 bytes.
bool EboStructDefinition::SizeOf(EboWalk& w, const uint8_t* at, uint64_t n, uint64_t* bytes) const {
  // The fixed-size result is a plain product and is not compared with w.end, so the caller must
  // check it against the room left before moving on.
  if (size != 0 || kind != EBO_KIND_STRUCT || elements.empty()) {
    *bytes = n * size;
    return true;
  }
  if (w.depth >= kMaxWalkDepth) return false;
  w.depth++;
  const uint8_t* p = at;
  bool ok = true;
  for (uint64_t i = 0; ok && i < n; i++) {
    if (w.budget == 0) {
      ok = false;
      break;
    }
    // Charged for each instance, so a huge count read from the data ends the walk even when the
    // instances take no bytes.
    w.budget--;
    // Count paths start from the beginning of the instance, while p moves on past each element.
    const uint8_t* inst = p;
    for (const EboElement& e : elements) {
      uint32_t count = 0;
      uint64_t sub = 0;
      // The size is compared with the remaining bytes before p moves, so p never passes w.end.
      if (!ElementCount(w, inst, e, &count) || !e.type->SizeOf(w, p, count, &sub) ||
          sub > static_cast<uint64_t>(w.end - p)) {
        ok = false;
        break;
      }
      p += sub;
    }
  }
  w.depth--;
  *bytes = static_cast<uint64_t>(p - at);
  return ok;
}

bool EboStructDefinition::CountPathValue(EboWalk& w, const uint8_t* at, std::string_view path,
                                         uint32_t* value) const {
  *value = 0;
  // "a.b" splits into "a", looked up here, and "b", looked up inside that element; a path without
  // a dot leaves rest empty.
  size_t dot = path.find('.');
  std::string_view first = path.substr(0, dot);
  std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  // A count path that names a later element (outside what rules may say)
  // recurses; the depth and the shared budget end it.
  if (w.depth >= kMaxWalkDepth || w.budget == 0) return false;
  w.budget--;
  const uint8_t* p = at;
  for (const EboElement& e : elements) {
    if (e.name.Equals(first)) {
      uint64_t room = static_cast<uint64_t>(w.end - p);
      switch (e.type->kind) {
        case EBO_KIND_STRUCT: {
          w.depth++;
          bool ok = e.type->CountPathValue(w, p, rest, value);
          w.depth--;
          return ok;
        }
        case EBO_KIND_I8:
        case EBO_KIND_I16:
        case EBO_KIND_I32:
          if (room < e.type->size) return false;
          // Reported only once the bytes are known to lie inside the bounds.
          if (w.onCountRead) w.onCountRead(w.countCtx, p, e.type->size);
          break;
        default:
          // A name that leads to a type which cannot hold a count gives 0 and still succeeds, like
          // a name that matches no element.
          return true;
      }
      switch (e.type->kind) {
        case EBO_KIND_I8:
          *value = *p;
          return true;
        case EBO_KIND_I16: {
          uint16_t v;
          if (room < 2) return false;
          // Copied bytewise because p may be unaligned for the type.
          std::memcpy(&v, p, 2);
          *value = w.swap ? static_cast<uint16_t>(v << 8 | v >> 8) : v;
          return true;
        }
        case EBO_KIND_I32:
          if (room < 4) return false;
          std::memcpy(value, p, 4);
          if (w.swap) *value = __builtin_bswap32(*value);
          return true;
        default:
          return true;
      }
    }
    uint32_t count = 0;
    // Elements ahead of the named one are measured to find its position. Their own counts may come
    // from count paths, again resolved from the instance start, so the depth is raised around this
    // step too.
    uint64_t sub = 0;
    w.depth++;
    bool ok = ElementCount(w, at, e, &count) && e.type->SizeOf(w, p, count, &sub);
    w.depth--;
    if (!ok || sub > static_cast<uint64_t>(w.end - p)) return false;
    p += sub;
  }
  return true;
}
