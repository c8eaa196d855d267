#pragma once
// The device's GLSL programs, found by name. The fixed-function stand-in is
// "fixed_function"; the engine registers the programs of its render methods
// here under their own names.
struct D3D9ProgramSource {
    char const* vertex;
    char const* fragment;
};

// False when the name is taken or a source is missing.
bool D3D9RegisterProgram(char const* name, char const* vertexSource, char const* fragmentSource);
// Null when no program of that name exists.
D3D9ProgramSource const* D3D9FindProgram(char const* name);
