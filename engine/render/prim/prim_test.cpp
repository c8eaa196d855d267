/*
 * These tests cover how a geometry primitive gets its textures and skin palette, and what then
 * reaches the device. The first group runs without a device: it builds primitives from literal
 * descriptions, and palettes from bone matrices whose elements encode their own origin, so a wrong
 * index shows in the value. The OnDevice group creates a small windowed device and reads textures,
 * sampler states and shader constants back after the calls. The bone buffers and the mip bias
 * override are global state, so the Bones struct and the fixture's TearDown put them back for the
 * tests that follow.
 */
#include "engine/render/prim/geoprim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/sim/players/anim/anim.h"
#include "platform/d3d9/d3d9test.h"

namespace {

using namespace GWLAB;

// A method of a given name that draws nothing.
struct NamedMethod final : RenderMethod {
  using RenderMethod::RenderMethod;
  bool Apply(GeoPrim&) override { return false; }
};

// Copies the bytes, since reading a float through an integer pointer is undefined. Bits(1.0f) is
// 0x3F800000, whose low byte is zero and so leaves room for a bone index.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A model primitive: a texture switch for each material its entry names,
// with the choices its descriptions give, and the textures of the
// descriptions it uses by stage.
TEST(ModelPrimitive, TexturesFromMaterialsAndDescriptions) {
  TestSettingsStore store;
  // Map nodes keep their address while others are inserted, so the pointers the source hands out
  // stay valid as operator[] adds textures on demand.
  static std::map<std::string, Texture> textures;
  std::int32_t kitSelector = FourCharacterCode("HOME");
  ModelMethodEntry entry{"PlanarShadow_Skin", {"kit", "face", "face_again", "absent"}};
  std::vector<ModelMaterial> materials = {
      {"kit", &kitSelector, {{"home_tex", "HOME"}, {"away_tex", "AWAY"}, {"unknown_tex", "NONE"}}},
      {"not named", &kitSelector, {{"home_tex", "HOME"}}},
  };
  // Each description meets one rule: two serve as switch choices on stage 1, two compete for stage
  // 0, "detail" matches by method name and has a quality class, "other" names a different method,
  // and "absent" gets null from the source. "unknown_tex" has no description here, which is why
  // the switch ends with two choices rather than three.
  std::vector<ModelTextureDesc> descs = {
      {"home_tex", 1, "", 0}, {"away_tex", 1, "", 0},         {"face", 0, "", 0},
      {"face_again", 0, "", 0}, {"detail", 2, "PlanarShadow_Skin", 1}, {"other", 3, "Gouraud", 0},
      {"absent", 4, "", 0},
  };
  struct Case {
    int quality;
    bool detail;
  } const cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    // Set before the primitive is built, because the constructor decides which descriptions to
    // leave out.
    SETTINGS_setInt("PCSHADERQUALITY", c.quality);
    const ModelTextureSource source = [&](std::size_t i) -> TextureBase* {
      return std::strcmp(descs[i].name, "absent") == 0 ? nullptr : &textures[descs[i].name];
    };
    GeoPrim prim(entry, materials, descs, source);
    EXPECT_EQ(prim.methodEntry, &entry);
    EXPECT_NE(prim.skinPalette, nullptr) << "the method's name still decides the palette";
    ASSERT_EQ(prim.switches.size(), 1u);
    const TextureSwitch& set = prim.switches[0];
    EXPECT_EQ(set.stage, 1);
    EXPECT_EQ(set.selector, &kitSelector);
    ASSERT_EQ(set.choices.size(), 2u);
    EXPECT_EQ(set.choices.at(FourCharacterCode("HOME")), &textures["home_tex"]);
    EXPECT_EQ(set.choices.at(FourCharacterCode("AWAY")), &textures["away_tex"]);
    EXPECT_EQ(prim.stages.count(0), 1u);
    EXPECT_EQ(prim.stages.at(0), &textures["face"]) << "a stage keeps its first texture";
    EXPECT_EQ(prim.stages.count(2), c.detail ? 1u : 0u) << c.quality;
    EXPECT_EQ(prim.stages.count(3), 0u) << "another method's description";
    EXPECT_EQ(prim.stages.count(4), 0u) << "no texture";
  }
  // H, O, M, E are 0x48, 0x4F, 0x4D, 0x45. A text shorter than four characters leaves the low
  // bytes zero.
  EXPECT_EQ(FourCharacterCode("HOME"), 0x484F4D45);
  EXPECT_EQ(FourCharacterCode("AB"), 0x41420000);
}

// Worked word: 0.66f is 0x3F28F5C3; clearing the low byte and adding bone 12 gives 0x3F28F50C.
TEST(SkinPalette, PlanarShadowBoneTableWords) {
  // Weight bits keep their upper three bytes, the lowest holds the bone.
  EXPECT_EQ(kPlanarShadowBones[0][0], (Bits(0.66f) & ~0xFFu) | 12u);
  EXPECT_EQ(kPlanarShadowBones[0][1], (Bits(0.34f) & ~0xFFu) | 3u);
  EXPECT_EQ(kPlanarShadowBones[1][0], (Bits(0.68f) & ~0xFFu) | 6u);
  EXPECT_EQ(kPlanarShadowBones[1][1], (Bits(0.32f) & ~0xFFu) | 3u);
  EXPECT_EQ(kPlanarShadowBones[2][0], Bits(1.0f));
  const std::uint32_t single[16] = {0, 2, 3, 4, 7, 9, 11, 13, 15, 17, 18, 19, 20, 22, 23, 24};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(kPlanarShadowBones[2 + i][0], Bits(1.0f) | single[i]) << "entry " << 2 + i;
    EXPECT_EQ(kPlanarShadowBones[2 + i][1], 0u);
  }
}

// Bone b's matrix: element k is 100 b + k, so every element tells where it
// came from.
struct Bones {
  // Element 5 of bone 12 becomes 1205, for example. The buffers must exist before a palette is
  // updated or built from them.
  Bones() {
    ANIM_allocBoneMatrixBuffers();
    float* m = ANIM_getBoneMatrixBuffer(0);
    for (int b = 0; b < kBoneMatrixCount; ++b)
      for (int k = 0; k < 16; ++k) m[16 * b + k] = static_cast<float>(100 * b + k);
  }
  // Runs on scope exit, so the buffers also go when a failed ASSERT returns early from a test.
  ~Bones() { ANIM_freeBoneMatrixBuffers(); }
};

TEST(SkinPalette, InitThenUpdateGivesBonesAndBlends) {
  auto* p = new SkinPalette;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u);
  EXPECT_EQ(sizeof p->matrices, 129u * 16 * sizeof(float));
  // A nonzero byte pattern makes the later zero checks prove that Clear wrote the matrices, not
  // that the allocation happened to be zeroed.
  std::memset(p->matrices, 0x7F, sizeof p->matrices);
  p->Clear()->InitPlanarShadow();
  EXPECT_EQ(p->matrixCount, 18);
  EXPECT_EQ(p->threeBoneEntries, 0);
  EXPECT_EQ(p->twoBoneEntries, 2);
  EXPECT_EQ(p->singleBoneEntries, 16);
  // Indices 0, 5, 10 and 15 are the diagonal, so the table's 18 matrices start as identities and
  // the rest as zeros.
  for (int i = 0; i < 18; ++i)
    for (int k = 0; k < 16; ++k) ASSERT_EQ(p->matrices[i][k], k % 5 == 0 ? 1.0f : 0.0f) << i << "," << k;
  for (int i = 18; i < kSkinPaletteMatrices; ++i)
    for (int k = 0; k < 16; ++k) ASSERT_EQ(p->matrices[i][k], 0.0f) << i;

  Bones bones;
  p->Update();
  // Single-bone entries hold their bone's matrix unchanged.
  const int single[16] = {0, 2, 3, 4, 7, 9, 11, 13, 15, 17, 18, 19, 20, 22, 23, 24};
  // Matrix 3 belongs to bone 2, so its element 4 is 204. BuildSkinPalette called directly gives a
  // single bone transposed instead, as the next test shows.
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 16; ++k)
      ASSERT_EQ(p->matrices[2 + i][k], static_cast<float>(100 * single[i] + k)) << "matrix " << 2 + i;
  // Blends: 0.66 of bone 12 and 0.34 of bone 3; 0.68 of bone 6 and 0.32 of 3
  // (the weights lose the bits under their bone index: a few parts in 10^5).
  for (int k = 0; k < 16; ++k) {
    // At k = 0 the sum is 792 + 102 = 894. The altered low weight byte shifts it by roughly 0.01,
    // hence the tolerance of 0.05.
    EXPECT_NEAR(p->matrices[0][k], 0.66 * (1200 + k) + 0.34 * (300 + k), 0.05) << k;
    EXPECT_NEAR(p->matrices[1][k], 0.68 * (600 + k) + 0.32 * (300 + k), 0.05) << k;
  }
  for (int i = 18; i < kSkinPaletteMatrices; ++i) ASSERT_EQ(p->matrices[i][0], 0.0f);
  delete p;
}

TEST(SkinPalette, BuildTransposesSingleBonesAndBlendsThreeBones) {
  Bones bones;
  // One three-bone entry, then one single-bone entry, matching the counts 1, 0, 1 passed below.
  // Element 0 of the blend is 50 + 50 + 75 = 175; indices this small disturb the weights too
  // little for EXPECT_FLOAT_EQ to notice.
  const BoneEntry table[2] = {{Bits(0.5f) | 1u, Bits(0.25f) | 2u, Bits(0.25f) | 3u, 0}, {Bits(1.0f) | 4u, 0, 0, 0}};
  float dest[2][16];
  BuildSkinPalette(ANIM_getBoneMatrixBuffer(0), dest, table, 1, 0, 1);
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(dest[0][k], 0.5f * (100 + k) + 0.25f * (200 + k) + 0.25f * (300 + k));
  EXPECT_EQ(dest[1][1], 404.0f);  // row 0, column 1 of the transpose: element 4
  EXPECT_EQ(dest[1][4], 401.0f);
}

TEST(GeoPrim, PaletteOnlyForPlanarShadowSkinMethods) {
  // The palette goes by prefix: a longer name and the exact one qualify, while one missing its
  // last letter does not.
  NamedMethod skinned("PlanarShadow_Skin_Player"), exact("PlanarShadow_Skin"), plain("PlanarShadow_Ski");
  GeoPrim a(&skinned), b(&exact), c(&plain);
  ASSERT_NE(a.skinPalette, nullptr);
  EXPECT_NE(b.skinPalette, nullptr);
  EXPECT_EQ(c.skinPalette, nullptr);
  EXPECT_EQ(a.GetSkinMatrixCount(), 18);
  EXPECT_EQ(a.GetSkinMatrix(5), a.skinPalette->matrices[5]);

  float m[16];
  for (int k = 0; k < 16; ++k) m[k] = static_cast<float>(k + 1);
  // Unlike the palette's prefix rule, this needs the whole name, so the shorter name leaves the
  // identity in place.
  a.SetTransformForMethod("PlanarShadow_Skin", m);  // another name: unchanged
  EXPECT_EQ(a.transform[1], 0.0f);
  a.SetTransformForMethod("PlanarShadow_Skin_Player", m);
  EXPECT_EQ(a.transform[1], 2.0f);

  Texture t0, t3;
  c.SetTextureLodBias(-1.0f);  // no textures: nothing happens
  c.stages[3] = &t3;
  c.stages[0] = &t0;
  c.SetTextureLodBias(-0.5f);
  EXPECT_EQ(t0.mipLodBias, -0.5f);
  EXPECT_EQ(t3.mipLodBias, -0.5f);
}

class OnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    D3D9TestSetAdapter({});
    ASSERT_EQ(CreateWindowedTestDevice(32, 32), D3D_OK);
    device_ = GWGL::GetDeviceHolder().Device();
    for (IDirect3DTexture9*& t : textures_)
      ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
  }
  void TearDown() override {
    // A stage holds a reference to its texture, so the stages are emptied before the textures and
    // the device are released.
    for (DWORD s = 0; s < 4; ++s) device_->SetTexture(s, nullptr);
    for (IDirect3DTexture9* t : textures_) t->Release();
    GWGL::GetDeviceHolder().ReleaseDevice();
    GWGL::GetDeviceHolder().ReleaseDirect3D();
    // The override is global and would otherwise reach later tests if one ended before resetting
    // it.
    GWGL::SetMipLodBiasOverride(0.0f);
  }
  // GetTexture adds a reference, which is given back at once; the result serves for comparing
  // pointers and is not owned by the caller.
  IDirect3DBaseTexture9* On(DWORD stage) {
    IDirect3DBaseTexture9* t = nullptr;
    device_->GetTexture(stage, &t);
    if (t) t->Release();
    return t;
  }
  // The sampler state carries the float's bits in a DWORD, so they are copied back rather than
  // converted.
  float Bias(DWORD stage) {
    DWORD v = 0;
    device_->GetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, &v);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* textures_[2] = {};
};

TEST_F(OnDevice, TextureSwitchSetsTheChosenTextureWithItsBias) {
  Texture a, b;
  // Plain assignment adds no reference, yet the Texture's destructor releases whatever pointer it
  // still holds. The pointers are therefore cleared at the end of the test, or TearDown would
  // release them a second time.
  a.texture2D = textures_[0];
  a.mipLodBias = -0.75f;
  b.texture2D = textures_[1];
  std::int32_t choice = -1;
  TextureSwitch sw{2, &choice, {{0, &a}, {1, &b}}};
  sw.Apply();
  EXPECT_EQ(On(2), nullptr);
  choice = 7;  // no texture for it
  sw.Apply();
  EXPECT_EQ(On(2), nullptr);
  choice = 0;
  sw.Apply();
  EXPECT_EQ(On(2), textures_[0]);
  EXPECT_EQ(Bias(2), -0.75f);
  // A switch without a selector binds nothing, even though it has a choice.
  TextureSwitch none{1, nullptr, {{0, &a}}};
  none.Apply();
  EXPECT_EQ(On(1), nullptr);

  GWGL::SetMipLodBiasOverride(1.0f);  // the override wins over the texture's own bias
  b.mipLodBias = -2.0f;
  choice = 1;
  sw.Apply();
  EXPECT_EQ(On(2), textures_[1]);
  EXPECT_EQ(Bias(2), 1.0f);
  GWGL::SetMipLodBiasOverride(0.0f);
  sw.Apply();
  EXPECT_EQ(Bias(2), -2.0f) << "a bias of exactly 0.0 is no override";
  a.texture2D = b.texture2D = nullptr;  // the fixture owns the device textures
}

TEST_F(OnDevice, PlanarShadowLoadsThreeRowsPerMatrixFromRegister50) {
  Bones bones;
  NamedMethod method("PlanarShadow_Skin");
  GeoPrim prim(&method);
  RMPlanarShadow_Skin_LoadPalette(prim);
  // Three registers of four floats for each of 18 matrices, so matrix i starts at float 12 i.
  // Matrix 17 starts at float 204, register 50 + 51 = 101.
  float c[3 * 18 * 4];
  ASSERT_EQ(device_->GetVertexShaderConstantF(kSkinPaletteFirstRegister, c, 3 * 18), D3D_OK);
  // Matrix 17 is bone 24's: registers 101 to 103 hold its elements 0 to 11.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(c[12 * 17 + k], 2400.0f + static_cast<float>(k)) << k;
  EXPECT_EQ(c[12 * 2], 0.0f);  // matrix 2 is bone 0's
  EXPECT_EQ(c[12 * 2 + 11], 11.0f);
}

}  // namespace
