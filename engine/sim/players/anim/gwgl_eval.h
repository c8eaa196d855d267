#pragma once
// Evaluator plug-ins: the fourteen evaluate functions of the evaluation
// library, their descriptors and registry, the parameter slots' operations
// and the object templates evaluators are instantiated from.
//
// An evaluator (GwglAnim::Evaluator, anim.h) carries its parameter slots
// (ExternalVariable records whose mData links name the values) and its
// plug-in's instance memory. Slot values that are loaded data are views
// resolved once (AnimRef, Pose, DofMask, Skeleton, ...); every read of a
// record stays inside the image the view names.
//
// Entry points for the graph and the players:
//   RegisterPlugin / PublishPlugins, MakeEvaluator, MakeEvaluatorFromData,
//   GetValue / SetValue / Connect / BindFromTable, EvaluatorSwitch,
//   and the plug-in type names below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/players/anim/anim.h"
#include "engine/sim/players/anim/gwgl_pose.h"

namespace GwglAnim {

// Result codes of the library (1 is success).
enum : std::int32_t { kOk = 1, kErrNotConnected = -406, kErrNoObject = -294 };

// The names under which animation records are typed: the key a plug-in
// switch table is searched with.
inline constexpr const char* kSkelDeltaAnimationType = "GwglAnim::SkelDeltaAnimation_0";
inline constexpr const char* kRawAnimationType = "GwglAnim::RawAnimation_0";
inline constexpr const char* kUserDeltaAnimationType = "GwglAnim::UserDeltaAnimation_0";
inline constexpr const char* kMorphDeltaAnimationType = "GwglAnim::MorphDeltaAnimation_0";
inline constexpr const char* kEventAnimationType = "GwglAnim::EventBitPackAnimation_0";

// Pose views of user objects start at the object's first byte: their
// channels' destinations count from there.
// A loaded record and the image it lies in.
struct AnimRef {
  Image image;
  Bytes record;
  const Input* AsInput() const { return reinterpret_cast<const Input*>(record.p); }
};
struct FloatArray {
  float* f = nullptr;
  std::uint32_t count = 0;
};
struct MatrixArray {
  float (*m)[16] = nullptr;
  std::uint32_t count = 0;
};
struct EventHandler {
  EventCallback callback = nullptr;
  void* context = nullptr;
};
struct PoseArray {
  Pose* const* poses = nullptr;
  std::uint32_t count = 0;
};
struct EvaluatorArray {
  Evaluator* const* evaluators = nullptr;
  std::uint32_t count = 0;
};
struct BonePosQuery {
  std::int16_t referenceBone = 0;
  std::uint16_t count = 0;
  const std::uint16_t* bones = nullptr;
};

// Slots: the value of slot i, or null (code -406) when it is not set.
void* GetValue(const Evaluator* node, std::uint32_t slot, std::int32_t* code = nullptr);
// Points slot i at value (a link is taken for it).
std::int32_t SetValue(Evaluator* node, std::uint32_t slot, void* value);
// Connects slot i to a source object (a value of the instance tree): the
// slot takes the source's data, mVariable names the source (bit 1
// connected, bit 0 when the source's count is 2 or more) and the slot is
// one of the source's listeners (its references) until it is set, bound or
// connected elsewhere, or the source goes, which leaves it unconnected. A
// null source disconnects the slot.
std::int32_t Connect(Evaluator* node, std::uint32_t slot, EboInstance* source);
// Connects every slot of the evaluator to nothing.
std::int32_t Disconnect(Evaluator* node);

// A loader table: the values freshly loaded data binds its slots to, one
// entry per slot name (an interned handle) with the value's address.
struct LoaderTableEntry {
  std::uint32_t name;
  void* value;
};
struct LoaderTable {
  const LoaderTableEntry* entries = nullptr;
  std::uint32_t count = 0;
};
// The entry of the slot's name, or null.
const LoaderTableEntry* FindEntry(const LoaderTable* table, const EboExternalVariable& slot);
// Binds slot i to the table's value for its name (null when the table has
// none), detached from any source first; the second form skips the detach,
// for slots that were never connected.
std::int32_t BindFromTable(Evaluator* node, std::uint32_t slot, const LoaderTable* table);
std::int32_t BindFreshFromTable(Evaluator* node, std::uint32_t slot, const LoaderTable* table);

// A plug-in: the landed operations (initFn in bind, hook2 in reserved2,
// evaluateFn in evaluate) with its type name and parameter list.
struct EvalPlugin {
  InputTypeOperations ops;
  const char* typeName;
  std::uint32_t numParams;
  const char* const* params;  // "type name" pairs, two per slot
};

// The fourteen, in registration order.
const std::vector<const EvalPlugin*>& Plugins();
const EvalPlugin* FindPlugin(std::string_view typeName);
// Adds a descriptor, replacing one of the same type name in place.
void RegisterPlugin(const EvalPlugin* plugin);
// Publishes every plug-in and its evaluate function as named values, and
// attaches the slots' unbind-on-unload to each defined evaluator type.
void PublishPlugins(EboManager& manager);

// Object templates.
struct ObjectInfo {
  Bytes bytes;
  std::uint16_t Flags() const { return bytes.Has(0, 2) ? bytes.U16(0) : 0; }
};
// The names and links an instantiation took, given back together.
struct InstantiatedRefs {
  std::vector<std::uint32_t> names;
  std::vector<std::uint32_t> links;
};
void ReleaseInstantiated(InstantiatedRefs* taken);

// An evaluator: its block is laid out as the data lays evaluators out (a
// reference table's header: the slot count at byte 8, the published slot
// accessor at 12, the evaluate function's entry at 16; the 20-byte slots
// from byte 24), so that the instance tree can bind its slots by name. It
// is made in memory for a plug-in (MakeEvaluator) or instantiated from an
// evaluator template of the loaded data (MakeEvaluatorFromData). The
// handler table switches animation records by type name.
struct EvaluatorObject : Evaluator {
  struct SwitchEntry {
    EboSymbol type;
    InputTypeHandler handler;
    Bytes init;  // the init record of a data-built entry (its counts size the caches)
  };
  EvaluatorObject(const EvalPlugin* plugin, std::vector<std::pair<std::string, const EvalPlugin*>> switches);
  // Over a block instantiated from a template, which it owns from here on.
  EvaluatorObject(const EvalPlugin* plugin, std::vector<std::pair<EboSymbol, const EvalPlugin*>> switches,
                  std::uint8_t* block, InstantiatedRefs taken);
  ~EvaluatorObject();
  EvaluatorObject(const EvaluatorObject&) = delete;
  EvaluatorObject& operator=(const EvaluatorObject&) = delete;
  // Runs the current evaluate function (after a switch when the animation's
  // type changed).
  void Run();
  EboReferenceTable* Table() const;
  std::uint32_t NumSlots() const { return Table()->count; }
  EboExternalVariable* Slot(std::uint32_t i) const;
  std::uint8_t* Block() const { return block_; }
  bool FromData() const { return fromData_; }
  const EvalPlugin* plugin;
  std::vector<SwitchEntry> switches;
  std::vector<std::uint8_t> descriptorBytes;  // flag word + handler table
  std::shared_ptr<void> state;  // the plug-in's caches
  // The children of a data-built evaluator that are evaluators of a
  // registered plug-in themselves (a blend's sub-evaluators), over their
  // places in this block, in template order. A blend whose blendAnims and
  // numAnims are not connected evaluates these.
  std::vector<std::unique_ptr<EvaluatorObject>> children;
  const EvaluatorArray& ChildArray() const { return childArray_; }

 private:
  friend std::unique_ptr<EvaluatorObject> MakeEvaluatorOver(const Image&, ObjectInfo, std::uint8_t*, std::uint32_t,
                                                            InstantiatedRefs, bool, std::int32_t*);
  void BuildSwitches(std::vector<std::pair<EboSymbol, const EvalPlugin*>> entries);
  // The block's evaluate word (16) and flags word (20) follow a switch: the
  // word names the running plug-in's evaluate entry through a link of our
  // own (the block's first word is put back before the block goes).
  static void PublishState(Evaluator* node);
  std::uint32_t firstEvaluateWord_ = 0;
  std::uint32_t switchLink_ = 0;
  std::uint8_t* block_ = nullptr;
  bool fromData_ = false;
  bool ownsBlock_ = true;  // a child's block is part of its parent's
  InstantiatedRefs taken_;
  std::vector<Evaluator*> childList_;
  EvaluatorArray childArray_;
};
std::unique_ptr<EvaluatorObject> MakeEvaluator(std::string_view pluginType,
                                               std::vector<std::string> animationTypes = {});

// The switch: false when the caller should evaluate; true when the switch
// evaluated itself or no plug-in fits the new animation (nothing is
// evaluated and the evaluator stays as it was).
bool EvaluatorSwitch(const Input* cached, const Input* next, Evaluator* node);

// Instantiates an evaluator from its template: code 1, or -294 when the
// template makes no object, or 0 when the object is not an evaluator of a
// registered plug-in (its accessor, evaluate function or slot count do not
// fit); nothing is kept then.
std::unique_ptr<EvaluatorObject> MakeEvaluatorFromData(const Image& image, ObjectInfo info, std::int32_t* code);
// An evaluator over a block instantiated from info (size bytes: the object
// and its children), with its evaluator children made over their places;
// owns says whether it frees the block. Null (code 0) when the object is
// not an evaluator of a registered plug-in.
std::unique_ptr<EvaluatorObject> MakeEvaluatorOver(const Image& image, ObjectInfo info, std::uint8_t* block,
                                                   std::uint32_t size, InstantiatedRefs taken, bool owns,
                                                   std::int32_t* code);
// Registers the evaluator and, depth first, its evaluator children as
// referring instances of folder ("name", then "name/1", "name/2", ...), so
// that the tree binds all their slots by type and name. The instances made
// are appended to made; answers how many.
std::uint32_t AddToTree(EvaluatorObject* e, EboFolder* folder, const std::string& name,
                        std::vector<EboInstance*>* made);
// Instantiates the object and its children into out (size bytes); answers
// 1, or 0 when the template has no block or its sizes and offsets leave
// the template or the output (nothing is written then). The names and
// links it takes are recorded in taken when one is given (and kept for
// good otherwise).
std::int32_t InstantiateObject(const Image& image, ObjectInfo info, std::uint8_t* out, std::uint32_t size,
                               std::uint32_t* used, InstantiatedRefs* taken = nullptr);
std::int32_t InstanceSize(ObjectInfo info, std::uint32_t* size);
// The plug-in switch table of a template (a count and the entries), or empty.
Bytes SwitchTable(ObjectInfo info);
// The user-attribute block of a template, or empty.
Bytes UserAttributeBlock(ObjectInfo info);

// Slot numbers of the plug-ins used outside this file.
enum SkelDeltaSlots { kSdTime = 0, kSdPose, kSdAnimation, kSdMirror, kSdMask };
enum PoseToMatricesSlots { kPmPose = 0, kPmMatrices, kPmSkeleton, kPmMode, kPmMask };

// Keys decoded by the delta plug-ins since start-up (for tests and the benchmark).
std::uint64_t DecodedKeyCount();

}  // namespace GwglAnim
