// The render method base and its name-keyed factory.
#include "engine/render/methods/rendermethod.h"

#include "engine/render/methods/shaderprograms.h"

#include "engine/platform/sys/print.h"
#include "engine/platform/xml/config.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace GWLAB {

// A name's position here is also its row in the class table, and the two are only ever matched by
// index. All 31 places must be filled: a short list would leave null entries that the hashing and
// the strcmp calls would then read.
char const* const kRenderMethodNames[kRenderMethodClasses] = {
    "BloomExtractHot", "BloomTint", "ClipTextureNoalphablend", "ClipTextureNodepthwrite",
    "ClipTextureNodepthwriteWithAlpha", "Gouraud", "DAGouraud", "DATexture", "Gouraud_Skin", "GouraudKel",
    "LitTexture2Hair_Skin", "LitTexture2Haircap_Skin", "LitTexture2IrradSkinSubSurfSpec",
    "LitTexture2IrradSpecMap_Skin", "LitTexture2IrradSpecMap_Dirt", "LitTexture3IrradSpecMap_Skin",
    "LitTexture4Head_Skin", "LitTexture2x", "LitTexture2x_Skin", "LitTextureEye_Skin", "LitTextureIrradEnvmap",
    "LitTextureIrradSpecMap_Skin", "PitchLitMow", "Crest", "PlanarShadow", "PlanarShadow_Skin", "PostFX",
    "Texture2x", "TextureKel", "TextureBlur", "XFadeScrollTexture",
};

namespace {

struct MethodClass {
    std::uint32_t hash = 0;
    RenderMethodMaker make = nullptr;
};

// Fills in the hashes on the first call, whoever makes it, so registration and lookup need no
// separate start-up step. Makers stay null until a class is registered.
MethodClass* Classes()
{
    static MethodClass classes[kRenderMethodClasses];
    static bool hashed = false;
    if (!hashed) {
        for (int i = 0; i < kRenderMethodClasses; ++i)
            classes[i].hash = RenderMethodHash(kRenderMethodNames[i]);
        hashed = true;
    }
    return classes;
}

// Owns the methods the factory has made; pointers handed to callers are borrowed from it.
std::vector<RenderMethod*>& Methods()
{
    static std::vector<RenderMethod*> methods;
    return methods;
}

}  // namespace

std::uint32_t RenderMethodHash(char const* name)
{
    return ConfigHash(name);
}

RenderMethod::RenderMethod(char const* name)
{
    std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
    // Hashes the stored copy, not the argument, so name and hash agree even after a cut.
    m_hash = RenderMethodHash(m_name);
    m_program = GWGL::FindShaderProgram(m_name);
    m_vertexBinding.program = m_program;
    if (m_program)
        m_program->AcquirePixel(false);
}

RenderMethod::~RenderMethod()
{
    if (m_program)
        m_program->ReleasePixel(false);
}

void RenderMethod::BindPrograms() const
{
    // A method without a program draws with whatever shaders are bound.
    if (!m_program)
        return;
    GWGL::BindVertexProgram(&m_vertexBinding);
    GWGL::BindPixelProgram(m_program->CurrentPixelShader());
}

bool RegisterRenderMethodClass(char const* name, RenderMethodMaker make)
{
    if (!name)
        return false;
    for (int i = 0; i < kRenderMethodClasses; ++i)
        if (std::strcmp(kRenderMethodNames[i], name) == 0) {
            // Registering again replaces the maker, and a null maker withdraws the class. Methods
            // already made are unaffected.
            Classes()[i].make = make;
            return true;
        }
    return false;
}

RenderMethod* GetRenderMethod(char const* name, std::uint32_t nameHash)
{
    if (!name)
        return nullptr;
    for (RenderMethod* m : Methods())
        if (m->NameHash() == nameHash && std::strcmp(m->Name(), name) == 0)
            return m;
    MethodClass* classes = Classes();
    for (int i = 0; i < kRenderMethodClasses; ++i) {
        if (classes[i].hash != nameHash || std::strcmp(kRenderMethodNames[i], name) != 0)
            continue;
        // A known name without a maker falls through to the log line. Nothing is remembered, so a
        // request after registration succeeds.
        if (!classes[i].make)
            break;
        RenderMethod* m = classes[i].make(kRenderMethodNames[i]);
        Methods().push_back(m);
        return m;
    }
    PRINT_printf(PRINT_GRAPHICS, "GWLAB: no render method \"%s\"\n", name);
    return nullptr;
}

void DestroyRenderMethods()
{
    // Each destructor gives back its program's pixel side. Pointers from earlier requests dangle
    // afterwards, while the registered makers stay and can serve new requests.
    for (RenderMethod* m : Methods())
        delete m;
    Methods().clear();
}

}  // namespace GWLAB
