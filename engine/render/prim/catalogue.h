#pragma once
// The render method catalogue beyond the direct-access methods: the model
// methods with their render-state set-up and their draw-time constants,
// and the constants they read that other parts of the renderer keep.
#include "engine/render/prim/geoprim.h"

#include <cstdint>

namespace GWGL {
class TextureHandle;
}

namespace GWLAB {

class VertexBuffer;

// A post-effect primitive: a screen quad of three streams drawn with a
// render-target texture and the block it holds.
class GeoPrim_PostFX : public GeoPrim {
public:
    GeoPrim_PostFX() : GeoPrim("PostFX") {}
    // A full-screen pass of the bloom ("BloomExtractHot", "TextureBlur",
    // "BloomTint"): the same quad, drawn from the pass's own constants.
    explicit GeoPrim_PostFX(char const* method) : GeoPrim(method) {}
    // Keeps the vertex count and a second count, then draws.
    void Render(std::int32_t countA, std::int32_t countB) override;

    GWGL::TextureHandle* texture = nullptr;
    std::int32_t vertexCount = 0;
    std::int32_t secondCount = 0;
    VertexBuffer* positions = nullptr;  // four floats a vertex
    VertexBuffer* colours = nullptr;
    VertexBuffer* texCoords = nullptr;  // three floats a vertex
    float matrixSlot[16] = {};
    // The pixel-shader constants of a bloom pass, from c0.
    float passConstants[8][4] = {};
    std::int32_t passConstantCount = 0;
};

// The vector-UI host's colour multiply and add vectors of the movie being
// drawn ("GouraudKel" and "TextureKel" load them into c4 and c5).
struct KelHostColour {
    float multiply[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
KelHostColour& TheKelHostColour();

// What the other methods read: the world set-up's cross-fade scroll
// vector, the planar shadow colour block (two registers), the seven
// colour-correction vectors and the camera position of the frame.
struct MethodConstants {
    float crossFadeScroll[4] = {};
    float planarShadow[8] = {0.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.0f, 0.0f, 0.0f};
    float colourCorrection[7][4] = {};
    float cameraPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
MethodConstants& TheMethodConstants();

// Registers the classes of every catalogued method name with the factory
// (the direct-access ones included); a second call does nothing.
void RegisterCatalogueRenderMethods();

}  // namespace GWLAB
