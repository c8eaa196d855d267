#pragma once
// A view: a viewport of a render context with its projection (perspective,
// centred orthographic or pixel orthographic), its view matrix and its
// clear values. A viewport reaching past the context's edges is clipped and
// the projection corrected, so the visible part looks as it would
// unclipped. Matrices are row-vector 4 × 4 floats. Main thread only.
#include <cstdint>

namespace GWGL {

class RenderContextBase;

class View {
public:
    explicit View(RenderContextBase* context);

    // Horizontal field of view in degrees.
    void SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ);
    void SetOrthographic(float aspect, float nearZ, float farZ);
    // Pixel coordinates, y down, over the viewport.
    void SetPixelOrthographic(float nearZ, float farZ);
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);
    void SetViewMatrix(float const* matrix);
    bool IsSphereVisible(float const* centre, float radius) const;
    void SetClearColour(std::uint32_t argb) { clearColour = argb; }
    // The view matrix times the projection.
    void UpdateViewProjection();

    enum Kind : std::int32_t { kPerspective = 0, kOrthographic = 1 };

    RenderContextBase* context;
    bool centredOrthographic = false;
    struct {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        float minZ = 0, maxZ = 0;
    } viewport;
    std::int32_t projectionKind = kPerspective;
    std::uint32_t clearColour = 0;
    float projection[16];
    float view[16];
    float viewProjection[16];
    float fieldOfView = 60.0f, aspect = 1.3333334f, nearZ = 1.0f, farZ = 65535.0f;
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    float pixelOffsetX = -1, pixelOffsetY = 1;
    struct Side {
        float tangent, cosine;
    } left {}, right {}, top {}, bottom {};
    float leftFactor = 1, rightFactor = 1, topFactor = 1, bottomFactor = 1;
    float clearDepth = 1.0f;

private:
    void RebuildProjection();
};

}  // namespace GWGL
