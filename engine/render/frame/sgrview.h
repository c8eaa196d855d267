#pragma once
// The frame core's views: the two views of the screen context, the current
// one, the projection mode and perspective, SGR's own view and perspective
// matrices, projections of points to the screen and back onto the pitch,
// and the projected size and level-of-detail choice of render items.
// Matrices are row-vector 4 × 4 floats. Main thread only.
#include "engine/render/frame/sgr.h"

#include <cstdint>

void SGR_createView();
// Destroys both views (the frame core's shutdown).
void SGR_destroyViews();
GWGL::View* SGR_getView(int index);
GWGL::View* SGR_currentView();
int SGR_getCurrentViewIndex();
void SGR_selectView(int index);
void SGR_setViewRect(int index, int width, int height, int x, int y);
void SGR_resetViewports();
void SGR_resetCurrentViewport();
void SGR_getViewViewport(int index, float* x, float* y, float* width, float* height, float* minZ, float* maxZ);
void SGR_clearDepth();
void SGR_setClearColour(float red, float green, float blue);

constexpr int kSGRPixelProjection = 1;
constexpr int kSGRPerspectiveProjection = 2;
void SGR_setProjectionMode(int mode);
int SGR_getProjectionMode();
// Puts back a projection mode saved before a pass that may change it (the
// post effects draw in pixel projection).
inline void SGR_restoreProjectionMode(int mode)
{
    if (SGR_getProjectionMode() != mode)
        SGR_setProjectionMode(mode);
}
void SGR_updateProjection();
// Horizontal field of view in degrees; widened in widescreen.
void SGR_setPerspective(float fieldOfView, float nearZ, float farZ);
void SGR_getPerspective(float* fieldOfView, float* nearZ, float* farZ);
void SGR_setViewMatrix(float const* matrix);
// Told the view direction by every SGR_setViewMatrix (the scene light keeps
// its shaders' vector from it); null for none.
void SGR_setViewDirectionListener(void (*listener)(float const* direction));
float const* SGR_getViewMatrix();
float const* SGR_getPerspectiveMatrix();
float const* SGR_getViewDirection();
float SGR_getFocalScale();
float SGR_getAspectRatio();
void SGR_resetMatrices();
void SGR_setWidescreen(bool on);
bool SGR_getWidescreen();
bool SGR_isSphereVisible(float const* centre, float radius);
// Screen pixels of a world point (z kept, w 1).
void SGR_worldToScreen(float const* point, float* out);
// Viewport pixels of a world point through the current view.
void SGR_projectToViewport(float const* point, float* out);

// The match camera as the screen-to-pitch projection reads it: eye,
// target, field of view in radians and three orientation angles.
struct SGR_CameraRecord {
    float eye[3];
    float target[3];
    float fieldOfView;
    float angles[3];
};
void SGR_setMatchCamera(SGR_CameraRecord const& camera);
// Mode 0: the ground point under a screen point (x, y in, x, y, z out);
// mode 1: the point on the end plane the camera faces.
void SGR_screenToPitch(float* point, int mode);

// Projected size of an item: -1 never culled or behind the eye, 0 not
// visible, else the focal scale over the depth.
void SGR_projectedSize(SceneRenderItem const* item, float* size);
// Writes the item's visible byte and picks each level-of-detail set's entry.
void SGR_selectLods(SceneRenderItem* item);
// The global level-of-detail distance scale (1 at start).
extern float g_lodDistanceScale;
