// Views: projections, clipped viewports and sphere visibility.
#include "engine/render/device/view.h"

#include "engine/render/device/rendercontext.h"
#include "engine/render/images/glmatrix.h"

#include "engine/platform/math/vecmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GWGL {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

View::Side SideOf(float angle)
{
    return {std::tan(angle), std::cos(angle)};
}

}  // namespace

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
    projection[10] = z / (n - z);
    projection[11] = -1;
    projection[14] = n * z / (n - z);
    projection[8] = -offsetX;
    projection[9] = -offsetY;
    fieldOfView = f;
    aspect = a;
    nearZ = n;
    farZ = z;
    projectionKind = kPerspective;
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
        float const cx = x0 + cw / 2.0f, cy = y0 + ch / 2.0f;
        float const ox = x + w / 2.0f, oy = y + h / 2.0f;
        scaleX = static_cast<float>(w) / cw;
        scaleY = static_cast<float>(h) / ch;
        float const sx = ox - cx, sy = -(oy - cy);
        offsetX = 2 * sx / cw;
        offsetY = 2 * sy / ch;
        pixelOffsetX = offsetX - scaleX;
        pixelOffsetY = scaleY + offsetY;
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
}

void View::UpdateViewProjection()
{
    Copy(viewProjection, view);
    Multiply(viewProjection, projection);
}

bool View::IsSphereVisible(float const* centre, float r) const
{
    float p[3];
    MATH_transformPoint(centre, view, p);
    if (p[2] + nearZ > r || r < -(p[2] + farZ))
        return false;
    if (projectionKind != kPerspective)
        return true;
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

}  // namespace GWGL
