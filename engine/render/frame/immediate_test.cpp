/*
 * Checks the drawing services against a real Direct3D device with a 32 x 32 target rather than a
 * mock. The fixture gives each test a new immediate state and a set of small textures, then takes
 * everything down in reverse order of dependence. Most tests read the results back through the
 * module's own getters and batches, while the quad test draws and inspects pixels. The expected
 * numbers are written as literal Direct3D enumeration values, which pins the mapping and not just
 * the names.
 */
#include "engine/render/frame/immediate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/device/device_testing.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/prim/texture.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/textures/immediatebatch.h"

namespace {

// A texture of the ring: a device texture of its own.
struct RingTexture : GWLAB::TextureBase {
  // Takes over the reference that CreateTexture returned; the destructor gives it back.
  explicit RingTexture(IDirect3DTexture9* t) : texture(t) {}
  ~RingTexture() override { texture->Release(); }
  // Only counts down and never deletes, since the fixture's unique_ptr owns the object.
  std::int32_t Release() override { return --count; }
  void Bind(int) override {}
  long Create(const void*, std::size_t) override { return 0; }
  IDirect3DTexture9* DeviceTexture() const override { return texture; }
  IDirect3DTexture9* texture;
};

class Immediate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateWindowedTestDevice(32, 32), D3D_OK);
    GWGL::ResetStateCache();
    SGR_createImmediateState();
    // More textures than the ring's 50 slots, so that a test can overflow it.
    for (int i = 0; i < 52; ++i) {
      IDirect3DTexture9* t = nullptr;
      ASSERT_EQ(GWGL::GetDeviceHolder().CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
                D3D_OK);
      textures.push_back(std::make_unique<RingTexture>(t));
    }
  }
  void TearDown() override {
    // Bindings hold references to the device textures, so they go first, then the textures, and
    // the device last.
    SGR_clearTextures();
    SGR_destroyImmediateState();
    textures.clear();
    GWGL::GetDeviceHolder().ReleaseDevice();
    GWGL::GetDeviceHolder().ReleaseDirect3D();
  }
  std::vector<std::unique_ptr<RingTexture>> textures;
};

TEST_F(Immediate, TheRingOfFiftyBindings) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(SGR_addTexture(textures[std::size_t(i)].get()), i);
  EXPECT_EQ(SGR_textureCount(), 50);
  // After 50 additions the write index has wrapped to 0, so this one replaces the binding of
  // textures[0].
  EXPECT_EQ(SGR_addTexture(textures[50].get()), 0) << "the 51st reuses slot 0";
  EXPECT_EQ(SGR_textureCount(), 50);
  EXPECT_EQ(SGR_findTexture(textures[0].get()), -1) << "the binding that stood there is gone";
  EXPECT_EQ(SGR_findTexture(textures[50].get()), 0);
  SGR_clearTextures();
  for (int i = 0; i < 10; ++i) SGR_addTexture(textures[std::size_t(i)].get());
  SGR_removeTexture(textures[3].get());
  EXPECT_EQ(SGR_findTexture(textures[9].get()), 3) << "slot 9 moves into slot 3";
  EXPECT_EQ(SGR_textureCount(), 9);
  EXPECT_EQ(SGR_addTexture(textures[11].get()), 9) << "the next addition writes slot 9";
  SGR_setTexture(textures[11].get());
  ASSERT_NE(SGR_currentBinding(), nullptr);
  EXPECT_EQ(SGR_immediateStates().keepTextures, 1);
  SGR_setTexture(nullptr);
  EXPECT_EQ(SGR_currentBinding(), nullptr);
  EXPECT_EQ(SGR_immediateStates().keepTextures, 0);
}

// Destroying the state deletes the ring's bindings, which gives back their
// references to the device textures.
TEST_F(Immediate, DestroyingTheStateGivesBackTheRingsTextures) {
  IDirect3DTexture9* t = textures[0]->texture;
  // Release returns the remaining count, so an AddRef and Release pair reads the count without
  // changing it.
  t->AddRef();
  ULONG const before = t->Release();
  SGR_addTexture(textures[0].get());
  t->AddRef();
  EXPECT_EQ(t->Release(), before + 1) << "the binding holds one reference";
  SGR_destroyImmediateState();
  t->AddRef();
  EXPECT_EQ(t->Release(), before);
  SGR_createImmediateState();
}

TEST_F(Immediate, StateSetters) {
  // A copy is needed: SGR_immediateStates returns a reference to the live block, which would
  // always compare equal to itself.
  GWLAB::RenderStates before = SGR_immediateStates();
  SGR_setBlendMode(2);
  EXPECT_EQ(std::memcmp(&before, &SGR_immediateStates(), sizeof before), 0) << "kind 2 changes nothing";
  SGR_setBlendMode(1);
  EXPECT_EQ(SGR_immediateStates().blendPreset, 2);
  SGR_setBlendMode(3);
  EXPECT_EQ(SGR_immediateStates().blendPreset, 0);
  struct Case {
    int kind, func;
  } const cases[] = {{1, 8}, {2, 2}, {3, 4}, {4, 3}, {5, 7}, {6, 5}, {7, 6}, {0, 1}, {9, 1}};
  for (const Case& c : cases) {
    SGR_setAlphaFunc(c.kind);
    EXPECT_EQ(SGR_immediateStates().alphaFunc, c.func) << c.kind;
  }
  SGR_setDepthTest(false);
  // 8 is D3DCMP_ALWAYS, which lets every pixel pass; 4 below is D3DCMP_LESSEQUAL.
  EXPECT_EQ(SGR_immediateStates().zFunc, 8);
  SGR_setDepthTest(true);
  EXPECT_EQ(SGR_immediateStates().zFunc, 4);
}

TEST_F(Immediate, PrimitivesGoThroughTheirBatch) {
  SGR_beginPrimitive(2);
  EXPECT_TRUE(SGR_primitiveOpen());
  // No texture is bound, so the untextured batch is used; type 2 becomes D3DPT_TRIANGLELIST (4).
  EXPECT_EQ(SGR_immediateBatch(false).primitiveType, 4);
  for (int i = 0; i < 3; ++i) SGR_vertex(float(i), 0, 0, 1);
  EXPECT_EQ(SGR_immediateBatch(false).Count(), 3);
  SGR_endPrimitive();
  EXPECT_FALSE(SGR_primitiveOpen());
  // The vertices wait in the batch until the end of the primitive flushes them.
  EXPECT_EQ(SGR_immediateBatch(false).Count(), 0);
  SGR_setTexture(textures[0].get());
  SGR_setFilter(0);
  SGR_beginPrimitive(3);
  // With a binding the textured batch takes over, and type 3 becomes D3DPT_TRIANGLESTRIP (5).
  EXPECT_EQ(SGR_immediateBatch(true).primitiveType, 5);
  // Begin copies the sampling into the handle: 1 is D3DTEXF_POINT, and 3 below is
  // D3DTADDRESS_CLAMP, the default address mode.
  EXPECT_EQ(SGR_currentBinding()->filter, 1) << "the binding takes the current filter";
  EXPECT_EQ(SGR_currentBinding()->addressU, 3);
}

TEST_F(Immediate, OneGrabPerRequest) {
  // Without a screen context there is nothing to grab from; the request is
  // served (cleared) once all the same.
  SGR_requestBackBufferGrab();
  SGR_requestBackBufferGrab();
  SGR_serveBackBufferGrab();
  // The first serve cleared the request, so this one returns at once.
  SGR_serveBackBufferGrab();
  EXPECT_FALSE(SGR_hasCaptureTexture());
  EXPECT_EQ(SGR_grabScreen(1), 0) << "no screen grab installed";
}

// The full-screen quad with a program of its own: stage 0's texture over
// the whole target through texture-coordinate set 0.
TEST_F(Immediate, FullScreenQuadDrawsItsProgramOverTheTarget) {
  // The offsets must match the quad's vertex layout: the position takes three of the first four
  // floats, and the two coordinate sets start at bytes 16 and 28.
  static D3DVERTEXELEMENT9 const declaration[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 28, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END(),
  };
  static char const* const variants[] = {"default"};
  GWGL::ShaderVariantSource const source[] = {{R"(
out vec2 vTex;
void main()
{
    gl_Position = vec4(iPosition.xyz, 1.0);
    vTex = iTexCoord0.xy;
}
)",
                                               R"(
in vec2 vTex;
uniform sampler2D s0;
void main()
{
    oC0 = texture(s0, vTex);
}
)"}};
  static GWGL::ShaderProgram* program =
      GWGL::ShaderProgram::Register("ImmediateQuadTest", declaration, variants, 1, source);
  ASSERT_NE(program, nullptr);
  program->AcquireVertex(false);
  program->AcquirePixel(false);
  // Left half red, right half blue.
  IDirect3DTexture9* t = textures[0]->texture;
  D3DLOCKED_RECT lr;
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  std::uint32_t const texels[4] = {0xffff0000u, 0xff0000ffu, 0xffff0000u, 0xff0000ffu};
  // Copies row by row, 8 bytes for two texels, because the pitch of a locked texture may be wider
  // than its row.
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch, texels + 2 * y, 8);
  t->UnlockRect(0);
  GWGL::TextureHandle* handle = GWGL::CreateFromDeviceTexture(t);
  handle->filter = D3DTEXF_POINT;
  // Set 0 maps clip (-1, -1) .. (1, 1) to the texture, v down.
  float const uv[12] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  SGR_createQuadBuffer();
  SGR_setQuadTexCoords(uv, 0);
  SGR_setQuadTexture(0, handle);
  SGR_setQuadProgram("ImmediateQuadTest");
  IDirect3DDevice9* dev = GWGL::GetDeviceHolder().Device();
  // Point sampling keeps red and blue from blending where the texels meet.
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // Without culling the winding of the fan does not matter.
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Black matches neither expected colour, so a quad that was not drawn fails both pixel checks.
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
  dev->BeginScene();
  SGR_drawFullScreenQuad();
  dev->EndScene();
  std::vector<std::uint32_t> px = ReadBackBuffer();
  ASSERT_EQ(px.size(), 32u * 32u);
  // Column 3 has its centre at 3.5 / 32, about 0.11 across, in the red texel; column 28 is at
  // about 0.89, in the blue one. The mask drops alpha.
  EXPECT_EQ(px[5 * 32 + 3] & 0xffffffu, 0xff0000u) << "left";
  EXPECT_EQ(px[20 * 32 + 28] & 0xffffffu, 0x0000ffu) << "right";
  IDirect3DBaseTexture9* bound = nullptr;
  dev->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr) << "the stages are unbound afterwards";
  SGR_releaseQuadBuffer();
  // The test owns this handle: Release gives up what it holds, and delete frees the handle object
  // itself.
  handle->Release();
  delete handle;
}

}  // namespace
