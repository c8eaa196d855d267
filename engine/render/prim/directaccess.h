#pragma once
// Direct-access drawing objects: small caller-owned vertex arrays drawn
// every frame through three streaming vertex buffers that all objects
// share and that only grow. Objects live in one table until
// DestroyAllDirectAccess. Main thread only.
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/prim/geoprim.h"

#include <cstdint>

namespace GWLAB {

// The Gouraud direct-access primitive: the counts and buffers its method
// reads.
class GeoPrim_DAGouraud : public GeoPrim {
 public:
  GeoPrim_DAGouraud() : GeoPrim("DAGouraud") {}
  void Render(std::int32_t countA, std::int32_t countB) override;

  std::int32_t vertexCount = 0;
  std::int32_t secondCount = 0;
  VertexBuffer* positions = nullptr;  // four floats a vertex
  VertexBuffer* colours = nullptr;    // one 32-bit colour a vertex
  float matrixSlot[2][16] = {};
  bool screenSpace = false;
};

// The textured direct-access primitive: its texture (stage 0), the three
// streams and the counts its method reads; in screen space the world
// matrix counts, otherwise the view-projection alone.
class GeoPrim_DATexture : public GeoPrim {
 public:
  GeoPrim_DATexture() : GeoPrim("DATexture") {}

  Texture* texture = nullptr;
  std::int32_t vertexCount = 0;
  std::int32_t secondCount = 0;
  VertexBuffer* positions = nullptr;  // four floats a vertex
  VertexBuffer* colours = nullptr;    // one 32-bit colour a vertex
  VertexBuffer* texCoords = nullptr;  // four floats a vertex
  float matrixSlot[2][16] = {};
  bool screenSpace = false;
};

class GeoPrim_DAStaticTexture final : public GeoPrim_DATexture {
 public:
  void Render(std::int32_t countA, std::int32_t countB) override;
};

class SGRDA_Obj {
 public:
  virtual ~SGRDA_Obj() = default;
  virtual void Submit(std::int32_t vertexCount) = 0;

  std::int32_t kind = 0;  // 1 Gouraud, 0 textured
  std::int32_t type = 0;  // the primitive kind
  GeoPrim* prim = nullptr;
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::int32_t reserved[2] = {};
  bool fresh = true;
  bool building = false;
  RenderStates renderState;
};

class SGRDA_GourObj final : public SGRDA_Obj {
 public:
  SGRDA_GourObj(const float* positions, const std::uint32_t* colours);
  void Submit(std::int32_t vertexCount) override;

  GeoPrim_DAGouraud daPrim;
  // Caller-owned, read at Submit.
  const float* positions;
  const std::uint32_t* colours;
};

class SGRDA_StaticTexObj final : public SGRDA_Obj {
 public:
  SGRDA_StaticTexObj(Texture* texture, const float* texCoords, const float* positions, const std::uint32_t* colours);
  void Submit(std::int32_t vertexCount) override;

  GeoPrim_DAStaticTexture daPrim;
  // Caller-owned, read at Submit.
  const float* texCoords;
  const float* positions;
  const std::uint32_t* colours;
};

constexpr int kDirectAccessObjects = 128;

// A new Gouraud object in the table: triangle lists, no culling, alpha
// blending (preset 1) and the alpha test (greater than 1). Null, with a log
// line, when the table holds its 128 objects already.
SGRDA_GourObj* CreateGouraud(const float* positions, const std::uint32_t* colours);
// A new textured object, with the Gouraud object's states and its textures
// kept; null, with a log line, when the table is full.
SGRDA_StaticTexObj* CreateTextured(Texture* texture, const float* texCoords, const float* positions,
                                   const std::uint32_t* colours);
// Kinds 0 points, 1 lines, 2 triangle lists, 3 triangle strips, 4 (-1);
// other values count as 0. Marks the object fresh and no longer building.
void SetPrimitiveKind(SGRDA_Obj* object, std::int32_t kind);
// The vertices that p primitives of a kind take.
std::int32_t DirectAccessVertices(std::int32_t type, std::int32_t primitives);
// Submits and draws p primitives with the object's world matrix; an object
// still building is submitted but not drawn.
void Draw(SGRDA_Obj* object, std::int32_t primitiveCount);
// Gives the streaming buffers back and deletes every object.
void DestroyAllDirectAccess();
int DirectAccessObjectCount();
// Counts the DestroyAllDirectAccess calls: an object pointer taken in an
// earlier generation is gone.
std::uint32_t DirectAccessGeneration();
// The streaming buffer of stream 0, 1 or 2 (null before the first submit).
VertexBuffer* DirectAccessStream(int stream);

// Gives the factory the render methods of the primitives built so far
// ("DAGouraud", "DATexture", "Gouraud"); a second call does nothing.
void RegisterPrimitiveRenderMethods();

}  // namespace GWLAB
