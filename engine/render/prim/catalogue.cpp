// The render method classes of the catalogue.
#include "engine/render/prim/catalogue.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/prim/framematrices.h"
#include "engine/render/prim/geoprim.h"
#include "engine/render/shapetex/texturehandle.h"

#include <utility>

#include <cstring>

namespace GWLAB {

namespace {

// A method's set-up and its draw, chosen per name from the table below.
enum class DrawKind {
    // Apply returns false before touching the device.
    Nothing,
    Standard,
    StandardSkin,
    Kel,            // GouraudKel: nothing for a transparent first vertex
    TextureKel,
    Hair,           // two draws of the same geometry
    SkinModel4,     // stream 1; c4-c7 the model matrix
    SkinModel21x26, // stream 1; c21-c24 the model matrix, c26 the extra vector
    SkinModel21x29,
    SkinModel4x28,
    Envmap,         // c4-c7 the model matrix, c8 the extra vector
    Pitch,          // c8 the camera position
    // Draws only while the USE_INGAME_AD setting is non-zero.
    Crest,
    PlanarShadow,
    // Loads its bone palette through its own function, then draws through the unskinned path of
    // StandardApply.
    PlanarShadowSkin,
    PostFX,
    PostPass,       // a bloom pass: its quad in clip space, its constants from c0
    XFade,
};

enum class SetupKind {
    None,
    ClipNoalphablend,
    NoDepthWrite,       // ClipTextureNodepthwrite, PitchLitMow
    NoDepthWriteAlpha,
    NoCull,             // Gouraud_Skin, LitTexture2x_Skin
    Kel,
    Hair,
    LitTexture2x,
    CrestAndKel,        // Crest, TextureKel
    PlanarShadow,
    PostFX,
};

struct MethodRow {
    char const* name;
    SetupKind setup;
    DrawKind draw;
};

// Each row ties a method name to its render-state set-up and its draw. RegisterAll walks the table
// by index, so a new row is registered without further changes, but a new kind also needs a case
// in Setup or Apply.
constexpr MethodRow kRows[] = {
    {"BloomExtractHot", SetupKind::PostFX, DrawKind::PostPass},
    {"BloomTint", SetupKind::PostFX, DrawKind::PostPass},
    {"ClipTextureNoalphablend", SetupKind::ClipNoalphablend, DrawKind::Standard},
    {"ClipTextureNodepthwrite", SetupKind::NoDepthWrite, DrawKind::Standard},
    {"ClipTextureNodepthwriteWithAlpha", SetupKind::NoDepthWriteAlpha, DrawKind::Standard},
    {"Gouraud_Skin", SetupKind::NoCull, DrawKind::StandardSkin},
    {"GouraudKel", SetupKind::Kel, DrawKind::Kel},
    {"LitTexture2Hair_Skin", SetupKind::Hair, DrawKind::Hair},
    {"LitTexture2Haircap_Skin", SetupKind::Hair, DrawKind::Hair},
    {"LitTexture2IrradSkinSubSurfSpec", SetupKind::None, DrawKind::SkinModel21x29},
    {"LitTexture2IrradSpecMap_Skin", SetupKind::None, DrawKind::SkinModel4},
    {"LitTexture2IrradSpecMap_Dirt", SetupKind::None, DrawKind::SkinModel4},
    {"LitTexture3IrradSpecMap_Skin", SetupKind::None, DrawKind::SkinModel4},
    {"LitTexture4Head_Skin", SetupKind::None, DrawKind::SkinModel4},
    {"LitTexture2x", SetupKind::LitTexture2x, DrawKind::Nothing},
    {"LitTexture2x_Skin", SetupKind::NoCull, DrawKind::SkinModel21x26},
    {"LitTextureEye_Skin", SetupKind::None, DrawKind::SkinModel21x26},
    {"LitTextureIrradEnvmap", SetupKind::None, DrawKind::Envmap},
    {"LitTextureIrradSpecMap_Skin", SetupKind::None, DrawKind::SkinModel4x28},
    {"PitchLitMow", SetupKind::NoDepthWrite, DrawKind::Pitch},
    {"Crest", SetupKind::CrestAndKel, DrawKind::Crest},
    {"PlanarShadow", SetupKind::PlanarShadow, DrawKind::PlanarShadow},
    {"PlanarShadow_Skin", SetupKind::PlanarShadow, DrawKind::PlanarShadowSkin},
    {"PostFX", SetupKind::PostFX, DrawKind::PostFX},
    {"Texture2x", SetupKind::None, DrawKind::Standard},
    {"TextureKel", SetupKind::CrestAndKel, DrawKind::TextureKel},
    {"TextureBlur", SetupKind::PostFX, DrawKind::PostPass},
    {"XFadeScrollTexture", SetupKind::None, DrawKind::XFade},
};

void Transposed(float const* m, float* out)
{
    // Element 12 of the input lands in element 3 of the output. The two arrays must not overlap,
    // because the input is still being read while the output is written.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = m[4 * r + c];
}

// The standard draw with method constants set between the matrix and the
// streams (the constants go first: StandardApply sets c0 to c3 itself).
void ModelConstants(GeoPrim& prim, unsigned modelRegister, unsigned extraRegister)
{
    // Without a model the registers keep what an earlier draw left there.
    ModelEntry const* m = prim.model;
    if (!m)
        return;
    // Zero stands for "not wanted", so c0 cannot be a target; the standard draw fills that
    // register itself.
    if (modelRegister)
        GWGL::SetVertexShaderConstants(modelRegister, m->constants.model, 4);
    if (extraRegister)
        GWGL::SetVertexShaderConstants(extraRegister, m->constants.extra, 1);
}

// The first vertex's alpha byte in the stream-0 system copy (colour at
// byte 12 of the Gouraud layout).
bool FirstVertexTransparent(GeoPrim const& prim)
{
    ModelEntry const* m = prim.model;
    // Missing or short vertex data counts as not transparent, so the primitive is still passed on
    // to be drawn.
    if (!m || !m->stream0 || m->stream0->systemCopy.size() < 16)
        return false;
    // A colour stored as a little-endian 0xAARRGGBB word at bytes 12 to 15 has its alpha in the
    // last byte.
    return m->stream0->systemCopy[15] == 0;
}

// One class serves the whole table: the two kinds chosen at construction select the branches of
// Setup and Apply. The object holds no data of a primitive, so what varies between draws lives in
// the GeoPrim or in the shared constants.
class CatalogueMethod final : public RenderMethod {
public:
    CatalogueMethod(char const* name, SetupKind setup, DrawKind draw) : RenderMethod(name), m_setup(setup), m_draw(draw) {}

    void Setup(RenderStates& b) override
    {
        // Each case changes only the fields it names; the others keep the values the block was
        // made with. Apply may change the block again at draw time, as the hair does.
        switch (m_setup) {
        case SetupKind::ClipNoalphablend:
            // No blend preset is chosen here, so the blend factors stay as the block was made.
            b.alphaBlendEnable = 1, b.alphaTestEnable = 1, b.alphaRef = 128;
            break;
        case SetupKind::NoDepthWrite:
            b.zWriteEnable = 0;
            break;
        case SetupKind::NoDepthWriteAlpha:
            b.zWriteEnable = 0, b.alphaBlendEnable = 1;
            SetBlendPreset(b, 1);
            break;
        case SetupKind::NoCull:
            b.cullEnable = 0;
            break;
        case SetupKind::Kel:
            // The depth comparison always passes, so these primitives are drawn over whatever the
            // depth buffer holds.
            b.keepTextures = 0, b.alphaBlendEnable = 1, b.zFunc = D3DCMP_ALWAYS, b.cullEnable = 0;
            SetBlendPreset(b, 1);
            break;
        case SetupKind::Hair:
            // The alpha function, depth write and blend preset are left to Apply, which has to
            // switch between two passes.
            b.cullEnable = 0, b.alphaTestEnable = 1, b.alphaRef = 196, b.alphaBlendEnable = 1;
            break;
        case SetupKind::LitTexture2x:
            b.alphaBlendEnable = 0;
            SetBlendPreset(b, 0);
            break;
        case SetupKind::CrestAndKel:
            b.alphaBlendEnable = 1, b.cullEnable = 0;
            SetBlendPreset(b, 1);
            break;
        case SetupKind::PlanarShadow:
            b.keepTextures = 0, b.zWriteEnable = 0, b.cullEnable = 0, b.alphaBlendEnable = 1;
            SetBlendPreset(b, 1);
            break;
        case SetupKind::PostFX:
            // A full-screen pass replaces the target's pixels, so depth, alpha test and blending
            // must not reject or mix them.
            b.zFunc = D3DCMP_ALWAYS, b.alphaTestEnable = 0, b.alphaBlendEnable = 0, b.zWriteEnable = 0;
            SetBlendPreset(b, 0);
            break;
        case SetupKind::None:
            break;
        }
    }

    bool Apply(GeoPrim& prim) override
    {
        // A reference, so the values are those current at this draw, not those at registration.
        MethodConstants const& k = TheMethodConstants();
        switch (m_draw) {
        case DrawKind::Nothing:
            return false;
        case DrawKind::Standard:
            return StandardApply(prim, false);
        case DrawKind::StandardSkin:
            return StandardApply(prim, true);
        case DrawKind::Kel:
            // Tested before the uploads, so a skipped primitive leaves the shader constants
            // unchanged.
            if (FirstVertexTransparent(prim))
                return false;
            GWGL::SetVertexShaderConstants(4, TheKelHostColour().multiply, 1);
            GWGL::SetVertexShaderConstants(5, TheKelHostColour().add, 1);
            return StandardApply(prim, false);
        case DrawKind::TextureKel: {
            // The textured variant also needs c6, filled with ones here.
            float const one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            GWGL::SetVertexShaderConstants(4, TheKelHostColour().multiply, 1);
            GWGL::SetVertexShaderConstants(5, TheKelHostColour().add, 1);
            GWGL::SetVertexShaderConstants(6, one, 1);
            return StandardApply(prim, false);
        }
        case DrawKind::Hair: {
            // One upload serves both passes, since they draw the same model.
            ModelConstants(prim, 4, 0);
            // First the texels above the alpha reference with depth, then
            // the rest blended over them without.
            RenderStates& b = prim.renderState;
            SetBlendPreset(b, 1);
            // The two comparisons are complements around the reference of 196 from Setup, so each
            // texel passes exactly one: alpha 200 is drawn in the first pass, 196 and 150 in the
            // second.
            b.alphaFunc = D3DCMP_GREATER;
            // Must be set on each call, because the second pass leaves the block with depth writes
            // off and the opposite comparison.
            b.zWriteEnable = 1;
            bool const opaque = StandardApply(prim, true);
            b.alphaFunc = D3DCMP_LESSEQUAL;
            b.zWriteEnable = 0;
            // Both results are stored before they are combined. Writing the calls directly into
            // the || would skip this pass whenever the first one succeeded.
            bool const blended = StandardApply(prim, true);
            return opaque || blended;
        }
        case DrawKind::SkinModel4:
            ModelConstants(prim, 4, 0);
            return StandardApply(prim, true);
        case DrawKind::SkinModel21x26:
            ModelConstants(prim, 21, 26);
            return StandardApply(prim, true);
        case DrawKind::SkinModel21x29:
            ModelConstants(prim, 21, 29);
            return StandardApply(prim, true);
        case DrawKind::SkinModel4x28:
            ModelConstants(prim, 4, 28);
            return StandardApply(prim, true);
        case DrawKind::Envmap:
            ModelConstants(prim, 4, 8);
            return StandardApply(prim, false);
        case DrawKind::Pitch:
            // The camera position must have been stored in the shared constants before the pitch
            // is drawn; until then it is the origin.
            GWGL::SetVertexShaderConstants(8, k.cameraPosition, 1);
            return StandardApply(prim, false);
        case DrawKind::Crest:
            // Read at each draw, so changing the setting takes effect without rebuilding the
            // primitive. A missing key counts as 0.
            if (Settings::Instance().GetIntOr("USE_INGAME_AD", 0) == 0)
                return false;
            return StandardApply(prim, false);
        case DrawKind::PlanarShadow:
            // Two registers, c16 and c17, take the eight floats of the block. The skinned variant
            // below loads the same pair.
            GWGL::SetVertexShaderConstants(16, k.planarShadow, 2);
            return StandardApply(prim, false);
        case DrawKind::PlanarShadowSkin:
            GWGL::SetVertexShaderConstants(16, k.planarShadow, 2);
            RMPlanarShadow_Skin_LoadPalette(prim);
            return StandardApply(prim, false);
        case DrawKind::PostFX:
        case DrawKind::PostPass: {
            // A plain GeoPrim can be created with one of these method names but lacks the streams
            // and constants, so it draws nothing.
            auto* p = dynamic_cast<GeoPrim_PostFX*>(&prim);
            if (!p)
                return false;
            // All three streams are checked before any device state changes, so a refused draw has
            // no side effects here.
            for (VertexBuffer const* b : {p->positions, p->colours, p->texCoords})
                if (!b || !b->deviceBuffer)
                    return false;
            // Without a texture, stage 0 keeps its current binding.
            if (p->texture) {
                GWGL::SetStage(p->texture, 0);
                p->texture->Bind();
            }
            // The transposed matrix is kept in the primitive's own slot and uploaded to c0 through
            // c3.
            Transposed(CurrentMatrices().viewProjection, p->matrixSlot);
            GWGL::SetVertexShaderConstants(0, p->matrixSlot, 4);
            if (m_draw == DrawKind::PostPass) {
                // The count is capped at the eight rows of passConstants, so a larger one cannot
                // read past the array. A count of zero leaves the registers as they are.
                if (p->passConstantCount > 0)
                    GWGL::SetPixelShaderConstants(0, &p->passConstants[0][0],
                                                  p->passConstantCount > 8 ? 8 : p->passConstantCount);
            } else {
                // The final effect takes the seven shared colour-correction vectors instead of the
                // primitive's own.
                GWGL::SetPixelShaderConstants(0, &k.colourCorrection[0][0], 7);
            }
            GWGL::ResetStreamCache();
            GWGL::BindStream(0, &p->positions->source);
            GWGL::BindStream(1, &p->colours->source);
            GWGL::BindStream(2, &p->texCoords->source);
            ApplyRenderStates(p->renderState);
            UINT const n = static_cast<UINT>(p->vertexCount);
            GWGL::DrawStreams(0, n, GWGL::PrimitiveCountRule::Count(GWGL::PrimitiveType(), n));
            return true;
        }
        case DrawKind::XFade:
            GWGL::SetVertexShaderConstants(4, k.crossFadeScroll, 1);
            return StandardApply(prim, false);
        }
        // Every DrawKind returns inside the switch; this covers a value outside the enumeration.
        return false;
    }

private:
    SetupKind m_setup;
    DrawKind m_draw;
};

// The factory takes a plain function that receives only a name, so the row index is baked in as a
// template argument. Each row gets its own function, which returns a new object from the heap.
template <std::size_t I>
RenderMethod* Make(char const* name)
{
    return new CatalogueMethod(name, kRows[I].setup, kRows[I].draw);
}

template <std::size_t... I>
void RegisterAll(std::index_sequence<I...>)
{
    (RegisterRenderMethodClass(kRows[I].name, &Make<I>), ...);
}

}  // namespace

void GeoPrim_PostFX::Render(std::int32_t countA, std::int32_t countB)
{
    // The counts must be stored first: the method's Apply, reached through BindAndApply, takes the
    // vertex count from the primitive.
    vertexCount = countA;
    secondCount = countB;
    BindAndApply();
}

KelHostColour& TheKelHostColour()
{
    // Made on first use and shared by reference. Values written here stay for later Kel draws
    // until they are overwritten.
    static KelHostColour colour;
    return colour;
}

MethodConstants& TheMethodConstants()
{
    static MethodConstants constants;
    return constants;
}

void RegisterCatalogueRenderMethods()
{
    // Lasts for the whole process and is not reset when method objects are destroyed, so the
    // classes are registered once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterPrimitiveRenderMethods();
    RegisterAll(std::make_index_sequence<std::size(kRows)>());
}

}  // namespace GWLAB
