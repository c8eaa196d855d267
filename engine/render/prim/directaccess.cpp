// Direct-access drawing objects, their streaming buffers and the
// "DAGouraud" render method.
#include "engine/render/prim/directaccess.h"

#include "engine/platform/sys/print.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/prim/framematrices.h"
#include "engine/platform/math/vecmath.h"

#include <memory>
#include <vector>

namespace GWLAB {

namespace {

// The table is the sole owner. The factories hand out raw pointers that stay valid as the vector
// grows, because each object has its own allocation, and that die when DestroyAllDirectAccess
// clears it.
std::vector<std::unique_ptr<SGRDA_Obj>> g_objects;
std::uint32_t g_generation = 0;
// Slot 0 holds positions, 1 colours, 2 texture coordinates. Every object writes to the same slots,
// so the contents are those of the latest Submit and each draw has to follow its own.
VertexBuffer* g_streams[3] = {};

// Copies n vertices of a stream into its shared buffer, replacing the
// buffer by one of exactly the size needed when it is too small.
VertexBuffer* SubmitStream(int stream, const void* data, std::int32_t bytes) {
  BufferManager* manager = GetBufferManager();
  VertexBuffer*& shared = g_streams[stream];
  // With nothing to copy, the caller gets the slot as it stands, which may be null. DrawDirect
  // turns a null stream down.
  if (!manager || !data || bytes <= 0) return shared;
  // For positions, 5 vertices make an 80-byte buffer, 3 more vertices (48 bytes) reuse it, and 9
  // (144 bytes) replace it. After a replacement, primitives filled by earlier submits still hold
  // the old pointer and need a new Submit before they render.
  if (shared && shared->capacity >= bytes) {
    shared->Update(data, bytes);
    return shared;
  }
  if (shared) manager->ReleaseVertexBuffer(shared);
  static const std::int32_t kStrides[3] = {16, 4, 16};
  shared = manager->GetVertexBuffer({data, bytes, kStrides[stream], nullptr});
  return shared;
}

// The direct-access draw: the matrix transposed into the primitive's slot
// and into c0 to c3, the streams in order, the block's states and the
// vertices from 0. A stream whose device buffer is missing (a refused
// creation, a lost device) is not drawn.
template <std::size_t N>
bool DrawDirect(const float* matrix, float* slot, VertexBuffer* const (&streams)[N], const RenderStates& block,
                std::int32_t vertexCount) {
  // All streams are checked before the first device call, so a refused draw leaves the constants,
  // bindings and states untouched.
  for (VertexBuffer* b : streams)
    if (!b || !b->deviceBuffer) return false;
  // The frame matrices are for row vectors. Transposed, each of the four registers holds one
  // column, and a dot product with the position yields one output component.
  MAT4_transposeTo(matrix, slot);
  GWGL::SetVertexShaderConstants(0, slot, 4);
  for (std::size_t i = 0; i < N; ++i) GWGL::BindStream(static_cast<UINT>(i), &streams[i]->source);
  ApplyRenderStates(block);
  UINT const n = static_cast<UINT>(vertexCount);
  // The primitive count depends on the current primitive type, so the block has to be applied
  // before this line.
  GWGL::DrawStreams(0, n, GWGL::PrimitiveCountRule::Count(GWGL::PrimitiveType(), n));
  return true;
}

class RMDAGouraud final : public RenderMethod {
 public:
  using RenderMethod::RenderMethod;
  bool Apply(GeoPrim& prim) override {
    auto* p = dynamic_cast<GeoPrim_DAGouraud*>(&prim);
    if (!p) return false;
    VertexBuffer* const streams[] = {p->positions, p->colours};
    return DrawDirect(CurrentMatrices().worldViewProjection, p->matrixSlot[0], streams, p->renderState, p->vertexCount);
  }
};

RenderMethod* MakeDAGouraud(const char* name) { return new RMDAGouraud(name); }

class RMDATexture final : public RenderMethod {
 public:
  using RenderMethod::RenderMethod;
  // Runs from the GeoPrim constructor. SGRDA_StaticTexObj then overwrites the whole block with its
  // own states, so these values hold just for a primitive that keeps what its method set up.
  void Setup(RenderStates& block) override {
    block.primitiveType = D3DPT_TRIANGLELIST;
    block.alphaBlendEnable = 1;
    SetBlendPreset(block, 1);
    block.alphaTestEnable = 1;
    block.alphaFunc = D3DCMP_GREATEREQUAL;
    block.alphaRef = 22;
    block.zWriteEnable = 0;
  }
  bool Apply(GeoPrim& prim) override {
    auto* p = dynamic_cast<GeoPrim_DATexture*>(&prim);
    if (!p) return false;
    // Without a texture of its own the primitive must not pick up whatever
    // the previous draw left on stage 0.
    if (p->texture)
      p->texture->SetOnStage(0);
    else
      GWGL::GetDeviceHolder().SetTexture(0, nullptr);
    GWGL::ResetStreamCache();
    FrameMatrices const& m = CurrentMatrices();
    VertexBuffer* const streams[] = {p->positions, p->colours, p->texCoords};
    // With screenSpace false, its default, the world matrix that Draw sets has no effect on a
    // textured object.
    return DrawDirect(p->screenSpace ? m.worldViewProjection : m.viewProjection, p->matrixSlot[0], streams, p->renderState,
               p->vertexCount);
  }
};

RenderMethod* MakeDATexture(const char* name) { return new RMDATexture(name); }

// The table's admission: false, with a log line, when it is full.
bool TableHasRoom() {
  if (g_objects.size() < kDirectAccessObjects) return true;
  PRINT_printf(PRINT_GRAPHICS, "SGRDA: the table holds %d objects; no more until they are destroyed\n",
               kDirectAccessObjects);
  return false;
}

// Triangle lists, no culling, alpha blending (preset 1), the alpha test
// (greater than 1).
void DirectAccessStates(RenderStates& block) {
  // Has to come first: it fills the block with defaults that the lines below override.
  InitRenderStates(block);
  block.primitiveType = D3DPT_TRIANGLELIST;
  block.cullEnable = 0;
  SetBlendPreset(block, 1);
  block.alphaTestEnable = 1;
  // Together with the GREATER test, alpha 0 and 1 are rejected and 2 is the lowest value drawn.
  block.alphaRef = 1;
  block.alphaFunc = D3DCMP_GREATER;
  block.alphaBlendEnable = 1;
}

// Leaves the block as made and draws the standard way.
class RMGouraud final : public RenderMethod {
 public:
  using RenderMethod::RenderMethod;
  bool Apply(GeoPrim& prim) override { return StandardApply(prim, false); }
};

RenderMethod* MakeGouraud(const char* name) { return new RMGouraud(name); }

}  // namespace

// Both factories call this before they construct an object, because the GeoPrim constructor looks
// its method up by name and would otherwise find none.
void RegisterPrimitiveRenderMethods() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRenderMethodClass("DAGouraud", MakeDAGouraud);
  RegisterRenderMethodClass("Gouraud", MakeGouraud);
  RegisterRenderMethodClass("DATexture", MakeDATexture);
}

// Apply receives nothing but the primitive, so the counts travel in its fields and have to be
// stored before BindAndApply.
void GeoPrim_DAGouraud::Render(std::int32_t countA, std::int32_t countB) {
  vertexCount = countA;
  secondCount = countB;
  BindAndApply();
}

SGRDA_GourObj::SGRDA_GourObj(const float* p, const std::uint32_t* c) : positions(p), colours(c) {
  kind = 1;
  type = 2;
  // Points into this same object, so a copied object would still draw through the original's
  // primitive.
  prim = &daPrim;
  DirectAccessStates(renderState);
  daPrim.renderState = renderState;
}

void GeoPrim_DAStaticTexture::Render(std::int32_t countA, std::int32_t countB) {
  vertexCount = countA;
  secondCount = countB;
  if (texture) texture->SetOnStage(0);
  BindAndApply();
}

// The texture and the arrays are borrowed: just the pointers are stored, so they have to outlive
// their use by the object.
SGRDA_StaticTexObj::SGRDA_StaticTexObj(Texture* texture, const float* t, const float* p, const std::uint32_t* c)
    : texCoords(t), positions(p), colours(c) {
  kind = 0;
  type = 2;
  prim = &daPrim;
  daPrim.texture = texture;
  DirectAccessStates(renderState);
  // Set after DirectAccessStates, which starts the block afresh, and before the copy that hands
  // the block to the primitive.
  renderState.keepTextures = 1;
  daPrim.renderState = renderState;
}

void SGRDA_StaticTexObj::Submit(std::int32_t vertexCount) {
  // The method draws with the primitive's block while callers and SetPrimitiveKind change the
  // object's. This copy carries their changes over, even when there are no vertices.
  daPrim.renderState = renderState;
  if (vertexCount <= 0) return;
  daPrim.positions = SubmitStream(0, positions, vertexCount * 16);
  daPrim.colours = SubmitStream(1, colours, vertexCount * 4);
  daPrim.texCoords = SubmitStream(2, texCoords, vertexCount * 16);
}

// Fills two streams and leaves slot 2 to the textured objects.
void SGRDA_GourObj::Submit(std::int32_t vertexCount) {
  daPrim.renderState = renderState;
  if (vertexCount <= 0) return;
  daPrim.positions = SubmitStream(0, positions, vertexCount * 16);
  daPrim.colours = SubmitStream(1, colours, vertexCount * 4);
}

SGRDA_StaticTexObj* CreateTextured(Texture* texture, const float* texCoords, const float* positions,
                                   const std::uint32_t* colours) {
  RegisterPrimitiveRenderMethods();
  if (!TableHasRoom()) return nullptr;
  auto object = std::make_unique<SGRDA_StaticTexObj>(texture, texCoords, positions, colours);
  SGRDA_StaticTexObj* raw = object.get();
  g_objects.push_back(std::move(object));
  return raw;
}

SGRDA_GourObj* CreateGouraud(const float* positions, const std::uint32_t* colours) {
  RegisterPrimitiveRenderMethods();
  if (!TableHasRoom()) return nullptr;
  auto object = std::make_unique<SGRDA_GourObj>(positions, colours);
  SGRDA_GourObj* raw = object.get();
  g_objects.push_back(std::move(object));
  return raw;
}

// For 4 primitives: 8 vertices as lines, 12 as a triangle list, 6 as a strip and 4 as points. A
// strip gives 2 even for 0 primitives.
std::int32_t DirectAccessVertices(std::int32_t type, std::int32_t p) {
  switch (type) {
    case 1: return 2 * p;
    case 2: return 3 * p;
    case 3: return p + 2;
    case 4: return 2 * p;
    default: return p;
  }
}

void SetPrimitiveKind(SGRDA_Obj* object, std::int32_t kind) {
  if (!object) return;
  static const std::int32_t kPrimitiveTypes[5] = {D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_TRIANGLELIST,
                                                  D3DPT_TRIANGLESTRIP, -1};
  // Out-of-range kinds become points: 7 and -2 both store 0, which also keeps the table index
  // below within its five entries.
  object->type = kind >= 0 && kind <= 4 ? kind : 0;
  object->renderState.primitiveType = kPrimitiveTypes[object->type];
  object->fresh = true;
  object->building = false;
}

void Draw(SGRDA_Obj* object, std::int32_t primitiveCount) {
  if (!object) return;
  std::int32_t const n = DirectAccessVertices(object->type, primitiveCount);
  object->Submit(n);
  // Leaves before fresh is cleared, so an object still being built stays fresh.
  if (object->building) return;
  object->fresh = false;
  // The methods read the shared frame matrices during Render, so the world matrix goes in first.
  // It stays set after the draw.
  SetWorldMatrix(object->world);
  object->prim->Render(n, n);
}

void DestroyAllDirectAccess() {
  if (BufferManager* manager = GetBufferManager())
    for (VertexBuffer*& b : g_streams)
      if (b) manager->ReleaseVertexBuffer(b);
  // The slots are cleared even without a manager, so that a later submit starts with a new buffer
  // instead of a stale pointer.
  for (VertexBuffer*& b : g_streams) b = nullptr;
  g_objects.clear();
  ++g_generation;
}

std::uint32_t DirectAccessGeneration() { return g_generation; }

int DirectAccessObjectCount() { return static_cast<int>(g_objects.size()); }

VertexBuffer* DirectAccessStream(int stream) { return stream >= 0 && stream < 3 ? g_streams[stream] : nullptr; }

}  // namespace GWLAB
