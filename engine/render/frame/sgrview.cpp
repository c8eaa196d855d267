// The frame core's views, projections and level-of-detail choice.
#include "engine/render/frame/sgrview.h"

#include "engine/platform/math/vecmath.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/rendersupport.h"
#include "engine/render/device/view.h"
#include "engine/render/images/glmatrix.h"
#include "engine/sim/match/pitch.h"

#include <cmath>
#include <cstring>

// Keeps the screen context's two view slots and the index of the current one, and feeds that view
// its viewport, projection and view matrix. SGR_createView fills the slots and SGR_selectView
// makes one current; until then most calls here find no view. SGR_setPerspective and
// SGR_setViewMatrix store their values in the shared state below and also push them to the current
// view, so a later SGR_updateProjection can apply them again. The point projections and the
// level-of-detail choice read that state, while SGR_screenToPitch works from the separate record
// left by SGR_setMatchCamera. Changes made during a frame end the view first and begin it again
// after.
float g_lodDistanceScale = 1.0f;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
// One past the last slot, so SGR_getView rejects it and SGR_currentView gives null.
constexpr int kNoView = 2;

GWGL::View* g_views[2] = {};
int g_createdViews = 0;
int g_currentIndex = kNoView;
int g_projectionMode = kSGRPerspectiveProjection;
float g_fieldOfView = 60.0f, g_near = 1.0f, g_far = 65535.0f;
float g_viewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_perspectiveMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_viewDirection[3] = {0, 0, 1};
float g_focalScale = 1.0f;
void (*g_viewDirectionListener)(float const*) = nullptr;
SGR_CameraRecord g_camera = {{0, 0, 0}, {0, 0, 1}, kPi / 3, {0, 0, 0}};

GWGL::RenderContext* Screen()
{
    return SGR_getScreenContext();
}

void FullScreenViewport(GWGL::View* v)
{
    SGR_DisplaySettings const& d = SGR_display();
    v->SetViewport(0, 0, static_cast<int>(d.width), static_cast<int>(d.height), 0, 1);
}

// Runs a change of the current view's projection with the view ended and
// begun again around it when a frame is open.
template <typename F>
void AroundCurrentView(F&& change)
{
    // A view that had not begun stays that way: only one found open is ended and begun again.
    GWGL::View* v = SGR_currentView();
    bool const reopen = SGR_isInFrame() && v && v->begun;
    if (reopen)
        v->End();
    change();
    if (reopen)
        v->Begin();
}

void SizeScreenToDisplay()
{
    if (GWGL::RenderContext* s = Screen())
        s->SetSize(SGR_display().width, SGR_display().height);
}

}  // namespace

void SGR_createView()
{
    GWGL::RenderContext* screen = Screen();
    if (!screen || g_createdViews >= 2)
        return;
    // Slots fill in order of creation and a failed creation uses none up, so the first view made
    // is index 0, the one that SGR_selectView ties to the display mode.
    GWGL::View* v = screen->CreateView();
    if (!v)
        return;
    v->SetClearColour(0xFF000000u);
    FullScreenViewport(v);
    g_views[g_createdViews++] = v;
}

void SGR_destroyViews()
{
    // Taken by reference so that the slots themselves are nulled and no lookup can return a
    // destroyed view.
    for (GWGL::View*& v : g_views) {
        if (v && v->context)
            v->context->DestroyView(v);
        v = nullptr;
    }
    g_createdViews = 0;
    g_currentIndex = kNoView;
}

GWGL::View* SGR_getView(int index)
{
    return index >= 0 && index < 2 ? g_views[index] : nullptr;
}

GWGL::View* SGR_currentView()
{
    return SGR_getView(g_currentIndex);
}

int SGR_getCurrentViewIndex()
{
    return g_currentIndex;
}

void SGR_selectView(int index)
{
    // Rejects empty slots as well as indices out of range, so the view fetched below is not null.
    // Selecting the current view again does nothing.
    if (index == g_currentIndex || !SGR_getView(index))
        return;
    GWGL::View* old = SGR_currentView();
    // The old view has to end before the index moves, because afterwards SGR_currentView no longer
    // reaches it.
    if (SGR_isInFrame() && old && old->begun)
        old->End();
    g_currentIndex = index;
    GWGL::View* v = g_views[index];
    // Only view 0 drives the display mode, which takes the size of its viewport.
    if (index == 0) {
        SGR_DisplaySettings const& d = SGR_display();
        SGR_setDisplayMode(static_cast<float>(v->viewport.width), static_cast<float>(v->viewport.height), d.windowed,
                           d.depthBits, d.colourBits);
    }
    SizeScreenToDisplay();
    if (SGR_isInFrame() && !v->begun)
        v->Begin();
}

// Size comes before position here, the reverse of SetViewport's order. For a view that is not
// current only the viewport is stored; the current one is also ended and begun around the change,
// and view 0 carries the display mode along.
void SGR_setViewRect(int index, int width, int height, int x, int y)
{
    GWGL::View* v = SGR_getView(index);
    if (!v)
        return;
    bool const current = index == g_currentIndex;
    if (current && SGR_isInFrame() && v->begun)
        v->End();
    if (current && index == 0) {
        SGR_DisplaySettings const& d = SGR_display();
        SGR_setDisplayMode(static_cast<float>(width), static_cast<float>(height), d.windowed, d.depthBits,
                           d.colourBits);
    }
    v->SetViewport(x, y, width, height, 0, 1);
    if (current) {
        SizeScreenToDisplay();
        // Unlike AroundCurrentView, this also begins a current view that had not begun when the
        // call came.
        if (SGR_isInFrame() && !v->begun)
            v->Begin();
    }
}

void SGR_resetViewports()
{
    for (GWGL::View* v : g_views)
        if (v)
            FullScreenViewport(v);
}

void SGR_resetCurrentViewport()
{
    if (GWGL::View* v = SGR_currentView())
        FullScreenViewport(v);
}

void SGR_getViewViewport(int index, float* x, float* y, float* width, float* height, float* minZ, float* maxZ)
{
    if (GWGL::View* v = SGR_getView(index))
        v->GetViewport(x, y, width, height, minZ, maxZ);
}

void SGR_clearDepth()
{
    // Direct3D fails a clear that names the stencil when the depth surface has none, so the flag
    // is added only when the display has stencil bits.
    if (GWGL::View* v = SGR_currentView())
        v->Clear(SGR_display().stencilBits > 0 ? D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : D3DCLEAR_ZBUFFER);
}

void SGR_setClearColour(float red, float green, float blue)
{
    std::uint32_t colour = 0;
    SGR_packColour(&colour, 1.0f, red, green, blue);
    if (GWGL::View* v = SGR_currentView())
        v->SetClearColour(colour);
}

void SGR_setProjectionMode(int mode)
{
    if (mode == g_projectionMode)
        return;
    g_projectionMode = mode;
    // The mode is stored first because SGR_updateProjection reads it to choose the matrices.
    AroundCurrentView(SGR_updateProjection);
}

int SGR_getProjectionMode()
{
    return g_projectionMode;
}

void SGR_updateProjection()
{
    GWGL::View* v = SGR_currentView();
    if (!v)
        return;
    // Pixel projection overwrites the view's own matrix but not g_viewMatrix, so returning to
    // perspective restores the camera. A mode that is neither of the two leaves the view as it
    // was.
    if (g_projectionMode == kSGRPixelProjection) {
        v->SetPixelOrthographic(0, 1000);
        float m[16];
        // Half-pixel alignment: pixel centres fall on whole coordinates.
        GWGL::SetTranslation(m, -0.5f, -0.5f, 0);
        v->SetViewMatrix(m);
    } else if (g_projectionMode == kSGRPerspectiveProjection) {
        v->SetPerspective(g_fieldOfView, SGR_getAspectRatio(), g_near, g_far);
        v->SetViewMatrix(g_viewMatrix);
    }
}

void SGR_setPerspective(float f, float n, float z)
{
    // Widens the half angle by its tangent, not the angle itself: 60 degrees gives tan 30 = 0.577,
    // times 4/3 = 0.770, so about 75.2 degrees. The widened angle is what gets stored and what
    // SGR_getPerspective returns, so passing that value back in widescreen would widen it again.
    if (SGR_display().widescreen)
        f = 2 * std::atan(std::tan(f * kDegrees / 2) * (4.0f / 3.0f)) / kDegrees;
    g_fieldOfView = f;
    g_near = n;
    g_far = z;
    // Set directly, not through SGR_setProjectionMode, whose early return on an unchanged mode
    // would skip the new angle and planes.
    g_projectionMode = kSGRPerspectiveProjection;
    float const a = SGR_getAspectRatio();
    float const e = f * kDegrees / 2;
    // The angle is horizontal, so the right edge is n * tan(e) and the top follows from the
    // aspect. With 60 degrees and an aspect of 4/3, element 0 becomes 1.732 and element 5 becomes
    // 2.309.
    float const top = n * std::tan(e) / a;
    float const right = a * top;
    std::memset(g_perspectiveMatrix, 0, sizeof g_perspectiveMatrix);
    g_perspectiveMatrix[0] = 2 * n / (right + right);
    g_perspectiveMatrix[5] = 2 * n / (top + top);
    // Maps view z of -n to -1 and of -z to 1 after the divide; the -1 in element 11 makes w the
    // distance in front of the eye.
    g_perspectiveMatrix[10] = -(z + n) / (z - n);
    g_perspectiveMatrix[11] = -1;
    g_perspectiveMatrix[14] = -2 * n * z / (z - n);
    // Pixels covered by one world unit at distance one: 60 degrees on a display 1280 wide gives
    // 1.732 * 640, about 1108. SGR_projectedSize divides this by depth.
    g_focalScale = (1 / std::tan(e)) * SGR_display().width / 2;
    AroundCurrentView(SGR_updateProjection);
}

void SGR_getPerspective(float* f, float* n, float* z)
{
    if (f)
        *f = g_fieldOfView;
    if (n)
        *n = g_near;
    if (z)
        *z = g_far;
}

void SGR_setViewMatrix(float const* m)
{
    GWGL::Copy(g_viewMatrix, m);
    if (GWGL::View* v = SGR_currentView())
        v->SetViewMatrix(m);
    // With row vectors the third column is the view's z axis in world space. The view looks along
    // -z, so this vector points back from the scene towards the eye.
    g_viewDirection[0] = m[2];
    g_viewDirection[1] = m[6];
    g_viewDirection[2] = m[10];
    if (g_viewDirectionListener)
        g_viewDirectionListener(g_viewDirection);
}

void SGR_setViewDirectionListener(void (*listener)(float const*))
{
    g_viewDirectionListener = listener;
}

float const* SGR_getViewMatrix()
{
    return g_viewMatrix;
}

float const* SGR_getPerspectiveMatrix()
{
    // Only a warning: the matrix is returned all the same. SGR_worldToScreen reads it through
    // here, so it prints this too when called outside a frame.
    if (!SGR_isInFrame())
        PRINT_printf(PRINT_GRAPHICS, "warning: attempting to read perspective matrix outside begin/end frame pair\n");
    return g_perspectiveMatrix;
}

float const* SGR_getViewDirection()
{
    return g_viewDirection;
}

float SGR_getFocalScale()
{
    return g_focalScale;
}

float SGR_getAspectRatio()
{
    SGR_DisplaySettings const& d = SGR_display();
    GWGL::View* v = SGR_currentView();
    // Only view 1 takes its shape from its own viewport; the rest, and the case of no view, use
    // the display's aspect. A 640 by 480 view 1 gives 1.333, or 1.778 in widescreen.
    if (g_currentIndex != 1 || !v || v->viewport.height <= 0)
        return d.aspect;
    float const ratio = static_cast<float>(v->viewport.width) / static_cast<float>(v->viewport.height);
    return d.widescreen ? ratio * (4.0f / 3.0f) : ratio;
}

void SGR_resetMatrices()
{
    // Resets the stored copies only. The current view's matrices, the view direction and the focal
    // scale keep their values.
    GWGL::SetIdentity(g_viewMatrix);
    GWGL::SetIdentity(g_perspectiveMatrix);
}

void SGR_setWidescreen(bool on)
{
    // Changes the settings alone; the field of view is widened or not at the next
    // SGR_setPerspective.
    SGR_display().widescreen = on ? 1 : 0;
    SGR_display().aspect = on ? 1.7777778f : 1.3333334f;
}

bool SGR_getWidescreen()
{
    return SGR_display().widescreen != 0;
}

bool SGR_isSphereVisible(float const* centre, float radius)
{
    GWGL::View* v = SGR_currentView();
    // Having no current view counts as not visible, so SGR_projectedSize then reports 0 for any
    // item with a positive radius.
    return v && v->IsSphereVisible(centre, radius);
}

void SGR_worldToScreen(float const* point, float* out)
{
    float m[16];
    // View first, then perspective, as row vectors need. A copy is multiplied so that g_viewMatrix
    // stays intact.
    GWGL::Copy(m, g_viewMatrix);
    GWGL::Multiply(m, SGR_getPerspectiveMatrix());
    float p[4];
    MAT4_transformPoint4(point, m, p);
    float const W = SGR_display().width, H = SGR_display().height;
    // Divides by w without a check, so the point must not lie in the eye's plane. y is negated
    // because screen y grows downwards; on a screen 1280 wide, x = 0.5 lands at 640 + 320 = 960.
    float const x = p[0] / p[3], y = -p[1] / p[3];
    out[0] = W / 2 + x * W / 2;
    out[1] = H / 2 + y * H / 2;
    out[2] = point[2];
    out[3] = 1;
}

void SGR_projectToViewport(float const* point, float* out)
{
    GWGL::View* v = SGR_currentView();
    if (!v)
        return;
    float p[4];
    MAT4_transformPoint4(point, v->viewProjection, p);
    float const vw = static_cast<float>(v->viewport.width), vh = static_cast<float>(v->viewport.height);
    // The result is relative to the viewport's corner, since its x and y offsets are not added.
    // Without a current view out is left unwritten.
    out[0] = p[0] / p[3] * vw / 2 + vw / 2;
    out[1] = vh / 2 - p[1] / p[3] * vh / 2;
}

void SGR_setMatchCamera(SGR_CameraRecord const& camera)
{
    g_camera = camera;
}

namespace {

// Row-vector rotation: roll about z, then pitch about x, then heading about
// y (the heading taken as pi minus the camera's).
void CameraRotation(float const* angles, float* m)
{
    float sx = std::sin(angles[0]), cx = std::cos(angles[0]);
    // Taking the heading from pi turns the forward +z round: with all angles zero the third row is
    // (0, 0, -1) and the first is (-1, 0, 0).
    float sy = std::sin(kPi - angles[1]), cy = std::cos(kPi - angles[1]);
    float sz = std::sin(angles[2]), cz = std::cos(angles[2]);
    float const rz[16] = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float const rx[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    float const ry[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    GWGL::Copy(m, rz);
    GWGL::Multiply(m, rx);
    GWGL::Multiply(m, ry);
}

// The ray eye + t·dir cut with the plane where coordinate axis equals
// value; false when parallel.
bool Cut(float const* eye, float const* dir, int axis, float value, float* t)
{
    // The cut may lie behind the eye, giving a negative t; the ground case tests for that itself.
    // On false, t is left unchanged.
    if (std::fabs(dir[axis]) < 1e-12f)
        return false;
    *t = (value - eye[axis]) / dir[axis];
    return true;
}

}  // namespace

void SGR_screenToPitch(float* point, int mode)
{
    GWGL::View* v = SGR_currentView();
    if (!v || v->viewport.width <= 0 || v->viewport.height <= 0)
        return;
    float const vw = static_cast<float>(v->viewport.width), vh = static_cast<float>(v->viewport.height);
    // Distance in pixels from the eye to the image plane: a viewport 1280 wide at pi/3 gives 640 /
    // tan 30 degrees, about 1108.
    float const focal = (vw / 2) / std::tan(g_camera.fieldOfView / 2);
    // The rotation below takes a forward +z with x to the right, where the
    // view matrix the frame draws with looks along -z: a point right of the
    // screen's centre lies on the rotation's -x.
    float d[3] = {-(point[0] - vw / 2) / focal, -(point[1] - vh / 2) / focal, 1};
    float const ratio = (vw / vh) / (4.0f / 3.0f);
    if (SGR_display().widescreen) {
        // The viewport's shape cancels out here, leaving x scaled by 4/3, the widening
        // SGR_setPerspective applies to the tangent. y is scaled by the shape instead: 4/3 for a
        // 16:9 viewport, 1 for a 4:3 one.
        d[0] *= ratio * (16.0f / 9.0f) / (vw / vh);
        d[1] *= ratio;
    } else if (vw / vh <= 1.3f) {
        d[1] *= ratio;
    }
    float rotation[16];
    CameraRotation(g_camera.angles, rotation);
    float dir[3];
    for (int j = 0; j < 3; ++j)
        dir[j] = d[0] * rotation[j] + d[1] * rotation[4 + j] + d[2] * rotation[8 + j];
    float const* eye = g_camera.eye;
    PitchConstants const& pitch = PITCH_constants();
    float const hl = pitch.halfLength, hw = pitch.halfWidth;
    float t = 0;
    auto at = [&](float tt, float* out) {
        for (int j = 0; j < 3; ++j)
            out[j] = eye[j] + tt * dir[j];
    };
    if (mode == 1) {
        // The plane is chosen by the sign of the eye's z, zero going to -hl. z is set to it even
        // when the ray runs parallel and x and y keep their input values.
        float const plane = eye[2] > 0 ? hl : -hl;
        if (Cut(eye, dir, 2, plane, &t))
            at(t, point);
        point[2] = plane;
        return;
    }
    // Starts from the input x and y, which are what comes back if no plane is cut.
    float cut[3] = {point[0], point[1], 0};
    bool const ground = Cut(eye, dir, 1, 0, &t) && t > 0;
    if (ground)
        at(t, cut);
    // A ray near the horizon meets the ground far away or not at all, so a hit beyond twice the
    // half width or half length counts as a miss and a vertical plane at the pitch's edge is used.
    if (!ground || std::fabs(cut[0]) > 2 * hw || std::fabs(cut[2]) > 2 * hl) {
        float const heading = MATH_atan2Turns(g_camera.target[0] - eye[0], g_camera.target[2] - eye[2]);
        int axis = -1;
        float plane = 0;
        // Splits the heading, in turns, into four quarters of 0.25, each choosing the edge the
        // camera looks towards. With the target straight along +x from the eye the heading is
        // 0.25, so the plane is x = hw. Exact borders such as 0.125 fall to the two end planes,
        // which are tested first.
        if (std::fabs(std::fabs(heading) - 0.5f) <= 0.125f) {
            axis = 2;
            plane = -hl;
        } else if (std::fabs(heading) <= 0.125f) {
            axis = 2;
            plane = hl;
        } else if (heading > -0.375f && heading < -0.125f) {
            axis = 0;
            plane = -hw;
        } else if (heading > 0.125f && heading < 0.375f) {
            axis = 0;
            plane = hw;
        }
        float other[3];
        if (axis >= 0 && Cut(eye, dir, axis, plane, &t)) {
            at(t, other);
            // y is not taken from the vertical plane; it keeps what the ground step left.
            cut[0] = other[0];
            cut[2] = other[2];
        }
    }
    point[0] = cut[0];
    point[1] = cut[1];
    point[2] = cut[2];
}

void SGR_projectedSize(SceneRenderItem const* item, float* size)
{
    if (item->boundKind == 2) {
        *size = -1;
        return;
    }
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // An item without an owner or matrix is taken to be in world space already. Only the centre is
    // transformed; the radius is used as given.
    float const* world = item->owner && item->owner->matrix ? item->owner->matrix : identity;
    float p[3];
    MATH_transformPoint(item->centre, world, p);
    // A radius of zero or less skips the visibility test, so such an item is never reported as 0
    // here.
    if (item->radius > 0 && !SGR_isSphereVisible(p, item->radius)) {
        *size = 0;
        return;
    }
    float viewSpace[3];
    MATH_transformPoint(p, g_viewMatrix, viewSpace);
    *size = viewSpace[2] < 0 ? g_focalScale / -viewSpace[2] : -1;
}

// Runs SGR_projectedSize and turns its answer into the visible byte and an entry for each set. An
// item that is not visible keeps its earlier selections, ready for when it returns.
void SGR_selectLods(SceneRenderItem* item)
{
    float size = 0;
    SGR_projectedSize(item, &size);
    item->visible = size != 0;
    if (size == 0 || !item->owner)
        return;
    // Only real sizes are scaled, so -1 reaches LodAccepts unchanged. With a scale of 0.5, a size
    // of 55 is judged as 27.5.
    if (size > 0)
        size *= g_lodDistanceScale;
    for (GWLAB::LodSet& set : item->owner->lodSets) {
        int const n = static_cast<int>(set.ranges.size());
        if (n == 0)
            continue;
        // The current entry stays while it still accepts the size, so where ranges overlap an item
        // near a border does not flip between entries from frame to frame.
        if (set.selected >= 0 && set.selected < n && GWLAB::LodAccepts(*set.ranges[set.selected], size))
            continue;
        // The first other entry that accepts wins, so the order of the ranges matters; -1 remains
        // when none does.
        int chosen = -1;
        for (int i = 0; i < n && chosen < 0; ++i)
            if (i != set.selected && GWLAB::LodAccepts(*set.ranges[i], size))
                chosen = i;
        set.selected = chosen;
    }
}
