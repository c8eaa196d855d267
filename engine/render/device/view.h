#pragma once
// A view: a viewport of a render context with its projection (perspective,
// centred orthographic or pixel orthographic), its view matrix and its
// clear values. A viewport reaching past the context's edges is clipped and
// the projection corrected, so the visible part looks as it would
// unclipped. Matrices are row-vector 4 × 4 floats. A view belongs to its
// context's view list (RenderContextBase::CreateView); drawing happens
// between its Begin and End. Main thread only.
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
    void GetViewport(float* x, float* y, float* width, float* height, float* minZ, float* maxZ) const;
    void GetPerspective(float* fov, float* aspectOut, float* nearOut, float* farOut) const;
    float const* GetViewMatrix() const { return view; }

    // Ends a view of the same context that is begun (and remembered to be
    // begun again at this view's end), makes the context's surfaces the
    // render targets, begins the device's scene and sets the viewport.
    void Begin();
    void End();
    // Flags masked to target, depth and stencil; the view's clear values.
    void Clear(std::uint32_t flags);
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
    bool begun = false;
    // The view that was begun when this one began: null none asked yet,
    // kNoPrevious none was begun.
    View* previous = nullptr;
    View* next = nullptr;

    static View* const kNoPrevious;

    void RebuildProjection();

private:
    int m_lastWidth = -1, m_lastHeight = -1;
};

// The begun view's matrices as the drawing code reads them, and the
// pixel-to-clip constants the sprites use (-width/2, -height/2, 2/width,
// -2/height of the viewport).
struct CurrentViewState {
    float view[16];
    float projection[16];
    float viewProjection[16];
    float pixelToClip[4];
    bool beginInProgress;
};
CurrentViewState const& CurrentView();
// Told the view and projection matrices of every view that begins (the
// drawing code's frame matrices).
void SetViewBeginListener(void (*listener)(float const* view, float const* projection));

}  // namespace GWGL
