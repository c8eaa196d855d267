#pragma once
// Geometry primitives: a stage map of textures, texture switches, a
// transform, a render method and, for skinned planar shadows, a skin palette
// of bone matrices that the render method loads into the vertex shader.
#include "engine/render/methods/rendermethod.h"
#include "engine/render/prim/texture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GWLAB {

class VertexBuffer;
class IndexBuffer;

// What a model primitive's render method draws: the mesh's buffers and
// counts, and its constants ready for the registers (matrices transposed,
// one row of the column form a register).
struct ModelEntry {
  VertexBuffer* stream0 = nullptr;
  VertexBuffer* stream1 = nullptr;  // blend indices and weights of skinned meshes
  IndexBuffer* indices = nullptr;
  std::int32_t primitiveType = 4;  // D3DPT_TRIANGLELIST
  std::int32_t vertexCount = 0;
  std::int32_t primitiveCount = 0;
  struct {
    float model[16];
    float modelViewProjection[16];
    float extra[4];
  } constants = {};
};

// A texture chosen per stage by a value that lives elsewhere (-1: none).
struct TextureSwitch {
  std::int32_t stage = 0;
  const std::int32_t* selector = nullptr;
  std::map<std::int32_t, TextureBase*> choices;
  void Apply() const;
};

// Bone table entries: four words, each a single-precision weight whose
// lowest byte is a bone index.
using BoneEntry = std::uint32_t[4];
extern const BoneEntry kPlanarShadowBones[18];

constexpr int kSkinPaletteMatrices = 129;

struct alignas(32) SkinPalette {
  const BoneEntry* boneTable;
  std::int32_t matrixCount;
  std::int32_t threeBoneEntries;
  std::int32_t twoBoneEntries;
  std::int32_t singleBoneEntries;
  alignas(32) float matrices[kSkinPaletteMatrices][16];

  SkinPalette* Clear();
  void InitPlanarShadow();
  // Fills the matrices from the current bone matrices.
  void Update();
};

// Matrix i of dest: the weighted sum of entry i's three bones (i < c1), of
// its two bones (c1 <= i < c1 + c2), or the transpose of its first bone's
// matrix (c1 + c2 <= i < c1 + c2 + c3).
void BuildSkinPalette(const float* bones, float (*dest)[16], const BoneEntry* table, int c1, int c2, int c3);

// What a model gives for building one primitive per render method it
// names: the method entry (its method name and the texture names it takes),
// the materials (a selector and (texture name, four-character code) pairs)
// and the texture descriptions.
struct ModelMethodEntry {
  const char* methodName = "";
  std::vector<const char*> textureNames;
};
struct ModelMaterial {
  const char* name = "";
  const std::int32_t* selector = nullptr;
  std::vector<std::pair<const char*, const char*>> textures;  // (texture name, code text)
};
struct ModelTextureDesc {
  const char* name = "";
  std::int32_t stage = 0;
  const char* methodName = "";  // empty: bound by name only
  std::int32_t qualityClass = 0;
};
// The texture of the description at an index of the list (the texture
// manager's, counted for the caller); null when none.
using ModelTextureSource = std::function<TextureBase*(std::size_t descIndex)>;
// The code's first four characters, big-endian (the first in the top byte).
std::int32_t FourCharacterCode(const char* text);

class GeoPrim {
 public:
  // The block starts with its defaults and the method's set-up. A method
  // whose name begins with "PlanarShadow_Skin" gives the primitive a skin
  // palette.
  explicit GeoPrim(RenderMethod* method);
  // The method registered under the name; none when the name has no method
  // (the primitive then draws nothing).
  explicit GeoPrim(const char* methodName);
  // One primitive of a model: the entry's method, a texture switch per
  // material the entry names and the textures of its descriptions by stage
  // (descriptions of quality class 1 are left out at the low shader quality).
  // A texture taken by stage is composed once as it is taken.
  GeoPrim(const ModelMethodEntry& entry, const std::vector<ModelMaterial>& materials,
          const std::vector<ModelTextureDesc>& descs, const ModelTextureSource& source);
  virtual ~GeoPrim();
  GeoPrim(const GeoPrim&) = delete;
  GeoPrim& operator=(const GeoPrim&) = delete;

  // Any texture kind binds by stage: files, sprites, vector-UI images.
  std::map<int, TextureBase*> stages;
  std::vector<TextureSwitch> switches;
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  RenderStates renderState;
  RenderMethod* method;
  SkinPalette* skinPalette = nullptr;
  std::int32_t flags = 0;
  const ModelMethodEntry* methodEntry = nullptr;
  // The mesh of a model primitive; null for primitives drawn otherwise.
  ModelEntry* model = nullptr;

  // The derived primitives keep the counts for their method and draw.
  virtual void Render(std::int32_t countA, std::int32_t countB) { (void)countA, (void)countB; }
  // Binds the switched textures, then the staged ones in ascending stage
  // order, then the method's programs, and hands the primitive to the
  // method. What the method's apply answers: false when there is no
  // method or it drew nothing.
  bool BindAndApply();

  std::int32_t GetSkinMatrixCount() const { return skinPalette->matrixCount; }
  float* GetSkinMatrix(int index) { return skinPalette->matrices[index]; }
  void UpdateSkinPalette() { skinPalette->Update(); }
  // Copies the matrix when the render method has exactly that name.
  void SetTransformForMethod(const char* name, const float matrix[16]);
  void SetTextureLodBias(float bias);
  // When name is one of the method entry's texture names, the texture on
  // stage 0 becomes texture, which gains a reference (the old one keeps
  // its count). True when it was replaced.
  bool ReplaceStage0Texture(TextureBase* texture, const char* name);
};

// The draw most model methods share: the model-view-projection matrix into
// c0 to c3, stream 0 (and with stream1 the skinned stream 1), the indices,
// the model's primitive type into the block, the block's states and one
// indexed draw. Nothing without a model or with a device buffer missing.
bool StandardApply(GeoPrim& prim, bool withStream1);

// The skinned planar shadow's draw step for the palette: update it, then
// load each matrix's first three rows into vertex shader constants from
// register 50, three registers a matrix.
constexpr unsigned kSkinPaletteFirstRegister = 50;
void RMPlanarShadow_Skin_LoadPalette(GeoPrim& prim);

}  // namespace GWLAB
