#pragma once
// Textures as the renderer binds them: the description a texture is asked
// for by, the counted texture base with its sampler settings, and the file
// and cube texture. The texture manager (engine/render/textures) makes and
// shares them; primitives hold them by stage.
#include "engine/render/geometry/buffers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IDirect3DBaseTexture9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;

namespace GWLAB {

enum TextureKind : std::int32_t {
  kTextureFile = 0,
  kTextureCube = 1,
  kTextureDynamic = 2,
  kTextureKel = 3,
  kTextureString = 4,
};

// What a texture is requested by. Texts are terminated inside their arrays.
struct TextureDesc {
  char name[80] = {};
  char type[30] = {};  // four-character code of a dynamic texture ("Tnme")
  char file[80] = {};  // file name; a dynamic texture's player slot or board
  char extra1[80] = {};
  char extra2[86] = {};
  // The texture's parameter variables; their current values enter the key.
  std::vector<const std::int32_t*> params;
  std::int32_t word0 = 0, word1 = 0;
  TextureKind kind = kTextureFile;
  std::int32_t word2 = 1, word3 = 0;
  std::int32_t mipLevels = -1;  // -1: the default of the kind
  std::int32_t addressU = 1, addressV = 1, addressW = 1;  // wrap
  std::int32_t minFilter = 2, magFilter = 2, mipFilter = 2;  // linear
  std::int32_t mipLodBias = 0;
  std::int32_t maxAnisotropy = 1;

  void SetName(const char* text);
  void SetType(const char* text);
  void SetFile(const char* text);
};

// The description of a sprite texture: one level, clamped in u and v.
TextureDesc SpriteTextureDesc();

class TextureBase : public RefCount {
 public:
  // The sampler settings of Direct3D's own defaults (wrap, point filters,
  // no mip filter): what a texture made without a description binds with.
  TextureBase() = default;
  explicit TextureBase(const TextureDesc& desc);
  ~TextureBase() override = default;

  // The count after the decrement.
  std::int32_t Release() override = 0;
  virtual void Bind(int stage) = 0;
  // Makes the device texture from data; what the data is depends on the
  // class. A failure leaves no device texture.
  virtual long Create(const void* data, std::size_t size) = 0;

  // Address modes, anisotropy, filters (or the global overrides) and the
  // mip-map bias (or its override) on the stage's sampler.
  void ApplySamplerSettings(int stage) const;
  // Whether this object is of a class that reads the description's file
  // (GWLAB::Texture), as GetTexture matches it.
  virtual bool IsFileTexture() const { return false; }
  // The 2D device texture it binds, null for none (or a cube map).
  virtual IDirect3DTexture9* DeviceTexture() const { return nullptr; }
  // Makes the picture again (the textures composed at run time); a
  // primitive calls it when it first takes the texture.
  virtual void Compose() {}

  std::int32_t mipLevels = -1;
  char fileName[128] = {};
  std::uint32_t key = 0;
  TextureKind kind = kTextureFile;
  std::uint32_t width = 0, height = 0;
  std::uint32_t imageWidth = 0, imageHeight = 0;
  std::uint32_t format = 0;  // D3DFORMAT
  std::int32_t bitsPerPixel = 0;
  std::int32_t addressU = 1, addressV = 1, addressW = 1;
  std::int32_t minFilter = 1, magFilter = 1, mipFilter = 0;
  float mipLodBias = 0.0f;
  std::int32_t maxAnisotropy = 1;
};

// Sets a device texture on a stage through the device holder.
void SetStageTexture(int stage, IDirect3DBaseTexture9* texture);

// A 2D texture or a cube map from an image file.
class Texture : public TextureBase {
 public:
  Texture() = default;
  explicit Texture(const TextureDesc& desc) : TextureBase(desc) {}
  ~Texture() override;

  // When the count was 1 or already 0 the device texture goes.
  std::int32_t Release() override;
  // Above stage 7 (vertex-texture samplers) the filters become linear for
  // good before binding.
  void Bind(int stage) override;
  // data is the whole file: the image layer reads its format and makes a
  // managed texture (JPEG and Targa files get 5 levels, DDS files their
  // own count); returns 0 or the failure's code. Sets format, width,
  // height and bitsPerPixel.
  long Create(const void* data, std::size_t size) override;
  bool IsFileTexture() const override { return true; }
  IDirect3DTexture9* DeviceTexture() const override { return kind == kTextureFile ? texture2D : nullptr; }
  // The texture of the kind on the stage with the sampler settings.
  void SetOnStage(int stage) { Bind(stage); }

  IDirect3DTexture9* texture2D = nullptr;
  IDirect3DCubeTexture9* textureCube = nullptr;

 private:
  void ReleaseDevice();
};

// Bits a pixel of the Direct3D formats 20 to 41; 0 for every other format.
std::int32_t BitsOfFormat(std::uint32_t format);

}  // namespace GWLAB
