#pragma once
// The instance tree: named pieces of data in folders addressed by slash
// paths, and the binding of ExternalVariable references to the nearest
// matching piece.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/ebo/ebocontext.h"
#include "engine/data/ebo/ebosymbol.h"

enum : int32_t {
  EBO_ERR_PLACEHOLDER_LIMIT = -286,
  EBO_ERR_FOLDER_NAME_LENGTH = -289,
  EBO_ERR_NULL_INSTANCE = -290,
  EBO_ERR_NO_SLASH = -292,
  EBO_ERR_BAD_NAME = -294,
  EBO_ERR_NO_PARENT = -296,
  EBO_ERR_INSTANCE_PRESENT = -300,
  EBO_ERR_INSTANCE_ABSENT = -301,
  EBO_ERR_PATH_NOT_FOUND = -302,
  EBO_ERR_FOLDER_PRESENT = -303,
};

// The built-in ExternalVariable record as it lies in an image: symbol
// handles or name hashes, then two link words.
struct EboExternalVariable {
  uint32_t mType;
  uint32_t mName;
  uint32_t mAssetName;
  uint32_t mData;      // link to the bound data or value
  uint32_t mVariable;  // instance link << 2, bit 1 bound by us, bit 0 multi-valued
};
static_assert(sizeof(EboExternalVariable) == 20);

// The data of a referring instance (state 0), as it lies in an image: a
// count, the link of the accessor the animation runtime publishes (an
// import of the image), and the records from byte 24.
struct EboReferenceTable {
  uint32_t reserved[2];
  uint32_t count;
  uint32_t accessor;
  uint32_t reserved2[2];
};
static_assert(sizeof(EboReferenceTable) == 24);
using EboReferenceAccessor = EboExternalVariable* (*)(EboReferenceTable* table, uint32_t index);
// The accessor behind a table's link (the link names an entry of a table of
// accessors, published as variable data); null while nobody published one.
EboReferenceAccessor EboReferenceTableAccessor(const EboReferenceTable* table);

enum EboInstanceState : uint32_t { EBO_REFERRING = 0, EBO_VALUE = 1, EBO_ALIAS = 2, EBO_PLACEHOLDER = 3 };

class EboFolder;
class EboInstanceTree;

class EboInstance {
 public:
  EboSymbol typeName, name;
  uint32_t ns = 0;
  uint32_t fixed = 3;
  void* data = nullptr;
  uint16_t size = 0, count = 0;
  uint32_t state = 0;
  EboInstance* aliasTarget = nullptr;
  EboFolder* folder = nullptr;
  uint32_t changes = 0;
  std::vector<std::pair<EboExternalVariable*, EboFolder*>> references;
  std::vector<EboInstance*> aliases;
  uint32_t link = 0;  // what mVariable words hold for this instance
  EboWatchNode watch;
};

class EboFolder {
 public:
  int32_t CreateInstance(const EboSymbol& typeName, const EboSymbol& name, uint32_t ns, void* data, uint16_t size,
                         uint16_t count, uint32_t state, EboInstance* aliasTarget, EboInstance** out);

  EboSymbol name;
  EboFolder* parent = nullptr;
  EboInstanceTree* tree = nullptr;
  std::vector<std::unique_ptr<EboFolder>> children;
  std::vector<EboInstance*> instances;
  uint32_t pending = 0;
  bool listed = false;
  uint8_t placeholders = 0;
  uint32_t remaining = 0;
};

class EboInstanceTree {
 public:
  int32_t FindFolder(std::string_view path, EboFolder** out) const;
  const std::vector<EboExternalVariable*>& ResolvePending();

  // Binding of one record (the ExternalVariable operations).
  void Bind(EboExternalVariable* r, EboInstance* target, EboFolder* owner);
  void BindValue(EboExternalVariable* r, void* value);
  void Unbind(EboExternalVariable* r);
  void Reset(EboExternalVariable* r);
  static EboInstance* TargetOf(const EboExternalVariable* r);
  // Binds a record to no instance: detached from its target (whose tree
  // re-lists the owner folder), mData null, mVariable 2.
  static void UnbindRecord(EboExternalVariable* r);
  // Detaches a bound record from its target, keeping its data.
  static void DetachRecord(EboExternalVariable* r);

  void ListPending(EboFolder* f);
  void UnlistPending(EboFolder* f);
  void* DefaultFor(uint32_t type) const;

  std::unique_ptr<EboFolder> root;
  std::vector<EboExternalVariable*> unresolved;
  std::vector<std::pair<EboSymbol, void*>> typeDefaults;
  std::vector<EboFolder*> pendingFolders;
  // Where instances watch their data (none: not watched).
  EboContext* context = nullptr;

 private:
  void Detach(EboExternalVariable* r);
  void SetData(EboExternalVariable* r, void* data, uint32_t variable);
  EboInstance* Resolve(EboExternalVariable* r, EboFolder* from, const EboInstance* exclude);
};

// The load and unload callbacks of ExternalVariable records. With the
// context tracking bindings, a load re-adds a bound record to its target's
// references and an unload detaches it; without, an unload binds it to no
// instance.
void EboExternalVariableOnLoad(void* record);
void EboExternalVariableOnUnload(void* record);

int32_t CreateInstanceTree(EboInstanceTree** out);
int32_t DestroyInstanceTree(EboInstanceTree* tree);
int32_t CreateFolder(const char* name, EboFolder* parent, EboFolder** out);
int32_t DestroyInstance(EboInstance* instance);
