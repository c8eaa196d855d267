// The shader program registry and the programs of the render methods.
#include "engine/render/methods/shaderprograms.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/geometry/streampacker.h"

#include "engine/platform/sys/print.h"

#include <cstdio>
#include <cstring>

namespace GWGL {

namespace {

// Keeps a linked list of shader programs and makes, counts, selects and binds their Direct3D
// objects. Registration hands each variant's texts to the device layer; the shader objects are
// made only when a first holder acquires the vertex or pixel side, and go with the last one. One
// variant name is shared by the whole registry and pushed into the programs listed at that moment,
// so a program registered later stays at variant 0 until the next selection. Around a device reset
// the release hooks must run before the reacquire hooks, because the saved counts pass from one to
// the other.
ShaderProgram* g_programs = nullptr;
char g_variant[kShaderVariantNameSize] = "default";
// One slot only: a second save overwrites the first, so save and restore pairs do not nest.
char g_savedVariant[kShaderVariantNameSize] = "default";

// snprintf terminates the buffer even when it cuts the name, which the later strcmp calls rely on.
void StoreName(char* buffer, char const* name)
{
    std::snprintf(buffer, kShaderVariantNameSize, "%s", name ? name : "");
}

void SelectEverywhere(char const* variantName)
{
    for (ShaderProgram* p = g_programs; p; p = p->next)
        p->SelectVariant(variantName);
}

}  // namespace

ShaderProgram* ShaderProgram::Register(char const* name, D3DVERTEXELEMENT9 const* declaration,
                                       char const* const* variantNames, int variantCount,
                                       ShaderVariantSource const* sources)
{
    // Everything is checked before anything is allocated or registered, so a refused call changes
    // neither the list nor the device. The count is bounded here because the loop below indexes
    // both arrays with it.
    if (!name || !declaration || !variantNames || !sources || variantCount < 1 ||
        variantCount > kMaxShaderVariants || std::strcmp(variantNames[0], "default") != 0 || FindShaderProgram(name))
        return nullptr;
    for (int i = 0; i < variantCount; ++i)
        if (!variantNames[i] || !sources[i].vertex || !sources[i].fragment)
            return nullptr;
    // Programs live as long as the process: the device keeps pointers to
    // their texts and names.
    auto* p = new ShaderProgram;
    p->name = name;
    // Only the pointer is kept, and the same goes for the variant name strings below, so what they
    // point to must last as long as the process. The program's own name is copied.
    p->declaration = declaration;
    p->variantCount = variantCount;
    for (int i = 0; i < variantCount; ++i) {
        p->variantNames[i] = variantNames[i];
        p->enabled[i] = true;
        // Variant 0 goes by the bare program name, the others by both names: "test_three" with
        // "medium" gives "test_three:medium".
        p->m_deviceNames[i] = i == 0 ? p->name : p->name + ":" + variantNames[i];
        // This points into the member string, so m_deviceNames must not be changed from here on.
        p->m_functions[i].program = p->m_deviceNames[i].c_str();
        if (!D3D9RegisterProgram(p->m_functions[i].program, sources[i].vertex, sources[i].fragment)) {
            // The device knows the name from elsewhere; this variant cannot
            // be told apart from it, so it is not offered.
            PRINT_printf(PRINT_GRAPHICS, "GWGL: shader program %s is taken\n", p->m_functions[i].program);
            p->enabled[i] = false;
        }
    }
    p->next = g_programs;
    g_programs = p;
    return p;
}

void ShaderProgram::SelectVariant(char const* variantName)
{
    // Set before the search, so a null, unknown or disabled name ends at variant 0. Variant 0 is
    // chosen here without looking at its own enabled flag.
    currentVariant = 0;
    for (int i = 0; i < variantCount; ++i)
        if (enabled[i] && variantName && std::strcmp(variantNames[i], variantName) == 0) {
            currentVariant = i;
            return;
        }
}

// The first holder makes the shaders and the declaration; later ones only add to the count. Each
// plain acquire needs a ReleaseVertex(false) of its own.
void ShaderProgram::AcquireVertex(bool restore)
{
    if (vertexCount > 0) {
        ++vertexCount;
        return;
    }
    // After a reset the program has the holders it had before it (one more
    // each reset would keep its objects for ever); the hook itself holds a
    // program that nobody held.
    const int count = restore && vertexSaved > 0 ? vertexSaved : 1;
    DeviceHolder& holder = GetDeviceHolder();
    // Holders are counted even without a device, though nothing is made. The objects follow when
    // the release and reacquire hooks next run with a device present.
    if (!holder.Device()) {
        vertexCount = count;
        return;
    }
    for (int i = 0; i < variantCount; ++i) {
        if (!enabled[i] || vertexShaders[i])
            continue;
        // In place of bytecode the device layer is given the variant's D3D9ShaderFunction, whose
        // program field names the registered texts.
        if (holder.CreateVertexShader(reinterpret_cast<DWORD const*>(&m_functions[i]), &vertexShaders[i]) != D3D_OK) {
            vertexShaders[i] = nullptr;
            // The flag is shared by both sides: SelectVariant passes over this variant from now
            // on, and a later AcquirePixel skips it.
            enabled[i] = false;
        }
    }
    if (!vertexDeclaration) {
        // A program drawing packed streams reads them through its packer's
        // declaration, which the packer owns.
        GWLAB::StreamPacker* packer = GWLAB::GetStreamPacker();
        vertexDeclaration = packer ? packer->GetVertexDeclaration(name.c_str()) : nullptr;
        // Remembers who owns the declaration, since ReleaseVertex must hand a borrowed one back to
        // the packer but release its own. A packer that returns null for this name leads to an own
        // declaration as well.
        declarationShared = vertexDeclaration != nullptr;
        if (!vertexDeclaration && holder.CreateVertexDeclaration(declaration, &vertexDeclaration) != D3D_OK)
            vertexDeclaration = nullptr;
    }
    // The holder is counted even if a creation above failed, so the caller's release still
    // balances.
    vertexCount = count;
}

// Drops one holder, or with save all of them at once, and frees the objects when none is left.
void ShaderProgram::ReleaseVertex(bool save)
{
    if (save) {
        // With two holders this saves 2 and lowers the count to 1, which the decrement below takes
        // to 0. An unheld program saves 0, so counts from an earlier reset cannot come back.
        vertexSaved = vertexCount;
        if (vertexCount > 0)
            vertexCount = 1;
    }
    if (vertexCount <= 0)
        return;
    if (--vertexCount > 0)
        return;
    if (declarationShared) {
        // If no packer is set any more, the borrowed pointer is only dropped.
        if (GWLAB::StreamPacker* packer = GWLAB::GetStreamPacker())
            packer->ReleaseVertexDeclaration(name.c_str());
    } else if (vertexDeclaration) {
        vertexDeclaration->Release();
    }
    vertexDeclaration = nullptr;
    declarationShared = false;
    // The whole array is walked, not just the enabled variants, so a shader whose variant was
    // disabled after it was made is released too.
    for (auto& s : vertexShaders) {
        if (s)
            s->Release();
        s = nullptr;
    }
}

// The pixel side has counts of its own, so either side can be held without the other. It works
// like AcquireVertex but has no declaration to make.
void ShaderProgram::AcquirePixel(bool restore)
{
    if (pixelCount > 0) {
        ++pixelCount;
        return;
    }
    const int count = restore && pixelSaved > 0 ? pixelSaved : 1;
    DeviceHolder& holder = GetDeviceHolder();
    // Without a device there is nothing to make yet; the count is kept.
    for (int i = 0; holder.Device() && i < variantCount; ++i) {
        if (!enabled[i] || pixelShaders[i])
            continue;
        if (holder.CreatePixelShader(reinterpret_cast<DWORD const*>(&m_functions[i]), &pixelShaders[i]) != D3D_OK) {
            pixelShaders[i] = nullptr;
            // A vertex shader already made for this variant stays until ReleaseVertex.
            enabled[i] = false;
        }
    }
    pixelCount = count;
}

void ShaderProgram::ReleasePixel(bool save)
{
    if (save) {
        pixelSaved = pixelCount;
        if (pixelCount > 0)
            pixelCount = 1;
    }
    if (pixelCount <= 0)
        return;
    if (--pixelCount > 0)
        return;
    for (auto& s : pixelShaders) {
        if (s)
            s->Release();
        s = nullptr;
    }
}

// Marks the bind for graphics debuggers, then sets the declaration and the current variant's
// shader. The vertex side must have been acquired with a device present, or both pointers are
// null.
void ShaderProgram::BindVertex()
{
    char text[101];
    std::snprintf(text, sizeof text, "Binding Vertex Shader: %s[%d]", name.c_str(), currentVariant);
    char16_t wide[101];
    int n = 0;
    // Both buffers hold 100 characters and a terminator, so a text cut by snprintf still fits. The
    // cast to unsigned char keeps bytes above 127 from being sign-extended when widened.
    for (; text[n]; ++n)
        wide[n] = static_cast<unsigned char>(text[n]);
    wide[n] = 0;
    D3DPERF_SetMarker(0, wide);
    DeviceHolder& holder = GetDeviceHolder();
    holder.SetVertexDeclaration(vertexDeclaration);
    holder.SetVertexShader(vertexShaders[currentVariant]);
}

ShaderProgram* FirstShaderProgram()
{
    return g_programs;
}

// Register refuses a name this search finds, so names are unique and the first match is the only
// one.
ShaderProgram* FindShaderProgram(char const* name)
{
    if (!name)
        return nullptr;
    for (ShaderProgram* p = g_programs; p; p = p->next)
        if (p->name == name)
            return p;
    return nullptr;
}

// Changes flags only: no shader is made or released and currentVariant stays, so the effect shows
// at the next selection or acquire.
void EnableShaderVariant(char const* variantName, bool enabled)
{
    if (!variantName)
        return;
    for (ShaderProgram* p = g_programs; p; p = p->next)
        for (int i = 0; i < p->variantCount; ++i)
            if (std::strcmp(p->variantNames[i], variantName) == 0)
                p->enabled[i] = enabled;
}

void SetShaderVariant(char const* variantName)
{
    StoreName(g_variant, variantName);
    // Selects by the stored copy, so an overlong name is compared in its cut form.
    SelectEverywhere(g_variant);
}

char const* CurrentShaderVariant()
{
    // This is the live buffer: its text changes with the next set or restore.
    return g_variant;
}

void SaveShaderVariant()
{
    StoreName(g_savedVariant, g_variant);
}

void RestoreShaderVariant()
{
    StoreName(g_variant, g_savedVariant);
    // Selects by name again instead of restoring indices, so a variant disabled since the save
    // falls back to 0.
    SelectEverywhere(g_variant);
}

void ReleaseAllVertex()
{
    for (ShaderProgram* p = g_programs; p; p = p->next)
        p->ReleaseVertex(true);
}

// Expects ReleaseAllVertex to have run before it; a program still held would merely gain one more
// holder.
void ReacquireAllVertex()
{
    for (ShaderProgram* p = g_programs; p; p = p->next)
        p->AcquireVertex(true);
}

void AcquireUnheldVertexSides()
{
    // Held programs are skipped because acquiring them again would add a holder.
    for (ShaderProgram* p = g_programs; p; p = p->next)
        if (p->vertexCount == 0)
            p->AcquireVertex(false);
}

void ReleaseAllPixel()
{
    for (ShaderProgram* p = g_programs; p; p = p->next)
        p->ReleasePixel(true);
}

void ReacquireAllPixel()
{
    for (ShaderProgram* p = g_programs; p; p = p->next)
        p->AcquirePixel(true);
}

// ------------------------------------------------------- built-in programs

namespace {

// Both take the model-view-projection matrix in c0 to c3 (transposed, one
// row of the column form per register) and pass the vertex colour through.
char const* const kGouraudVertex = R"(
out vec4 vColour;
void main()
{
    vec4 p = vec4(iPosition.xyz, 1.0);
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    vColour = iColor0;
}
)";
// The direct-access form takes whole four-float positions.
char const* const kDAGouraudVertex = R"(
out vec4 vColour;
void main()
{
    vec4 p = iPosition;
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    vColour = iColor0;
}
)";
// Textured direct-access drawing: four-float positions and texture
// coordinates, the texture of stage 0 times the vertex colour.
char const* const kDATextureVertex = R"(
out vec4 vColour;
out vec2 vUV;
void main()
{
    vec4 p = iPosition;
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    vColour = iColor0;
    vUV = iTexCoord0.xy;
}
)";
char const* const kDATextureFragment = R"(
uniform sampler2D s0;
in vec4 vColour;
in vec2 vUV;
void main()
{
    oC0 = texture(s0, vUV) * vColour;
}
)";
char const* const kColourFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vColour;
}
)";

// Three floats take 12 bytes, so the colour starts at 12 and a vertex is 16 bytes in a single
// stream.
D3DVERTEXELEMENT9 const kGouraudDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};
// Position and colour come from separate streams, hence offset 0 in both.
D3DVERTEXELEMENT9 const kDAGouraudDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

D3DVERTEXELEMENT9 const kDATextureDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {2, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

char const* const kDefaultOnly[] = {"default"};

}  // namespace

void RegisterBuiltInShaderPrograms()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // These arrays can be local: Register takes the text pointers out of them, and the texts
    // themselves have static storage.
    ShaderVariantSource const gouraud[] = {{kGouraudVertex, kColourFragment}};
    ShaderVariantSource const daGouraud[] = {{kDAGouraudVertex, kColourFragment}};
    ShaderVariantSource const daTexture[] = {{kDATextureVertex, kDATextureFragment}};
    ShaderProgram::Register("DAGouraud", kDAGouraudDeclaration, kDefaultOnly, 1, daGouraud);
    ShaderProgram::Register("DATexture", kDATextureDeclaration, kDefaultOnly, 1, daTexture);
    ShaderProgram::Register("Gouraud", kGouraudDeclaration, kDefaultOnly, 1, gouraud);
    RegisterCatalogueShaderPrograms();
}

// Acquires nothing itself, so both sides of the program must already be held for real shaders to
// be bound. A null name gives false.
bool BindNamedProgram(char const* name)
{
    ShaderProgram* program = FindShaderProgram(name);
    if (!program)
        return false;
    VertexProgram const binding {program, nullptr};
    BindVertexProgram(&binding);
    BindPixelProgram(program->CurrentPixelShader());
    return true;
}

}  // namespace GWGL
