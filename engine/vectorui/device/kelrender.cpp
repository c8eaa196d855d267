// The vector-UI host's render services on the engine's renderer.
#include "engine/vectorui/device/kelrender.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "engine/render/device/deviceholder.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/images/glmatrix.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/prim/framematrices.h"
#include "engine/render/prim/geoprim.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/host/drawhost.h"
#include "engine/vectorui/host/moviehost.h"

namespace {

using GWLAB::ModelInstance;

// A text sprite: the rendered text and where its box starts.
struct KelTextQuad {
  GWLAB::StringTexture* texture = nullptr;
  float left = 0, top = 0, opacity = 1;
};

struct KelRenderState {
  // Shape meshes parse into a loader of their own: the archive's bytes are
  // released with the movie, the parsed models with their instances.
  GWLAB::ModelLoader loader;
  std::set<ModelInstance*> objects;
  std::set<KelTextQuad*> sprites;
  float guiWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Stencil: masks written since the last clear; whether the draws test it.
  int maskLevel = 0;
  bool stencilOn = false;
  // State mode 6: colours taken as already multiplied by their alpha.
  bool alternativeBlend = false;
  // The text quad: four corners of position and texture coordinates, drawn
  // as a strip.
  GWLAB::VertexBuffer* quadVertices = nullptr;
  GWLAB::IndexBuffer* quadIndices = nullptr;
  GWLAB::ModelEntry quadEntry;
  std::unique_ptr<GWLAB::GeoPrim> quadPrim;
  KelRenderCounters counters;
};

KelRenderState* g_kelRender = nullptr;

// The GUI's drawing state on every primitive: blended, no depth test or
// write (the movies lie over the scene in their own stacking order), both
// faces (a mirrored clip flips its triangles).
void KelGuiStates(GWLAB::RenderStates& b, bool alternative) {
  b.zEnable = 0;
  b.zFunc = D3DCMP_ALWAYS;
  b.zWriteEnable = 0;
  b.cullEnable = 0;
  b.alphaBlendEnable = 1;
  b.srcBlend = alternative ? D3DBLEND_ONE : D3DBLEND_SRCALPHA;
  b.destBlend = D3DBLEND_INVSRCALPHA;
  b.blendOp = D3DBLENDOP_ADD;
}

GWGL::DeviceHolder* KelDevice() {
  GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
  return d.Device() ? &d : nullptr;
}

// The stencil for the next draw: a mask write advances the pixels inside
// every earlier mask by one, so the pixels inside all of them reach the
// mask count; a normal draw while masks are open keeps to those pixels.
void KelStencilFor(bool maskWrite) {
  GWGL::DeviceHolder* d = KelDevice();
  if (!d) return;
  if (maskWrite) {
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(g_kelRender->maskLevel));
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILMASK, 0xFF);
    d->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFF);
    ++g_kelRender->maskLevel;
    ++g_kelRender->counters.maskWrites;
    return;
  }
  if (g_kelRender->stencilOn) {
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(g_kelRender->maskLevel));
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  } else {
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  }
}

float KelViewport(bool height) {
  GWGL::DeviceHolder* d = KelDevice();
  if (!d) return 0;
  D3DVIEWPORT9 vp{};
  if (d->Device()->GetViewport(&vp) != D3D_OK) return 0;
  return static_cast<float>(height ? vp.Height : vp.Width);
}

// Draws with the GUI's pixel projection (stage pixel (0, 0) at the top left
// of the viewport, depth flattened so nothing is clipped by it) in place of
// the frame's; the frame's matrices come back after.
class KelProjectionScope {
 public:
  KelProjectionScope() {
    const GWLAB::FrameMatrices& m = GWLAB::CurrentMatrices();
    std::memcpy(view_, m.view, sizeof view_);
    std::memcpy(projection_, m.projection, sizeof projection_);
    const float w = KelViewport(false), h = KelViewport(true);
    float p[16] = {w > 0 ? 2 / w : 0, 0, 0, 0, 0, h > 0 ? -2 / h : 0, 0, 0, 0, 0, 0, 0, -1, 1, 0.5f, 1};
    float identity[16];
    GWGL::SetIdentity(identity);
    GWLAB::SetViewProjection(identity, p);
  }
  ~KelProjectionScope() { GWLAB::SetViewProjection(view_, projection_); }

 private:
  float view_[16], projection_[16];
};

void KelCompose(const float* world, float* out) {
  std::memcpy(out, world, 16 * sizeof(float));
  GWGL::Multiply(out, g_kelRender->guiWorld);
}

void KelSetColour(const float* multiply, const float* add) {
  GWLAB::KelHostColour& c = GWLAB::TheKelHostColour();
  std::memcpy(c.multiply, multiply, sizeof c.multiply);
  std::memcpy(c.add, add, sizeof c.add);
}

void KelMakeQuad() {
  GWLAB::BufferManager* buffers = GWLAB::GetBufferManager();
  if (!buffers) return;
  const float corners[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
  const std::uint16_t indices[4] = {0, 1, 2, 3};
  g_kelRender->quadVertices = buffers->GetVertexBuffer({corners, sizeof corners, 20, nullptr});
  g_kelRender->quadIndices = buffers->GetIndexBuffer({indices, sizeof indices, 0, nullptr});
  GWLAB::ModelEntry& e = g_kelRender->quadEntry;
  e.stream0 = g_kelRender->quadVertices;
  e.indices = g_kelRender->quadIndices;
  e.primitiveType = D3DPT_TRIANGLESTRIP;
  e.vertexCount = 4;
  e.primitiveCount = 2;
  g_kelRender->quadPrim = std::make_unique<GWLAB::GeoPrim>("TextureKel");
  g_kelRender->quadPrim->model = &e;
  KelGuiStates(g_kelRender->quadPrim->renderState, false);
}

// --- The movie host's entries ------------------------------------------------

void* KelCreateObject(const void* mesh, std::size_t size, std::uint32_t hash) {
  if (!g_kelRender || !GWLAB::GetBufferManager()) return nullptr;
  ModelInstance* instance = g_kelRender->loader.ParseModelFile(mesh, size, hash, true, nullptr, nullptr);
  if (!instance) return nullptr;
  for (GWLAB::MeshPrimitives* g : instance->groups)
    for (auto& p : g->primitives) KelGuiStates(p->renderState, false);
  g_kelRender->objects.insert(instance);
  return instance;
}

void KelDestroyObject(void* object) {
  auto* instance = static_cast<ModelInstance*>(object);
  if (!g_kelRender || !g_kelRender->objects.erase(instance)) return;
  delete instance;
}

void* KelFindTexture(int width, int height, int bits, const void* pixels, std::size_t size, std::uint32_t key) {
  GWLAB::TextureManager* m = GWLAB::GetTextureManager();
  if (!m) return nullptr;
  GWLAB::KelImage image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  image.format = bits == 16 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
  image.pixels = pixels;
  image.size = size;
  return m->GetKelTexture(image, key);
}

void KelReplaceTexture(void* object, const char* material, void* texture) {
  auto* instance = static_cast<ModelInstance*>(object);
  if (!g_kelRender || !g_kelRender->objects.count(instance)) return;
  instance->ReplaceTexture(material, static_cast<GWLAB::TextureBase*>(texture));
}

void KelReleaseTexture(void* texture) {
  if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
    m->ReleaseTexture(static_cast<GWLAB::TextureBase*>(texture));
}

// --- The drawing host's entries ----------------------------------------------

void KelDrawMesh(void* object, const float* world, const float* multiply, const float* add, bool maskWrite) {
  auto* instance = static_cast<ModelInstance*>(object);
  if (!g_kelRender || !g_kelRender->objects.count(instance) || !KelDevice()) return;
  KelStencilFor(maskWrite);
  KelSetColour(multiply, add);
  float m[16];
  KelCompose(world, m);
  KelProjectionScope projection;
  for (GWLAB::MeshPrimitives* g : instance->groups)
    for (auto& p : g->primitives) KelGuiStates(p->renderState, g_kelRender->alternativeBlend);
  instance->world = m;
  instance->Render();
  instance->world = nullptr;
  ++g_kelRender->counters.meshDraws;
}

void KelDrawSprite(void* sprite, const float* world, bool maskWrite) {
  auto* quad = static_cast<KelTextQuad*>(sprite);
  if (!g_kelRender || !g_kelRender->sprites.count(quad) || !quad->texture || !KelDevice()) return;
  GWLAB::StringTexture* t = quad->texture;
  if (!t->texture2D || !t->width || !t->height) return;
  // The quad is made on first use: the buffer manager may come up after
  // the services are installed.
  if (!g_kelRender->quadPrim) KelMakeQuad();
  if (!g_kelRender->quadPrim) return;
  const float w = static_cast<float>(t->imageWidth), h = static_cast<float>(t->imageHeight);
  const float u = w / static_cast<float>(t->width), v = h / static_cast<float>(t->height);
  const float l = quad->left, top = quad->top;
  const float corners[20] = {l, top, 0, 0, 0, l + w, top, 0, u, 0, l, top + h, 0, 0, v, l + w, top + h, 0, u, v};
  g_kelRender->quadVertices->Update(corners, sizeof corners);
  KelStencilFor(maskWrite);
  const float multiply[4] = {1, 1, 1, quad->opacity}, add[4] = {0, 0, 0, 0};
  KelSetColour(multiply, add);
  float m[16];
  KelCompose(world, m);
  KelProjectionScope projection;
  GWLAB::GeoPrim& prim = *g_kelRender->quadPrim;
  KelGuiStates(prim.renderState, g_kelRender->alternativeBlend);
  prim.stages[0] = t;
  // The method reads the model-view-projection rows of the column form.
  float mvp[16];
  std::memcpy(mvp, m, sizeof mvp);
  GWGL::Multiply(mvp, GWLAB::CurrentMatrices().viewProjection);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g_kelRender->quadEntry.constants.modelViewProjection[4 * c + r] = mvp[4 * r + c];
  prim.BindAndApply();
  ++g_kelRender->counters.spriteDraws;
}

void KelSetStateMode(int mode) {
  if (!g_kelRender) return;
  if (mode == 6) g_kelRender->alternativeBlend = true;
  // Mode 2, normal drawing: no mask is open any more.
  if (mode == 2) {
    g_kelRender->stencilOn = false;
    g_kelRender->maskLevel = 0;
    if (GWGL::DeviceHolder* d = KelDevice()) d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  }
}

void KelSetColourWrites(int mask) {
  if (!g_kelRender) return;
  GWGL::DeviceHolder* d = KelDevice();
  if (d) d->SetRenderState(D3DRS_COLORWRITEENABLE, static_cast<DWORD>(mask));
  // Colour back on after a stencil rebuild: the draws that follow are
  // clipped by the masks just written.
  if (mask != 0) g_kelRender->stencilOn = g_kelRender->maskLevel > 0;
}

void KelClearStencil(std::uint32_t) {
  if (!g_kelRender) return;
  g_kelRender->maskLevel = 0;
  g_kelRender->stencilOn = false;
  ++g_kelRender->counters.stencilClears;
  if (GWGL::DeviceHolder* d = KelDevice()) d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

void* KelCreateSprite(const std::u16string& text, int font, std::uint32_t colour, float size, bool wrap, float boxWidth,
                      float, std::uint32_t layout) {
  GWLAB::TextureManager* m = GWLAB::GetTextureManager();
  if (!g_kelRender || !m) return nullptr;
  const std::int32_t points = static_cast<std::int32_t>(size + 0.5f);
  GWLAB::StringTexture* t = m->GetStringTexture(text.c_str(), font, colour, points > 0 ? points : 1, 0, 0, wrap,
                                                static_cast<std::int32_t>(boxWidth), static_cast<std::int32_t>(layout & 0xff));
  if (!t) return nullptr;
  auto* quad = new KelTextQuad;
  quad->texture = t;
  g_kelRender->sprites.insert(quad);
  return quad;
}

void KelPlaceSprite(void* sprite, float left, float top) {
  auto* quad = static_cast<KelTextQuad*>(sprite);
  if (!g_kelRender || !g_kelRender->sprites.count(quad)) return;
  quad->left = left;
  quad->top = top;
}

void KelSpriteOpacity(void* sprite, float opacity) {
  auto* quad = static_cast<KelTextQuad*>(sprite);
  if (!g_kelRender || !g_kelRender->sprites.count(quad)) return;
  quad->opacity = std::clamp(opacity, 0.0f, 1.0f);
}

void KelDestroySprite(void* sprite) {
  auto* quad = static_cast<KelTextQuad*>(sprite);
  if (!g_kelRender || !g_kelRender->sprites.erase(quad)) return;
  if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
    if (quad->texture) m->ReleaseTexture(quad->texture);
  delete quad;
}

void KelMeshBounds(void* object, float* box) {
  auto* instance = static_cast<ModelInstance*>(object);
  if (!g_kelRender || !g_kelRender->objects.count(instance)) return;
  instance->GetBounds(box, box + 3);
}

// --- The GUI host's entries ----------------------------------------------------

float KelBackBufferWidth() { return KelViewport(false); }
float KelBackBufferHeight() { return KelViewport(true); }

// The pass's states: every colour channel written, no stencil test, the
// normal blend unless the draw asks for the other; the same put back after,
// so the draws that follow the GUI find the device as they expect it.
void KelResetPassStates() {
  g_kelRender->maskLevel = 0;
  g_kelRender->stencilOn = false;
  g_kelRender->alternativeBlend = false;
  if (GWGL::DeviceHolder* d = KelDevice()) {
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  }
}

void KelBeginDraw(int) {
  if (g_kelRender) KelResetPassStates();
}

void KelEndDraw(int) {
  if (g_kelRender) KelResetPassStates();
}

void KelSetGuiWorld(float tx, float ty, float tz, float sx, float sy) {
  if (!g_kelRender) return;
  float* w = g_kelRender->guiWorld;
  // Translate, then scale: (p + t) s in row vectors.
  const float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx * sx, ty * sy, tz, 1};
  std::memcpy(w, m, sizeof m);
}

}  // namespace

void KelRenderInstall() {
  if (g_kelRender) return;
  GWLAB::RegisterCatalogueRenderMethods();
  g_kelRender = new KelRenderState;
  KelHostServices& h = KelGetHostServices();
  h.createRenderObject = KelCreateObject;
  h.destroyRenderObject = KelDestroyObject;
  h.findTexture = KelFindTexture;
  h.replaceTexture = KelReplaceTexture;
  h.releaseTexture = KelReleaseTexture;
  KelDrawServices& d = KelGetDrawServices();
  d.drawMesh = KelDrawMesh;
  d.drawSprite = KelDrawSprite;
  d.setStateMode = KelSetStateMode;
  d.setColourWrites = KelSetColourWrites;
  d.drawClearQuad = KelClearStencil;
  d.viewportWidth = KelBackBufferWidth;
  d.viewportHeight = KelBackBufferHeight;
  d.createSprite = KelCreateSprite;
  d.placeSprite = KelPlaceSprite;
  d.setSpriteOpacity = KelSpriteOpacity;
  d.destroySprite = KelDestroySprite;
  d.meshBounds = KelMeshBounds;
  KelGuiServices& g = KelGetGuiServices();
  g.backBufferWidth = KelBackBufferWidth;
  g.backBufferHeight = KelBackBufferHeight;
  g.setWorldTransform = KelSetGuiWorld;
  g.beginDraw = KelBeginDraw;
  g.endDraw = KelEndDraw;
}

void KelRenderRemove() {
  if (!g_kelRender) return;
  KelHostServices& h = KelGetHostServices();
  h.createRenderObject = nullptr;
  h.destroyRenderObject = nullptr;
  h.findTexture = nullptr;
  h.replaceTexture = nullptr;
  h.releaseTexture = nullptr;
  KelDrawServices& d = KelGetDrawServices();
  KelDrawServices keepText;
  keepText.languageText = d.languageText;
  d = keepText;
  KelGuiServices& g = KelGetGuiServices();
  g.backBufferWidth = g.backBufferHeight = nullptr;
  g.setWorldTransform = nullptr;
  g.beginDraw = g.endDraw = nullptr;
  for (KelTextQuad* q : std::set<KelTextQuad*>(g_kelRender->sprites)) KelDestroySprite(q);
  for (ModelInstance* o : g_kelRender->objects) delete o;
  g_kelRender->objects.clear();
  if (GWLAB::BufferManager* buffers = GWLAB::GetBufferManager()) {
    if (g_kelRender->quadVertices) buffers->ReleaseVertexBuffer(g_kelRender->quadVertices);
    if (g_kelRender->quadIndices) buffers->ReleaseIndexBuffer(g_kelRender->quadIndices);
  }
  delete g_kelRender;
  g_kelRender = nullptr;
}

bool KelRenderInstalled() { return g_kelRender != nullptr; }

const KelRenderCounters& KelRenderCount() {
  static KelRenderCounters none;
  if (!g_kelRender) return none;
  g_kelRender->counters.liveObjects = static_cast<int>(g_kelRender->objects.size());
  g_kelRender->counters.liveSprites = static_cast<int>(g_kelRender->sprites.size());
  return g_kelRender->counters;
}

void KelRenderResetCounters() {
  if (g_kelRender) g_kelRender->counters = KelRenderCounters();
}

const float* KelRenderGuiWorld() {
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return g_kelRender ? g_kelRender->guiWorld : identity;
}
