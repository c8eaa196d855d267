#pragma once
// The animation type registry: one interned name for every type and member
// name the evaluation library and the data-object system describe, and one
// descriptor per evaluator node type (its name, start, stop and evaluate
// operations, its members by position). Registration is explicit at engine
// start (ANIM_registerTypes) and idempotent; the same pass raises the
// instance pool's slot size for every instance class of the players and
// fills the window-class defaults.
#include <cstdint>
#include <string_view>
#include <vector>

namespace GwglAnim {
struct EvalPlugin;
}

struct EvaluatorMember {
  std::uint32_t typeName;    // interned
  std::uint32_t memberName;  // interned
};

struct EvaluatorDescriptorRecord {
  std::uint32_t name;  // a copy of the evaluator's interned name
  const GwglAnim::EvalPlugin* plugin;
  bool hasStart;  // a start operation of its own
  std::vector<EvaluatorMember> members;
};

// The window-class defaults the window layer reads (a plain record on this
// platform: SDL's default icon and cursor stand for the module's).
struct WindowClassDefaults {
  const void* instance = nullptr;
  const char* icon = nullptr;    // null: the default application icon
  const char* cursor = nullptr;  // null: the arrow cursor
  const char* className = nullptr;
};

// Registers every name and descriptor once; later calls do nothing.
void ANIM_registerTypes();
// Releases what ANIM_registerTypes took (in reverse order).
void ANIM_releaseTypes();
bool ANIM_typesRegistered();

const EvaluatorDescriptorRecord* ANIM_findEvaluator(std::string_view name);
const std::vector<EvaluatorDescriptorRecord>& ANIM_evaluators();
// The interned handle of a registered name (0 when it is not registered).
std::uint32_t ANIM_registeredName(std::string_view name);
// How many registrations the name received (three for "GwglAnim::DofMask_0").
int ANIM_registrationCount(std::string_view name);

const WindowClassDefaults& ANIM_windowClassDefaults();
// Degrees per unit of a 16-bit angle: the root-facing and root-position
// evaluators' angle unit.
inline constexpr float kAnimAngleUnit = 360.0f / 65535.0f;
float ANIM_rootFacingAngleUnit();
float ANIM_rootPositionAngleUnit();
