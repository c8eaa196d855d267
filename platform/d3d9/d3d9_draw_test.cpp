// Read-back tests of shader drawing, buffers, declarations, targets and the
// adapter profile.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/testing/sourcedir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Draws small shapes through the Direct3D 9 device, copies the result into system memory and
// compares single pixels or whole images with values worked out by hand or by Direct3D's rules.
// The fixture makes a fresh device for each of its tests and checks at the end that no reference
// and no GL error is left over. A usual test picks a registered program, loads identity constants,
// sets a vertex declaration, draws and then reads back. Device settings last from one draw to the
// next, so the order of calls inside a test matters. Other tests check return codes, adapter data
// and kept settings, and two at the end run outside tools and skip themselves when those are not
// installed.
constexpr UINT kW = 64, kH = 48;

// Position through the transposed matrix in c0..c3, the colour passed on and
// scaled by the pixel constant c0.
char const* const kColourVertex = R"(
out vec4 vColour;
void main()
{
    gl_Position = vec4(dot(iPosition, vc[0]), dot(iPosition, vc[1]), dot(iPosition, vc[2]), dot(iPosition, vc[3]));
    vColour = iColor0;
}
)";
char const* const kColourFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vColour * pc[0];
}
)";
// Two targets at once.
char const* const kTwoFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vec4(1.0, 0.0, 0.0, 1.0);
    oC1 = vec4(0.0, 0.0, 1.0, 1.0);
}
)";
// The second output in a block the program's own defines leave out.
char const* const kFirstOfTwoFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vec4(1.0, 0.0, 0.0, 1.0);
#ifdef SECOND_TARGET
    oC1 = vec4(0.0, 0.0, 1.0, 1.0);
#endif
}
)";
// A texture coordinate shown as a colour: the vertex-element test reads
// every declaration type through it.
char const* const kAttributeVertex = R"(
out vec4 vValue;
void main()
{
    gl_Position = vec4(iPosition.xy, 0.0, 1.0);
    vValue = iTexCoord0 * vc[0] + vc[1];
}
)";
// Writes the interpolated value with no scaling of its own, so the expected colours depend on the
// vertex stage's scale and bias alone.
char const* const kAttributeFragment = R"(
in vec4 vValue;
void main()
{
    oC0 = vValue;
}
)";

// Two texture stages read at once.
char const* const kTwoTextureFragment = R"(
uniform sampler2D s0;
uniform sampler2D s1;
in vec4 vColour;
void main()
{
    oC0 = vec4(texture(s0, vec2(0.5)).rgb + texture(s1, vec2(0.5)).rgb, 1.0);
}
)";

// Gives the programs the names that UseProgram looks up. The fixture calls this before each test,
// so calls after the first find the names taken, and the results are ignored for that reason.
void RegisterTestPrograms()
{
    // Registering twice in one process is refused, which is fine here.
    D3D9RegisterProgram("test_colour", kColourVertex, kColourFragment);
    D3D9RegisterProgram("test_two", kColourVertex, kTwoFragment);
    // Nothing in the text defines SECOND_TARGET, so the oC1 line is still in the source but is
    // dropped by the preprocessor. The second target must then keep its pixels, although the text
    // mentions the output.
    D3D9RegisterProgram("test_first_of_two", kColourVertex, kFirstOfTwoFragment);
    D3D9RegisterProgram("test_attribute", kAttributeVertex, kAttributeFragment);
    D3D9RegisterProgram("test_two_textures", kColourVertex, kTwoTextureFragment);
}

// The vertex of the shader tests, 16 bytes: the position at 0 and the colour at 12. kColourDecl
// repeats these offsets by hand and sizeof(ColourVertex) is passed as the stride, so a change here
// needs the same change there.
struct ColourVertex {
    float x, y, z;
    // Packed as 0xAARRGGBB, which lies in memory as the bytes B, G, R, A that D3DDECLTYPE_D3DCOLOR
    // reads.
    DWORD colour;
};

// The offsets 0 and 12 are those of x and colour in ColourVertex. The position has three floats;
// the missing w reads as 1, which the matrix product in the vertex program relies on.
D3DVERTEXELEMENT9 const kColourDecl[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// Normalised device coordinates of a Direct3D screen position: pixel
// centres on integers, y down, -1 on the centre of pixel 0.
float NdcX(float sx)
{
    // With kW = 64, pixel 0 gives -1, pixel 32 gives 0 and pixel 48 gives 0.5. There is no
    // half-pixel term because the centres themselves lie on integers.
    return sx / kW * 2.0f - 1.0f;
}
float NdcY(float sy)
{
    // Subtracting from 1 turns y over: row 0 gives 1, row 24 gives 0 and row 48 gives -1.
    return 1.0f - sy / kH * 2.0f;
}

// Holds one Direct3D object, one device and the references a test hands over through Own. Tests
// may change pp and reset the device with it, since each test gets a new fixture object.
class D3D9DrawTest : public ::testing::Test {
protected:
    // Puts the simulated adapter and the lost flag back before the device is made, as both live
    // outside the fixture. A failed ASSERT here skips the test body, but TearDown still runs, so
    // it has to cope with a null d3d or dev.
    void SetUp() override
    {
        RegisterTestPrograms();
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        // Taken as a baseline because the counter runs on across tests: TearDown compares with
        // this number, not with zero.
        glErrors = D3D9TestGlErrorCount();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        pp = {};
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        // This format keeps no alpha, and reading it back gives 0xff in the top byte. That is why
        // a clear to 0 is later expected as 0xff000000.
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        // The stencil bits are needed by StencilMasksARegion, and the depth bits by the depth
        // test.
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
                  D3D_OK);
        // Culling off lets a test give its triangles in either winding, and depth testing off lets
        // later draws cover earlier ones. A device reset undoes both, so a test that resets and
        // draws sets again what it needs.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    // The order matters: the kept objects go first, then the device, then the Direct3D object.
    // Only after the device's release are GL errors compared, so those raised while it shuts down
    // count too.
    void TearDown() override
    {
        D3D9TestSetDeviceLost(false);
        for (IDirect3DUnknown9* o : owned)
            o->Release();
        if (dev) {
            // A result of 0 shows that nothing still holds the device. An object that a test
            // forgot to release or to pass to Own would show up here.
            EXPECT_EQ(dev->Release(), 0u);
        }
        if (d3d)
            d3d->Release();
        // Removes a profile set by AdapterProfileAndModes, so that the next test sees the default
        // adapter again.
        D3D9TestSetAdapter({});
        // Every GL call the device made was valid.
        EXPECT_EQ(D3D9TestGlErrorCount(), glErrors);
    }

    // Takes over the caller's reference without adding one and returns the pointer, so a call can
    // be wrapped in place. The test must not release the object itself; TearDown does that once
    // for each entry.
    template <class T>
    T* Own(T* o)
    {
        owned.push_back(o);
        return o;
    }

    // Copies a target into a temporary system-memory surface and returns its pixels as 0xAARRGGBB,
    // row after row without padding. Pixel (x, y) is at y * width + x, where width is the target's
    // own: 32 for the texture test, 16 for the stretch test, kW for the back buffer.
    std::vector<std::uint32_t> Read(IDirect3DSurface9* target)
    {
        D3DSURFACE_DESC d;
        target->GetDesc(&d);
        IDirect3DSurface9* sys = nullptr;
        std::vector<std::uint32_t> out;
        // The copy has the target's size but a fixed 32-bit format, so the loop below handles one
        // pixel layout whatever the target uses.
        EXPECT_EQ(dev->CreateOffscreenPlainSurface(d.Width, d.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys,
                                                  nullptr),
                  D3D_OK);
        EXPECT_EQ(dev->GetRenderTargetData(target, sys), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(sys->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < d.Height; ++y) {
            // Pitch counts bytes and may be larger than Width * 4, so the row address is worked
            // out on bytes before the cast to pixels.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
            out.insert(out.end(), row, row + d.Width);
        }
        sys->UnlockRect();
        sys->Release();
        return out;
    }
    // Reads back buffer 0, whichever target is set at the time, and needs no Present first. Each
    // call copies the whole picture again, so tests that check many pixels keep the returned
    // vector.
    std::vector<std::uint32_t> ReadBack()
    {
        IDirect3DSurface9* bb = nullptr;
        EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
        auto pixels = Read(bb);
        bb->Release();
        return pixels;
    }

    // A render target of the back buffer's size, released at the end.
    IDirect3DSurface9* ScreenSizeTarget()
    {
        IDirect3DSurface9* t = nullptr;
        EXPECT_EQ(dev->CreateRenderTarget(kW, kH, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &t, nullptr), D3D_OK);
        // A failed creation returns null and stays out of the owned list, where TearDown would
        // call Release on it. The callers check both targets before using them.
        return t ? Own(t) : nullptr;
    }

    // Makes both shader stages from one named program and sets them on the device. An ASSERT that
    // fails here leaves this helper but not the calling test, which goes on with the shaders set
    // before.
    void UseProgram(char const* name)
    {
        D3D9ShaderFunction f;
        f.program = name;
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        // The name travels in a D3D9ShaderFunction passed where Direct3D expects shader tokens.
        // The same structure serves the vertex and the pixel stage.
        ASSERT_EQ(dev->CreateVertexShader(reinterpret_cast<DWORD const*>(&f), &vs), D3D_OK);
        ASSERT_EQ(dev->CreatePixelShader(reinterpret_cast<DWORD const*>(&f), &ps), D3D_OK);
        dev->SetVertexShader(vs);
        dev->SetPixelShader(ps);
        // The device holds its own references to the shaders it has set, so giving these up at
        // once leaves nothing for TearDown to release.
        vs->Release();
        ps->Release();
    }

    // Loads the identity matrix into vc[0] to vc[3] and white into pc[0]. Positions then reach the
    // rasteriser as given and colours come out unscaled. The registers belong to the device, so
    // this may come before or after UseProgram.
    void IdentityConstants()
    {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float white[4] = {1, 1, 1, 1};
        ASSERT_EQ(dev->SetVertexShaderConstantF(0, m, 4), D3D_OK);
        ASSERT_EQ(dev->SetPixelShaderConstantF(0, white, 1), D3D_OK);
    }

    // Makes a new declaration at each call and keeps it until TearDown. A test that must release
    // its device earlier has to create the declaration itself instead.
    IDirect3DVertexDeclaration9* ColourDecl()
    {
        IDirect3DVertexDeclaration9* d = nullptr;
        EXPECT_EQ(dev->CreateVertexDeclaration(kColourDecl, &d), D3D_OK);
        return Own(d);
    }

    // Returns a filled buffer whose reference is the caller's: wrap it in Own or release it by
    // hand. ResetWaitsForDefaultPoolAndManagedBuffersDrawAgain needs the second way, since a live
    // default-pool buffer blocks the reset.
    IDirect3DVertexBuffer9* Vertices(void const* data, UINT bytes, D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0)
    {
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(dev->CreateVertexBuffer(bytes, usage, 0, pool, &vb, nullptr), D3D_OK);
        void* p = nullptr;
        // A size of 0 locks the whole buffer. The discard flag is meant for dynamic buffers, so it
        // is passed for those and left out for the others.
        EXPECT_EQ(vb->Lock(0, 0, &p, (usage & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0), D3D_OK);
        std::memcpy(p, data, bytes);
        vb->Unlock();
        return vb;
    }

    // A quad over the screen rectangle [l, r) x [t, b) of pixels, one colour.
    void Quad(ColourVertex* v, float l, float t, float r, float b, DWORD colour)
    {
        // The edges go half a pixel before the first and the last-but-one limit, halfway between
        // centres, so no centre lies on an edge. For l = 0 and r = 8 they are at -0.5 and 7.5,
        // which covers the centres 0 to 7 and leaves out 8.
        float x0 = NdcX(l - 0.5f), x1 = NdcX(r - 0.5f), y0 = NdcY(t - 0.5f), y1 = NdcY(b - 0.5f);
        // The corners run top left, top right, bottom left, bottom right, as a two-triangle strip
        // needs them. A depth of 0.5 lies inside the range 0 to 1, so the quad is not clipped.
        v[0] = {x0, y0, 0.5f, colour};
        v[1] = {x1, y0, 0.5f, colour};
        v[2] = {x0, y1, 0.5f, colour};
        v[3] = {x1, y1, 0.5f, colour};
    }

    // Draws from the stack array without a vertex buffer. A program and the colour declaration
    // must be set first; this helper sets neither.
    void DrawQuadUP(float l, float t, float r, float b, DWORD colour)
    {
        ColourVertex v[4];
        Quad(v, l, t, r, b, colour);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    // Kept as a member because Reset needs the parameters again, and tests change single fields of
    // it before resetting.
    D3DPRESENT_PARAMETERS pp {};
    // Each entry stands for one reference to give back, so an object entered twice would be
    // released twice.
    std::vector<IDirect3DUnknown9*> owned;
    unsigned glErrors = 0;
};

// Direct3D's rule: a pixel centre is covered when it lies inside all three
// edges, or on an edge that is a top edge or a left edge.
bool Covers(float const (&px)[3], float const (&py)[3], float cx, float cy)
{
    // Orient clockwise on screen (y down).
    float area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    int order[3] = {0, 1, 2};
    // Swapping two corners reverses the winding, so the edge tests below can take the inside to be
    // the positive side for any input.
    if (area < 0)
        std::swap(order[1], order[2]);
    for (int i = 0; i < 3; ++i) {
        float ax = px[order[i]], ay = py[order[i]];
        float bx = px[order[(i + 1) % 3]], by = py[order[(i + 1) % 3]];
        // The cross product of the edge and the vector to the centre: positive inside, zero on the
        // line. For the triangle (4,4), (30,4), (4,30) the centre (17,17) gives -26 * 13 + 26 * 13
        // = 0 on the slanted edge.
        float e = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (e < 0)
            return false;
        // The exact comparison works for the cases meant to hit it, whose corners are small whole
        // numbers that floats hold without rounding.
        if (e == 0) {
            bool top = ay == by && bx > ax;  // horizontal, running right in clockwise order
            // The slanted edge from (30,4) to (4,30) runs down, so (17,17) is not covered by that
            // triangle. In the triangle on the other side the same edge runs up and counts as
            // left, so the shared pixel is drawn once and not twice.
            bool left = by < ay;             // running up
            if (!top && !left)
                return false;
        }
    }
    // Reached when no edge refused the centre. A corner is covered if both its edges are top or
    // left edges, such as (4,4) in the triangle above.
    return true;
}

// Draws each triangle indexed and compares the whole screen with Covers and with colours computed
// from barycentric weights. Coverage has to match exactly, while colours may differ by two steps.
TEST_F(D3D9DrawTest, ShaderDrawnIndexedMeshMatchesFillRuleAndInterpolation)
{
    // Triangles in screen pixels, some with edges through pixel centres.
    struct Case {
        char const* name;
        float x[3], y[3];
    } const cases[] = {
        {"fractional", {3.3f, 40.7f, 10.2f}, {2.6f, 9.1f, 37.9f}},
        {"edges on centres", {4.0f, 30.0f, 4.0f}, {4.0f, 4.0f, 30.0f}},
        {"shared diagonal", {30.0f, 30.0f, 4.0f}, {4.0f, 30.0f, 30.0f}},
        {"thin", {1.5f, 60.25f, 2.0f}, {20.0f, 22.0f, 23.0f}},
    };
    // Pure red, green and blue at the three corners make each colour channel equal to the weight
    // of one corner, so the picture shows the weights directly.
    DWORD const colours[3] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Two unused vertices first: the draw finds the triangle through
        // its base vertex.
        ColourVertex v[5] = {{9, 9, 9, 0}, {9, 9, 9, 0}};
        // Slots 0 and 1 hold positions far off the screen, so a draw that ignored its base vertex
        // would not give the expected triangle.
        for (int i = 0; i < 3; ++i)
            v[2 + i] = {NdcX(c.x[i]), NdcY(c.y[i]), 0.5f, colours[i]};
        IDirect3DVertexBuffer9* vb = Own(Vertices(v, sizeof v));
        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
        Own(ib);
        void* p = nullptr;
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
        // The three sevens come before the real indices and are skipped by the start index. With
        // the base vertex added they would mean vertex 9, beyond the five in the buffer.
        std::uint16_t const idx[6] = {7, 7, 7, 0, 1, 2};
        std::memcpy(p, idx, sizeof idx);
        ib->Unlock();
        dev->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
        dev->SetIndices(ib);
        // Black marks a pixel as not drawn. The check below therefore looks at colour alone and
        // masks out the alpha byte.
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0), D3D_OK);
        // Base vertex 2 and start index 3 make the indices 0, 1, 2 mean the vertices 2, 3 and 4.
        // The lowest index 0 and the count 3 are given before the base is added.
        ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 3, 3, 1), D3D_OK);
        auto pixels = ReadBack();
        // Counts the failures of both checks for one triangle. Since it goes up even after
        // messages stop at five, the final check still fails without flooding the log.
        int wrong = 0;
        for (UINT y = 0; y < kH; ++y)
            for (UINT x = 0; x < kW; ++x) {
                float fx = static_cast<float>(x), fy = static_cast<float>(y);
                std::uint32_t got = pixels[y * kW + x] & 0xffffffu;
                if (!Covers(c.x, c.y, fx, fy)) {
                    if (got != 0 && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " drawn but outside";
                    continue;
                }
                // Barycentric weights at the centre.
                float d = (c.y[1] - c.y[2]) * (c.x[0] - c.x[2]) + (c.x[2] - c.x[1]) * (c.y[0] - c.y[2]);
                // Corner weights from the plain screen position, which is right because w is 1 and
                // no perspective enters. In "edges on centres" the divisor is 676, and pixel
                // (17,4) gets 338 / 676 = 0.5 for w0 and w1 and 0 for w2.
                float w0 = ((c.y[1] - c.y[2]) * (fx - c.x[2]) + (c.x[2] - c.x[1]) * (fy - c.y[2])) / d;
                float w1 = ((c.y[2] - c.y[0]) * (fx - c.x[2]) + (c.x[0] - c.x[2]) * (fy - c.y[2])) / d;
                float w2 = 1 - w0 - w1;
                // The weights 0.5, 0.5 and 0 become 128, 128 and 0, in the order red, green, blue
                // set by the corner colours.
                int want[3] = {static_cast<int>(std::lround(w0 * 255)), static_cast<int>(std::lround(w1 * 255)),
                               static_cast<int>(std::lround(w2 * 255))};
                int have[3] = {static_cast<int>(got >> 16 & 255), static_cast<int>(got >> 8 & 255),
                               static_cast<int>(got & 255)};
                for (int k = 0; k < 3; ++k)
                    if (std::abs(want[k] - have[k]) > 2 && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << have[k]
                                      << " want " << want[k];
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Draws one triangle of each winding in separate places and looks at one pixel inside each. The y
// axis turns over between Direct3D's screen and GL, which would exchange the two windings if it
// were not accounted for.
TEST_F(D3D9DrawTest, CullModesKeepDirect3DWinding)
{
    struct Case {
        char const* name;
        DWORD cull;
        bool clockwiseDrawn, counterDrawn;
    } const cases[] = {
        {"none", D3DCULL_NONE, true, true},
        {"ccw culled", D3DCULL_CCW, true, false},
        {"cw culled", D3DCULL_CW, false, true},
    };
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // Clockwise on screen: top left, top right, bottom left.
        ColourVertex cw[3] = {{NdcX(2), NdcY(2), 0.5f, 0xffffffffu},
                              {NdcX(20), NdcY(2), 0.5f, 0xffffffffu},
                              {NdcX(2), NdcY(20), 0.5f, 0xffffffffu}};
        // Goes down before it goes right, so it runs counter-clockwise on screen. It starts at x =
        // 40, clear of the first triangle, which ends at 20.
        ColourVertex ccw[3] = {{NdcX(40), NdcY(2), 0.5f, 0xffffffffu},
                               {NdcX(40), NdcY(20), 0.5f, 0xffffffffu},
                               {NdcX(58), NdcY(2), 0.5f, 0xffffffffu}};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex)), D3D_OK);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex)), D3D_OK);
        auto pixels = ReadBack();
        // The pixel (5,5) is 3 right of and 3 below the first triangle's corner, well inside its
        // legs of 18. The pixel (43,5) has the same place in the second one.
        EXPECT_EQ((pixels[5 * kW + 5] & 0xffffffu) != 0, c.clockwiseDrawn);
        EXPECT_EQ((pixels[5 * kW + 43] & 0xffffffu) != 0, c.counterDrawn);
    }
}

// One blend factor applied to a colour, per channel (0..1), as Direct3D
// defines it.
float Factor(DWORD blend, float const (&src)[4], float const (&dst)[4], int channel)
{
    // Both alphas come from index 3, whatever channel is asked for. For the alpha channel itself
    // the colour factors give the same value as the alpha factors.
    float sa = src[3], da = dst[3];
    switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 1;
    case D3DBLEND_SRCCOLOR: return src[channel];
    case D3DBLEND_INVSRCCOLOR: return 1 - src[channel];
    case D3DBLEND_SRCALPHA: return sa;
    case D3DBLEND_INVSRCALPHA: return 1 - sa;
    case D3DBLEND_DESTALPHA: return da;
    case D3DBLEND_INVDESTALPHA: return 1 - da;
    case D3DBLEND_DESTCOLOR: return dst[channel];
    case D3DBLEND_INVDESTCOLOR: return 1 - dst[channel];
    // The factors above stay between 0 and 1, so -1 marks a blend that has no entry here. A new
    // row in the test's table needs its factors listed in this switch.
    default: return -1;
    }
}

// Lays one quad over a known background for each factor pair and works out the expected result
// with Factor. The two colours differ in each channel and in alpha, so a mixed-up factor gives
// another number.
TEST_F(D3D9DrawTest, BlendFactorPairsMatchTheirDefinition)
{
    struct Case {
        char const* name;
        DWORD src, dst;
    } const cases[] = {
        {"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {"additive", D3DBLEND_ONE, D3DBLEND_ONE},
        {"additive alpha", D3DBLEND_SRCALPHA, D3DBLEND_ONE},  {"premultiplied", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {"modulate", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},      {"modulate 2", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
        {"modulate 2x", D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR}, {"inverse", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
        {"dest alpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA},
        {"inverse source", D3DBLEND_INVSRCCOLOR, D3DBLEND_ONE},
    };
    // An alpha-keeping back buffer, so that destination alpha means something.
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    // The new back-buffer format takes effect through a reset. It comes before the program,
    // constants and declaration are set, and the two render states from SetUp have to be given
    // again after it.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    DWORD const background = 0x80406080u, colour = 0x60c02040u;
    // Splits a packed colour into r, g, b, a in 0 to 1, with alpha at index 3 where Factor expects
    // it. It serves the inputs and the pixel read back alike.
    auto channels = [](DWORD c, float (&out)[4]) {
        out[0] = (c >> 16 & 255) / 255.0f;
        out[1] = (c >> 8 & 255) / 255.0f;
        out[2] = (c & 255) / 255.0f;
        out[3] = (c >> 24) / 255.0f;
    };
    // In steps of 255 the source is r 192, g 32, b 64, a 96 and the destination r 64, g 96, b 128,
    // a 128.
    float src[4], dst[4];
    channels(colour, src);
    channels(background, dst);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, c.src);
        dev->SetRenderState(D3DRS_DESTBLEND, c.dst);
        DrawQuadUP(0, 0, 8, 8, colour);
        // Pixel (4,4) lies inside the 8 by 8 quad, away from its edges.
        std::uint32_t got = ReadBack()[4 * kW + 4];
        float have[4];
        channels(got, have);
        for (int k = 0; k < 4; ++k) {
            // For the pair "alpha" the red channel is 192 * 96/255 + 64 * 159/255, about 112 of
            // 255.
            float want = src[k] * Factor(c.src, src, dst, k) + dst[k] * Factor(c.dst, src, dst, k);
            // The target cannot hold more than 1: "additive" adds red 192 and 64 to 256, which is
            // stored as 255. The margin of one and a half steps allows for rounding.
            EXPECT_NEAR(have[k], std::min(want, 1.0f), 1.5f / 255) << "channel " << k;
        }
    }
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Draws one triangle flat and then smooth through the fixed pipeline. Exact red far from the red
// corner shows that the first vertex's colour was used for the whole face.
TEST_F(D3D9DrawTest, FlatShadingTakesTheFirstVertexColour)
{
    // The layout must match the FVF below: four floats of screen position, then the diffuse
    // colour. With rhw given the points are already in pixels, and no matrix is applied.
    struct TV {
        float x, y, z, rhw;
        DWORD c;
    } tri[3] = {{1.5f, 1.5f, 0, 1, 0xffff0000u}, {30.5f, 1.5f, 0, 1, 0xff00ff00u}, {1.5f, 30.5f, 0, 1, 0xff0000ffu}};
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // The second argument is selected, and the next line makes it the diffuse colour. No texture
    // is needed then.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    for (DWORD mode : {D3DSHADE_FLAT, D3DSHADE_GOURAUD}) {
        SCOPED_TRACE(mode);
        dev->SetRenderState(D3DRS_SHADEMODE, mode);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TV)), D3D_OK);
        auto pixels = ReadBack();
        // Near the far corners the smooth colour is mostly green or blue.
        EXPECT_EQ(pixels[3 * kW + 26] == 0xffff0000u, mode == D3DSHADE_FLAT);
        // Pixel (3,26) is close to the blue corner. In smooth mode it must not be pure red, so the
        // check works in both directions.
        EXPECT_EQ(pixels[26 * kW + 3] == 0xffff0000u, mode == D3DSHADE_FLAT);
    }
}

// Clears and draws into a texture, checks it there, then shows it on the back buffer and checks
// texels on both sides of the colour border. Rows that came out upside down on the way would move
// the green quarter.
TEST_F(D3D9DrawTest, RenderToTextureThenSampleOntoBackBuffer)
{
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(dev->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    Own(rt);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D3D_OK);
    Own(level);
    IDirect3DSurface9* bb = nullptr;
    // GetRenderTarget hands out a reference, which Own takes over. The pointer is needed later to
    // return to the back buffer.
    ASSERT_EQ(dev->GetRenderTarget(0, &bb), D3D_OK);
    Own(bb);
    // The texture target has no depth surface of its size.
    dev->SetDepthStencilSurface(nullptr);
    ASSERT_EQ(dev->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 vp;
    // Setting target 0 resets the viewport to that target's size. Without it the 64 by 48 viewport
    // of the back buffer would still apply to a 32 by 32 texture.
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 32u);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000u, 1.0f, 0), D3D_OK);
    // Green on the top-left quarter, drawn pre-transformed.
    struct TV {
        float x, y, z, rhw;
        DWORD c;
    } quad[4] = {{-0.5f, -0.5f, 0, 1, 0xff00ff00u},
                 {15.5f, -0.5f, 0, 1, 0xff00ff00u},
                 {-0.5f, 15.5f, 0, 1, 0xff00ff00u},
                 {15.5f, 15.5f, 0, 1, 0xff00ff00u}};
    // Edges at -0.5 and 15.5 cover the pixels 0 to 15 in both directions, a quarter of the 32 by
    // 32 target.
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TV)), D3D_OK);
    // Reads the texture's own surface first, so a fault in drawing to it can be told from one in
    // sampling it later.
    auto inTexture = Read(level);
    EXPECT_EQ(inTexture[0], 0xff00ff00u);
    EXPECT_EQ(inTexture[31 * 32 + 31], 0xffff0000u);

    // Back to the back buffer: the texture drawn 1:1 at (8, 4).
    ASSERT_EQ(dev->SetRenderTarget(0, bb), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    // Screen position and one texture coordinate, as the flags XYZRHW and TEX1 describe them.
    struct TT {
        float x, y, z, rhw;
        float u, v;
    } tq[4] = {{7.5f, 3.5f, 0, 1, 0, 0}, {39.5f, 3.5f, 0, 1, 1, 0}, {7.5f, 35.5f, 0, 1, 0, 1}, {39.5f, 35.5f, 0, 1, 1, 1}};
    // The quad spans 32 pixels from 7.5 to 39.5 while u goes from 0 to 1. Pixel 8 gets u = 0.5/32,
    // the centre of texel 0, and pixel 23 gets 15.5/32, the centre of texel 15, so each pixel
    // reads one whole texel.
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    dev->SetTexture(0, rt);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, tq, sizeof(TT)), D3D_OK);
    // Takes the texture off the stage, so that the device no longer refers to it there.
    dev->SetTexture(0, nullptr);
    auto pixels = ReadBack();
    EXPECT_EQ(pixels[4 * kW + 8], 0xff00ff00u);       // texel (0, 0)
    EXPECT_EQ(pixels[19 * kW + 23], 0xff00ff00u);     // texel (15, 15)
    EXPECT_EQ(pixels[20 * kW + 24], 0xffff0000u);     // texel (16, 16)
    EXPECT_EQ(pixels[35 * kW + 39], 0xffff0000u);     // texel (31, 31)
    EXPECT_EQ(pixels[3 * kW + 8], 0xff000000u);       // above the picture
}

// Gives two stages different colours and adds the samplers in the shader, so the sum shows which
// stages were read. Emptying a stage and uploading to another must not change what the program's
// samplers see.
TEST_F(D3D9DrawTest, SamplerNReadsTextureStageN)
{
    // Makes a texture of a single texel, so the sample does not depend on coordinates or
    // filtering. With one texel there is one row, and the pitch plays no part in the write.
    auto solid = [&](std::uint32_t argb) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        t->LockRect(0, &lr, nullptr, 0);
        *static_cast<std::uint32_t*>(lr.pBits) = argb;
        t->UnlockRect(0);
        return Own(t);
    };
    IDirect3DTexture9* red = solid(0xffff0000u);
    IDirect3DTexture9* blue = solid(0xff0000ffu);
    UseProgram("test_two_textures");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    dev->SetTexture(0, red);
    dev->SetTexture(1, blue);
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    // Red from stage 0 plus blue from stage 1 gives magenta. If both samplers read one stage, the
    // result would be pure red or pure blue.
    EXPECT_EQ(ReadBack()[4 * kW + 4], 0xffff00ffu);
    // Stage 1 emptied: its sampler reads nothing (black), not the old one.
    dev->SetTexture(1, nullptr);
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    EXPECT_EQ(ReadBack()[4 * kW + 4], 0xffff0000u);
    // Nor a texture uploaded since for a stage the program does not read:
    // the last draw left unit 1 the active one, and uploads go before the
    // stages' binds.
    IDirect3DTexture9* white = solid(0xffffffffu);
    dev->SetTexture(2, white);
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    EXPECT_EQ(ReadBack()[4 * kW + 4], 0xffff0000u);
    dev->SetTexture(2, nullptr);
    dev->SetTexture(0, nullptr);
}

// A texture released while another GL context is current (a window's own
// renderer) is deleted in the device's: a device made later finds no
// texture of it still bound on a unit.
TEST_F(D3D9DrawTest, ATextureReleasedUnderAnotherContextLeavesNoUnitHoldingIt)
{
    IDirect3DTexture9* blue = nullptr;
    ASSERT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &blue, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    blue->LockRect(0, &lr, nullptr, 0);
    *static_cast<std::uint32_t*>(lr.pBits) = 0xff0000ffu;
    blue->UnlockRect(0);
    UseProgram("test_two_textures");
    IdentityConstants();
    // Created by hand and not through ColourDecl, whose objects live until TearDown. This one must
    // be gone before the device's release is expected to return 0.
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(dev->CreateVertexDeclaration(kColourDecl, &decl), D3D_OK);
    dev->SetVertexDeclaration(decl);
    dev->SetTexture(1, blue);
    // Stage 2 is not read; bound last, it leaves its unit the active one
    // when the next device makes its back buffer.
    dev->SetTexture(2, blue);
    // Stage 0 is empty and reads black, so the sum is the blue of stage 1 alone.
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    ASSERT_EQ(ReadBack()[4 * kW + 4], 0xff0000ffu);
    // Everything the device still holds is unset from here on, so that the later Release on the
    // texture gives up its last reference at the moment under test.
    dev->SetTexture(1, nullptr);
    dev->SetTexture(2, nullptr);
    dev->SetVertexDeclaration(nullptr);
    dev->SetVertexShader(nullptr);
    dev->SetPixelShader(nullptr);
    decl->Release();

    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(other);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(other, context);
    // The last reference goes while the other window's context is current. Texture names belong to
    // a context, so a deletion made in this one would not reach the device's texture.
    blue->Release();
    ASSERT_EQ(dev->Release(), 0u);
    // Cleared so that TearDown does not release the old device again if the next creation fails.
    dev = nullptr;
    // Makes the other context current once more, whatever the device's release left behind, so the
    // second device is also created under a foreign context.
    SDL_GL_MakeCurrent(other, context);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    UseProgram("test_two_textures");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    // Neither stage of the new device has a texture, so the sum is black. Blue here would mean
    // that the old texture is still bound.
    EXPECT_EQ(ReadBack()[4 * kW + 4], 0xff000000u) << "stage 1 is empty";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(other);
}

// One draw writes red to the first target and blue to the second. Pixels outside the quad show
// that a single Clear reaches both.
TEST_F(D3D9DrawTest, TwoRenderTargetsWrittenAtOnce)
{
    IDirect3DSurface9* a = ScreenSizeTarget();
    IDirect3DSurface9* b = ScreenSizeTarget();
    ASSERT_TRUE(a && b);
    IDirect3DSurface9* bb = nullptr;
    dev->GetRenderTarget(0, &bb);
    Own(bb);
    ASSERT_EQ(dev->SetRenderTarget(0, a), D3D_OK);
    ASSERT_EQ(dev->SetRenderTarget(1, b), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00u, 1.0f, 0);
    UseProgram("test_two");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    DrawQuadUP(8, 8, 24, 16, 0xffffffffu);
    // The second target is taken off before the first goes back to the back buffer, which leaves
    // the device with its usual single target.
    ASSERT_EQ(dev->SetRenderTarget(1, nullptr), D3D_OK);
    ASSERT_EQ(dev->SetRenderTarget(0, bb), D3D_OK);
    auto pa = Read(a), pb = Read(b);
    EXPECT_EQ(pa[10 * kW + 10], 0xffff0000u);
    EXPECT_EQ(pb[10 * kW + 10], 0xff0000ffu);
    // The clear reached both targets.
    EXPECT_EQ(pa[0], 0xff00ff00u);
    EXPECT_EQ(pb[0], 0xff00ff00u);
    // Slot 0 must have a target; a null is accepted for slot 1 above but refused here.
    EXPECT_EQ(dev->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
}

// A target the program does not write keeps its pixels, whatever the
// program declares; each target has its own write mask.
TEST_F(D3D9DrawTest, SecondTargetKeepsWhatTheProgramDoesNotWrite)
{
    IDirect3DSurface9* a = ScreenSizeTarget();
    IDirect3DSurface9* b = ScreenSizeTarget();
    ASSERT_TRUE(a && b);
    IDirect3DSurface9* bb = nullptr;
    dev->GetRenderTarget(0, &bb);
    Own(bb);
    // A fresh device has all four channels open in the masks of targets 1 to 3, as it has for
    // target 0.
    for (D3DRENDERSTATETYPE s : {D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3}) {
        DWORD v = 0;
        ASSERT_EQ(dev->GetRenderState(s, &v), D3D_OK);
        EXPECT_EQ(v, 0xFu) << s;
    }
    ASSERT_EQ(dev->SetRenderTarget(0, a), D3D_OK);
    ASSERT_EQ(dev->SetRenderTarget(1, b), D3D_OK);
    // Made once outside the loop, since each ColourDecl call adds another object to the owned
    // list.
    IDirect3DVertexDeclaration9* decl = ColourDecl();
    struct Case {
        char const* name;
        char const* program;  // null: the fixed pipeline
        // The bits are red 1, green 2, blue 4 and alpha 8. With mask 0xC on the second target a
        // blue pixel over the green clear changes blue and alpha alone: green stays 0xff, which
        // gives 0xff00ffff.
        DWORD mask0, mask1;
        std::uint32_t first, second;
    } const cases[] = {
        {"a program writing only its first output", "test_colour", 0xF, 0xF, 0xffffffffu, 0xff00ff00u},
        {"the fixed pipeline", nullptr, 0xF, 0xF, 0xffffffffu, 0xff00ff00u},
        {"a second output compiled out", "test_first_of_two", 0xF, 0xF, 0xffff0000u, 0xff00ff00u},
        {"both outputs", "test_two", 0xF, 0xF, 0xffff0000u, 0xff0000ffu},
        {"second target blue and alpha only", "test_two", 0xF, 0xC, 0xffff0000u, 0xff00ffffu},
        {"second target masked off", "test_two", 0xF, 0x0, 0xffff0000u, 0xff00ff00u},
        {"first target masked off", "test_two", 0x0, 0xF, 0xff00ff00u, 0xff0000ffu},
    };
    // The same pixels, [8, 24) x [8, 16), drawn by the fixed pipeline.
    struct Screen {
        float x, y, z, rhw;
        DWORD colour;
    } const screenQuad[4] = {{7.5f, 7.5f, 0.5f, 1, 0xffffffffu},
                             {23.5f, 7.5f, 0.5f, 1, 0xffffffffu},
                             {7.5f, 15.5f, 0.5f, 1, 0xffffffffu},
                             {23.5f, 15.5f, 0.5f, 1, 0xffffffffu}};
    // In this order each case's masks and program follow another's.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Both masks are opened again before the clear, so each case starts from two fully green
        // targets, whatever the case before had masked off.
        dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        dev->SetRenderState(D3DRS_COLORWRITEENABLE1, 0xF);
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00u, 1.0f, 0), D3D_OK);
        dev->SetRenderState(D3DRS_COLORWRITEENABLE, c.mask0);
        dev->SetRenderState(D3DRS_COLORWRITEENABLE1, c.mask1);
        if (c.program) {
            UseProgram(c.program);
            IdentityConstants();
            // Set for each shader case because SetFVF in the fixed-pipeline case replaces the
            // declaration.
            dev->SetVertexDeclaration(decl);
            DrawQuadUP(8, 8, 24, 16, 0xffffffffu);
        } else {
            // Null shaders switch the device to the fixed pipeline. Its texture stages are then
            // set to pass on the diffuse colour and alpha, giving plain white.
            dev->SetVertexShader(nullptr);
            dev->SetPixelShader(nullptr);
            dev->SetTexture(0, nullptr);
            dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, screenQuad, sizeof(Screen)), D3D_OK);
        }
        auto pa = Read(a), pb = Read(b);
        EXPECT_EQ(pa[10 * kW + 10], c.first);
        EXPECT_EQ(pb[10 * kW + 10], c.second);
        // Outside the quad both keep the clear.
        EXPECT_EQ(pa[0], 0xff00ff00u);
        EXPECT_EQ(pb[0], 0xff00ff00u);
    }
    dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    dev->SetRenderState(D3DRS_COLORWRITEENABLE1, 0xF);
    ASSERT_EQ(dev->SetRenderTarget(1, nullptr), D3D_OK);
    ASSERT_EQ(dev->SetRenderTarget(0, bb), D3D_OK);
}

// Enlarges a row of four pixels to eight, once with each filter, into separate rows of one target.
// The red values rise by 80 from pixel to pixel, so the expected blend is a straight line.
TEST_F(D3D9DrawTest, StretchRectPointAndLinear)
{
    IDirect3DSurface9* src = nullptr;
    IDirect3DSurface9* dst = nullptr;
    ASSERT_EQ(dev->CreateRenderTarget(4, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &src, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateRenderTarget(16, 2, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &dst, nullptr), D3D_OK);
    Own(src);
    Own(dst);
    IDirect3DSurface9* bb = nullptr;
    dev->GetRenderTarget(0, &bb);
    Own(bb);
    // Source pixels 0, 80, 160, 240 in red.
    dev->SetRenderTarget(0, src);
    for (LONG x = 0; x < 4; ++x) {
        // The right edge is exclusive, so each rectangle covers one pixel and each clear sets one
        // source value.
        RECT r {x, 0, x + 1, 1};
        dev->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, static_cast<unsigned>(x * 80), 0, 0), 1.0f, 0);
    }
    dev->SetRenderTarget(0, bb);
    RECT top {0, 0, 8, 1}, bottom {0, 1, 8, 2};
    ASSERT_EQ(dev->StretchRect(src, nullptr, dst, &top, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(dev->StretchRect(src, nullptr, dst, &bottom, D3DTEXF_LINEAR), D3D_OK);
    auto p = Read(dst);
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        // The division comes first and drops the remainder: the destination pixels 0 and 1 show
        // source 0, 2 and 3 show source 1, and so on to 7.
        EXPECT_EQ(p[x] >> 16 & 255, static_cast<unsigned>(x / 2 * 80));
        // Linear: destination centre (x + 0.5) / 2 in source pixels.
        float s = (x + 0.5f) / 2.0f - 0.5f;
        // The value at s is s * 80, held inside the first and last source centres. For x = 1, s is
        // 0.25 and the result 20; for x = 0, s is -0.25 and is held at 0; for x = 7, 3.25 is held
        // at 3, giving 240.
        float want = std::clamp(s, 0.0f, 3.0f) * 80.0f;
        // The second row starts at index 16, the full width of the target, although eight pixels
        // of it are written.
        EXPECT_NEAR(static_cast<float>(p[16 + x] >> 16 & 255), want, 2.0f);
    }
    // One pixel wider than the four-pixel source, so the call must be refused and not cut to fit.
    RECT outside {0, 0, 5, 1};
    EXPECT_EQ(dev->StretchRect(src, &outside, dst, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
}

// Checks the limits of the depth range one quad at a time, then the depth comparison between two
// quads that overlap.
TEST_F(D3D9DrawTest, DepthRunsZeroToOneAndTests)
{
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // GL's usual clip range goes from -1 to 1, where a depth of -0.25 would still be visible.
    // Direct3D's starts at 0, so the first case fails if the range is not converted.
    struct Case {
        char const* name;
        float z;
        bool drawn;
    } const cases[] = {
        {"in front of the near plane", -0.25f, false},
        {"just behind it", 0.05f, true},
        {"behind the far plane", 1.25f, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The depth is cleared to 1 for each case, so with the LESS comparison nothing from an
        // earlier case can hide the quad.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ColourVertex v[4];
        Quad(v, 0, 0, 8, 8, 0xffffffffu);
        for (auto& q : v)
            q.z = c.z;
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
        EXPECT_EQ(ReadBack()[4 * kW + 4] == 0xffffffffu, c.drawn);
    }
    // The nearer of two quads wins, whichever is drawn first.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // The quads share the columns 4 to 7. The near one is drawn first, so drawing order alone
    // would leave the far one's green there.
    ColourVertex nearQuad[4], farQuad[4];
    Quad(nearQuad, 0, 0, 8, 8, 0xffff0000u);
    Quad(farQuad, 4, 0, 12, 8, 0xff00ff00u);
    for (int i = 0; i < 4; ++i) {
        nearQuad[i].z = 0.2f;
        farQuad[i].z = 0.8f;
    }
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nearQuad, sizeof(ColourVertex));
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, farQuad, sizeof(ColourVertex));
    auto pixels = ReadBack();
    // Pixel 6 lies in both quads and must keep the near red. Pixel 10 lies in the far quad alone,
    // which shows that the second draw did happen.
    EXPECT_EQ(pixels[4 * kW + 6], 0xffff0000u);
    EXPECT_EQ(pixels[4 * kW + 10], 0xff00ff00u);
}

// Marks a rectangle in the stencil buffer, then draws over the whole screen where the mark is set.
// Each pixel is checked, so a mark shifted or turned over by one row is found.
TEST_F(D3D9DrawTest, StencilMasksARegion)
{
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    // The stencil starts at 0, which differs from the reference value 1, so unmarked pixels fail
    // the later EQUAL comparison.
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff000000u, 1.0f, 0), D3D_OK);
    // Mark [10, 30) x [5, 20) with 1, writing no colour.
    dev->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    dev->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    // This value is written by REPLACE in the first draw and compared by EQUAL in the second, so
    // it stays set through both.
    dev->SetRenderState(D3DRS_STENCILREF, 1);
    dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawQuadUP(10, 5, 30, 20, 0xffffffffu);
    // Everything white where the mark is 1.
    dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    dev->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawQuadUP(0, 0, kW, kH, 0xffffffffu);
    auto pixels = ReadBack();
    for (UINT y = 0; y < kH; ++y)
        for (UINT x = 0; x < kW; ++x) {
            bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
            // An ASSERT here stops at the first wrong pixel, which keeps a failure from reporting
            // up to 3072 of them.
            ASSERT_EQ(pixels[y * kW + x], inside ? 0xffffffffu : 0xff000000u) << x << "," << y;
        }
}

TEST_F(D3D9DrawTest, EveryVertexElementTypeReadsItsBytes)
{
    // One point per case at pixel (8, 8): its texture coordinate 0 is the
    // tested type, shown as colour after scale (c0) and bias (c1).
    struct Case {
        char const* name;
        BYTE type;
        // The raw bytes, lowest first: 0, 0, 0x80, 0x3e is 0x3e800000, the float 0.25. Writing
        // them out checks the layout itself and not the compiler's conversion.
        std::uint8_t bytes[16];
        // The number of bytes the type takes. The rest of the 16 is zero.
        UINT size;
        // Brings a type's values into the visible range 0 to 1. In the DEC3N case the bytes make
        // 0x000805FF: the low ten bits are 511, the next ten are 513, which is -511 as a signed
        // number, and 0.5 and 0.5 map these to 1 and 0.
        float scale[4], bias[4];
        // Components a type does not hold read as 0 for y and z and 1 for w, so FLOAT1 expects
        // 0.25, 0, 0, 1.
        float want[4];  // colour channels 0..1 (r, g, b, a)
    } const cases[] = {
        {"FLOAT1", D3DDECLTYPE_FLOAT1, {0, 0, 0x80, 0x3e}, 4, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.25f, 0, 0, 1}},
        {"FLOAT2", D3DDECLTYPE_FLOAT2, {0, 0, 0x80, 0x3e, 0, 0, 0, 0x3f}, 8, {1, 1, 1, 1}, {0, 0, 0, 0},
         {0.25f, 0.5f, 0, 1}},
        {"FLOAT3", D3DDECLTYPE_FLOAT3, {0, 0, 0x80, 0x3e, 0, 0, 0, 0x3f, 0, 0, 0x40, 0x3f}, 12, {1, 1, 1, 1},
         {0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 1}},
        {"FLOAT4", D3DDECLTYPE_FLOAT4, {0, 0, 0x80, 0x3e, 0, 0, 0, 0x3f, 0, 0, 0x40, 0x3f, 0, 0, 0x80, 0x3e}, 16,
         {1, 1, 1, 1}, {0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 0.25f}},
        // Bytes B, G, R, A.
        {"D3DCOLOR", D3DDECLTYPE_D3DCOLOR, {0x40, 0x80, 0xC0, 0xFF}, 4, {1, 1, 1, 1}, {0, 0, 0, 0},
         {0xC0 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f, 1}},
        // Integers: 10, 20, 30, 40 scaled by 1/40.
        {"UBYTE4", D3DDECLTYPE_UBYTE4, {10, 20, 30, 40}, 4, {0.025f, 0.025f, 0.025f, 0.025f}, {0, 0, 0, 0},
         {0.25f, 0.5f, 0.75f, 1}},
        // Halves 0.25 (0x3400) and 0.75 (0x3A00).
        {"FLOAT16_2", D3DDECLTYPE_FLOAT16_2, {0x00, 0x34, 0x00, 0x3A}, 4, {1, 1, 1, 1}, {0, 0, 0, 0},
         {0.25f, 0.75f, 0, 1}},
        {"FLOAT16_4", D3DDECLTYPE_FLOAT16_4, {0x00, 0x34, 0x00, 0x3A, 0x00, 0x38, 0x00, 0x3C}, 8, {1, 1, 1, 1},
         {0, 0, 0, 0}, {0.25f, 0.75f, 0.5f, 1}},
        // x = 511 (1.0), y = -511 (-1.0), z = 0, shown as v * 0.5 + 0.5.
        {"DEC3N", D3DDECLTYPE_DEC3N, {0xFF, 0x05, 0x08, 0x00}, 4, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1},
         {1.0f, 0.0f, 0.5f, 1}},
    };
    UseProgram("test_attribute");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, as the type under test is part of the declaration. The tested
        // element starts at 8, right behind the two-float position.
        D3DVERTEXELEMENT9 const decl[] = {
            {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 8, c.type, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        IDirect3DVertexDeclaration9* d = nullptr;
        ASSERT_EQ(dev->CreateVertexDeclaration(decl, &d), D3D_OK);
        dev->SetVertexDeclaration(d);
        d->Release();
        // This program reads vc[0] as scale and vc[1] as bias, not as matrix rows, so
        // IdentityConstants is not used here.
        dev->SetVertexShaderConstantF(0, c.scale, 1);
        dev->SetVertexShaderConstantF(1, c.bias, 1);
        // Eight bytes of position and sixteen for the widest type. The stride stays 24 for smaller
        // types, and the zeroed tail keeps unused bytes defined.
        std::uint8_t vertex[24] = {};
        float pos[2] = {NdcX(8), NdcY(8)};
        std::memcpy(vertex, pos, 8);
        std::memcpy(vertex + 8, c.bytes, c.size);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // A single point of the default size, placed on the centre of pixel (8,8), colours that
        // one pixel.
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, vertex, 24), D3D_OK);
        auto pixels = ReadBack();
        std::uint32_t p = pixels[8 * kW + 8];
        EXPECT_NEAR((p >> 16 & 255) / 255.0f, c.want[0], 1.5f / 255);
        EXPECT_NEAR((p >> 8 & 255) / 255.0f, c.want[1], 1.5f / 255);
        EXPECT_NEAR((p & 255) / 255.0f, c.want[2], 1.5f / 255);
    }
}

// Checks the register limits of both stages, then that constants outlive a change of program, and
// lastly that the new program really uses them.
TEST_F(D3D9DrawTest, ConstantsAreDeviceStateWithTheirLimits)
{
    float four[16] = {};
    struct Case {
        char const* name;
        bool vertex;
        // The vertex stage has the registers 0 to 259. Starting at the last, a count of 1 fits and
        // a count of 2 ends at 261, one too many. The pixel stage has 0 to 31.
        UINT first, count;
        HRESULT want;
    } const cases[] = {
        {"vertex last", true, 259, 1, D3D_OK},
        {"vertex past", true, 259, 2, D3DERR_INVALIDCALL},
        {"vertex all", true, 0, 260, D3D_OK},
        {"pixel last", false, 31, 1, D3D_OK},
        {"pixel past", false, 32, 1, D3DERR_INVALIDCALL},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Four floats for each register, so the source array is as long as the call claims, also
        // in the cases that are refused.
        std::vector<float> data(c.count * 4, 0.5f);
        HRESULT hr = c.vertex ? dev->SetVertexShaderConstantF(c.first, data.data(), c.count)
                              : dev->SetPixelShaderConstantF(c.first, data.data(), c.count);
        EXPECT_EQ(hr, c.want);
    }
    // A program change keeps the registers: a quad scaled by pc[0] = half.
    UseProgram("test_two");
    // Needed after the loop, which filled the vertex registers with 0.5 and would leave no usable
    // matrix for the draw below.
    IdentityConstants();
    float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    dev->SetPixelShaderConstantF(0, half, 1);
    // The value is set while another program is active. Reading it back and drawing with it shows
    // that it belongs to the device and not to the program.
    UseProgram("test_colour");
    EXPECT_EQ(dev->GetPixelShaderConstantF(0, four, 1), D3D_OK);
    EXPECT_EQ(four[0], 0.5f);
    dev->SetVertexDeclaration(ColourDecl());
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    DrawQuadUP(0, 0, 8, 8, 0xffffffffu);
    auto pixels = ReadBack();
    // Half of 255 is 127.5, so 127 and 128 are both right, depending on rounding.
    EXPECT_NEAR(static_cast<int>(pixels[2 * kW + 2] & 255), 128, 1);
}

// Walks the device through lost, not reset and working again. References are released by hand
// here, since the point is which of them hold up the reset.
TEST_F(D3D9DrawTest, ResetWaitsForDefaultPoolAndManagedBuffersDrawAgain)
{
    ColourVertex v[4];
    Quad(v, 0, 0, 16, 16, 0xff00ff00u);
    IDirect3DVertexBuffer9* managed = Vertices(v, sizeof v);
    // A default-pool resource has to be gone before a reset. The managed buffer and texture beside
    // it may stay.
    IDirect3DVertexBuffer9* dynamic = Vertices(v, sizeof v, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    UseProgram("test_colour");
    IdentityConstants();
    IDirect3DVertexDeclaration9* decl = ColourDecl();
    dev->SetVertexDeclaration(decl);
    dev->SetStreamSource(0, managed, 0, sizeof(ColourVertex));
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);

    // Lost: drawing does nothing, the reset waits.
    D3D9TestSetDeviceLost(true);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // A draw on a lost device reports success and draws nothing, so callers learn of the loss from
    // Present or TestCooperativeLevel.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
    D3D9TestSetDeviceLost(false);
    // The device can now be reset but is not usable yet, a state of its own between lost and
    // working.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // A live default-pool buffer refuses the reset, also while only the
    // device holds it on a stream.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    dev->SetStreamSource(1, dynamic, 0, sizeof(ColourVertex));
    // This gives up the test's reference while stream 1 still holds the buffer, so the next Reset
    // must be refused all the same.
    dynamic->Release();
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    // Emptying the stream drops the last reference and with it the buffer, which clears the way
    // for the reset.
    dev->SetStreamSource(1, nullptr, 0, 0);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    // The managed buffer and texture draw again after the reset.
    UseProgram("test_colour");
    // The reset put the device's settings back, so declaration, stream and depth state are given
    // again. The cull mode can stay at its default, because the quad's corners run clockwise and
    // are drawn under it.
    dev->SetVertexDeclaration(decl);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetStreamSource(0, managed, 0, sizeof(ColourVertex));
    dev->SetTexture(0, tex);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    dev->SetTexture(0, nullptr);
    // Unbound before the final Release, so that the device does not keep the buffer alive.
    dev->SetStreamSource(0, nullptr, 0, 0);
    auto pixels = ReadBack();
    EXPECT_EQ(pixels[8 * kW + 8], 0xff00ff00u);
    // Pixel (20,8) is right of the 16 pixel wide quad and shows the clear to 0, read back with
    // full alpha.
    EXPECT_EQ(pixels[8 * kW + 20], 0xff000000u);
    managed->Release();
    tex->Release();
}

// Draws from two buffers in turn and changes one in between. A copy kept from an earlier lock, or
// from the buffer drawn last, would show the wrong colour.
TEST_F(D3D9DrawTest, RelockedAndSwappedBuffersDrawTheirNewBytes)
{
    ColourVertex v[4];
    Quad(v, 0, 0, 8, 8, 0xffff0000u);
    // This buffer is dynamic and in the default pool while the second is managed, so switching
    // between them also crosses both kinds.
    IDirect3DVertexBuffer9* a = Own(Vertices(v, sizeof v, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC));
    Quad(v, 0, 0, 8, 8, 0xff0000ffu);
    IDirect3DVertexBuffer9* b = Own(Vertices(v, sizeof v));
    UseProgram("test_colour");
    IdentityConstants();
    dev->SetVertexDeclaration(ColourDecl());
    // The steps build on each other: "back" expects the green that "relocked" wrote, after a draw
    // from the other buffer, so their order must be kept.
    struct Step {
        char const* name;
        IDirect3DVertexBuffer9* buffer;
        DWORD relockColour;  // 0: draw as it is
        std::uint32_t want;
    } const steps[] = {
        {"first", a, 0, 0xffff0000u},
        {"again", a, 0, 0xffff0000u},
        {"relocked", a, 0xff00ff00u, 0xff00ff00u},
        {"other buffer", b, 0, 0xff0000ffu},
        {"back", a, 0, 0xff00ff00u},
    };
    for (auto const& st : steps) {
        SCOPED_TRACE(st.name);
        if (st.relockColour) {
            ColourVertex* p = nullptr;
            // Discard gives up the old contents, so all four vertices have to be written again,
            // which Quad does straight into the locked memory.
            ASSERT_EQ(st.buffer->Lock(0, 0, reinterpret_cast<void**>(&p), D3DLOCK_DISCARD), D3D_OK);
            Quad(p, 0, 0, 8, 8, st.relockColour);
            st.buffer->Unlock();
        }
        dev->SetStreamSource(0, st.buffer, 0, sizeof(ColourVertex));
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        EXPECT_EQ(ReadBack()[4 * kW + 4], st.want);
    }
    dev->SetStreamSource(0, nullptr, 0, 0);
}

// Collects calls that must be refused because they reach past a buffer or break a rule, each near
// a similar call that is accepted where there is one. Only return codes are checked, so no picture
// is read.
TEST_F(D3D9DrawTest, DrawsCheckTheirBuffers)
{
    ColourVertex v[4];
    Quad(v, 0, 0, 4, 4, 0xffffffffu);
    IDirect3DVertexBuffer9* vb = Own(Vertices(v, sizeof v));
    UseProgram("test_colour");
    dev->SetVertexDeclaration(ColourDecl());
    dev->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
    // A strip of two triangles uses 2 + 2 = 4 vertices, all that the buffer has. Starting at
    // vertex 1, the next call would need a fifth.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    // More primitives than the device offers (0xFFFFF); times three, this
    // count would wrap to two vertices.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0x55555556u, v, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    // 0x100000 is one more than the limit 0xFFFFF, so this is the smallest count that must be
    // refused.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0x100000u, v, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3DERR_INVALIDCALL);  // no indices
    IDirect3DIndexBuffer9* ib = nullptr;
    // Twelve bytes of 32-bit indices make three, just enough for one triangle from index 0. A
    // start at index 1 would need a fourth.
    ASSERT_EQ(dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    Own(ib);
    dev->SetIndices(ib);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1), D3DERR_INVALIDCALL);
    // The range of four vertices is moved by the base. Base 1 reaches vertex 4 in a buffer that
    // ends at 3, and base -1 begins before the buffer.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 4, 0, 1), D3DERR_INVALIDCALL);
    void* p = nullptr;
    // The buffer is 4 * 16 = 64 bytes long. Offset 60 plus 8 ends at 68 and is refused, while 56
    // plus 8 ends exactly at 64 and fits.
    EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(56, 8, &p, 0), D3D_OK);
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // Declarations: an unknown type, a stream out of range, a usage twice.
    D3DVERTEXELEMENT9 const bad[][3] = {
        {{0, 0, 6, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END(), D3DDECL_END()},
        {{3, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END(), D3DDECL_END()},
        {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
         {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
         D3DDECL_END()},
    };
    for (auto const& b : bad) {
        // Starts as a pointer that is not null, to show that a refused call sets it to null and
        // does not merely leave it alone.
        IDirect3DVertexDeclaration9* d = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
        EXPECT_EQ(dev->CreateVertexDeclaration(b, &d), D3DERR_INVALIDCALL);
        EXPECT_EQ(d, nullptr);
    }
    // A shader function must name a registered program.
    D3D9ShaderFunction unknown;
    unknown.program = "no_such_program";
    IDirect3DVertexShader9* vs = nullptr;
    EXPECT_EQ(dev->CreateVertexShader(reinterpret_cast<DWORD const*>(&unknown), &vs), D3DERR_INVALIDCALL);
    // A plain array of tokens is not a D3D9ShaderFunction and is refused as well, so real shader
    // bytecode cannot be passed here.
    DWORD notTagged[2] = {0xFFFE0200u, 0};
    EXPECT_EQ(dev->CreateVertexShader(notTagged, &vs), D3DERR_INVALIDCALL);
}

// Looks at the adapter as found first, then swaps in a described one and checks that the answers
// follow it. The Direct3D object stays the same, so the profile is read at each query and not kept
// from its creation.
TEST_F(D3D9DrawTest, AdapterProfileAndModes)
{
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_GT(std::strlen(id.Description), 0u) << "the GL renderer's name";
    UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_GT(modes, 0u);
    // The 16-bit format offers as many modes as the 32-bit one when no profile is set.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), modes);

    D3D9TestAdapter profile;
    profile.description = "Test Chip 9000";
    profile.vendorId = 0x5333;
    profile.deviceId = 0x9102;
    // Two modes in the 32-bit format and one in the 16-bit format, so a count that ignored the
    // format would give 3 and not 2.
    profile.modes = std::vector<D3DDISPLAYMODE> {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8},
                                                 {640, 480, 60, D3DFMT_R5G6B5}};
    profile.depthFormats = std::vector<D3DFORMAT> {D3DFMT_D16};
    profile.videoMemory = 32u << 20;
    D3D9TestSetAdapter(profile);
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Test Chip 9000");
    EXPECT_EQ(id.VendorId, 0x5333u);
    EXPECT_EQ(id.DeviceId, 0x9102u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
    D3DDISPLAYMODE m;
    // The index counts within the modes of the asked format: 1 is the 800 by 600 entry, and 2 is
    // already past the end.
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &m), D3D_OK);
    EXPECT_EQ(m.Width, 800u);
    EXPECT_EQ(m.RefreshRate, 75u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &m), D3DERR_INVALIDCALL);
    // 32 shifted left by 20 is 32 MiB in bytes, passed through as given.
    EXPECT_EQ(D3D9AdapterVideoMemory(), 32u << 20);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D16), D3D_OK);
    // D16 is the one depth format in the profile, so D24S8 must be unavailable now, although the
    // device in SetUp was created with it.
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    DWORD quality = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &quality),
              D3D_OK);
    // One quality level is reported for drawing without multisampling. The next call passes null,
    // which is allowed for a caller who does not want the number.
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                              nullptr),
              D3DERR_NOTAVAILABLE);
    EXPECT_NE(d3d->GetAdapterMonitor(0), nullptr);
}

// Tries combinations of presentation parameters through Reset, then writes a number of device
// settings and reads them back.
TEST_F(D3D9DrawTest, PresentationParametersAndKeptSettings)
{
    struct Case {
        char const* name;
        UINT count;
        D3DSWAPEFFECT swap;
        UINT interval;
        HRESULT want;
    } const cases[] = {
        {"three buffers", 3, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_ONE, D3D_OK},
        {"four buffers", 4, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_ONE, D3DERR_INVALIDCALL},
        {"copy with two", 2, D3DSWAPEFFECT_COPY, D3DPRESENT_INTERVAL_ONE, D3DERR_INVALIDCALL},
        {"flip, interval two", 2, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_TWO, D3D_OK},
        {"interval three", 1, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_THREE, D3DERR_INVALIDCALL},
        {"immediate", 1, D3DSWAPEFFECT_COPY, D3DPRESENT_INTERVAL_IMMEDIATE, D3D_OK},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a copy of the fixture's parameters, so nothing carries over from
        // the one before. Accepted cases follow refused ones, which shows that a refusal leaves
        // the device able to reset.
        D3DPRESENT_PARAMETERS p = pp;
        p.BackBufferCount = c.count;
        p.SwapEffect = c.swap;
        p.PresentationInterval = c.interval;
        EXPECT_EQ(dev->Reset(&p), c.want);
    }
    D3DDEVICE_CREATION_PARAMETERS cp;
    ASSERT_EQ(dev->GetCreationParameters(&cp), D3D_OK);
    EXPECT_EQ(cp.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    D3DGAMMARAMP ramp {};
    // One marked entry in a ramp that is otherwise zero is enough to tell the stored ramp from an
    // empty one.
    ramp.red[3] = 7;
    dev->SetGammaRamp(0, 0, &ramp);
    D3DGAMMARAMP back {};
    dev->GetGammaRamp(0, &back);
    EXPECT_EQ(back.red[3], 7);
    EXPECT_EQ(dev->SetDialogBoxMode(TRUE), D3D_OK);  // windowed
    // Only a mixed-processing device switches.
    EXPECT_EQ(dev->SetSoftwareVertexProcessing(TRUE), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetNPatchMode(2.0f), D3D_OK);
    EXPECT_EQ(dev->GetNPatchMode(), 2.0f);
    D3DMATERIAL9 mat {};
    mat.Power = 3;
    dev->SetMaterial(&mat);
    D3DMATERIAL9 mat2 {};
    dev->GetMaterial(&mat2);
    EXPECT_EQ(mat2.Power, 3);
    BOOL on = FALSE;
    // Light 2 has not been set or enabled yet, so asking for it fails. Enabling it creates it, and
    // the same query then succeeds.
    EXPECT_EQ(dev->GetLightEnable(2, &on), D3DERR_INVALIDCALL);
    dev->LightEnable(2, TRUE);
    EXPECT_EQ(dev->GetLightEnable(2, &on), D3D_OK);
    EXPECT_TRUE(on);
    // The result is the nesting level, starting at 0. The matching end returns 0 too, and one more
    // end without a begin returns -1.
    EXPECT_EQ(D3DPERF_BeginEvent(0, u"frame"), 0);
    D3DPERF_SetMarker(0, u"mark");
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
    EXPECT_EQ(D3DPERF_EndEvent(), -1);
}

// Every GLSL text the device compiles passes the reference compiler.
TEST(D3D9Programs, EveryProgramPassesGlslang)
{
    // This test does not use the fixture, so it registers the test programs itself to have them in
    // the list below.
    RegisterTestPrograms();
    // Asks the shell whether the tool can be found. A machine without it skips the test and does
    // not fail it.
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
    // A writable array and not a pointer to a literal, because mkdtemp puts the real name in place
    // of the six X characters.
    char dir[] = "/tmp/ob2_glsl_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    int checked = 0;
    for (std::string const& name : D3D9ProgramNames()) {
        for (bool vertex : {true, false}) {
            // The tool tells the shader stage from the file's extension, so the two texts of a
            // program need different ones.
            std::string path = std::string(dir) + "/" + name + (vertex ? ".vert" : ".frag");
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::string text = D3D9ProgramText(name.c_str(), vertex);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            std::string cmd = "glslangValidator '" + path + "' >/dev/null";
            // The tool ends with a status other than 0 when a text does not compile. Its output is
            // thrown away, and the program's name and stage in the message say which text to look
            // at.
            EXPECT_EQ(std::system(cmd.c_str()), 0) << name << (vertex ? " vertex" : " fragment");
            // Each file goes as soon as it is checked, since rmdir below removes a directory only
            // when it is empty.
            std::remove(path.c_str());
            ++checked;
        }
    }
    rmdir(dir);
    // Five programs are registered above with two texts each, which makes at least ten. The lower
    // bound catches a list that came back empty, with which the loop would pass without checking
    // anything.
    EXPECT_GE(checked, 8);
}

}  // namespace

namespace {

// Our enumeration values, capability bits, results and creation flags
// against an independent set of headers (mingw-w64's), read by a script.
TEST(D3D9Values, MatchAnIndependentHeaderSet)
{
    // The closing slash lets file names be appended directly, as is done for our own directory
    // below.
    std::string dir = "/usr/share/mingw-w64/include/";
    // Tests for one header of the package that can be read; without it the comparison has nothing
    // to go by and the test is skipped.
    if (access((dir + "d3d9types.h").c_str(), R_OK) != 0)
        GTEST_SKIP() << "mingw-w64-common is not installed";
    std::string ours = (TestSourceDir() / "platform/d3d9").string() + "/";
    // Our header comes before the double dash and the three independent ones after it. The paths
    // are in quotes, so a source directory with spaces stays one argument.
    std::string cmd = "python3 '" + ours + "check_d3d9_values.py' '" + ours + "d3d9types.h' -- '" + dir +
                      "d3d9types.h' '" + dir + "d3d9caps.h' '" + dir + "d3d9.h'";
    // The script's exit status is the whole result: 0 passes, and anything else, also a python3
    // that cannot be started, fails the test.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
