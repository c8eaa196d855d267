// The texture base's sampler settings and the file and cube texture.
#include "engine/render/prim/texture.h"

#include <cstring>

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "platform/d3d9/d3dx9.h"

namespace GWLAB {

namespace {

// Cuts text to size - 1 characters and treats null as empty. strncpy adds no terminator when the
// text fills the space, so the last byte is set by hand; size must be at least 1.
void CopyText(char* dst, std::size_t size, const char* src) {
  if (!src) src = "";
  std::strncpy(dst, src, size - 1);
  dst[size - 1] = 0;
}

}  // namespace

void TextureDesc::SetName(const char* text) { CopyText(name, sizeof name, text); }
void TextureDesc::SetType(const char* text) { CopyText(type, sizeof type, text); }
void TextureDesc::SetFile(const char* text) { CopyText(file, sizeof file, text); }

// Clamping keeps linear filtering from blending in the opposite edge of the picture at its border.
TextureDesc SpriteTextureDesc() {
  TextureDesc d;
  d.mipLevels = 1;
  d.addressU = d.addressV = D3DTADDRESS_CLAMP;
  d.addressW = D3DTADDRESS_WRAP;
  return d;
}

// Takes over the binding settings and the file text only; size, format and key stay zero here, and
// Texture::Create fills in the size and format. The 80-byte file text fits the 128-byte fileName
// uncut.
TextureBase::TextureBase(const TextureDesc& desc)
    : mipLevels(desc.mipLevels),
      kind(desc.kind),
      addressU(desc.addressU),
      addressV(desc.addressV),
      addressW(desc.addressW),
      minFilter(desc.minFilter),
      magFilter(desc.magFilter),
      mipFilter(desc.mipFilter),
      mipLodBias(static_cast<float>(desc.mipLodBias)),
      maxAnisotropy(desc.maxAnisotropy) {
  CopyText(fileName, sizeof fileName, desc.file);
}

void TextureBase::ApplySamplerSettings(int stage) const {
  GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
  const DWORD s = static_cast<DWORD>(stage);
  d.SetSamplerState(s, D3DSAMP_ADDRESSU, static_cast<DWORD>(addressU));
  d.SetSamplerState(s, D3DSAMP_ADDRESSV, static_cast<DWORD>(addressV));
  d.SetSamplerState(s, D3DSAMP_ADDRESSW, static_cast<DWORD>(addressW));
  d.SetSamplerState(s, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(maxAnisotropy));
  // All bits set means no override. Otherwise one value replaces both the minifying and the
  // magnifying filter; the mip filter has its own override below.
  const DWORD filter = GWGL::FilterOverride();
  if (filter == 0xFFFFFFFFu) {
    d.SetSamplerState(s, D3DSAMP_MINFILTER, static_cast<DWORD>(minFilter));
    d.SetSamplerState(s, D3DSAMP_MAGFILTER, static_cast<DWORD>(magFilter));
  } else {
    d.SetSamplerState(s, D3DSAMP_MAGFILTER, filter);
    d.SetSamplerState(s, D3DSAMP_MINFILTER, filter);
  }
  const DWORD mip = GWGL::MipFilterOverride();
  d.SetSamplerState(s, D3DSAMP_MIPFILTER, mip != 0xFFFFFFFFu ? mip : static_cast<DWORD>(mipFilter));
  // Here 0.0 marks the absence of an override, so the override cannot force a bias of zero on a
  // texture that has its own.
  const float bias = GWGL::MipLodBiasOverride() != 0.0f ? GWGL::MipLodBiasOverride() : mipLodBias;
  // Direct3D expects the float's bit pattern in the DWORD: -0.75 goes in as 0xBF400000, where a
  // numeric cast would lose the value.
  d.SetSamplerState(s, D3DSAMP_MIPMAPLODBIAS, __builtin_bit_cast(DWORD, bias));
}

void SetStageTexture(int stage, IDirect3DBaseTexture9* texture) {
  GWGL::GetDeviceHolder().SetTexture(static_cast<DWORD>(stage), texture);
}

Texture::~Texture() { ReleaseDevice(); }

// Clearing the pointers makes a repeated call harmless, as when Release has dropped the device
// texture and the destructor runs later.
void Texture::ReleaseDevice() {
  if (texture2D) texture2D->Release();
  if (textureCube) textureCube->Release();
  texture2D = nullptr;
  textureCube = nullptr;
}

// The object itself is not deleted, only its device texture. A count of 2 becomes 1 and keeps it;
// 1 or 0 ends at 0 and drops it, so the count does not go negative here.
std::int32_t Texture::Release() {
  const std::int32_t was = count;
  if (count > 0) --count;
  if (was <= 1) ReleaseDevice();
  return count;
}

void Texture::Bind(int stage) {
  // Vertex-texture samplers filter linearly or not at all.
  if (stage > 7) minFilter = magFilter = mipFilter = D3DTEXF_LINEAR;
  // The kind picks the pointer, and a null one still unbinds the stage. Other kinds return before
  // touching the stage or its sampler.
  if (kind == kTextureFile)
    SetStageTexture(stage, texture2D);
  else if (kind == kTextureCube)
    SetStageTexture(stage, textureCube);
  else
    return;
  ApplySamplerSettings(stage);
}

// Invalid arguments are turned down before the old device texture is released, so they leave it
// usable; an unreadable image comes after that and loses it. The size limit protects the cast to
// UINT.
long Texture::Create(const void* data, std::size_t size) {
  if (!GWGL::GetDeviceHolder().Device() || !data || size > 0xFFFFFFFFu) return D3DERR_INVALIDCALL;
  ReleaseDevice();
  const UINT n = static_cast<UINT>(size);
  HRESULT hr;
  if (kind == kTextureFile) {
    D3DXIMAGE_INFO info{};
    hr = D3DXGetImageInfoFromFileInMemory(data, n, &info);
    if (hr != D3D_OK) return hr;
    D3DFORMAT asked = D3DFMT_UNKNOWN;
    if (info.ImageFileFormat == D3DXIFF_JPG) asked = D3DFMT_DXT1;
    // The chosen count is stored in the member, so a later Create on the same object starts from
    // it. A positive count from the description wins: -1 becomes 5 for a JPEG, while 1 stays 1.
    if ((info.ImageFileFormat == D3DXIFF_JPG || info.ImageFileFormat == D3DXIFF_TGA) && mipLevels <= 0) mipLevels = 5;
    if (info.ImageFileFormat == D3DXIFF_DDS && mipLevels <= 0) mipLevels = static_cast<std::int32_t>(info.MipLevels);
    // Image types without a default above pass 0 levels, which asks D3DX for the full mip chain.
    hr = GWGL::GetDeviceHolder().CreateTextureFromFileInMemory(data, n, D3DX_DEFAULT, D3DX_DEFAULT,
                                             static_cast<UINT>(mipLevels > 0 ? mipLevels : 0), 0, asked,
                                             D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                             &texture2D);
  } else if (kind == kTextureCube) {
    hr = GWGL::GetDeviceHolder().CreateCubeTextureFromFileInMemory(data, n, D3DX_DEFAULT,
                                                 static_cast<UINT>(mipLevels > 0 ? mipLevels : 0), 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                 &textureCube);
  } else {
    // The remaining kinds make nothing here, but their previous device textures are already gone.
    return 0;
  }
  if (hr != D3D_OK) {
    texture2D = nullptr;
    textureCube = nullptr;
    return hr;
  }
  // Size and format come from the finished texture, since they can differ from the file's: a JPEG
  // is requested as DXT1. Just one pointer is set at this point, because both were cleared before
  // the load.
  D3DSURFACE_DESC d{};
  if (texture2D)
    texture2D->GetLevelDesc(0, &d);
  else
    textureCube->GetLevelDesc(0, &d);
  format = d.Format;
  width = d.Width;
  height = d.Height;
  // Success returns this number, for example 32 for A8R8G8B8. Block-compressed formats such as
  // DXT1 are not in the table and give 0.
  bitsPerPixel = BitsOfFormat(format);
  return bitsPerPixel;
}

// Counts the storage of a whole pixel, padding included, so X1R5G5B5 is 16 and X8R8G8B8 is 32.
std::int32_t BitsOfFormat(std::uint32_t f) {
  switch (f) {
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case 31:  // A2B10G10R10
    case 32:  // A8B8G8R8
    case 33:  // X8B8G8R8
    case 34:  // G16R16
    case 35:  // A2R10G10B10
      return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
      return 16;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
      return 8;
    case 36:  // A16B16G16R16
      return 64;
    default: return 0;
  }
}

}  // namespace GWLAB
