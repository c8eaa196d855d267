// The loading screen on the engine's device: each picture becomes a managed
// texture the first time it is drawn and is drawn as a pretransformed quad in
// screen pixels; the status text is laid out in the built-in bitmap font and
// drawn glyph by glyph from its font page.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/main/loading.h"
#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/methods/screenservices.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

std::uint32_t Read32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A managed A8R8G8B8 texture of one image block (converted from its own
// type); null when the device refuses or the block cannot be converted.
IDirect3DTexture9* TextureOf(const SHAPE* block) {
  GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
  SHAPE* pixels = SHAPE_convert(block, SHAPE_8888);
  if (!pixels) return nullptr;
  const int w = SHAPE_width(pixels), h = SHAPE_height(pixels);
  IDirect3DTexture9* texture = nullptr;
  if (w > 0 && h > 0 &&
      holder.CreateTexture(UINT(w), UINT(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) == D3D_OK) {
    D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
      const int rowBytes = SHAPE_rowbytes(pixels);
      for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                    SHAPE_pixels(pixels) + std::size_t(y) * rowBytes, std::size_t(w) * 4);
      texture->UnlockRect(0);
    } else {
      texture->Release();
      texture = nullptr;
    }
  }
  SHAPE_free(pixels);
  return texture;
}

// Alpha-blended, unlit, untransformed drawing of one texture modulated by
// the vertex colour.
void TexturedQuadStates(IDirect3DTexture9* texture, D3DTEXTUREFILTERTYPE filter) {
  GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
  GWLAB::RenderStates2 states;
  GWLAB::InitRenderStates2(states);
  GWLAB::SetPrimitiveType(states, D3DPT_TRIANGLESTRIP);
  GWLAB::SetZWrite(states, 0);
  GWLAB::SetZFunc(states, D3DCMP_ALWAYS);
  GWLAB::SetBlendPreset(states, 1);
  GWLAB::SetAlphaBlendEnable(states, 1);
  GWLAB::ApplyRenderStates2(states);
  holder.SetRenderState(D3DRS_LIGHTING, FALSE);
  holder.SetRenderState(D3DRS_FOGENABLE, FALSE);
  GWLAB::TextureStages stages;
  GWLAB::InitTextureStages(stages);
  stages.values[GWLAB::kColourArg2][0] = D3DTA_DIFFUSE;
  stages.values[GWLAB::kAlphaOp][0] = D3DTOP_MODULATE;
  stages.values[GWLAB::kAlphaArg2][0] = D3DTA_DIFFUSE;
  GWLAB::ApplyTextureStages(stages);
  GWGL::UnbindPixelShader();
  GWGL::ResetShaders(kVertexFormat);
  holder.SetTexture(0, texture);
  holder.SetSamplerState(0, D3DSAMP_MINFILTER, filter);
  holder.SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
  holder.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  holder.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  holder.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// The texture's (u0, v0)-(u1, v1) on the screen rectangle (x, y, w, h);
// pixel edges lie half a unit before the pixel centres.
void Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, D3DCOLOR colour) {
  const float l = x - 0.5f, t = y - 0.5f;
  const Vertex v[4] = {{l, t, 0, 1, colour, u0, v0},
                       {l + w, t, 0, 1, colour, u1, v0},
                       {l, t + h, 0, 1, colour, u0, v1},
                       {l + w, t + h, 0, 1, colour, u1, v1}};
  GWGL::GetDeviceHolder().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
}

bool HaveDevice() { return GWGL::GetDeviceHolder().Device() != nullptr; }

class DeviceLoadingDraw final : public LoadingDraw {
 public:
  void BeginFrame() override {
    if (!HaveDevice()) return;
    GWGL::GetDeviceHolder().BeginScene();
    FullViewport();
    inScene_ = true;
  }

  void EndFrame() override {
    if (!inScene_) return;
    inScene_ = false;
    if (!HaveDevice()) return;
    GWGL::GetDeviceHolder().EndScene();
    if (GWLAB::Screen()) GWLAB::Screen()->PresentFrame();
  }

  // Quadrant by quadrant through the viewport, which clears follow.
  void ClearBlack() override {
    if (!HaveDevice()) return;
    const D3DVIEWPORT9 whole = Whole();
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    GWLAB::RenderStates2 states;
    GWLAB::InitRenderStates2(states);
    GWLAB::ApplyRenderStates2(states);
    const DWORD halfW = whole.Width / 2, halfH = whole.Height / 2;
    for (int q = 0; q < 4; ++q) {
      D3DVIEWPORT9 part = whole;
      part.X = q & 1 ? halfW : 0;
      part.Y = q & 2 ? halfH : 0;
      part.Width = q & 1 ? whole.Width - halfW : halfW;
      part.Height = q & 2 ? whole.Height - halfH : halfH;
      holder.SetViewport(&part);
      holder.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
    holder.SetViewport(&whole);
  }

  void DrawImage(const LoadingImage& image, float x, float y, float w, float h, float u1) override {
    if (!HaveDevice() || !image.file) return;
    IDirect3DTexture9* texture = ImageTexture(image);
    if (!texture) return;
    TexturedQuadStates(texture, D3DTEXF_POINT);
    Quad(x, y, w, h, 0, 0, u1, 1, 0xFFFFFFFFu);
  }

  void DrawText(const std::u16string& text, std::int32_t, std::uint32_t colour, const LoadingTextBox& box) override {
    std::size_t size = 0;
    const auto* font = static_cast<const std::uint8_t*>(SHAPE_builtinfont(&size));
    if (!HaveDevice() || !GLYPH_checkfont(font, size) || !Read32(font + 28)) return;
    if (!fontPage_) fontPage_ = TextureOf(font + Read32(font + 28));
    if (!fontPage_) return;
    const int lineHeight = font[18] + font[19];
    if (lineHeight <= 0) return;
    // The bitmap font has one size; it is scaled to the box's text size.
    scale_ = box.size > 0 ? float(box.size) / float(lineHeight) : 1.0f;
    colour_ = colour;
    TexturedQuadStates(fontPage_, D3DTEXF_LINEAR);
    const SHAPE_FontHooks hooks = {DrawGlyph, nullptr, nullptr, nullptr, nullptr};
    const SHAPE_FontHooks* previous = SHAPE_fonthooks();
    SHAPE_setfonthooks(&hooks);
    current_ = this;
    float y = float(box.y);
    for (const std::u16string& line : Wrap(font, text, float(box.width) / scale_)) {
      if (y + float(lineHeight) * scale_ > float(box.y + box.height)) break;
      float left = 0, top = 0, width = 0, height = 0;
      GLYPH_measureTextW(font, line.c_str(), &left, &top, &width, &height);
      originX_ = float(box.x) + (float(box.width) - width * scale_) / 2.0f;
      originY_ = y;
      GLYPH_drawTextW(font, 0, 0, line.c_str());
      y += float(lineHeight) * scale_;
    }
    current_ = nullptr;
    SHAPE_setfonthooks(previous);
  }

  bool RenderLockHeld() override { return false; }

  // The pictures are freed when the screen closes: their textures and the
  // font page go with them.
  void Closed() override {
    for (auto& [file, texture] : textures_)
      if (texture) texture->Release();
    textures_.clear();
    if (fontPage_) fontPage_->Release();
    fontPage_ = nullptr;
  }

 private:
  static D3DVIEWPORT9 Whole() {
    D3DVIEWPORT9 v{};
    v.Width = DWORD(std::max(GWGL::ScreenWidth(), 1));
    v.Height = DWORD(std::max(GWGL::ScreenHeight(), 1));
    v.MaxZ = 1.0f;
    return v;
  }
  static void FullViewport() {
    const D3DVIEWPORT9 v = Whole();
    GWGL::GetDeviceHolder().SetViewport(&v);
  }

  IDirect3DTexture9* ImageTexture(const LoadingImage& image) {
    auto it = textures_.find(image.file);
    if (it != textures_.end()) return it->second;
    IDirect3DTexture9* texture = nullptr;
    auto* file = static_cast<SHAPE*>(image.file);
    if (SHAPE_checkfsh(file, image.size)) {
      const SHAPE* first = SHAPE_fshentry(file, 0);
      if (first) texture = TextureOf(first);
    }
    // A picture that cannot become a texture is not tried again each frame.
    textures_[image.file] = texture;
    return texture;
  }

  // Greedy word wrap to lines no wider than width (in font pixels); a word
  // wider than a line stands alone. Line breaks in the text are kept.
  static std::vector<std::u16string> Wrap(const void* font, const std::u16string& text, float width) {
    auto measure = [&](const std::u16string& s) {
      float l = 0, t = 0, w = 0, h = 0;
      GLYPH_measureTextW(font, s.c_str(), &l, &t, &w, &h);
      return w;
    };
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(u'\n', start);
      if (end == std::u16string::npos) end = text.size();
      std::u16string line;
      std::size_t at = start;
      while (at < end) {
        std::size_t space = text.find(u' ', at);
        if (space == std::u16string::npos || space > end) space = end;
        const std::u16string word = text.substr(at, space - at);
        const std::u16string joined = line.empty() ? word : line + u' ' + word;
        if (!line.empty() && measure(joined) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = joined;
        }
        at = space + 1;
      }
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  static void DrawGlyph(const void*, const std::uint8_t* glyph, float x, float y) {
    DeviceLoadingDraw* self = current_;
    if (!self || !self->fontPage_) return;
    D3DSURFACE_DESC page{};
    self->fontPage_->GetLevelDesc(0, &page);
    if (!page.Width || !page.Height) return;
    const float w = glyph[2], h = glyph[3];
    const float px = float(glyph[4] | glyph[5] << 8), py = float(glyph[6] | glyph[7] << 8);
    const float s = self->scale_;
    Quad(self->originX_ + (x + float(std::int8_t(glyph[9]))) * s,
         self->originY_ + (y + float(std::int8_t(glyph[10]))) * s, w * s, h * s, px / float(page.Width),
         py / float(page.Height), (px + w) / float(page.Width), (py + h) / float(page.Height), self->colour_);
  }

  static DeviceLoadingDraw* current_;
  std::unordered_map<const void*, IDirect3DTexture9*> textures_;
  IDirect3DTexture9* fontPage_ = nullptr;
  float scale_ = 1.0f, originX_ = 0, originY_ = 0;
  D3DCOLOR colour_ = 0xFFFFFFFFu;
  bool inScene_ = false;
};

DeviceLoadingDraw* DeviceLoadingDraw::current_ = nullptr;

}  // namespace

LoadingDraw& MAIN_deviceLoadingDraw() {
  static DeviceLoadingDraw draw;
  return draw;
}
