// Direct-access objects on the Direct3D stand-in: primitive kinds, the
// shared streaming buffers, the table's limit and a Gouraud triangle read
// back before and after a lost device.
#include "engine/render/prim/directaccess.h"

#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/framematrices.h"
#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace GWLAB;

class DirectAccess : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SetBufferManager(&manager);
    GWGL::RegisterBuiltInShaderPrograms();
    RegisterPrimitiveRenderMethods();
    // Programs are made once the device exists, as after every reset.
    GWGL::ReacquireAllVertex();
    GWGL::ReacquireAllPixel();
  }
  void TearDown() override {
    DestroyAllDirectAccess();
    DestroyRenderMethods();
    GWGL::ReleaseAllVertex();
    GWGL::ReleaseAllPixel();
    for (GWGL::ShaderProgram* q = GWGL::FirstShaderProgram(); q; q = q->next) q->vertexSaved = q->pixelSaved = 0;
    manager.DestroyAll();
    SetBufferManager(nullptr);
    DeviceTest::TearDown();
  }
  BufferManager manager;
};

TEST_F(DirectAccess, KindsSetTheirPrimitiveTypeAndVertexCount) {
  float positions[4 * 16] = {};
  std::uint32_t colours[16] = {};
  SGRDA_GourObj* o = CreateGouraud(positions, colours);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type, 2);
  EXPECT_EQ(o->renderState.primitiveType, D3DPT_TRIANGLELIST);
  struct Case {
    std::int32_t kind, type, primitiveType, verticesFor4;
  } const cases[] = {
      {0, 0, D3DPT_POINTLIST, 4},     {1, 1, D3DPT_LINELIST, 8}, {2, 2, D3DPT_TRIANGLELIST, 12},
      {3, 3, D3DPT_TRIANGLESTRIP, 6}, {4, 4, -1, 8},             {7, 0, D3DPT_POINTLIST, 4},
      {-2, 0, D3DPT_POINTLIST, 4},
  };
  for (const Case& c : cases) {
    o->building = true;
    o->fresh = false;
    SetPrimitiveKind(o, c.kind);
    EXPECT_EQ(o->type, c.type) << c.kind;
    EXPECT_EQ(o->renderState.primitiveType, c.primitiveType) << c.kind;
    EXPECT_TRUE(o->fresh);
    EXPECT_FALSE(o->building);
    EXPECT_EQ(DirectAccessVertices(o->type, 4), c.verticesFor4) << c.kind;
  }
}

TEST_F(DirectAccess, StreamingBuffersGrowOnly) {
  std::vector<float> positions(4 * 30, 0.0f);
  std::vector<std::uint32_t> colours(30, 0xff00ff00u);
  SGRDA_GourObj* o = CreateGouraud(positions.data(), colours.data());
  ASSERT_NE(o, nullptr);
  o->building = true;  // submitted, not drawn
  SetPrimitiveKind(o, 0);
  o->building = true;
  Draw(o, 5);
  VertexBuffer* first = DirectAccessStream(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->capacity, 5 * 16);
  EXPECT_EQ(DirectAccessStream(1)->capacity, 5 * 4);
  Draw(o, 3);
  EXPECT_EQ(DirectAccessStream(0), first);
  Draw(o, 9);
  ASSERT_NE(DirectAccessStream(0), nullptr);
  EXPECT_EQ(DirectAccessStream(0)->capacity, 9 * 16);
  EXPECT_EQ(manager.VertexBuffers().size(), 2u);  // the old stream-0 buffer went back
  DestroyAllDirectAccess();
  EXPECT_TRUE(manager.VertexBuffers().empty());
  EXPECT_EQ(DirectAccessObjectCount(), 0);
}

TEST_F(DirectAccess, TheTableHolds128Objects) {
  float positions[16] = {};
  std::uint32_t colours[4] = {};
  for (int i = 0; i < 128; ++i) ASSERT_NE(CreateGouraud(positions, colours), nullptr) << i;
  EXPECT_EQ(CreateGouraud(positions, colours), nullptr);
  EXPECT_EQ(DirectAccessObjectCount(), 128);
  DestroyAllDirectAccess();
  EXPECT_NE(CreateGouraud(positions, colours), nullptr);
}

std::vector<std::uint32_t> DrawTriangle(SGRDA_GourObj* o) {
  GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
  h.SetRenderState(D3DRS_ZENABLE, FALSE);
  EXPECT_EQ(h.BeginScene(), D3D_OK);
  h.Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
  Draw(o, 1);
  h.EndScene();
  return ReadBackBuffer();
}

// A triangle covering the target's lower-left half in clip space, drawn
// with the view-projection of a frame; its pixel colours are the
// barycentric mix at Direct3D's pixel centres. After a lost device the
// buffers, declarations and programs are back and draw the same pixels.
// A "Gouraud" primitive draws its model the standard way: the colours
// interpolate as the barycentric reference says at each pixel centre.
TEST_F(DirectAccess, GouraudPrimitiveDrawsItsModel) {
  struct Vertex {
    float x, y, z;
    std::uint32_t colour;
  } const vertices[3] = {{-1, -1, 0.5f, 0xffff0000u}, {3, -1, 0.5f, 0xff00ff00u}, {-1, 3, 0.5f, 0xff0000ffu}};
  std::uint16_t const indices[3] = {0, 1, 2};
  ModelEntry model;
  model.stream0 = manager.GetVertexBuffer({vertices, sizeof vertices, sizeof(Vertex), "tri"});
  model.indices = manager.GetIndexBuffer({indices, sizeof indices, 0, "tri"});
  model.vertexCount = 3;
  model.primitiveCount = 1;
  float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(model.constants.modelViewProjection, identity, sizeof identity);
  GeoPrim prim("Gouraud");
  ASSERT_NE(prim.method, nullptr);
  prim.model = &model;
  prim.renderState.cullEnable = 0;
  prim.renderState.zEnable = 0;
  GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
  ASSERT_EQ(h.BeginScene(), D3D_OK);
  h.Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
  GWGL::ResetFrameCounters();
  EXPECT_TRUE(prim.BindAndApply());
  EXPECT_EQ(GWGL::GetDrawCounters().drawCalls, 1u);
  EXPECT_EQ(prim.renderState.primitiveType, D3DPT_TRIANGLELIST);
  h.EndScene();
  ExpectCornerTriangle(ReadBackBuffer());
  // Without its index buffer's device object it draws nothing, and says so.
  model.indices->OnDeviceLost();
  GWGL::ResetFrameCounters();
  EXPECT_FALSE(prim.BindAndApply());
  EXPECT_EQ(GWGL::GetDrawCounters().drawCalls, 0u);
  model.indices->OnDeviceReset();
}

// A textured object covering the screen with a 2 × 2 texture, sampled at
// points: each quarter of the screen shows one texel times the colour.
TEST_F(DirectAccess, TexturedObjectShowsItsTexture) {
  GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(h.CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  std::uint32_t const texels[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch, texels + 2 * y, 8);
  tex->UnlockRect(0);
  Texture texture;
  texture.texture2D = tex;
  tex->AddRef();  // the texture releases its own reference
  // Two triangles over the screen; (u, v) 0 at the top left.
  float const positions[24] = {-1, 1, 0.5f, 1, 1, 1, 0.5f, 1, -1, -1, 0.5f, 1,
                               -1, -1, 0.5f, 1, 1, 1, 0.5f, 1, 1, -1, 0.5f, 1};
  float const uv[24] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  std::uint32_t const colours[6] = {0xff7f7f7fu, 0xff7f7f7fu, 0xff7f7f7fu, 0xff7f7f7fu, 0xff7f7f7fu, 0xff7f7f7fu};
  float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  SetViewProjection(identity, identity);
  SGRDA_StaticTexObj* o = CreateTextured(&texture, uv, positions, colours);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, 0);
  EXPECT_EQ(o->renderState.keepTextures, 1);
  h.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  h.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  ASSERT_EQ(h.BeginScene(), D3D_OK);
  h.Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
  Draw(o, 2);
  h.EndScene();
  std::vector<std::uint32_t> pixels = ReadBackBuffer();
  ASSERT_EQ(pixels.size(), 256u);
  struct Quarter {
    int x, y;
    std::uint32_t rgb;
  } const quarters[] = {{3, 3, 0x7f0000u}, {12, 3, 0x007f00u}, {3, 12, 0x00007fu}, {12, 12, 0x7f7f7fu}};
  for (Quarter const& q : quarters) {
    std::uint32_t const px = pixels[static_cast<std::size_t>(q.y * 16 + q.x)];
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int(px >> shift & 255), int(q.rgb >> shift & 255), 1) << q.x << "," << q.y << " shift " << shift;
  }
  ASSERT_NE(DirectAccessStream(2), nullptr);
  EXPECT_EQ(DirectAccessStream(2)->capacity, 6 * 16);
  h.SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(DirectAccess, GouraudTriangleBeforeAndAfterALostDevice) {
  // World halves x and y; the view-projection doubles them back.
  float const positions[12] = {-0.5f, -0.5f, 0.5f, 1, 1.5f, -0.5f, 0.5f, 1, -0.5f, 1.5f, 0.5f, 1};
  std::uint32_t const colours[3] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
  float const view[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  SetViewProjection(view, identity);
  SGRDA_GourObj* o = CreateGouraud(positions, colours);
  ASSERT_NE(o, nullptr);
  o->renderState.alphaTestEnable = 0;
  o->renderState.alphaBlendEnable = 0;
  std::vector<std::uint32_t> before = DrawTriangle(o);
  ExpectCornerTriangle(before);

  // The lost-device protocol: owners let go, the device is reset, owners
  // restore.
  GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
  manager.OnDeviceLost();
  // The device lets go of the streams it still has bound.
  for (UINT stream = 0; stream < 2; ++stream) h.SetStreamSource(stream, nullptr, 0, 0);
  GWGL::ResetStreamCache();
  GWGL::ReleaseAllVertex();
  GWGL::ReleaseAllPixel();
  D3D9TestSetDeviceLost(true);
  EXPECT_NE(h.TestCooperativeLevel(), D3D_OK);
  D3D9TestSetDeviceLost(false);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 16;
  pp.BackBufferHeight = 16;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  ASSERT_EQ(h.Reset(&pp), D3D_OK);
  manager.OnDeviceReset();
  GWGL::ReacquireAllVertex();
  GWGL::ReacquireAllPixel();
  GWGL::ResetStateCache();
  GWGL::ShaderProgram* program = GWGL::FindShaderProgram("DAGouraud");
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program->vertexDeclaration, nullptr);
  EXPECT_NE(program->CurrentVertexShader(), nullptr);
  EXPECT_EQ(DrawTriangle(o), before);
  SetViewProjection(identity, identity);
}

}  // namespace
