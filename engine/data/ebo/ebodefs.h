#pragma once
// Struct definitions of the data images and the manager that parses their
// rules text and keeps them.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "engine/data/ebo/ebosymbol.h"

// Result codes: above 0 success.
enum : int32_t {
  EBO_OK = 1,
  EBO_ERR_SYNTAX = 0,
  EBO_ERR_NO_MEMORY = -98,
  EBO_ERR_ALIGNMENT = -239,
  EBO_ERR_BASE_TYPE = -240,
  EBO_ERR_NOT_ALIGNED = -247,
  EBO_ERR_VERSION = -248,
  EBO_ERR_MAGIC = -249,
  // An image whose tables, records, strings or patch lists leave the image
  // or overlap; it is left exactly as it was.
  EBO_ERR_BAD_IMAGE = -250,
  EBO_ERR_UNKNOWN_STRUCT = -251,
  EBO_ERR_NO_VARIABLE = -252,
};

enum EboKind : uint32_t {
  EBO_KIND_STRUCT = 0,
  EBO_KIND_PTR = 1,
  EBO_KIND_STRING = 2,
  EBO_KIND_ASSETNAME = 3,
  EBO_KIND_PAD = 4,
  EBO_KIND_I8 = 5,
  EBO_KIND_I16 = 6,
  EBO_KIND_I32 = 7,
  EBO_KIND_I64 = 8,
  EBO_KIND_I128 = 9,
  EBO_KIND_F32 = 10,
  EBO_KIND_F64 = 11,
};

using EboCallback = void (*)(void* instance);

class EboManager;
class EboStructDefinition;

struct EboElement {
  EboStructDefinition* type = nullptr;
  uint32_t count = 1;
  EboSymbol countPath;  // empty for a fixed count
  EboSymbol name;
};

// Bounds of an instance walk over outside bytes: reads stay below `end`,
// nesting below a fixed depth and the number of records visited below a
// budget, so a malformed image or a self-nesting rule ends the walk.
struct EboWalk {
  const uint8_t* end = nullptr;
  uint64_t budget = 0;
  int depth = 0;
  bool swap = false;  // counts are read byte-swapped (checking a swapped image)
  // Told of every count read, so that a check can keep later writes off it.
  void (*onCountRead)(void* ctx, const uint8_t* at, uint32_t bytes) = nullptr;
  void* countCtx = nullptr;
};

class EboStructDefinition {
 public:
  EboStructDefinition(EboManager* manager, EboSymbol name, uint32_t alignment);

  int32_t AddElement(std::string_view type, std::string_view name, uint32_t count);
  int32_t AddElement(std::string_view type, std::string_view name, std::string_view countPath);

  // Bytes taken by n consecutive instances at `at`; false when the walk
  // leaves the walk's bounds.
  bool SizeOf(EboWalk& w, const uint8_t* at, uint64_t n, uint64_t* bytes) const;
  // The value of a dotted count path read from the instance at `at`
  // (0 when the path names no count element).
  bool CountPathValue(EboWalk& w, const uint8_t* at, std::string_view path, uint32_t* value) const;
  // An element's count in the instance at `at`.
  bool ElementCount(EboWalk& w, const uint8_t* at, const EboElement& e, uint32_t* count) const;

  EboManager* manager;
  uint32_t kind;
  bool plain;
  bool noCallbacks = true;
  uint32_t size;
  uint32_t alignment;
  EboCallback onLoad = nullptr;
  EboCallback onUnload = nullptr;
  EboSymbol name;
  std::vector<EboElement> elements;

 private:
  int32_t Add(std::string_view type, std::string_view name, uint32_t count, std::string_view countPath);
  void RecomputeSize();
  bool RecomputeNoCallbacks(int depth);
  friend class EboManager;
};

struct EboImageState;
struct EboVariable;

// Registration checks an image and fixes its records up in one pass,
// walking the records of fixed-size types from a list of their reference
// fields; `true` selects the plain form instead: the whole check first,
// then the fix-ups, each walking every type element by element (the two
// give the same images and the same answers; tests compare them).
void EboSetPlainWalks(bool plain);

class EboManager {
 public:
  EboManager();
  ~EboManager();
  EboManager(const EboManager&) = delete;
  EboManager& operator=(const EboManager&) = delete;

  // The base types and ExternalVariable, one rule per call.
  void AddBuiltInRules();

  int32_t AddRules(const char* text, uint32_t length);
  int32_t AddRules(const char* text);
  int32_t SetRuleCallbacks(std::string_view name, EboCallback onLoad, EboCallback onUnload);

  // The newest definition with that name, or null.
  EboStructDefinition* FindStructDefinition(const EboSymbol& name) const;
  EboStructDefinition* FindStructDefinition(std::string_view name) const;
  size_t DefinitionCount() const { return definitions_.size(); }

  // Data images (the file form in place, `size` bytes of buffer).
  int32_t Register(void* image, size_t size);
  int32_t Unregister(void* image);
  // Checks the header, the image's tables and that every type name is
  // defined; touches nothing.
  int32_t CreateStructDefinitionTable(const void* image, size_t size);
  bool IsRegistered(const void* image) const;

  // The variable registry. A namespace key is a symbol handle (even) or a
  // precomputed name hash (odd).
  int32_t GetVariable(const EboSymbol& name, uint32_t ns, void** data) const;
  int32_t SetVariable(const EboSymbol& name, uint32_t ns, void* data);

 private:
  friend struct EboImageOps;
  EboVariable* FindVariable(const EboSymbol& name, uint32_t ns) const;
  EboVariable* FindOrAddVariable(const EboSymbol& name, uint32_t ns);
  void RemoveVariable(EboVariable* v);
  void WritePatches(EboVariable* v, uint32_t value);

  // Oldest first; lookups run from the back.
  std::vector<std::unique_ptr<EboStructDefinition>> definitions_;
  std::vector<std::unique_ptr<EboVariable>> buckets_[32];
  std::unordered_map<const uint8_t*, std::unique_ptr<EboImageState>> images_;
  uint32_t selfLink_ = 0;
  uint32_t headLink_ = 0;  // the newest registered image
};
