// The texture manager, its texture classes and the rendered-text cache.
#include "engine/render/textures/texturemanager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/shape/shape.h"
#include "engine/platform/shape/shapewindow.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/xml/config.h"
#include "engine/render/device/deviceholder.h"

namespace GWLAB {

namespace {

// Set from outside and not owned. Sprites reach their textures through it and treat them as gone
// while it is null.
TextureManager* g_manager = nullptr;
// Kept outside the manager, so the number goes on rising when one manager follows another. It
// starts at 1, while a sprite that takes a texture without a manager records 0.
std::uint32_t g_generation = 1;
DynamicTextureFactory g_dynamicFactory = nullptr;
const FontServices* g_fonts = nullptr;

// Makes a managed texture of one level and copies rows of pixels into it.
IDirect3DTexture9* MakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, D3DFORMAT format,
                               const void* data, std::size_t size, std::size_t bytesPerPixel) {
  GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
  IDirect3DTexture9* t = nullptr;
  // Direct3D keeps its own copy of a managed texture and restores it after a device reset, so
  // these textures need no handling when the device is lost.
  if (!d.Device() || !width || !height ||
      d.CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &t, nullptr) != D3D_OK)
    return nullptr;
  std::size_t row = width * bytesPerPixel;
  D3DLOCKED_RECT lr;
  // With no data, or less than the full picture, the texture is still returned but nothing is
  // copied into it. Rows are copied one by one because the locked pitch may be larger than a row.
  if (data && size >= row * height && t->LockRect(0, &lr, nullptr, 0) == D3D_OK) {
    for (std::uint32_t y = 0; y < height; ++y)
      std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + std::size_t(y) * lr.Pitch,
                  static_cast<const std::uint8_t*>(data) + y * row, row);
    t->UnlockRect(0);
  }
  return t;
}

void Bind2D(const TextureBase& t, IDirect3DTexture9* texture, int stage) {
  SetStageTexture(stage, texture);
  t.ApplySamplerSettings(stage);
}

// Turns UTF-16 into UTF-8, joining surrogate pairs: D83D DE00 becomes code point 1F600 and then
// the bytes F0 9F 98 80. Looking at text[1] stays within the string, since text[0] is not the
// terminator. Null gives an empty string, and a surrogate without its partner is written as three
// bytes.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    std::uint32_t c = *text;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
      ++text;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6), out += char(0x80 | (c & 63));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 63)), out += char(0x80 | (c & 63));
    } else {
      out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 63)), out += char(0x80 | (c >> 6 & 63));
      out += char(0x80 | (c & 63));
    }
  }
  return out;
}

}  // namespace

TextureManager* GetTextureManager() { return g_manager; }
void SetTextureManager(TextureManager* manager) { g_manager = manager; }
void SetDynamicTextureFactory(DynamicTextureFactory factory) { g_dynamicFactory = factory; }
void SetFontServices(const FontServices* services) { g_fonts = services; }
const FontServices* GetFontServices() { return g_fonts; }

// The smallest result is 2, so 0 and 1 give 2, 100 gives 128 and 128 stays 128. The upper bound
// stops the shift before it would overflow to 0 and loop for ever.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t x) {
  std::uint32_t p = 2;
  while (p < x && p < 0x80000000u) p <<= 1;
  return p;
}

// The lookups compare nothing but this hash, so whatever tells two textures apart must go into it.
// At most six parameters count, and a null one reads as 0: the values 3, null and 7 give "3_0_7".
// Their hash follows the type and the file name in the final text, which is cut at 255 characters.
std::uint32_t TextureKey(const TextureDesc& desc) {
  std::string values;
  for (std::size_t i = 0; i < desc.params.size() && i < 6; ++i) {
    if (i) values += '_';
    values += std::to_string(desc.params[i] ? *desc.params[i] : 0);
  }
  std::uint32_t paramHash = ConfigHash(values.c_str());
  char text[256];
  std::snprintf(text, sizeof text, "%s%s%d", desc.type, desc.file, static_cast<std::int32_t>(paramHash));
  return ConfigHash(text);
}

// Most names match by prefix, the dirt names must match whole, and "adb" needs a, b or c as its
// fourth character. 0 means that the type is not dynamic, and GetDynamicTexture then returns null.
// ApplyPlayerDirt selects kind 5, and RefreshPlayerText kinds 1 and 2.
std::int32_t DynamicKindOfType(const char* type) {
  if (!type) return 0;
  auto begins = [type](const char* p) { return std::strncmp(type, p, std::strlen(p)) == 0; };
  if (begins("Tnme") || begins("Lnme")) return 1;
  if (begins("bnmb")) return 2;
  if (begins("hair")) return 4;
  if (begins("gface")) return 6;
  for (const char* dirt : {"JerseyDirtFront", "ShortDirtFront", "JerseyDirtBack", "ShortDirtBack"})
    if (std::strcmp(type, dirt) == 0) return 5;
  if (begins("adb") && (type[3] == 'a' || type[3] == 'b' || type[3] == 'c')) return 7;
  return 0;
}

// --- Sprite, text and vector-UI textures -----------------------------------

SpriteTexture::~SpriteTexture() {
  if (texture2D) texture2D->Release();
}

// Dropping the last reference frees the device texture but not this object, which the manager
// deletes when it sees 0 returned. The count never goes below 0, so further calls do no harm.
std::int32_t SpriteTexture::Release() {
  const std::int32_t was = count;
  if (count > 0) --count;
  if (was <= 1 && texture2D) {
    texture2D->Release();
    texture2D = nullptr;
  }
  return count;
}

void SpriteTexture::Bind(int stage) {
  // The filters are changed before Bind2D, which applies the sampler settings.
  if (stage > 7) minFilter = magFilter = mipFilter = D3DTEXF_LINEAR;
  Bind2D(*this, texture2D, stage);
}

long SpriteTexture::Create(const void* data, std::size_t size) {
  format = D3DFMT_A8R8G8B8;
  bitsPerPixel = 32;
  // At least one level is asked for, because Direct3D takes 0 as a request for the full chain.
  // Just level 0 gets pixels here.
  texture2D = MakeTexture(width, height, static_cast<std::uint32_t>(std::max(mipLevels, 1)), D3DFMT_A8R8G8B8, data,
                          size, 4);
  return texture2D ? 0 : D3DERR_INVALIDCALL;
}

// Text textures have one level and four bits a channel, matching the 16-bit pixels that
// GetStringTexture composes.
StringTexture::StringTexture() {
  kind = kTextureString;
  mipLevels = 1;
  addressU = addressV = addressW = D3DTADDRESS_WRAP;
  minFilter = magFilter = mipFilter = D3DTEXF_LINEAR;
  format = D3DFMT_A4R4G4B4;
  bitsPerPixel = 16;
}

StringTexture::~StringTexture() {
  if (texture2D) texture2D->Release();
}

// Just counts. A texture at 0 keeps its pixels and stays in the cache, ready for the same text,
// until it is evicted or ReleaseTexture deletes it.
std::int32_t StringTexture::Release() {
  if (count > 0) --count;
  return count;
}

void StringTexture::Bind(int stage) { Bind2D(*this, texture2D, stage); }

long StringTexture::Create(const void* data, std::size_t size) {
  texture2D = MakeTexture(width, height, 1, D3DFMT_A4R4G4B4, data, size, 2);
  return texture2D ? 0 : D3DERR_INVALIDCALL;
}

// Create comes last because it reads the size, the format and the bit depth set above. A negative
// size becomes 0, for which no device texture is made.
GeoPrimKelTexture::GeoPrimKelTexture(const KelImage& image, std::uint32_t k) {
  kind = kTextureKel;
  key = k;
  mipLevels = 1;
  addressU = addressV = addressW = D3DTADDRESS_WRAP;
  minFilter = magFilter = mipFilter = D3DTEXF_LINEAR;
  imageW = image.width;
  imageH = image.height;
  imageFormat = static_cast<std::int32_t>(image.format);
  imageBits = image.bits;
  width = static_cast<std::uint32_t>(std::max(image.width, 0));
  height = static_cast<std::uint32_t>(std::max(image.height, 0));
  format = image.format;
  bitsPerPixel = image.bits;
  Create(image.pixels, image.size);
}

GeoPrimKelTexture::~GeoPrimKelTexture() {
  if (texture2D) texture2D->Release();
}

// Just counts; the manager keeps these textures until DestroyAll, even at 0.
std::int32_t GeoPrimKelTexture::Release() {
  if (count > 0) --count;
  return count;
}

void GeoPrimKelTexture::Bind(int stage) { Bind2D(*this, texture2D, stage); }

long GeoPrimKelTexture::Create(const void* data, std::size_t size) {
  // Other depths are refused, so the division by 8 below gives 4 or 2 bytes a pixel.
  if (imageBits != 32 && imageBits != 16) return D3DERR_INVALIDCALL;
  texture2D = MakeTexture(width, height, 1, static_cast<D3DFORMAT>(format), data, size,
                          static_cast<std::size_t>(imageBits / 8));
  return texture2D ? 0 : D3DERR_INVALIDCALL;
}

// --- Dynamic textures -----------------------------------------------------

GeoPrimDynamicTextureBase::GeoPrimDynamicTextureBase(const TextureDesc& desc, std::uint32_t w, std::uint32_t h,
                                                     std::uint32_t f, std::int32_t bits)
    : TextureBase(desc) {
  width = w;
  height = h;
  format = f;
  bitsPerPixel = bits;
  // A negative level count stands for the default of 5. The device texture is made without an
  // upload.
  mipLevels = desc.mipLevels < 0 ? 5 : desc.mipLevels;
  CreateDeviceTexture(false);
}

GeoPrimDynamicTextureBase::~GeoPrimDynamicTextureBase() {
  if (texture2D) texture2D->Release();
}

// The last release gives back the device texture and the pixels in memory; swapping in a new
// device texture afterwards would find nothing to upload.
std::int32_t GeoPrimDynamicTextureBase::Release() {
  const std::int32_t was = count;
  if (count > 0) --count;
  if (was <= 1) {
    if (texture2D) texture2D->Release();
    texture2D = nullptr;
    pixels.clear();
    pixels.shrink_to_fit();
  }
  return count;
}

void GeoPrimDynamicTextureBase::Bind(int stage) { Bind2D(*this, texture2D, stage); }

// Overwrites texture2D without releasing it, so the pointer must be null on entry, as it is after
// OnDeviceLost. The first try asks for generated mip levels unless there is one level; the second
// settles for a single plain level. If both fail the pointer stays null and Upload does nothing.
void GeoPrimDynamicTextureBase::CreateDeviceTexture(bool uploadAfter) {
  if (!width || !height) return;
  GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
  if (!d.Device()) return;
  // Dynamic textures cannot be managed, so they live in the default pool and have to be released
  // before a device reset.
  DWORD usage = D3DUSAGE_DYNAMIC;
  noAutoMips = mipLevels == 1;
  if (!noAutoMips) usage |= D3DUSAGE_AUTOGENMIPMAP;
  if (d.CreateTexture(width, height, static_cast<UINT>(mipLevels), usage, static_cast<D3DFORMAT>(format),
                      D3DPOOL_DEFAULT, &texture2D, nullptr) == D3D_OK) {
    if (!noAutoMips) texture2D->SetAutoGenFilterType(D3DTEXF_LINEAR);
  } else if (d.CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, static_cast<D3DFORMAT>(format), D3DPOOL_DEFAULT,
                             &texture2D, nullptr) == D3D_OK) {
    noAutoMips = true;
  } else {
    texture2D = nullptr;
    noAutoMips = true;
  }
  if (uploadAfter && texture2D) Upload();
}

// Copies nothing unless pixels holds the whole picture: 256 by 128 at 32 bits needs 131072 bytes.
// The lock discards the old contents, so all rows are written again, each at the device's own
// pitch.
void GeoPrimDynamicTextureBase::Upload() {
  const std::size_t bytes = std::size_t(width) * height * static_cast<std::size_t>(bitsPerPixel) / 8;
  D3DLOCKED_RECT lr;
  if (!texture2D || pixels.size() < bytes || texture2D->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD) != D3D_OK) return;
  const std::size_t row = std::size_t(width) * static_cast<std::size_t>(bitsPerPixel) / 8;
  for (std::uint32_t y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + std::size_t(y) * lr.Pitch, pixels.data() + y * row, row);
  texture2D->UnlockRect(0);
  // Just level 0 was written, so the smaller levels are generated from it.
  if (!noAutoMips) {
    texture2D->AddDirtyRect(nullptr);
    texture2D->GenerateMipSubLevels();
  }
}

// Direct3D refuses to reset a device while default-pool resources exist. The pixels in memory are
// kept, so the texture can be filled again.
void GeoPrimDynamicTextureBase::OnDeviceLost() {
  if (texture2D) texture2D->Release();
  texture2D = nullptr;
}

// --- The manager ----------------------------------------------------------

TextureManager::TextureManager() = default;

// The textures themselves are gone with DestroyAll; what holders still
// keep is stale from here on.
TextureManager::~TextureManager() { ++g_generation; }

std::uint32_t TextureManager::Generation() const { return g_generation; }

// A hit adds a reference that the caller must give back through ReleaseTexture. The list also
// holds sprite and kel textures, so a match on the key has to be a file texture as well. An empty
// name, a missing file or a failed load gives null and caches nothing.
TextureBase* TextureManager::GetTexture(const TextureDesc& desc) {
  if (desc.kind == kTextureDynamic) return GetDynamicTexture(desc);
  const std::uint32_t key = TextureKey(desc);
  for (TextureBase* t : textures_)
    if (t->key == key && t->IsFileTexture()) {
      ++t->count;
      return t;
    }
  if (!desc.file[0] || !FILE_exists(desc.file)) return nullptr;
  std::uint64_t size = 0;
  void* data = FILE_loadfileQuiet(desc.file, &size, 0);
  if (!data) return nullptr;
  auto* t = new Texture(desc);
  t->key = key;
  t->Create(data, static_cast<std::size_t>(size));
  FILE_free(data);
  textures_.push_back(t);
  return t;
}

// Works like GetTexture, but the object comes from the installed factory. Without a factory, or
// for a type of kind 0, the result is null. The manager sets the key and owns the object from then
// on.
GeoPrimDynamicTextureBase* TextureManager::GetDynamicTexture(const TextureDesc& desc) {
  const std::uint32_t key = TextureKey(desc);
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_)
    if (t->key == key) {
      ++t->count;
      return t;
    }
  const std::int32_t kind = DynamicKindOfType(desc.type);
  if (!kind || !g_dynamicFactory) return nullptr;
  GeoPrimDynamicTextureBase* t = g_dynamicFactory(kind, desc);
  if (!t) return nullptr;
  t->key = key;
  dynamicTextures_.push_back(t);
  return t;
}

// Finds one image by its tag in a shape file and copies it into a texture with power-of-two sides.
// The key comes from the file and the tag as given, before padding, so "ab" and "ab" with two
// spaces are cached apart. A missing file or tag gives null.
SpriteTexture* TextureManager::GetSpriteTexture(const char* file, const char* imageTag, std::int32_t mode) {
  if (!file || !imageTag) return nullptr;
  char text[128];
  std::snprintf(text, sizeof text, "%s@%s", file, imageTag);
  const std::uint32_t key = ConfigHash(text);
  for (TextureBase* t : textures_)
    if (auto* sprite = dynamic_cast<SpriteTexture*>(t); sprite && t->key == key) {
      ++t->count;
      return sprite;
    }
  SHAPE* table = SHAPE_loadfsh(file, 0);
  if (!table) return nullptr;
  // Names in the table are four bytes, so the tag is padded with spaces or cut to that length
  // before the bytes are compared.
  char tag[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && imageTag[i]; ++i) tag[i] = imageTag[i];
  SHAPE* image = nullptr;
  for (int i = 0; i < SHAPE_fshentrycount(table) && !image; ++i) {
    std::uint32_t name = 0;
    if (SHAPE_fshentryname(table, i, &name) && std::memcmp(&name, tag, 4) == 0) image = SHAPE_fshentry(table, i);
  }
  SHAPE* converted = image ? SHAPE_convert(image, SHAPE_8888) : nullptr;
  SpriteTexture* result = nullptr;
  if (converted) {
    const int iw = SHAPE_width(converted), ih = SHAPE_height(converted);
    auto* t = new SpriteTexture(SpriteTextureDesc());
    t->key = key;
    t->width = PowerOfTwoAtLeast(static_cast<std::uint32_t>(iw));
    t->height = PowerOfTwoAtLeast(static_cast<std::uint32_t>(ih));
    // A picture of 100 by 60 gets a canvas of 128 by 64. Starting from zero leaves the padding
    // transparent.
    std::vector<std::uint32_t> canvas(std::size_t(t->width) * t->height, 0);
    // Mode 1 copies the rows as they are. Other modes let the shape library draw the picture into
    // a cleared shape of the canvas size, with that shape as the window for the time of the draw.
    if (mode == 1) {
      for (int y = 0; y < ih; ++y)
        std::memcpy(&canvas[std::size_t(y) * t->width], SHAPE_pixels(converted) + std::size_t(y) * iw * 4,
                    std::size_t(iw) * 4);
    } else if (SHAPE* c = SHAPE_create(int(t->width), int(t->height), 32, 0, 0, 0, 0)) {
      std::memset(SHAPE_pixels(c), 0, canvas.size() * 4);
      if (SHAPE_setwindow(c)) {
        SHAPE_draw(converted, 0, 0);
        SHAPE_resetwindow();
      }
      std::memcpy(canvas.data(), SHAPE_pixels(c), canvas.size() * 4);
      SHAPE_free(c);
    }
    t->Create(canvas.data(), canvas.size() * 4);
    // The true size is kept beside the padded one; sprites use it for their rectangle and texture
    // coordinates.
    t->imageWidth = static_cast<std::uint32_t>(iw);
    t->imageHeight = static_cast<std::uint32_t>(ih);
    textures_.push_back(t);
    result = t;
  }
  SHAPE_free(converted);
  // The image was looked up in this table, so the table is freed after the conversion and the
  // copy.
  FILE_free(table);
  return result;
}

StringTexture* TextureManager::GetStringTexture(const char16_t* text, std::int32_t font, std::uint32_t colour,
                                                std::int32_t pointSize, std::int32_t shadowX, std::int32_t shadowY,
                                                bool wrap, std::int32_t boxWidth, std::int32_t style) {
  if (!text) text = u"";
  const std::string narrow = Utf8(text);
  // The whole request is written out as text and hashed, so a change in any of the varying
  // settings gives another texture. The buffer leaves 256 characters beyond the text for the field
  // names and numbers.
  std::string request(narrow.size() + 256, '\0');
  int n = std::snprintf(request.data(), request.size(),
                        "Font=%d&Str=%s&Clr=%d&Ptz=%d&sdx=%d&sdy=%d&W=%d&H=%d&Bdr=%d&Nx=%d&Ny=%d&Wrp=%d&Sty=%d&BW=%d&"
                        "BH=%d&Alg=%d&Lo=%d&Fu=%d&Off=%d&dpi=%d",
                        font, narrow.c_str(), static_cast<std::int32_t>(colour), pointSize, shadowX, shadowY, 0, 0,
                        0, 0, 0, wrap ? 1 : 0, style, boxWidth, 0, 0, 0, 1, 0, 72);
  request.resize(static_cast<std::size_t>(std::clamp(n, 0, int(request.size()) - 1)));
  const std::uint32_t key = ConfigHash(request.c_str());
  for (auto it = stringCache_.begin(); it != stringCache_.end(); ++it)
    if ((*it)->key == key) {
      StringTexture* t = *it;
      ++t->count;
      // Splicing moves the node to the front without copying it. The list thus runs from the most
      // to the least recently used.
      stringCache_.splice(stringCache_.begin(), stringCache_, it);
      return t;
    }
  if (stringCache_.size() >= kStringCacheSize) {
    // From the least recently used end; the front element is never taken.
    std::size_t evicted = 0;
    auto it = std::prev(stringCache_.end());
    while (evicted < kStringEvictions && it != stringCache_.begin()) {
      // Taken before the erase, which makes it invalid. Textures still in use are passed over, so
      // the cache can grow past its limit when all of them are held.
      auto prev = std::prev(it);
      if ((*it)->count <= 0) {
        delete *it;
        stringCache_.erase(it);
        ++evicted;
      }
      it = prev;
    }
  }
  auto* t = new StringTexture;
  t->key = key;
  // Counts cache misses, not requests.
  ++stringBuilds_;
  // Shadows fall down and right; a negative offset would place pixels
  // before the buffer.
  shadowX = std::max(shadowX, 0);
  shadowY = std::max(shadowY, 0);
  if (g_fonts && g_fonts->measure && g_fonts->render) {
    // The text is measured and rendered at 72 and the old resolution is put back afterwards,
    // because the setting belongs to the shared font services.
    const std::int32_t dpi = g_fonts->getResolution ? g_fonts->getResolution() : 72;
    if (g_fonts->setResolution) g_fonts->setResolution(72);
    std::int32_t w = 0, h = 0;
    g_fonts->measure(font, text, pointSize, &w, &h, 0, 0, wrap, style, boxWidth);
    // Text that measures empty gets no pixels and no device texture, but it still enters the
    // cache, so it is not measured again.
    if (w >= 1 && h >= 1) {
      t->imageWidth = static_cast<std::uint32_t>(w + shadowX);
      t->imageHeight = static_cast<std::uint32_t>(h + shadowY);
      // Wrapped text takes its width from the box and other text from its measure plus the shadow.
      // The height is doubled after rounding up: 20 rows give 32 and then 64.
      t->width = PowerOfTwoAtLeast(static_cast<std::uint32_t>(wrap ? boxWidth : w + shadowX));
      t->height = 2 * PowerOfTwoAtLeast(static_cast<std::uint32_t>(h + shadowY));
      std::vector<std::uint8_t> coverage(std::size_t(t->width) * t->height, 0);
      std::int32_t tw = 0, th = 0;
      t->renderResult = g_fonts->render(font, text, pointSize, std::int32_t(t->width), std::int32_t(t->height),
                                        coverage.data(), &tw, &th, &t->renderExtent, 0, wrap, style,
                                        wrap ? boxWidth : w + shadowX, std::int32_t(t->height), 1, 0);
      // Half of the height that the rendered text leaves over, never negative, plus 1 for font 0.
      // A picture 24 high with 20 rendered rows gives 2, or 3 with font 0. StringSprite::Draw
      // moves the text up by this amount.
      t->baselineOffset = std::max(0.0f, (float(t->imageHeight) - float(th)) * 0.5f) + (font == 0 ? 1.0f : 0.0f);
      t->pixels.assign(coverage.size(), 0);
      // Keeps the upper four bits of each colour channel: 0xffff8040 becomes 0xf84. The alpha in
      // the colour is not used.
      const std::uint16_t rgb = static_cast<std::uint16_t>(((colour >> 20) & 15) << 8 | ((colour >> 12) & 15) << 4 |
                                                           ((colour >> 4) & 15));
      // Room for the shadow is left at the right and bottom, and the smaller of picture and
      // texture is taken, since wrapped text may measure wider than its box.
      const std::uint32_t rows = std::min(t->imageHeight - std::uint32_t(shadowY), t->height - std::uint32_t(shadowY));
      const std::uint32_t cols = std::min(t->imageWidth - std::uint32_t(shadowX), t->width - std::uint32_t(shadowX));
      for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x < cols; ++x) {
          // Coverage is capped at 127. The shadow is black with alpha d * 15 / 127 and the text
          // has alpha d >> 3, so 64 gives 7 and 8, and 127 gives 15 for both.
          const std::uint32_t d = std::min<std::uint32_t>(coverage[std::size_t(y) * t->width + x], 127);
          t->pixels[std::size_t(y + std::uint32_t(shadowY)) * t->width + x + std::uint32_t(shadowX)] =
              static_cast<std::uint16_t>((d * 15 / 127) << 12);
          // The shadow is written at or ahead of the scan position, so text drawn here covers an
          // earlier shadow and is not overwritten later. Coverage below 8 would give alpha 0 and
          // wipe out the shadow, so it is skipped.
          if (d >= 8) t->pixels[std::size_t(y) * t->width + x] = static_cast<std::uint16_t>((d >> 3) << 12 | rgb);
        }
      t->Create(t->pixels.data(), t->pixels.size() * 2);
    }
    if (g_fonts->setResolution) g_fonts->setResolution(dpi);
  }
  t->minFilter = t->magFilter = t->mipFilter = D3DTEXF_LINEAR;
  stringCache_.push_front(t);
  return t;
}

// A match on the key is enough, whatever the image holds, so a caller with new pixels needs a new
// key.
TextureBase* TextureManager::GetKelTexture(const KelImage& image, std::uint32_t key) {
  for (TextureBase* t : textures_)
    if (t->key == key) {
      ++t->count;
      return t;
    }
  auto* t = new GeoPrimKelTexture(image, key);
  textures_.push_back(t);
  return t;
}

// Gives back one reference and deletes the texture when none is left, except for kel textures,
// which just count down. The pointer must still be valid, as its kind is read first. The lookup
// comes before the release, so a texture that is not in its list is left untouched.
void TextureManager::ReleaseTexture(TextureBase* texture) {
  if (!texture) return;
  switch (texture->kind) {
    case kTextureDynamic: {
      auto it = std::find(dynamicTextures_.begin(), dynamicTextures_.end(), texture);
      if (it != dynamicTextures_.end() && texture->Release() == 0) {
        delete texture;
        dynamicTextures_.erase(it);
      }
      break;
    }
    case kTextureKel: texture->Release(); break;
    // Unlike the plain Release that text sprites call, this takes the texture out of the cache
    // once its count is 0.
    case kTextureString: {
      auto it = std::find(stringCache_.begin(), stringCache_.end(), texture);
      if (it != stringCache_.end() && texture->Release() == 0) {
        delete texture;
        stringCache_.erase(it);
      }
      break;
    }
    default: {
      auto it = std::find(textures_.begin(), textures_.end(), texture);
      if (it != textures_.end() && texture->Release() == 0) {
        delete texture;
        textures_.erase(it);
      }
      break;
    }
  }
}

// Just the dynamic textures are told: they live in the default pool, while the sprite, text and
// kel textures are managed ones that Direct3D restores.
void TextureManager::OnDeviceLost() {
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_) t->OnDeviceLost();
}

void TextureManager::OnDeviceReset() {
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_) t->OnDeviceReset();
}

// Passes the words to the dirt textures with the player's id, leaving it to each texture to tell
// whether they concern it.
void TextureManager::ApplyPlayerDirt(std::int32_t playerId, const std::int32_t* dirtWords) {
  if (!dirtWords) return;
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_)
    if (t->DynamicKind() == 5) t->ApplyDirt(playerId, dirtWords);
}

// Composes again the textures of kinds 1 and 2 that belong to this slot; the others keep their
// pixels.
void TextureManager::RefreshPlayerText(std::int32_t slot) {
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_)
    if ((t->DynamicKind() == 1 || t->DynamicKind() == 2) && t->PlayerSlot() == slot) t->Compose();
}

// Deletes the textures whatever their counts, so pointers held elsewhere dangle afterwards.
// Holders must compare generations, as LiveTexture does, before using or releasing one.
void TextureManager::DestroyAll() {
  for (StringTexture* t : stringCache_) delete t;
  stringCache_.clear();
  std::vector<TextureBase*> rest;
  for (TextureBase* t : textures_) {
    if (t->kind == kTextureKel)
      delete t;
    else
      rest.push_back(t);
  }
  for (TextureBase* t : rest) {
    // Releasing down to 0 lets a texture free what it gives up with its last reference. The loop
    // calls Release at least once, even for a count that is already 0.
    while (t->Release() > 0) {
    }
    delete t;
  }
  textures_.clear();
  for (GeoPrimDynamicTextureBase* t : dynamicTextures_) {
    while (t->Release() > 0) {
    }
    delete t;
  }
  dynamicTextures_.clear();
  // From here on the generation stored with a texture taken earlier no longer matches, so image
  // sprites draw nothing and text sprites build their text again.
  ++g_generation;
}

}  // namespace GWLAB
