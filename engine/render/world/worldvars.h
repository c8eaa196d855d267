#pragma once
// The scene variables of the visual world: the names a scene file uses to
// bind its models, textures and level-of-detail ranges to the world record.
// A name resolves once, when its element is read; a name no table holds
// resolves to null and the caller puts a constant -1 in its place.
#include "engine/render/world/worlddef.h"

// What a resolved name points at.
enum class WV_VarKind { Int, Float };
struct WV_Var {
    void* address = nullptr;
    WV_VarKind kind = WV_VarKind::Int;
};

// The 103 world names (exact, case-sensitive comparison of the whole name).
WV_Var WV_findWorldVariable(char const* name);
// The object local table of geometry enables: the crowd switches and "zero".
std::int32_t* WV_findObjectLocalVariable(char const* name);
// Number of names in the world table (a test of the table's size).
int WV_worldVariableCount();
