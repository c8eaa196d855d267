#pragma once
// The device's GLSL programs, found by name. The fixed-function stand-in is
// "fixed_function"; the engine registers the programs of its render methods
// here under their own names.
//
// A registered program's texts leave out the #version line; the device puts
// an interface of Direct3D 9's registers around them:
// - vertex: inputs iPosition, iBlendWeight, iBlendIndices, iNormal, iColor0,
//   iColor1, iTexCoord0..iTexCoord3 (vec4, filled from the vertex
//   declaration's usages) and constants `uniform vec4 vc[260]`; main writes
//   gl_Position in Direct3D's clip space (depth 0..1, y up) and the device
//   maps it to its target;
// - fragment: constants `uniform vec4 pc[32]`, outputs oC0..oC3 (one per
//   render target); samplers a program declares as s0..s15 read texture
//   stage n. The alpha test runs after main on oC0.
// Matrices reach the registers transposed (the callers' row-vector matrices
// are stored column by column), so a program forms component i of a
// transformed position as dot(vc[n + i], position).
#include <string>
#include <vector>

struct D3D9ProgramSource {
    char const* vertex;
    char const* fragment;
};

// False when the name is taken by other texts or a source is missing; the
// same texts under a name already taken are that program (true).
bool D3D9RegisterProgram(char const* name, char const* vertexSource, char const* fragmentSource);
// Null when no program of that name exists.
D3D9ProgramSource const* D3D9FindProgram(char const* name);

// The "function" that CreateVertexShader and CreatePixelShader take: the
// vertex or fragment half of a registered program.
constexpr unsigned kD3D9ShaderTag = 0x4853424Fu;  // "OBSH"
struct D3D9ShaderFunction {
    unsigned tag = kD3D9ShaderTag;
    char const* program = nullptr;
};

// The complete GLSL text the device compiles for one half of a registered
// program; empty when there is no such program.
std::string D3D9ProgramText(char const* name, bool vertex);
// Names of every registered program.
std::vector<std::string> D3D9ProgramNames();
