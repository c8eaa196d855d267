// Views: projections, clipped viewports and sphere visibility.
#include "engine/render/device/view.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/images/glmatrix.h"

#include "engine/platform/math/vecmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GWGL {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The tangent places a side plane at a given depth; the cosine turns the sideways distance from it
// into the perpendicular one that IsSphereVisible compares with a radius.
View::Side SideOf(float angle)
{
    return {std::tan(angle), std::cos(angle)};
}

CurrentViewState g_current = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                              {0, 0, 0, 0},
                              false};

}  // namespace

void (*g_beginListener)(float const*, float const*) = nullptr;

void SetViewBeginListener(void (*listener)(float const*, float const*))
{
    g_beginListener = listener;
}

// A marker address that must never be dereferenced; End compares against it before resuming a
// view.
View* const View::kNoPrevious = reinterpret_cast<View*>(1);

CurrentViewState const& CurrentView()
{
    return g_current;
}

View::View(RenderContextBase* c) : context(c)
{
    SetIdentity(projection);
    SetIdentity(view);
    SetIdentity(viewProjection);
}

void View::SetPerspective(float f, float a, float n, float z)
{
    float const half = f * kDegrees / 2;
    float const c = std::cos(half) / std::sin(half);
    std::memset(projection, 0, sizeof projection);
    projection[0] = c * scaleX;
    projection[5] = c * a * scaleY;
    // Depth runs from 0 at the near plane to 1 at the far one: for view z = -n the two terms
    // cancel, and for view z = -z they sum to z, which the divide by w = z turns into 1.
    projection[10] = z / (n - z);
    projection[11] = -1;
    projection[14] = n * z / (n - z);
    // Negated because w is minus the view-space z, so after the divide the image moves by plus the
    // offset.
    projection[8] = -offsetX;
    projection[9] = -offsetY;
    fieldOfView = f;
    aspect = a;
    nearZ = n;
    farZ = z;
    projectionKind = kPerspective;
    // The side planes follow the visible part of the viewport: a factor below 1 pulls its side
    // inwards. At 60 degrees h is 0.577, so a left factor of 0.75 gives a left tangent of -0.433.
    float const h = std::tan(half);
    left = SideOf(std::atan(-h * leftFactor));
    right = SideOf(std::atan(h * rightFactor));
    top = SideOf(std::atan(h * topFactor / a));
    bottom = SideOf(std::atan(-h * bottomFactor / a));
    UpdateViewProjection();
}

void View::SetOrthographic(float a, float n, float z)
{
    SetIdentity(projection);
    projection[0] = scaleX;
    projection[5] = a * scaleY;
    projection[10] = 1 / (n - z);
    projection[14] = n / (n - z);
    projection[12] = offsetX;
    projection[13] = offsetY;
    fieldOfView = 0;
    aspect = a;
    nearZ = n;
    farZ = z;
    projectionKind = kOrthographic;
    centredOrthographic = false;
    UpdateViewProjection();
}

// Divides by the viewport's size, so both sides must be above 0. Unclipped at 640 wide, pixel 0
// maps to -1 and pixel 640 to 1.
void View::SetPixelOrthographic(float n, float z)
{
    float const w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    SetIdentity(projection);
    projection[0] = 2 / w;
    projection[5] = -2 / h;
    projection[10] = 1 / (n - z);
    projection[14] = n / (n - z);
    projection[12] = pixelOffsetX;
    projection[13] = pixelOffsetY;
    fieldOfView = 0;
    aspect = 1;
    nearZ = n;
    farZ = z;
    projectionKind = kOrthographic;
    centredOrthographic = true;
    UpdateViewProjection();
}

// Clips the rectangle to the context, derives the corrections for the cut-off part and rebuilds
// the current projection with them. Without a context the size counts as 0 × 0, so a rectangle
// with any area ends up empty.
void View::SetViewport(int x, int y, int w, int h, float minZ, float maxZ)
{
    float fw = 0, fh = 0;
    if (context)
        context->GetSize(&fw, &fh);
    int const W = static_cast<int>(fw), H = static_cast<int>(fh);
    auto clip = [](long v, int limit) { return static_cast<int>(std::min<long>(std::max<long>(v, 0), limit)); };
    int const x0 = clip(x, W), y0 = clip(y, H);
    int const x1 = clip(static_cast<long>(x) + w, W), y1 = clip(static_cast<long>(y) + h, H);
    int const cw = x1 - x0, ch = y1 - y0;
    viewport = {x0, y0, cw, ch, minZ, maxZ};
    if (cw == w && ch == h) {
        scaleX = scaleY = 1;
        offsetX = offsetY = 0;
        pixelOffsetX = -1;
        pixelOffsetY = 1;
        leftFactor = rightFactor = topFactor = bottomFactor = 1;
    } else if (cw > 0 && ch > 0) {
        // Compares the centres of the clipped and the requested rectangles. For x = -100, w = 800
        // on a context 640 wide these are 320 and 300, so scaleX is 1.25 and offsetX is 2 × -20 /
        // 640 = -0.0625.
        float const cx = x0 + cw / 2.0f, cy = y0 + ch / 2.0f;
        float const ox = x + w / 2.0f, oy = y + h / 2.0f;
        scaleX = static_cast<float>(w) / cw;
        scaleY = static_cast<float>(h) / ch;
        // The vertical shift changes sign because pixels count downwards and clip space upwards.
        float const sx = ox - cx, sy = -(oy - cy);
        offsetX = 2 * sx / cw;
        offsetY = 2 * sy / ch;
        // Keeps pixel coordinates counting from the requested corner. In the example above it is
        // -1.3125, so pixel 100, the first visible one, lands at -1.
        pixelOffsetX = offsetX - scaleX;
        pixelOffsetY = scaleY + offsetY;
        // Each factor is the visible share of one half of the requested rectangle: the example
        // gives 300 / 400 = 0.75 on the left and 340 / 400 = 0.85 on the right.
        leftFactor = (ox - x0) / (w / 2.0f);
        rightFactor = (x1 - ox) / (w / 2.0f);
        topFactor = (oy - y0) / (h / 2.0f);
        bottomFactor = (y1 - oy) / (h / 2.0f);
    } else {
        viewport = {0, 0, 0, 0, 0, 0};
        scaleX = scaleY = 1;
        offsetX = offsetY = 0;
        pixelOffsetX = pixelOffsetY = 0;
        leftFactor = rightFactor = topFactor = bottomFactor = 1;
    }
    RebuildProjection();
}

// Runs the setter for the current kind again with the stored parameters. A pixel projection over
// an empty viewport is left as it was, since its setter would divide by 0.
void View::RebuildProjection()
{
    if (projectionKind == kPerspective)
        SetPerspective(fieldOfView, aspect, nearZ, farZ);
    else if (!centredOrthographic)
        SetOrthographic(aspect, nearZ, farZ);
    else if (viewport.width > 0 && viewport.height > 0)
        SetPixelOrthographic(nearZ, farZ);
}

void View::SetViewMatrix(float const* matrix)
{
    Copy(view, matrix);
    UpdateViewProjection();
    if (begun) {
        // The matrix reaches the drawing code through a new begin; the
        // view that this one interrupted stays interrupted.
        View* const keep = previous;
        // With no previous view set, End has nothing to resume and the Begin after it finds no
        // other view begun.
        previous = nullptr;
        End();
        Begin();
        // Begin has just stored kNoPrevious here, so the saved link must go back for the real End.
        previous = keep;
    }
}

void View::UpdateViewProjection()
{
    Copy(viewProjection, view);
    Multiply(viewProjection, projection);
}

// Reports the clipped rectangle, not the requested one; a null pointer skips its value.
void View::GetViewport(float* x, float* y, float* w, float* h, float* minZ, float* maxZ) const
{
    if (x)
        *x = static_cast<float>(viewport.x);
    if (y)
        *y = static_cast<float>(viewport.y);
    if (w)
        *w = static_cast<float>(viewport.width);
    if (h)
        *h = static_cast<float>(viewport.height);
    if (minZ)
        *minZ = viewport.minZ;
    if (maxZ)
        *maxZ = viewport.maxZ;
}

void View::GetPerspective(float* fov, float* a, float* n, float* z) const
{
    if (fov)
        *fov = fieldOfView;
    if (a)
        *a = aspect;
    if (n)
        *n = nearZ;
    if (z)
        *z = farZ;
}

void View::Begin()
{
    // Stops the End called below from resuming the view that the other one had itself interrupted,
    // which would begin a third view in the middle of this begin.
    g_current.beginInProgress = true;
    View* other = context ? context->GetBegunView() : nullptr;
    if (other && other != this && other->begun) {
        other->End();
        previous = other;
    } else {
        previous = kNoPrevious;
    }
    if (context && context->Private())
        context->Private()->currentView = this;
    DeviceHolder& device = GetDeviceHolder();
    // Without a device the matrices are still published and the listener is still told.
    if (device.Device()) {
        if (context)
            SetRenderTargets(context->ColourSurface(), context->DepthSurface());
        device.BeginScene();
        // Set after the render targets, because Direct3D 9 resets the viewport to the whole
        // surface when the target changes.
        D3DVIEWPORT9 const vp {static_cast<DWORD>(viewport.x), static_cast<DWORD>(viewport.y),
                               static_cast<DWORD>(viewport.width), static_cast<DWORD>(viewport.height), viewport.minZ,
                               viewport.maxZ};
        device.SetViewport(&vp);
    }
    begun = true;
    UpdateViewProjection();
    Copy(g_current.view, view);
    Copy(g_current.projection, projection);
    Copy(g_current.viewProjection, viewProjection);
    if (viewport.width != m_lastWidth || viewport.height != m_lastHeight) {
        m_lastWidth = viewport.width;
        m_lastHeight = viewport.height;
        float const w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
        g_current.pixelToClip[0] = -w / 2;
        g_current.pixelToClip[1] = -h / 2;
        g_current.pixelToClip[2] = w > 0 ? 2 / w : 0;
        g_current.pixelToClip[3] = h > 0 ? -2 / h : 0;
    }
    // Called once the current matrices are in place, so the listener may also read them through
    // CurrentView.
    if (g_beginListener)
        g_beginListener(view, projection);
    g_current.beginInProgress = false;
}

void View::End()
{
    if (context && context->Private() && context->Private()->currentView == this)
        context->Private()->currentView = nullptr;
    if (GetDeviceHolder().Device())
        GetDeviceHolder().EndScene();
    begun = false;
    // The link is taken and cleared before the resumed view begins, so that a second End does not
    // resume it again.
    View* resume = previous;
    previous = nullptr;
    if (!g_current.beginInProgress && resume && resume != kNoPrevious)
        resume->Begin();
}

void View::Clear(std::uint32_t flags)
{
    if (GetDeviceHolder().Device())
        GetDeviceHolder().Clear(0, nullptr, flags & 7u, clearColour, clearDepth, 0);
}

bool View::IsSphereVisible(float const* centre, float r) const
{
    float p[3];
    MATH_transformPoint(centre, view, p);
    // The camera looks down negative z. With near 1 and radius 1, a centre at z = 4 gives 5 > 1
    // and is hidden; with far 100, one at z = -100.5 is only 0.5 past the plane and stays visible.
    if (p[2] + nearZ > r || r < -(p[2] + farZ))
        return false;
    // The side planes are computed by SetPerspective alone, so orthographic views are tested by
    // depth only.
    if (projectionKind != kPerspective)
        return true;
    // As z is negative in front of the camera, this is how far the centre lies to the right of the
    // right plane. At 60 degrees, x = 6.2 and z = -10 give 0.43, or 0.37 perpendicular, so a
    // sphere of radius 1 still shows. The left plane matters only when the centre is not past the
    // right one.
    float const dx = right.tangent * p[2] + p[0];
    if (dx > 0) {
        if (dx * right.cosine > r)
            return false;
    } else {
        float const dl = p[0] + left.tangent * p[2];
        if (dl < 0 && -dl * left.cosine > r)
            return false;
    }
    float const dy = top.tangent * p[2] + p[1];
    if (dy > 0) {
        if (dy * top.cosine > r)
            return false;
    } else {
        float const db = p[1] + bottom.tangent * p[2];
        if (db < 0 && -db * bottom.cosine > r)
            return false;
    }
    return true;
}

// ------------------------------------------------------------ view lists

View* RenderContextBase::CreateView()
{
    if (!m_private)
        return nullptr;
    View* v = new View(this);
    // New views go to the head of the list, so it runs from newest to oldest.
    v->next = m_private->views;
    m_private->views = v;
    return v;
}

void RenderContextBase::DestroyView(View* v)
{
    if (!v || !m_private)
        return;
    // Walks the links rather than the views, so removing the head needs no special case.
    for (View** link = &m_private->views; *link; link = &(*link)->next) {
        if (*link == v) {
            *link = v->next;
            break;
        }
    }
    // Cleared before the delete so that GetBegunView cannot return the destroyed view.
    if (m_private->currentView == v)
        m_private->currentView = nullptr;
    delete v;
}

void RenderContextBase::DestroyViews()
{
    // DestroyView unlinks the head each time, which is what ends the loop.
    while (m_private && m_private->views)
        DestroyView(m_private->views);
}

View* RenderContextBase::GetBegunView() const
{
    return m_private ? m_private->currentView : nullptr;
}

}  // namespace GWGL
