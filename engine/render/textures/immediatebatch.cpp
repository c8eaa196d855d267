// Immediate batches: the fullness rules and the flush.
#include "engine/render/textures/immediatebatch.h"

#include <cstring>

#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/prim/texture.h"
#include "engine/render/shapetex/texturehandle.h"

namespace GWLAB {

namespace {

// Flush calls this before it resets the vertex count, so the vertices are still there to be read.
// Null means that no one is told.
BatchDrawObserver g_observer = nullptr;

// The diagonal of the 4x4 matrix is at 0, 5, 10 and 15; the code below keeps translation in 12 to
// 14.
void Identity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Each kind's texture-stage block: stage 0 modulates texture and vertex
// colour (textured) or takes the vertex colour (Gouraud).
TextureStages& StageBlock(bool textured) {
  static TextureStages blocks[2];
  static bool made[2] = {};
  // The two blocks are shared by all batches of the same kind, so a change made through one batch
  // shows in the others. A block gets its defaults on first use.
  TextureStages& b = blocks[textured ? 1 : 0];
  if (!made[textured ? 1 : 0]) {
    InitTextureStages(b);
    made[textured ? 1 : 0] = true;
  }
  return b;
}

}  // namespace

void SetBatchDrawObserver(BatchDrawObserver observer) { g_observer = observer; }

// Vectors are rows, so x becomes (x - 0.5) * 2 / w - 1 and y becomes 1 - (y - 0.5) * 2 / h. On a
// viewport 640 wide, x = 0 gives about -1.0016 and x = 640 about 0.9984. Depth becomes z / -1000,
// so the z of -1 that sprites use lands at 0.001, inside the 0 to 1 range.
void Screen2DMatrices(float view[16], float projection[16]) {
  D3DVIEWPORT9 vp{0, 0, 640, 480, 0, 1};
  // Without a device the 640 by 480 default stays. A viewport of zero width or height falls back
  // as well, which keeps the divisions below from dividing by zero.
  if (IDirect3DDevice9* d = GWGL::GetDeviceHolder().Device()) d->GetViewport(&vp);
  float const w = vp.Width ? float(vp.Width) : 640.0f, h = vp.Height ? float(vp.Height) : 480.0f;
  Identity(view);
  view[12] = -0.5f;
  view[13] = -0.5f;
  Identity(projection);
  projection[0] = 2 / w;
  projection[5] = -2 / h;
  projection[10] = 1 / (0.0f - 1000.0f);
  projection[12] = -1;
  projection[13] = 1;
}

ImmediateBatch::ImmediateBatch(bool textured) : textured_(textured) {
  InitRenderStates(renderState);
  Identity(world);
}

// Does its work once, so states that a caller stores later are kept. Store calls it when needed,
// but a caller that writes renderState or world itself must call it first, or the first vertex
// would put these defaults over them.
bool ImmediateBatch::Init() {
  if (initialised) return true;
  if (textured_)
    texturedVertices_ = std::make_unique<TexturedVertex[]>(kBatchVertices);
  else
    gouraudVertices_ = std::make_unique<GouraudVertex[]>(kBatchVertices);
  Identity(world);
  // The cached flag mirrors the device, so both change together, and the call is skipped when
  // lighting is already off.
  if (GWGL::RenderStateCache().lighting && GWGL::GetDeviceHolder().Device()) {
    GWGL::GetDeviceHolder().SetRenderState(D3DRS_LIGHTING, FALSE);
    GWGL::RenderStateCache().lighting = false;
  }
  renderState.keepTextures = textured_ ? 1 : 0;
  SetBlendPreset(renderState, 1);
  renderState.cullEnable = 0;
  renderState.zFunc = D3DCMP_ALWAYS;
  renderState.alphaBlendEnable = 1;
  TextureStages& b = StageBlock(textured_);
  if (textured_) {
    b.values[kColourOp][0] = b.values[kAlphaOp][0] = D3DTOP_MODULATE;
    b.values[kColourArg1][0] = b.values[kAlphaArg1][0] = D3DTA_TEXTURE;
    b.values[kColourArg2][0] = b.values[kAlphaArg2][0] = D3DTA_DIFFUSE;
  } else {
    // SELECTARG2 passes the second argument through, so stage 0 gives the vertex colour and reads
    // no texture.
    b.values[kColourOp][0] = b.values[kAlphaOp][0] = D3DTOP_SELECTARG2;
    b.values[kColourArg2][0] = b.values[kAlphaArg2][0] = D3DTA_DIFFUSE;
  }
  initialised = true;
  return true;
}

// Vertices already collected belong to the old type and are drawn before it changes. renderState
// holds a copy of the type, which has to stay equal.
void ImmediateBatch::SetPrimitiveType(std::int32_t type) {
  if (type == primitiveType) return;
  Flush();
  primitiveType = type;
  renderState.primitiveType = type;
}

// Flushes even when the texture is the same one, so calling this for each primitive ends the
// batching.
void ImmediateBatch::SetTexture(TextureBase* t) {
  Flush();
  texture = t;
}

void ImmediateBatch::SetTextureHandle(GWGL::TextureHandle* handle) {
  Flush();
  textureHandle = handle;
}

// Appends without a bounds check and relies on AddVertex to flush as soon as the array fills. A w
// of 0 counts as 1; (10, 20, 0, 2) is stored as (5, 10, 0).
void ImmediateBatch::Store(float const p[4], std::uint32_t colour, float u, float v) {
  if (!initialised) Init();
  float const w = p[3] != 0.0f ? p[3] : 1.0f;
  if (textured_)
    texturedVertices_[count_] = {p[0] / w, p[1] / w, p[2] / w, colour, u, v};
  else
    gouraudVertices_[count_] = {p[0] / w, p[1] / w, p[2] / w, colour};
  ++count_;
}

void ImmediateBatch::AddVertex(float const position[4], std::uint32_t colour, float const t[3]) {
  float u = 0, v = 0;
  if (t) {
    float const q = t[2] != 0.0f ? t[2] : 1.0f;
    u = t[0] / q;
    v = t[1] / q;
  }
  Store(position, colour, u, v);
  // n keeps the count from before the flushes below, which set count_ to 0. Up to 253 vertices
  // nothing is due. A triangle list is drawn at 255, the last multiple of 3 within 256, and a line
  // list at 256, so neither is cut inside a primitive.
  int const n = count_;
  if (n + 3 <= kBatchVertices) return;
  if (primitiveType == D3DPT_TRIANGLELIST && n % 3 == 0) Flush();
  if (n + 2 <= kBatchVertices) return;
  if (primitiveType == D3DPT_LINELIST && n % 2 == 0) Flush();
  if (n + 1 <= kBatchVertices) return;
  // The array is full: strips and fans go on in the next draw with the
  // vertices they need.
  switch (primitiveType) {
    // The next segment starts at the last vertex, so that one is carried over.
    case D3DPT_LINESTRIP: {
      TexturedVertex tv{};
      GouraudVertex gv{};
      if (textured_) tv = texturedVertices_[n - 1];
      else gv = gouraudVertices_[n - 1];
      Flush();
      if (textured_) texturedVertices_[count_++] = tv;
      else gouraudVertices_[count_++] = gv;
      break;
    }
    // The next triangle needs the last two vertices. With n = 256 they are numbers 254 and 255;
    // 254 is even, so the strip's alternating winding goes on unchanged.
    case D3DPT_TRIANGLESTRIP: {
      TexturedVertex tv[2]{};
      GouraudVertex gv[2]{};
      if (textured_) tv[0] = texturedVertices_[n - 2], tv[1] = texturedVertices_[n - 1];
      else gv[0] = gouraudVertices_[n - 2], gv[1] = gouraudVertices_[n - 1];
      Flush();
      for (int i = 0; i < 2; ++i) {
        if (textured_) texturedVertices_[count_++] = tv[i];
        else gouraudVertices_[count_++] = gv[i];
      }
      break;
    }
    // All triangles of a fan share its first vertex, so that one is carried over with the last.
    case D3DPT_TRIANGLEFAN: {
      TexturedVertex tv[2]{};
      GouraudVertex gv[2]{};
      if (textured_) tv[0] = texturedVertices_[0], tv[1] = texturedVertices_[n - 1];
      else gv[0] = gouraudVertices_[0], gv[1] = gouraudVertices_[n - 1];
      Flush();
      for (int i = 0; i < 2; ++i) {
        if (textured_) texturedVertices_[count_++] = tv[i];
        else gouraudVertices_[count_++] = gv[i];
      }
      break;
    }
    default:
      // A point list, and any primitive left unaligned, must not write
      // past the array.
      Flush();
      break;
  }
}

// Strips and fans must be drawn here, because later vertices would join on to them. Lists may go
// on collecting, but a Gouraud line list is drawn too, and so is any batch with 254 vertices or
// more.
std::int32_t ImmediateBatch::EndPrimitive() {
  bool const ends = textured_ ? (primitiveType == D3DPT_LINESTRIP || primitiveType == D3DPT_TRIANGLESTRIP ||
                                 primitiveType == D3DPT_TRIANGLEFAN)
                              : (primitiveType == D3DPT_LINELIST || primitiveType == D3DPT_LINESTRIP ||
                                 primitiveType == D3DPT_TRIANGLESTRIP || primitiveType == D3DPT_TRIANGLEFAN);
  if (count_ + 3 > kBatchVertices || ends) {
    Flush();
    return 0;
  }
  return primitiveType;
}

// With no device the draw is left out, yet the observer still runs and the count still returns to
// 0.
void ImmediateBatch::Flush() {
  if (count_ <= 0) return;
  GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
  if (d.Device()) {
    GWGL::SetSoftwareVertexProcessing(textured_ ? !GWGL::UseHardwareVertexProcessing() : !GWGL::HasHardwareTnL());
    GWGL::FixedFunctionCache& cache = GWGL::RenderStateCache();
    if (cache.fogEnable) {
      d.SetRenderState(D3DRS_FOGENABLE, 0);
      cache.fogEnable = false;
    }
    if (cache.lighting) {
      d.SetRenderState(D3DRS_LIGHTING, 0);
      cache.lighting = false;
    }
    GWGL::ResetShaders(textured_ ? kTexturedFvf : kGouraudFvf);
    GWGL::UnbindPixelShader();
    ApplyRenderStates(renderState);
    ApplyTextureStages(StageBlock(textured_));
    if (textured_) {
      // A handle wins over a plain texture. With neither, stage 0 is cleared, so a texture left by
      // earlier drawing is not used.
      if (textureHandle) {
        textureHandle->stage = 0;
        textureHandle->Bind();
      } else if (texture) {
        texture->Bind(0);
      } else {
        d.SetTexture(0, nullptr);
      }
    }
    GWGL::SetPrimitiveType(static_cast<D3DPRIMITIVETYPE>(primitiveType));
    float view[16], projection[16];
    Screen2DMatrices(view, projection);
    d.SetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX const*>(world));
    d.SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(view));
    d.SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX const*>(projection));
    void const* v = textured_ ? static_cast<void const*>(texturedVertices_.get()) : gouraudVertices_.get();
    GWGL::DrawUserPrimitives(static_cast<UINT>(count_), v, textured_ ? 24 : 16);
  }
  if (g_observer)
    g_observer(primitiveType, count_,
               textured_ ? static_cast<void const*>(texturedVertices_.get()) : gouraudVertices_.get(),
               textured_ ? 24 : 16);
  count_ = 0;
}

}  // namespace GWLAB
