#pragma once
// Immediate primitive batches: vertices collected in memory and drawn with
// one user-memory draw when the batch is full, when its state changes or
// when a primitive that cannot go on ends. The textured kind carries a
// colour and one texture coordinate a vertex, the Gouraud kind a colour.
// Render thread only.
#include "engine/render/methods/renderstates.h"

#include <cstdint>
#include <memory>

namespace GWGL {
class TextureHandle;
}

namespace GWLAB {

class TextureBase;

constexpr int kBatchVertices = 256;

struct TexturedVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
struct GouraudVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(TexturedVertex) == 24 && sizeof(GouraudVertex) == 16);

constexpr std::uint32_t kTexturedFvf = 322;  // position, diffuse, one texture set
constexpr std::uint32_t kGouraudFvf = 66;    // position, diffuse

class ImmediateBatch {
public:
    explicit ImmediateBatch(bool textured);
    ImmediateBatch(ImmediateBatch const&) = delete;
    ImmediateBatch& operator=(ImmediateBatch const&) = delete;

    bool Init();
    void SetPrimitiveType(std::int32_t type);
    void SetTexture(TextureBase* texture);
    void SetTextureHandle(GWGL::TextureHandle* handle);
    // position is homogeneous (divided by its w); texCoord is (u, v, q).
    void AddVertex(float const position[4], std::uint32_t colour, float const texCoord[3] = nullptr);
    // 0 after a flush, else the primitive type (the next primitive may go on).
    std::int32_t EndPrimitive();
    void Flush();

    bool Textured() const { return textured_; }
    int Count() const { return count_; }

    std::int32_t primitiveType = 1;
    RenderStates renderState;
    float world[16];
    GWGL::TextureHandle* textureHandle = nullptr;
    TextureBase* texture = nullptr;
    bool initialised = false;

private:
    void Store(float const position[4], std::uint32_t colour, float u, float v);

    bool textured_;
    std::unique_ptr<TexturedVertex[]> texturedVertices_;
    std::unique_ptr<GouraudVertex[]> gouraudVertices_;
    int count_ = 0;
};

// Called with the vertices of every draw a batch makes (tests count them):
// the primitive type, the vertex count, the first vertex's bytes and the
// stride. Null: none.
using BatchDrawObserver = void (*)(std::int32_t type, int count, void const* vertices, int stride);
void SetBatchDrawObserver(BatchDrawObserver observer);

// The 2D view and projection the batches draw with: pixel coordinates of
// the current viewport, y down, pixel centres on whole coordinates.
void Screen2DMatrices(float view[16], float projection[16]);

}  // namespace GWLAB
