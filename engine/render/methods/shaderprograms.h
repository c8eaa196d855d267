#pragma once
// The shader program registry: each program is a name, the vertex
// declaration it expects and up to five variants (variant 0 is "default"),
// each a GLSL vertex and fragment text that the device compiles. Device
// objects are reference counted by the holders that acquire them and are
// dropped and remade around every device reset. Main thread only.
#include "engine/render/device/devicestate.h"
#include "platform/d3d9/d3d9programs.h"

#include <cstdint>
#include <string>

namespace GWGL {

constexpr int kMaxShaderVariants = 5;
constexpr int kShaderVariantNameSize = 256;

struct ShaderVariantSource {
    char const* vertex;
    char const* fragment;
};

class ShaderProgram final : public ProgramBinding {
public:
    // Fills a program and pushes it at the head of the list (so the list runs
    // in reverse registration order). Null when the name is taken, the count
    // is outside 1 to 5, the first variant is not "default" or a text is
    // missing.
    static ShaderProgram* Register(char const* name, D3DVERTEXELEMENT9 const* declaration,
                                   char const* const* variantNames, int variantCount,
                                   ShaderVariantSource const* sources);

    // The first enabled variant of that name, else variant 0.
    void SelectVariant(char const* variantName);
    void AcquireVertex(bool restore);
    void ReleaseVertex(bool save);
    void AcquirePixel(bool restore);
    void ReleasePixel(bool save);

    void BindVertex() override;
    IDirect3DVertexShader9* CurrentVertexShader() override { return vertexShaders[currentVariant]; }
    IDirect3DPixelShader9* CurrentPixelShader() override { return pixelShaders[currentVariant]; }

    // The device's name of one variant's texts.
    std::string const& DeviceProgramName(int variant) const { return m_deviceNames[variant]; }

    std::string name;
    D3DVERTEXELEMENT9 const* declaration = nullptr;
    int variantCount = 0;
    char const* variantNames[kMaxShaderVariants] = {};
    int currentVariant = 0;
    bool enabled[kMaxShaderVariants] = {};
    int vertexCount = 0, vertexSaved = 0;
    int pixelCount = 0, pixelSaved = 0;
    IDirect3DVertexShader9* vertexShaders[kMaxShaderVariants] = {};
    IDirect3DPixelShader9* pixelShaders[kMaxShaderVariants] = {};
    IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
    bool declarationShared = false;
    ShaderProgram* next = nullptr;

private:
    std::string m_deviceNames[kMaxShaderVariants];
    D3D9ShaderFunction m_functions[kMaxShaderVariants];
};

// The head of the program list.
ShaderProgram* FirstShaderProgram();
ShaderProgram* FindShaderProgram(char const* name);
// Binds the vertex side and the pixel shader of the named program's current
// variant through the device layer's bindings; false when no program has
// that name.
bool BindNamedProgram(char const* name);
void EnableShaderVariant(char const* variantName, bool enabled);
// Stores the name (cut to 255 characters) and selects it in every program.
void SetShaderVariant(char const* variantName);
char const* CurrentShaderVariant();
void SaveShaderVariant();
void RestoreShaderVariant();

// The device-reset hooks.
void ReleaseAllVertex();
void ReacquireAllVertex();
void ReleaseAllPixel();
void ReacquireAllPixel();
// Makes the vertex side of every program that no holder has acquired (a new
// device before its first reset).
void AcquireUnheldVertexSides();

// Registers the programs of the render methods built so far ("Gouraud",
// "DAGouraud", "DATexture"); a second call does nothing.
void RegisterBuiltInShaderPrograms();

}  // namespace GWGL
