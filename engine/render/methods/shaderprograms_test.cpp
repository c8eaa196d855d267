// The render-state block and the shader program registry on the Direct3D
// stand-in: states read back from the device, variants, device objects
// counted over a reset, and every program text through the reference
// compiler.
#include "engine/render/methods/renderstates.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/geometry/streampacker.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"

#include "platform/d3d9/d3d9programs.h"
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Tests the render-state block and the shader program registry by setting them up and reading back
// device states, program fields and pixels. The registry tests share process-wide state: programs
// stay registered once made, and the selected variant, enabled flags and holder counts carry over
// from one test to the next. Each of them therefore puts back what it changed, mostly by selecting
// "default" and releasing its holds. The last test writes the registered texts to files and runs
// an external compiler on them.
class StatesTest : public DeviceTest {
protected:
    static DWORD State(D3DRENDERSTATETYPE state)
    {
        // An unlikely start value, so a read that writes nothing is not mistaken for a state of 0.
        DWORD v = 0xdeadbeef;
        GWGL::GetDeviceHolder().GetRenderState(state, &v);
        return v;
    }
};

TEST(RenderStates, Defaults)
{
    GWLAB::RenderStates b;
    GWLAB::InitRenderStates(b);
    std::int32_t const expected[16] = {5, 1, 1, 1, 4, 0, 0, 16, 5, 1, 0, 3, 1, 5, 6, 1};
    // Reading the block as 32-bit words ties the test to the order of the fields as well as to
    // their values; moving or inserting a field breaks it.
    auto const* words = reinterpret_cast<std::int32_t const*>(&b);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST(RenderStates, BlendPresetsWriteTheirThreeWords)
{
    struct Case {
        int preset;
        DWORD src, dest, op;
    } const cases[] = {
        {0, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {3, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {4, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {5, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
    };
    for (Case const& c : cases) {
        // A fresh block for each case, so no words are left over from the preset before.
        GWLAB::RenderStates b;
        GWLAB::InitRenderStates(b);
        EXPECT_TRUE(GWLAB::SetBlendPreset(b, c.preset));
        EXPECT_EQ(b.blendPreset, c.preset);
        EXPECT_EQ(DWORD(b.srcBlend), c.src) << c.preset;
        EXPECT_EQ(DWORD(b.destBlend), c.dest) << c.preset;
        EXPECT_EQ(DWORD(b.blendOp), c.op) << c.preset;
    }
    GWLAB::RenderStates b;
    GWLAB::InitRenderStates(b);
    // Preset 6 is past the last one and must be refused. The source blend shows that nothing was
    // written: preset 0 would have set D3DBLEND_ONE, while the initial block has
    // D3DBLEND_SRCALPHA.
    EXPECT_FALSE(GWLAB::SetBlendPreset(b, 6));
    EXPECT_EQ(b.blendPreset, 0);
    EXPECT_EQ(b.srcBlend, D3DBLEND_SRCALPHA);
}

TEST_F(StatesTest, ApplyReachesTheDeviceAndLeavesWhatItMustNot)
{
    GWLAB::RenderStates b;
    GWLAB::InitRenderStates(b);
    b.primitiveType = D3DPT_TRIANGLELIST;
    b.zFunc = D3DCMP_ALWAYS;
    b.zEnable = 0;
    b.alphaTestEnable = 1;
    b.alphaRef = 22;
    b.alphaFunc = D3DCMP_GREATEREQUAL;
    b.alphaBlendEnable = 1;
    b.fillMode = 2;  // wireframe
    b.zWriteEnable = 0;
    // Preset 2 supplies the source alpha and one that the "src" and "dest" rows expect.
    GWLAB::SetBlendPreset(b, 2);
    GWLAB::ApplyRenderStates(b);
    struct Expect {
        char const* name;
        D3DRENDERSTATETYPE state;
        DWORD value;
    } const after[] = {
        {"zfunc", D3DRS_ZFUNC, D3DCMP_ALWAYS},         {"zenable", D3DRS_ZENABLE, 0},
        {"alpha test", D3DRS_ALPHATESTENABLE, 1},       {"alpha ref", D3DRS_ALPHAREF, 22},
        {"alpha func", D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}, {"blend", D3DRS_ALPHABLENDENABLE, 1},
        {"fill", D3DRS_FILLMODE, 2},   {"zwrite", D3DRS_ZWRITEENABLE, 0},
        {"src", D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},     {"dest", D3DRS_DESTBLEND, D3DBLEND_ONE},
        {"cull", D3DRS_CULLMODE, D3DCULL_CCW},
    };
    for (Expect const& e : after)
        EXPECT_EQ(State(e.state), e.value) << e.name;
    // The primitive type is not a Direct3D render state, so it is read back from the device layer
    // instead.
    EXPECT_EQ(GWGL::PrimitiveType(), D3DPT_TRIANGLELIST);

    // Values outside their sets leave the device as it is.
    b.cullOrder = 2;
    // Neither 2 is an accepted value here, so culling stays counter-clockwise and blending stays
    // at 1, both from the first apply.
    b.alphaBlendEnable = 2;
    GWLAB::ApplyRenderStates(b);
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    // Back to accepted values: order 0 now gives clockwise culling, which shows that the apply
    // before left the state alone because of the value 2.
    b.cullOrder = 0;
    b.alphaBlendEnable = 0;
    GWLAB::ApplyRenderStates(b);
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
    // cullOrder is still 0, so this shows that the enable flag wins over the order.
    b.cullEnable = 0;
    GWLAB::ApplyRenderStates(b);
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
}

char const* const kVertex = R"(
out vec4 vColour;
void main()
{
    gl_Position = vec4(iPosition.xyz, 1.0);
    vColour = iColor0;
}
)";
char const* const kFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vColour;
}
)";
// Three floats fill bytes 0 to 11 and the colour bytes 12 to 15, matching the position and colour
// that kVertex reads.
D3DVERTEXELEMENT9 const kDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// One program with three variants, one with only "default"; registered
// once per process, as programs are.
struct TestPrograms {
    GWGL::ShaderProgram* three;
    GWGL::ShaderProgram* one;
};
// Register refuses a name that is taken, so registration sits in the initialiser of a static.
// Whichever test calls first registers the programs, and the others get the same pointers.
TestPrograms const& Programs()
{
    static TestPrograms const p = [] {
        GWGL::ShaderVariantSource const src[] = {{kVertex, kFragment}, {kVertex, kFragment}, {kVertex, kFragment}};
        static char const* const keep3[] = {"default", "medium", "low"};
        static char const* const keep1[] = {"default"};
        TestPrograms t;
        // Registered before "test_one" with nothing in between, which the check of the list order
        // depends on.
        t.three = GWGL::ShaderProgram::Register("test_three", kDeclaration, keep3, 3, src);
        // Shares the three-entry source array; with a count of 1 only its first entry is read.
        t.one = GWGL::ShaderProgram::Register("test_one", kDeclaration, keep1, 1, src);
        return t;
    }();
    return p;
}

TEST(ShaderRegistry, RegistrationAndLookup)
{
    TestPrograms const& p = Programs();
    ASSERT_NE(p.three, nullptr);
    ASSERT_NE(p.one, nullptr);
    EXPECT_EQ(GWGL::FindShaderProgram("test_three"), p.three);
    EXPECT_EQ(GWGL::FindShaderProgram("test_one"), p.one);
    // One letter short of a registered name, so a match on a prefix would show up here.
    EXPECT_EQ(GWGL::FindShaderProgram("test_thre"), nullptr);
    // The list runs in reverse registration order.
    EXPECT_EQ(p.one->next, p.three);
    char const* const names[] = {"default"};
    GWGL::ShaderVariantSource const src[] = {{kVertex, kFragment}};
    char const* const notDefault[] = {"medium"};
    // Each row breaks one condition. The row with six variants still passes arrays of one entry,
    // which works because Register refuses the count before it indexes them.
    struct Refused {
        char const* why;
        char const* name;
        char const* const* variants;
        int count;
    } const refused[] = {
        {"name taken", "test_one", names, 1},
        {"no variants", "test_none", names, 0},
        {"six variants", "test_six", names, 6},
        {"first variant not default", "test_medium", notDefault, 1},
    };
    for (Refused const& r : refused)
        EXPECT_EQ(GWGL::ShaderProgram::Register(r.name, kDeclaration, r.variants, r.count, src), nullptr) << r.why;
    // Each variant's texts reach the device under a name of its own.
    EXPECT_EQ(p.three->DeviceProgramName(0), "test_three");
    // Variant 2 is "low", so the device is asked for "test_three:low".
    EXPECT_NE(D3D9FindProgram(p.three->DeviceProgramName(2).c_str()), nullptr);
}

TEST(ShaderRegistry, VariantSelection)
{
    TestPrograms const& p = Programs();
    // The last two columns are the indices expected in the program with three variants and in the
    // one with only "default". "highwithz" exists in neither, so both fall back to 0. In the last
    // row "low" keeps index 2 although "medium" is disabled: disabling does not renumber the
    // variants.
    struct Case {
        char const* select;
        bool mediumEnabled;
        int three, one;
    } const cases[] = {
        {"medium", true, 1, 0},  {"low", true, 2, 0},       {"default", true, 0, 0},
        {"highwithz", true, 0, 0}, {"medium", false, 0, 0}, {"low", false, 2, 0},
    };
    for (Case const& c : cases) {
        // The flag must be set before the selection, since changing it does not select again.
        GWGL::EnableShaderVariant("medium", c.mediumEnabled);
        GWGL::SetShaderVariant(c.select);
        // The registry keeps the name that was asked for even when every program falls back to
        // variant 0.
        EXPECT_STREQ(GWGL::CurrentShaderVariant(), c.select);
        EXPECT_EQ(p.three->currentVariant, c.three) << c.select << " medium " << c.mediumEnabled;
        EXPECT_EQ(p.one->currentVariant, c.one) << c.select;
    }
    // The flags outlive this test, so "medium" is turned on again for the selections that follow
    // and for other tests.
    GWGL::EnableShaderVariant("medium", true);

    // Save and restore around a pass of its own variant.
    GWGL::SetShaderVariant("low");
    GWGL::SaveShaderVariant();
    GWGL::SetShaderVariant("medium");
    EXPECT_EQ(p.three->currentVariant, 1);
    GWGL::RestoreShaderVariant();
    EXPECT_STREQ(GWGL::CurrentShaderVariant(), "low");
    EXPECT_EQ(p.three->currentVariant, 2);

    // The stored name is cut to its buffer.
    std::string longName(400, 'x');
    GWGL::SetShaderVariant(longName.c_str());
    // Of the 400 characters 255 are kept, the last byte of the buffer being the terminator.
    EXPECT_EQ(std::string(GWGL::CurrentShaderVariant()), longName.substr(0, GWGL::kShaderVariantNameSize - 1));
    GWGL::SetShaderVariant("default");
}

TEST_F(DeviceTest, DeviceObjectsAreCountedOverAReset)
{
    GWGL::ShaderProgram* p = Programs().three;
    // The counts below are absolute, so no other test may leave this program held.
    ASSERT_EQ(p->vertexCount, 0);
    p->AcquireVertex(false);
    // A second holder, so that the reset has a count other than 1 to restore.
    p->AcquireVertex(false);
    p->AcquirePixel(false);
    EXPECT_EQ(p->vertexCount, 2);
    EXPECT_EQ(p->pixelCount, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(p->vertexShaders[i], nullptr) << i;
        EXPECT_NE(p->pixelShaders[i], nullptr) << i;
    }
    EXPECT_NE(p->vertexDeclaration, nullptr);

    // A reset: every program releases with save, then reacquires.
    GWGL::ReleaseAllVertex();
    GWGL::ReleaseAllPixel();
    EXPECT_EQ(p->vertexCount, 0);
    // The count itself is 0 by now; the two holders survive only in this field until the
    // reacquire.
    EXPECT_EQ(p->vertexSaved, 2);
    EXPECT_EQ(p->pixelSaved, 1);
    EXPECT_EQ(p->vertexShaders[0], nullptr);
    EXPECT_EQ(p->pixelShaders[0], nullptr);
    EXPECT_EQ(p->vertexDeclaration, nullptr);
    GWGL::ReacquireAllVertex();
    GWGL::ReacquireAllPixel();
    EXPECT_EQ(p->vertexCount, 2);
    EXPECT_EQ(p->pixelCount, 1);
    // A variant other than 0 is checked, since the reacquire must remake the shaders of every
    // enabled variant.
    EXPECT_NE(p->vertexShaders[1], nullptr);
    EXPECT_NE(p->pixelShaders[1], nullptr);
    EXPECT_NE(p->vertexDeclaration, nullptr);
    // Every reset gives the program back the holders it had, no more.
    for (int reset = 0; reset < 3; ++reset) {
        GWGL::ReleaseAllVertex();
        GWGL::ReleaseAllPixel();
        GWGL::ReacquireAllVertex();
        GWGL::ReacquireAllPixel();
        // If the hook added its own hold to the saved ones, the count would grow to 3, 4 and 5
        // over these rounds.
        EXPECT_EQ(p->vertexCount, 2) << reset;
        EXPECT_EQ(p->pixelCount, 1) << reset;
    }

    // Releasing every holder drops the objects.
    for (int i = 0; i < 2; ++i)
        p->ReleaseVertex(false);
    p->ReleasePixel(false);
    EXPECT_EQ(p->vertexCount, 0);
    EXPECT_EQ(p->pixelCount, 0);
    EXPECT_EQ(p->vertexShaders[1], nullptr);
    EXPECT_EQ(p->pixelShaders[1], nullptr);
    // A reset after that makes the objects again for the hook's one hold,
    // not for the holders the program had before.
    GWGL::ReleaseAllVertex();
    GWGL::ReleaseAllPixel();
    GWGL::ReacquireAllVertex();
    GWGL::ReacquireAllPixel();
    EXPECT_EQ(p->vertexCount, 1);
    EXPECT_EQ(p->pixelCount, 1);
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
    EXPECT_EQ(p->vertexShaders[0], nullptr);
    EXPECT_EQ(p->pixelShaders[0], nullptr);
    // A release below zero changes nothing.
    p->ReleaseVertex(false);
    EXPECT_EQ(p->vertexCount, 0);
    // The reacquire above also gave a hold to the programs nobody held. This takes all of them
    // back to a count of 0.
    GWGL::ReleaseAllVertex();
    GWGL::ReleaseAllPixel();
    // The release just above saved the counts it found, so they are cleared to keep them from a
    // later restoring acquire.
    for (GWGL::ShaderProgram* q = GWGL::FirstShaderProgram(); q; q = q->next)
        q->vertexSaved = q->pixelSaved = 0;
}

// A variant whose text does not compile is disabled when its device object
// is made; selecting it falls back to "default".
TEST_F(DeviceTest, VariantsThatDoNotCompileAreDisabled)
{
    char const* const names[] = {"default", "medium", "low"};
    char const* const badVertex = "void main() { gl_Position = undefinedThing; }";
    char const* const badFragment = "void main() { oC0 = vec4(1.0) +; }";
    // "medium" fails on the vertex side and "low" on the pixel side, so both places that disable a
    // variant are reached.
    GWGL::ShaderVariantSource const src[] = {{kVertex, kFragment}, {badVertex, kFragment}, {kVertex, badFragment}};
    // Registered from a static initialiser because the name can be taken only once per process.
    static GWGL::ShaderProgram* p = GWGL::ShaderProgram::Register("test_broken", kDeclaration, names, 3, src);
    ASSERT_NE(p, nullptr);
    // The texts are compiled on acquiring, not on registering, so both sides are acquired before
    // the flags are read.
    p->AcquireVertex(false);
    p->AcquirePixel(false);
    struct Case {
        char const* variant;
        bool enabled;
        int selected;
    } const cases[] = {{"default", true, 0}, {"medium", false, 0}, {"low", false, 0}};
    for (int i = 0; i < 3; ++i) {
        Case const& c = cases[i];
        EXPECT_EQ(p->enabled[i], c.enabled) << c.variant;
        GWGL::SetShaderVariant(c.variant);
        EXPECT_EQ(p->currentVariant, c.selected) << c.variant;
    }
    EXPECT_NE(p->vertexShaders[0], nullptr);
    // Only the side with the bad text is checked for null. The vertex shader of "low" was made
    // before its fragment text failed, and ReleaseVertex below frees it although the variant is
    // disabled.
    EXPECT_EQ(p->vertexShaders[1], nullptr);
    EXPECT_EQ(p->pixelShaders[2], nullptr);
    GWGL::SetShaderVariant("default");
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
}

// A program of a packed method borrows its packer's declaration and hands
// it back.
TEST_F(DeviceTest, PackedProgramsBorrowThePackersDeclaration)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("PlanarShadow");
    ASSERT_NE(p, nullptr);
    GWLAB::StreamPacker packer(D3DDTCAPS_FLOAT16_4);
    // The registry reaches the packer through this global pointer, and the packer is a local, so
    // the pointer is cleared at the end of the test.
    GWLAB::SetStreamPacker(&packer);
    p->AcquireVertex(false);
    EXPECT_TRUE(p->declarationShared);
    EXPECT_EQ(p->vertexDeclaration, packer.GetVertexDeclaration("PlanarShadow"));
    // The packer must still be set at this point, because the release hands the declaration back
    // to it.
    p->ReleaseVertex(false);
    EXPECT_FALSE(p->declarationShared);
    EXPECT_EQ(p->vertexDeclaration, nullptr);
    // Without a packer the program makes its own.
    GWGL::RegisterBuiltInShaderPrograms();
    // The packer is in fact still set. The program makes its own declaration because the packer
    // gives none under the name "Gouraud".
    GWGL::ShaderProgram* own = GWGL::FindShaderProgram("Gouraud");
    own->AcquireVertex(false);
    EXPECT_FALSE(own->declarationShared);
    EXPECT_NE(own->vertexDeclaration, nullptr);
    own->ReleaseVertex(false);
    GWLAB::SetStreamPacker(nullptr);
}

// A triangle through the "Gouraud" program, its variant bound the way the
// device layer binds programs, against the barycentric colour at each
// pixel centre (Direct3D's centres lie on whole pixel coordinates).
TEST_F(DeviceTest, GouraudTriangleMatchesTheBarycentricReference)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("Gouraud");
    ASSERT_NE(p, nullptr);
    // Both sides are acquired before binding, since the bind calls take the shader pointers as
    // they are at that moment.
    p->AcquireVertex(false);
    p->AcquirePixel(false);
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    // Culling and depth testing are turned off so that neither can drop pixels, whatever an
    // earlier test left set.
    h.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    h.SetRenderState(D3DRS_ZENABLE, FALSE);
    h.SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(h.BeginScene(), D3D_OK);
    h.Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    // The vertex text takes one matrix row per register. The identity is its own transpose and
    // leaves the positions as they are, so the vertices below are already in clip space.
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GWGL::SetVertexShaderConstants(0, identity, 4);
    GWGL::VertexProgram binding {p, nullptr};
    GWGL::BindVertexProgram(&binding);
    GWGL::BindPixelProgram(p->CurrentPixelShader());
    // 16 bytes without padding, the layout of the "Gouraud" declaration; its size is passed as the
    // stride.
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
    } const tri[3] = {{-1, -1, 0.5f, 0xffff0000u}, {3, -1, 0.5f, 0xff00ff00u}, {-1, 3, 0.5f, 0xff0000ffu}};
    ASSERT_EQ(h.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex)), D3D_OK);
    h.EndScene();
    std::vector<std::uint32_t> pixels = ReadBackBuffer();
    // 16 by 16 pixels, the size on which the loops and the centre formula depend.
    ASSERT_EQ(pixels.size(), 256u);
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // No half pixel is added, as the centres lie on whole coordinates: pixel 8 gives 0 and
            // pixel 0 gives -1 across and 1 down.
            double cx = 2.0 * x / 16 - 1, cy = 1 - 2.0 * y / 16;
            // Weights of the second, third and first vertex. Pixel (8, 8) gives 0.25, 0.25 and
            // 0.5, so the colour wanted is 127.5, 63.75 and 63.75.
            double wb = (cx + 1) / 4, wc = (cy + 1) / 4, wa = 1 - wb - wc;
            std::uint32_t px = pixels[y * 16 + x];
            int const got[3] = {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
            // The vertices are pure red, green and blue, so each channel is simply 255 times the
            // weight of one vertex.
            double const want[3] = {255 * wa, 255 * wb, 255 * wc};
            for (int c = 0; c < 3; ++c) {
                // The difference is rounded before the comparison, so anything below 2.5 levels
                // passes.
                int err = int(std::lround(std::abs(got[c] - want[c])));
                worst = std::max(worst, err);
                EXPECT_LE(err, 2) << "pixel " << x << "," << y << " channel " << c;
            }
        }
    EXPECT_LE(worst, 2);
    // Unbound before the release, so the device layer is not left bound to a shader the program
    // has given up.
    GWGL::UnbindPixelShader();
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
}

// Every variant text of every registered program passes the reference
// compiler.
TEST(ShaderRegistry, EveryProgramPassesGlslang)
{
    GWGL::RegisterBuiltInShaderPrograms();
    // Called for its side effect: it registers the test programs, so the walk covers them even if
    // this test runs alone.
    Programs();
    // The compiler is an optional tool; where the shell cannot find it the test is skipped, not
    // failed.
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
    const std::string dir = CreateTemporaryFolder("ob2_programs_");
    ASSERT_FALSE(dir.empty());
    for (char const* builtIn : {"Gouraud", "DAGouraud", "DATexture"})
        EXPECT_NE(GWGL::FindShaderProgram(builtIn), nullptr) << builtIn;
    for (GWGL::ShaderProgram* p = GWGL::FirstShaderProgram(); p; p = p->next)
        for (int v = 0; v < p->variantCount; ++v)
            for (bool vertex : {true, false}) {
                std::string const& device = p->DeviceProgramName(v);
                // glslangValidator tells the stage from the file extension. The same two paths
                // serve all programs in turn.
                std::string path = dir + "/program" + (vertex ? ".vert" : ".frag");
                // The text comes from the device layer and not from the constants, because those
                // use names such as iPosition, vc and oC0 without declaring them.
                std::string text = D3D9ProgramText(device.c_str(), vertex);
                ASSERT_FALSE(text.empty()) << device;
                FILE* f = std::fopen(path.c_str(), "w");
                ASSERT_NE(f, nullptr);
                std::fwrite(text.data(), 1, text.size(), f);
                // Closed before the compiler starts, so that the buffered text has reached the
                // file.
                std::fclose(f);
                std::string cmd = "glslangValidator '" + path + "' >/dev/null";
                // The compiler's output is discarded, so the exit status decides and the message
                // names the variant and the stage.
                EXPECT_EQ(std::system(cmd.c_str()), 0) << device << (vertex ? " vertex" : " fragment");
                std::remove(path.c_str());
            }
    std::filesystem::remove_all(dir);
}

}  // namespace
