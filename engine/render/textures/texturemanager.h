#pragma once
// The texture manager: every texture the scene, the render methods, the
// HUD and the vector-UI overlays bind, made once per key and shared by
// count — file and cube textures, sprite textures cut from shape files,
// rendered texts in a least-recently-used cache, vector-UI images and the
// dynamic textures composed at run time. Render thread only.
#include "engine/render/geometry/buffers.h"
#include "engine/render/prim/texture.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace GWLAB {

// A texture whose picture fills the top-left of a power-of-two A8R8G8B8
// texture.
class SpriteTexture : public TextureBase {
 public:
  explicit SpriteTexture(const TextureDesc& desc) : TextureBase(desc) {}
  ~SpriteTexture() override;
  std::int32_t Release() override;
  void Bind(int stage) override;
  // data: width x height A8R8G8B8 pixels.
  long Create(const void* data, std::size_t size) override;
  IDirect3DTexture9* DeviceTexture() const override { return texture2D; }
  IDirect3DTexture9* texture2D = nullptr;
};

// A rendered text: A4R4G4B4 pixels with a black shadow.
class StringTexture : public TextureBase {
 public:
  StringTexture();
  ~StringTexture() override;
  std::int32_t Release() override;
  void Bind(int stage) override;
  long Create(const void* data, std::size_t size) override;
  IDirect3DTexture9* DeviceTexture() const override { return texture2D; }
  IDirect3DTexture9* texture2D = nullptr;
  std::vector<std::uint16_t> pixels;
  float renderExtent = 0.0f;
  std::int32_t renderResult = 0;
  float baselineOffset = 0.0f;
};

// The picture of a vector-UI movie.
struct KelImage {
  std::int32_t width = 0, height = 0;
  std::uint32_t format = 0;  // D3DFORMAT of the pixels
  std::int32_t bits = 32;
  const void* pixels = nullptr;
  std::size_t size = 0;
};
class GeoPrimKelTexture : public TextureBase {
 public:
  GeoPrimKelTexture(const KelImage& image, std::uint32_t key);
  ~GeoPrimKelTexture() override;
  std::int32_t Release() override;
  void Bind(int stage) override;
  long Create(const void* data, std::size_t size) override;
  IDirect3DTexture9* DeviceTexture() const override { return texture2D; }
  IDirect3DTexture9* texture2D = nullptr;
  std::int32_t imageW = 0, imageH = 0, imageFormat = 0, imageBits = 0;
};

// The base of the textures composed at run time: a system copy of level 0
// and a default-pool texture made again after every device reset.
class GeoPrimDynamicTextureBase : public TextureBase, public IVolatileResource {
 public:
  GeoPrimDynamicTextureBase(const TextureDesc& desc, std::uint32_t width, std::uint32_t height,
                            std::uint32_t format, std::int32_t bits);
  ~GeoPrimDynamicTextureBase() override;
  std::int32_t Release() override;
  void Bind(int stage) override;
  long Create(const void*, std::size_t) override { return 0; }
  IDirect3DTexture9* DeviceTexture() const override { return texture2D; }
  virtual void CreateDeviceTexture(bool uploadAfter);
  void Compose() override {}
  virtual void Upload();
  void OnDeviceLost() override;
  void OnDeviceReset() override { CreateDeviceTexture(!pixels.empty()); }
  // Which dynamic kind a description names (1, 2, 4, 5, 6, 7), 0 none.
  virtual std::int32_t DynamicKind() const { return 0; }
  // The player slot of a name or jersey-number texture, -1 otherwise.
  virtual std::int32_t PlayerSlot() const { return -1; }
  // The player's eight dirt words (dirt textures only).
  virtual void ApplyDirt(std::int32_t, const std::int32_t*) {}

  std::vector<std::uint8_t> pixels;
  IDirect3DTexture9* texture2D = nullptr;
  bool noAutoMips = false;
};

// The dynamic kind of a type code: "Tnme"/"Lnme" 1, "bnmb" 2, "hair" 4, the
// four dirt names 5, "gface" 6, "adba".."adbc" 7; 0 for none.
std::int32_t DynamicKindOfType(const char* type);
// Who makes the dynamic textures of each kind (the player textures); null
// when none is installed (then GetDynamicTexture makes nothing).
using DynamicTextureFactory = GeoPrimDynamicTextureBase* (*)(std::int32_t kind, const TextureDesc& desc);
void SetDynamicTextureFactory(DynamicTextureFactory factory);

// The font manager's text services that rendered texts take.
struct FontServices {
  // The widest line (plus twice the border) and the sum of line heights.
  void (*measure)(std::int32_t font, const char16_t* text, std::int32_t pointSize, std::int32_t* width,
                  std::int32_t* height, std::int32_t border, std::int32_t lineGap, bool wrap, std::int32_t style,
                  std::int32_t wrapWidth);
  // 8-bit coverage (0 to 127) of width x height; the rendered size and the
  // extent; a status value.
  std::int32_t (*render)(std::int32_t font, const char16_t* text, std::int32_t pointSize, std::int32_t width,
                         std::int32_t height, std::uint8_t* buffer, std::int32_t* textWidth,
                         std::int32_t* textHeight, float* extent, std::int32_t xOffset, bool wrap,
                         std::int32_t style, std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t flag,
                         std::int32_t last);
  std::int32_t (*getResolution)();
  void (*setResolution)(std::int32_t dpi);
};
// Installs the font manager's services (null: texts render empty).
void SetFontServices(const FontServices* services);
const FontServices* GetFontServices();

// The smallest power of two not below x, at least 2.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t x);

class TextureManager {
 public:
  TextureManager();
  ~TextureManager();
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  TextureBase* GetTexture(const TextureDesc& desc);
  GeoPrimDynamicTextureBase* GetDynamicTexture(const TextureDesc& desc);
  SpriteTexture* GetSpriteTexture(const char* file, const char* imageTag, std::int32_t mode);
  StringTexture* GetStringTexture(const char16_t* text, std::int32_t font, std::uint32_t colour,
                                  std::int32_t pointSize, std::int32_t shadowX, std::int32_t shadowY, bool wrap,
                                  std::int32_t boxWidth, std::int32_t style);
  TextureBase* GetKelTexture(const KelImage& image, std::uint32_t key);
  void ReleaseTexture(TextureBase* texture);
  void OnDeviceLost();
  void OnDeviceReset();
  void ApplyPlayerDirt(std::int32_t playerId, const std::int32_t* dirtWords);
  void RefreshPlayerText(std::int32_t slot);
  // Deletes every texture, held or not. Holders that keep a pointer across
  // it compare their generation first (IsCurrent).
  void DestroyAll();

  // The generation of the textures handed out now; it changes with every
  // DestroyAll and with every manager's end (one count for the process),
  // so a pointer taken in an earlier generation is stale.
  std::uint32_t Generation() const;
  bool IsCurrent(std::uint32_t generation) const { return generation == Generation(); }

  // Texts cached before eviction starts, and evicted at most per miss.
  static constexpr std::size_t kStringCacheSize = 300;
  static constexpr std::size_t kStringEvictions = 30;

  const std::vector<TextureBase*>& Textures() const { return textures_; }
  const std::vector<GeoPrimDynamicTextureBase*>& DynamicTextures() const { return dynamicTextures_; }
  const std::list<StringTexture*>& StringCache() const { return stringCache_; }
  // Rendered texts built since the manager was made (the text cache's
  // misses).
  std::uint64_t StringBuilds() const { return stringBuilds_; }

 private:
  std::vector<TextureBase*> textures_;
  std::vector<GeoPrimDynamicTextureBase*> dynamicTextures_;
  std::list<StringTexture*> stringCache_;
  std::uint64_t stringBuilds_ = 0;
};

// The engine's texture manager (null outside its life).
TextureManager* GetTextureManager();
void SetTextureManager(TextureManager* manager);

// The key of a description: the folded hash of type, file and the
// parameter values.
std::uint32_t TextureKey(const TextureDesc& desc);

}  // namespace GWLAB
