// The catalogue's shader programs: all 45 registered with the declarations
// and variants their render methods draw with, and every variant's pair
// linked by Mesa on the stand-in (the reference compiler's check of the
// texts is EveryProgramPassesGlslang).
#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/shaderprograms.h"

#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the elements ahead of the D3DDECL_END terminator, whose stream is 0xFF. The array must
// hold that terminator, because nothing else stops the loop.
int DeclarationLength(D3DVERTEXELEMENT9 const* d)
{
    int n = 0;
    while (d[n].Stream != 0xFF)
        ++n;
    return n;
}

TEST(ProgramCatalogue, FortyFiveProgramsWithTheirVariants)
{
    // Each test registers the programs for itself, so it can run alone. In a shared process the
    // call is repeated, and the count of 45 below must still hold.
    GWGL::RegisterBuiltInShaderPrograms();
    char const* const names[] = {
        "ball_blur", "BloomExtractHot", "BloomTint", "ClipTextureAlphaBlend", "ClipTextureModulateNodepthwrite",
        "ClipTextureNoalphablend", "ClipTextureNodepthwrite", "ClipTextureNodepthwriteFade",
        "ClipTextureNodepthwriteSky", "ClipTextureNodepthwriteWithAlpha", "Crest", "DAGouraud", "DATexture",
        "DepthOfField", "fingrass", "Gouraud", "Gouraud_Skin", "GouraudKel", "LitGouraud", "LitTexture2Hair_Skin",
        "LitTexture2Haircap_Skin", "LitTexture2IrradSkinSubSurfSpec", "LitTexture2IrradSpecMap_Dirt",
        "LitTexture2IrradSpecMap_Skin", "LitTexture2x", "LitTexture2x_Skin", "LitTexture3IrradSpecMap_Skin",
        "LitTexture4Head_Skin", "LitTextureEye_Skin", "LitTextureIrradEnvmap", "LitTextureIrradEnvmap_Skin",
        "LitTextureIrradSpecMap_Skin", "motion_blur", "NewMethod1", "NewMethod2", "PitchLitMow", "PlanarShadow",
        "PlanarShadow_Skin", "PostFX", "Texture", "Texture2x", "Texture2x_Skin", "TextureKel", "TextureBlur",
        "XFadeScrollTexture"};
    // Checks the list in this test before the catalogue. A name dropped here would otherwise go
    // unnoticed, as the lookups only cover names that are listed.
    ASSERT_EQ(std::size(names), 45u);
    EXPECT_EQ(GWGL::CatalogueProgramCount(), 45);
    for (char const* n : names)
        EXPECT_NE(GWGL::FindShaderProgram(n), nullptr) << n;
    struct Case {
        char const* program;
        std::vector<char const*> variants;
        int elements;
        // One element to check: its index, stream, offset, type, usage.
        int at, stream, offset, type, usage;
    } const cases[] = {
        {"ClipTextureNodepthwrite", {"default", "highwithz", "ShadowRender", "medium", "low"}, 3, 2, 0, 16,
         D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD},
        {"fingrass", {"default"}, 6, 5, 0, 60, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR},
        {"LitTexture2Hair_Skin", {"default", "highwithz", "medium", "low"}, 7, 6, 1, 4, D3DDECLTYPE_FLOAT3,
         D3DDECLUSAGE_BLENDWEIGHT},
        {"LitTextureIrradEnvmap_Skin", {"default"}, 7, 1, 0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR},
        {"PostFX", {"default"}, 3, 1, 2, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD},
        {"PlanarShadow_Skin", {"default"}, 2, 1, 0, 12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES},
        {"ClipTextureAlphaBlend", {"default", "RenderZ"}, 3, 0, 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION},
        // The full-screen quad's first coordinate set follows its colour word.
        {"DepthOfField", {"default", "DepthOfField"}, 4, 2, 0, 16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD},
    };
    for (Case const& c : cases) {
        GWGL::ShaderProgram* p = GWGL::FindShaderProgram(c.program);
        ASSERT_NE(p, nullptr) << c.program;
        // This must stop the test on a mismatch: the loop below indexes variantNames by the
        // expected count and would read past a shorter list.
        ASSERT_EQ(p->variantCount, int(c.variants.size())) << c.program;
        for (std::size_t v = 0; v < c.variants.size(); ++v)
            EXPECT_STREQ(p->variantNames[v], c.variants[v]) << c.program;
        // The length is asserted before c.at is used as an index. For "fingrass", six elements
        // make index 5 the last real one, a D3DCOLOR at offset 60 of stream 0.
        ASSERT_EQ(DeclarationLength(p->declaration), c.elements) << c.program;
        D3DVERTEXELEMENT9 const& e = p->declaration[c.at];
        EXPECT_EQ(e.Stream, c.stream) << c.program;
        EXPECT_EQ(e.Offset, c.offset) << c.program;
        EXPECT_EQ(e.Type, c.type) << c.program;
        EXPECT_EQ(e.Usage, c.usage) << c.program;
    }
}

// The depth variants write a second target; the others do not.
TEST(ProgramCatalogue, DepthVariantsWriteTheSecondTarget)
{
    GWGL::RegisterBuiltInShaderPrograms();
    for (GWGL::ShaderProgram* p = GWGL::FirstShaderProgram(); p; p = p->next)
        for (int v = 0; v < p->variantCount; ++v) {
            std::string const text = D3D9ProgramText(p->DeviceProgramName(v).c_str(), false);
            // The name must match exactly. "DepthOfField" here is the variant of that name, so the
            // "default" variant of the program "DepthOfField" still counts as one without depth.
            bool const depth = !std::strcmp(p->variantNames[v], "RenderZ") || !std::strcmp(p->variantNames[v], "highwithz") ||
                               !std::strcmp(p->variantNames[v], "DepthOfField");
            // This is a search of the program text, not a compilation: the define alone marks a
            // variant as writing depth.
            bool const writes = text.find("#define DEPTH_OUT") != std::string::npos;
            // Comparing for equality checks both directions, so a "default" variant that carries
            // the define fails just as a "RenderZ" variant without it does.
            EXPECT_EQ(writes, depth) << p->DeviceProgramName(v);
        }
}

// Linking needs the device that DeviceTest sets up; the tests above only read registered data and
// use plain TEST.
class ProgramLinks : public DeviceTest {};

TEST_F(ProgramLinks, EveryVariantLinksOnMesa)
{
    GWGL::RegisterBuiltInShaderPrograms();
    // The count is taken as a baseline, so GL errors raised before this test do not fail it.
    unsigned const errors = D3D9TestGlErrorCount();
    int pairs = 0;
    for (GWGL::ShaderProgram* p = GWGL::FirstShaderProgram(); p; p = p->next) {
        // With position 0, rfind can match only at the start, which makes this a prefix test.
        // Programs registered under "test_" names are left out of the pair count as well.
        if (p->name.rfind("test_", 0) == 0)
            continue;
        for (int v = 0; v < p->variantCount; ++v) {
            std::string const& n = p->DeviceProgramName(v);
            EXPECT_TRUE(D3D9TestLinkProgram(n.c_str(), n.c_str())) << n;
            ++pairs;
        }
    }
    // Guards against passing on an empty or short registry, where the loop would link little and
    // report no failure.
    EXPECT_GE(pairs, 100);
    EXPECT_EQ(D3D9TestGlErrorCount(), errors);
}

}  // namespace
