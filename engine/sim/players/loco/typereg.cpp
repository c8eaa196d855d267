// The animation type registry and the start-up pass that goes with it.
#include "engine/sim/players/loco/typereg.h"

#include <cstring>
#include <string>

#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/turn.h"

namespace {

// Registration order: the library's type names, the plug-in, start-data and
// function names, the fallbacks and field types, the member names, the
// basic types, the data-object types and the data-definition field types.
// "GwglAnim::DofMask_0" is registered by three translation units and
// "GwglAnim::Evaluator::GetExternalVariable" and "poseMatrices" twice.
const char* const kNames[] = {
    "GwglAnim::Animation_0", "GwglAnim::Evaluator_0", "GwglAnim::EvaluatorArray_0", "GwglAnim::Skeleton_0",
    "GwglAnim::Pose_0", "GwglAnim::PoseArray_0", "GwglAnim::ObjectInfo_0", "GwglAnim::PoseTrasformMode",
    "GwglAnim::MatrixTransformMode", "GwglAnim::FloatArray", "GwglAnim::PoseDofMap_0", "GwglAnim::EvalSwitchData_0",
    "GwglAnim::DofMask_0", "GwglAnim::DofMask_0", "GwglAnim::DofMask_0", "GwglAnim::RootAnim_0", "GwglAnim::Ik_0",
    "GwglAnim::UserObject_0", "GwglAnim::AnimObject_0", "GwglAnim::DeltaF1AnimData_0", "GwglAnim::TimeData_0",
    "GwglAnim::MorphAnimEval_0", "GwglAnim::MorphAnimCacheEval_0", "GwglAnim::DeltaF1ConstData_0",
    "GwglAnim::DeltaQConstData_0", "GwglAnim::DeltaQAnimData_0", "GwglAnim::EventBitPackAnimData_0",
    "GwglAnim::EventAnimEval_0", "GwglAnim::SkelAnimEval_0", "GwglAnim::SkelAnimCacheEval_0", "GwglAnim::Sqt_0",
    "GwglAnim::BonePosQuery_0", "GwglAnim::EvalPlugin_0", "GwglAnim::EventHandler_0",
    "GwglAnim::UserAttributeEvalPlugin", "GwglAnim::MorphDeltaAnimEvalPlugin", "GwglAnim::UserDeltaAnimEvalPlugin",
    "GwglAnim::EventBitPackAnimEvalPlugin", "GwglAnim::SkelDeltaAnimEvalPlugin",
    "GwglAnim::UserDeltaAnimEvalInitData_0", "GwglAnim::SkelDeltaAnimEvalInitData_0",
    "GwglAnim::RawAnimEvalInitData_0", "GwglAnim::Evaluator::GetExternalVariable",
    "GwglAnim::Evaluator::GetExternalVariable", "Invalid Type", "ptr", "i8", "i16", "i32",
    // members
    "time", "pose", "poseMatrices", "poseMatrices", "skeleton", "animation", "poseTransformMode",
    "matrixTransformMode", "numPoses", "blendPoses", "blendWeights", "mirror", "refTime", "query", "boneSqts",
    "boneMask", "relative", "previousTime", "eventHandler", "eventMask", "userObject", "weights", "positions", "ik",
    "blendAnims", "numAnims", "rootPosition", "rootFacing",
    // basic types
    "void", "bool", "float", "double", "char", "short", "int", "long", "unsigned char", "unsigned short",
    "unsigned int", "unsigned long", "Missing typename function",
    // data objects
    "DataObject", "EboFile", "ResultCodeHandlingMethod", "VellShape::ARGB", "VellShape::ShapeFile",
    "VellShape::Shape", "VellFont::Font", "GW::Math::Matrix44", "GW::Math::Vector2", "GW::Math::Vector3",
    "GW::Math::Vector4",
    // data-definition field types
    "ptr", "String", "AssetName", "pad", "i8", "i16", "i32", "i64", "i128", "f32", "f64"};

// The evaluators whose start operation is their own.
const char* const kOwnStart[] = {"GwglAnim::MorphDeltaAnimEval_0", "GwglAnim::UserDeltaAnimEval_0",
                                 "GwglAnim::EventBitPackAnimEval_0", "GwglAnim::SkelDeltaAnimEval_0",
                                 "GwglAnim::BonePosEval_0", "GwglAnim::RawAnimEval_0"};

// handles and texts run in parallel: entry i of one belongs to entry i of the other. Repeated
// names keep an entry per registration.
struct Registry {
  bool registered = false;
  // Every registration's handle, in order (released in reverse).
  std::vector<std::uint32_t> handles;
  std::vector<std::string> texts;
  // ANIM_findEvaluator returns pointers into this vector, so they last only until
  // ANIM_releaseTypes.
  std::vector<EvaluatorDescriptorRecord> evaluators;
  WindowClassDefaults window;
  float rootFacingUnit = 0, rootPositionUnit = 0;
};
Registry g_reg;

// Names are interned through here alone, which keeps handles and texts the same length. Calling
// GwglAnim::InternName directly would leave a handle that ANIM_releaseTypes does not give back.
std::uint32_t Register(const char* text) {
  std::uint32_t h = GwglAnim::InternName(text);
  g_reg.handles.push_back(h);
  g_reg.texts.emplace_back(text);
  return h;
}

}  // namespace

void ANIM_registerTypes() {
  if (g_reg.registered) return;
  g_reg.registered = true;
  // The fixed names go in before the evaluators' names. The order shows later: release walks it
  // backwards, and ANIM_registeredName answers with the earliest match.
  for (const char* n : kNames) Register(n);
  for (const GwglAnim::EvalPlugin* p : GwglAnim::Plugins()) {
    EvaluatorDescriptorRecord d;
    // The descriptor copies the name handle registered just before it.
    d.name = Register(p->typeName);
    // Borrowed, not copied: ANIM_findEvaluator reads the type name through this pointer.
    d.plugin = p;
    d.hasStart = false;
    for (const char* own : kOwnStart)
      if (std::strcmp(own, p->typeName) == 0) d.hasStart = true;
    // params is a flat list of pairs, type name at 2i and member name at 2i + 1, and numParams
    // counts the pairs, so 2 reads entries 0 to 3. A braced list is evaluated left to right, so
    // the type is registered before its member.
    for (std::uint32_t i = 0; i < p->numParams; ++i)
      d.members.push_back({Register(p->params[2 * i]), Register(p->params[2 * i + 1])});
    g_reg.evaluators.push_back(std::move(d));
  }
  // The registry's own address serves as the instance value; the two nulls select the default icon
  // and cursor.
  g_reg.window = WindowClassDefaults{&g_reg, nullptr, nullptr, "GWGL PC"};
  g_reg.rootFacingUnit = kAnimAngleUnit;
  g_reg.rootPositionUnit = kAnimAngleUnit;
  // A further instance class drawn from the pool needs a line here as well, so that a slot is
  // large enough to hold it.
  MOVERT::SequenceInstancePool::RegisterObjectSize(sizeof(MOVERT::TurnInstance));
  MOVERT::SequenceInstancePool::RegisterObjectSize(sizeof(MOVERT::MoveGroupNOUPInstance));
  MOVERT::SequenceInstancePool::RegisterObjectSize(sizeof(MOVERT::DribbleInstance));
}

void ANIM_releaseTypes() {
  if (!g_reg.registered) return;
  // Releases once per registration, so a name registered three times is released three times.
  for (auto it = g_reg.handles.rbegin(); it != g_reg.handles.rend(); ++it) GwglAnim::ReleaseName(*it);
  // A fresh registry also clears the registered flag, so ANIM_registerTypes can run again. The
  // list behind ANIM_evaluators becomes empty and the angle units return to 0; the pool's slot
  // sizes are not touched here.
  g_reg = Registry{};
}

bool ANIM_typesRegistered() { return g_reg.registered; }

// Linear search by type name; null for an unknown name and for any name before registration.
const EvaluatorDescriptorRecord* ANIM_findEvaluator(std::string_view name) {
  for (const EvaluatorDescriptorRecord& d : g_reg.evaluators)
    if (name == d.plugin->typeName) return &d;
  return nullptr;
}

// Refers to the live list, not a snapshot: it is empty before registration and after release.
const std::vector<EvaluatorDescriptorRecord>& ANIM_evaluators() { return g_reg.evaluators; }

// For a repeated name such as "ptr" this gives the handle of its first registration.
std::uint32_t ANIM_registeredName(std::string_view name) {
  for (std::size_t i = 0; i < g_reg.texts.size(); ++i)
    if (g_reg.texts[i] == name) return g_reg.handles[i];
  return 0;
}

// Counts evaluator and parameter names as well as the fixed list, so "i8", which is in that list
// twice, gives at least 2.
int ANIM_registrationCount(std::string_view name) {
  int n = 0;
  for (const std::string& t : g_reg.texts)
    if (t == name) ++n;
  return n;
}

// The fields are null until ANIM_registerTypes has run; likewise the two angle units below are 0
// until then.
const WindowClassDefaults& ANIM_windowClassDefaults() { return g_reg.window; }
float ANIM_rootFacingAngleUnit() { return g_reg.rootFacingUnit; }
float ANIM_rootPositionAngleUnit() { return g_reg.rootPositionUnit; }
