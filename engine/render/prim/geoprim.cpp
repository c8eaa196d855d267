/*
 * Builds geometry primitives from a render method's name or a model's material tables, and draws
 * them through that method. Construction fills the render states, picks the textures for each
 * stage and, for planar shadow skins, allocates a bone palette. BindAndApply then binds textures
 * and programs and passes control to the method, which may use StandardApply for an indexed model
 * draw. The palette is rebuilt from the current animation bones whenever it is loaded into the
 * shader constants.
 */
#include "engine/render/prim/geoprim.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/buffers.h"
#include "engine/sim/players/anim/anim.h"

namespace GWLAB {

namespace {

// Packs a weight and a bone index into one word: the float's lowest 8 mantissa bits give way to
// the index, which has to stay below 256. Weight 1.0 with bone 12 becomes 0x3F80000C, and WeightOf
// masks the index off again.
constexpr std::uint32_t Weighted(float weight, std::uint32_t bone) {
  return (__builtin_bit_cast(std::uint32_t, weight) & ~0xFFu) | bone;
}

float WeightOf(std::uint32_t word) { return __builtin_bit_cast(float, word & ~0xFFu); }

}  // namespace

void TextureSwitch::Apply() const {
  // A missing selector, the value -1 or a value without a choice leaves the stage's current
  // texture in place.
  if (!selector || *selector == -1) return;
  auto it = choices.find(*selector);
  if (it != choices.end() && it->second) it->second->Bind(stage);
}

// Entries blending two bones come first, then the single-bone ones. InitPlanarShadow's counts of 2
// and 16 rely on this order.
const BoneEntry kPlanarShadowBones[18] = {
    {Weighted(0.66f, 12), Weighted(0.34f, 3), 0, 0},
    {Weighted(0.68f, 6), Weighted(0.32f, 3), 0, 0},
    {Weighted(1.0f, 0), 0, 0, 0},  {Weighted(1.0f, 2), 0, 0, 0},  {Weighted(1.0f, 3), 0, 0, 0},
    {Weighted(1.0f, 4), 0, 0, 0},  {Weighted(1.0f, 7), 0, 0, 0},  {Weighted(1.0f, 9), 0, 0, 0},
    {Weighted(1.0f, 11), 0, 0, 0}, {Weighted(1.0f, 13), 0, 0, 0}, {Weighted(1.0f, 15), 0, 0, 0},
    {Weighted(1.0f, 17), 0, 0, 0}, {Weighted(1.0f, 18), 0, 0, 0}, {Weighted(1.0f, 19), 0, 0, 0},
    {Weighted(1.0f, 20), 0, 0, 0}, {Weighted(1.0f, 22), 0, 0, 0}, {Weighted(1.0f, 23), 0, 0, 0},
    {Weighted(1.0f, 24), 0, 0, 0},
};

SkinPalette* SkinPalette::Clear() {
  boneTable = nullptr;
  matrixCount = threeBoneEntries = twoBoneEntries = singleBoneEntries = 0;
  std::memset(matrices, 0, sizeof matrices);
  return this;
}

void SkinPalette::InitPlanarShadow() {
  boneTable = kPlanarShadowBones;
  matrixCount = 18;
  threeBoneEntries = 0;
  twoBoneEntries = 2;
  singleBoneEntries = 16;
  // Starts with identity matrices (elements 0, 5, 10 and 15), which remain in use as long as
  // Update finds no bone buffer.
  for (int i = 0; i < 18; ++i) {
    std::memset(matrices[i], 0, sizeof matrices[i]);
    for (int d = 0; d < 4; ++d) matrices[i][5 * d] = 1.0f;
  }
}

// The table is read in three runs: c1 entries of three bones, c2 of two, c3 of one. Blended
// entries are weighted sums in the layout of the source bones; single ones ignore the weight and
// come out transposed.
void BuildSkinPalette(const float* bones, float (*dest)[16], const BoneEntry* table, int c1, int c2, int c3) {
  for (int i = 0; i < c1 + c2; ++i) {
    int n = i < c1 ? 3 : 2;
    for (int k = 0; k < 16; ++k) dest[i][k] = 0.0f;
    for (int b = 0; b < n; ++b) {
      const float* m = bones + 16 * (table[i][b] & 0xFFu);
      float w = WeightOf(table[i][b]);
      for (int k = 0; k < 16; ++k) dest[i][k] += w * m[k];
    }
  }
  for (int i = c1 + c2; i < c1 + c2 + c3; ++i) {
    const float* m = bones + 16 * (table[i][0] & 0xFFu);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) dest[i][4 * r + c] = m[4 * c + r];
  }
}

void SkinPalette::Update() {
  const float* bones = ANIM_getBoneMatrixBuffer(0);
  if (!bones || !boneTable) return;
  BuildSkinPalette(bones, matrices, boneTable, threeBoneEntries, twoBoneEntries, singleBoneEntries);
  // Turns the single-bone entries back, so the whole palette shares the layout of the blended
  // ones. Starting c at r + 1 swaps each pair once; a full loop would undo itself.
  for (int i = threeBoneEntries + twoBoneEntries; i < matrixCount; ++i)
    for (int r = 0; r < 4; ++r)
      for (int c = r + 1; c < 4; ++c) std::swap(matrices[i][4 * r + c], matrices[i][4 * c + r]);
}

GeoPrim::GeoPrim(const char* methodName)
    : GeoPrim(methodName ? GetRenderMethod(methodName, RenderMethodHash(methodName)) : nullptr) {}

GeoPrim::GeoPrim(RenderMethod* m) : method(m) {
  InitRenderStates(renderState);
  if (method) method->Setup(renderState);
  // Compares the first 17 characters, so longer names with this beginning get a palette too.
  if (method && std::strncmp(method->Name(), "PlanarShadow_Skin", 17) == 0) {
    skinPalette = new SkinPalette;
    skinPalette->Clear()->InitPlanarShadow();
  }
}

namespace {

bool Named(const std::vector<const char*>& names, const char* name) {
  for (const char* n : names)
    if (n && name && std::strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace

// The first character lands in the highest byte: "ABCD" gives 0x41424344 and "AB" gives
// 0x41420000. Null gives 0, and characters after the fourth are ignored.
std::int32_t FourCharacterCode(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = text && std::strlen(text) > static_cast<std::size_t>(i) ? static_cast<unsigned char>(text[i]) : 0;
    code = code << 8 | c;
  }
  return static_cast<std::int32_t>(code);
}

GeoPrim::GeoPrim(const ModelMethodEntry& entry, const std::vector<ModelMaterial>& materials,
                 const std::vector<ModelTextureDesc>& descs, const ModelTextureSource& source)
    : GeoPrim(entry.methodName) {
  // Keeps the address, not a copy, so the entry has to outlive the primitive; ReplaceStage0Texture
  // reads it later.
  methodEntry = &entry;
  for (const ModelMaterial& material : materials) {
    if (!Named(entry.textureNames, material.name)) continue;
    TextureSwitch set;
    set.selector = material.selector;
    for (const auto& [textureName, code] : material.textures) {
      const std::uint32_t hash = RenderMethodHash(textureName);
      for (std::size_t i = 0; i < descs.size(); ++i) {
        if (RenderMethodHash(descs[i].name) != hash) continue;
        // A switch has a single stage, so the last texture matched decides it. The index i
        // identifies the texture to the source as well.
        set.stage = descs[i].stage;
        if (TextureBase* t = source ? source(i) : nullptr) set.choices[FourCharacterCode(code)] = t;
        break;
      }
    }
    switches.push_back(std::move(set));
  }
  const bool lowQuality = SETTINGS_getInt("PCSHADERQUALITY") == 2;
  for (std::size_t i = 0; i < descs.size(); ++i) {
    const ModelTextureDesc& d = descs[i];
    const bool used = Named(entry.textureNames, d.name) ||
                      (d.methodName && *d.methodName && std::strcmp(d.methodName, entry.methodName) == 0);
    if (!used || (d.qualityClass == 1 && lowQuality)) continue;
    TextureBase* t = source ? source(i) : nullptr;
    if (!t) continue;
    t->Compose();
    // emplace keeps the first texture found for a stage; later ones for the same stage don't
    // replace it.
    stages.emplace(d.stage, t);
  }
  // The entry's name decides, whether or not its method exists.
  if (!skinPalette && entry.methodName && std::strncmp(entry.methodName, "PlanarShadow_Skin", 17) == 0) {
    skinPalette = new SkinPalette;
    skinPalette->Clear()->InitPlanarShadow();
  }
}

GeoPrim::~GeoPrim() { delete skinPalette; }

void GeoPrim::SetTransformForMethod(const char* name, const float matrix[16]) {
  if (method && name && std::strcmp(method->Name(), name) == 0) std::memcpy(transform, matrix, sizeof transform);
}

bool GeoPrim::BindAndApply() {
  if (!method) return false;
  // Switches go first, so a fixed texture on the same stage wins over the switched one. Textures
  // and programs are in place before Apply issues the draw.
  for (const TextureSwitch& s : switches) s.Apply();
  for (auto& [stage, texture] : stages)
    if (texture) texture->Bind(stage);
  method->BindPrograms();
  return method->Apply(*this);
}

void GeoPrim::SetTextureLodBias(float bias) {
  for (auto& [stage, texture] : stages)
    if (texture) texture->mipLodBias = bias;
}

bool GeoPrim::ReplaceStage0Texture(TextureBase* texture, const char* name) {
  if (!texture || !methodEntry || !Named(methodEntry->textureNames, name)) return false;
  // Creates an empty stage 0 entry if there was none. Passing the texture already there returns
  // false without raising its count again.
  TextureBase*& current = stages[0];
  if (current == texture) return false;
  ++texture->count;
  current = texture;
  return true;
}

bool StandardApply(GeoPrim& prim, bool withStream1) {
  ModelEntry const* m = prim.model;
  // Every needed buffer is checked before any device state changes, so false here means nothing
  // was touched.
  if (!m || !m->stream0 || !m->stream0->deviceBuffer || !m->indices || !m->indices->deviceBuffer) return false;
  if (withStream1 && (!m->stream1 || !m->stream1->deviceBuffer)) return false;
  GWGL::SetVertexShaderConstants(0, m->constants.modelViewProjection, 4);
  GWGL::BindStream(0, &m->stream0->source);
  if (withStream1) GWGL::BindStream(1, &m->stream1->source);
  GWGL::SelectIndexBuffer(&m->indices->source);
  GWGL::ApplyIndices();
  // The model's type is written into the primitive's own block, before the block is applied, and
  // stays there after the draw.
  prim.renderState.primitiveType = m->primitiveType;
  ApplyRenderStates(prim.renderState);
  return GWGL::DrawIndexed(0, static_cast<UINT>(m->vertexCount), 0, 0, static_cast<UINT>(m->primitiveCount)) >= 0;
}

void RMPlanarShadow_Skin_LoadPalette(GeoPrim& prim) {
  SkinPalette* p = prim.skinPalette;
  if (!p) return;
  p->Update();
  GWGL::DeviceHolder& device = GWGL::GetDeviceHolder();
  // Each matrix takes three registers, its first 12 floats: matrix 2 starts 6 registers after the
  // first, and 18 matrices fill 54.
  for (int i = 0; i < p->matrixCount; ++i)
    device.SetVertexShaderConstantF(kSkinPaletteFirstRegister + 3u * static_cast<unsigned>(i), p->matrices[i], 3);
}

}  // namespace GWLAB
