#pragma once
// Struct definitions of the data images and the manager that parses their
// rules text and keeps them.
#include <cstdint>
#include <memory>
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
  EBO_ERR_UNKNOWN_STRUCT = -251,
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

class EboManager {
 public:
  EboManager() = default;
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

 private:
  // Oldest first; lookups run from the back.
  std::vector<std::unique_ptr<EboStructDefinition>> definitions_;
};
