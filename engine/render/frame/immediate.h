#pragma once
// The frame core's small drawing services beside the scene graph: the
// immediate mode (open a primitive, emit vertices one by one, close it),
// the full-screen quad of the post effects with its two stage textures and
// named shader program, and the grab of the back buffer into a 256 x 256
// render-target texture. Main thread only.
#include <cstdint>

namespace GWGL {
class TextureHandle;
}

namespace GWLAB {
class ImmediateBatch;
class TextureBase;
struct RenderStates;
}  // namespace GWLAB

constexpr int kSGRTextureRing = 50;

void SGR_createImmediateState();
void SGR_destroyImmediateState();
bool SGR_hasImmediateState();

// Texture bindings: the ring of handles made from textures.
void SGR_setTexture(GWLAB::TextureBase* texture);
void SGR_clearTexture();
void SGR_useCaptureTexture();
int SGR_findTexture(GWLAB::TextureBase const* texture);
int SGR_addTexture(GWLAB::TextureBase* texture);
void SGR_removeTexture(GWLAB::TextureBase const* texture);
void SGR_clearTextures();
int SGR_textureCount();
GWGL::TextureHandle* SGR_currentBinding();

void SGR_setColour(std::uint32_t argb);
void SGR_setTexCoord(float u, float v);
void SGR_setTexCoord(float const* uv);
// 0 point, 1 linear, 2 anisotropic.
void SGR_setFilter(int kind);
void SGR_setClampAddressing();

void SGR_setDepthTest(bool on);
// Whether depth testing is on (the compare is not "always").
bool SGR_getDepthTest();
void SGR_setDepthWrite(bool on);
void SGR_setAlphaTest(bool on);
void SGR_setAlphaRef(int value);
// 1 always, 2 less, 3 less-or-equal, 4 equal, 5 greater-or-equal,
// 6 greater, 7 not-equal; anything else never.
void SGR_setAlphaFunc(int comparison);
// 0 alpha blending, 1 additive, 3 opaque; other kinds change nothing.
void SGR_setBlendMode(int kind);
GWLAB::RenderStates const& SGR_immediateStates();
// What a batch that selects render states of its own keeps of the caller's
// and puts back when it is done: the state block word by word, the texture
// binding and the screen context's depth writes (-1 without a context).
struct SGR_SavedStates {
    std::int32_t block[16] = {};
    GWGL::TextureHandle* binding = nullptr;
    int depthWrite = -1;
    bool saved = false;
};
void SGR_saveImmediateStates(SGR_SavedStates* out);
void SGR_restoreImmediateStates(SGR_SavedStates const& saved);
// Blending on or off, whatever the blend preset.
void SGR_setAlphaBlend(bool on);

void SGR_resetWorldMatrix();
void SGR_setWorldMatrix(float const* matrix);
// 0 points, 1 lines, 2 triangles, 3 a triangle strip; 4 flushes.
void SGR_beginPrimitive(int type);
void SGR_vertex(float const* position);
void SGR_vertex(float x, float y, float z, float w);
void SGR_endPrimitive();
bool SGR_primitiveOpen();
GWLAB::ImmediateBatch& SGR_immediateBatch(bool textured);

// The full-screen quad. Its vertex buffer lives from a match's loading to
// its end.
void SGR_createQuadBuffer();
void SGR_releaseQuadBuffer();
bool SGR_hasQuadBuffer();
void SGR_setQuadTexture(int stage, GWGL::TextureHandle* texture);
void SGR_setQuadProgram(char const* name);
// Four points of three floats for texture-coordinate set 0 or 1.
void SGR_setQuadTexCoords(float const* points, int set);
void SGR_drawFullScreenQuad();

// The back-buffer grab.
void SGR_requestBackBufferGrab();
void SGR_serveBackBufferGrab();
bool SGR_hasCaptureTexture();
GWGL::TextureHandle* SGR_getCaptureTexture();
void SGR_forgetCaptureTexture();
void SGR_releaseCapturedImage();
void SGR_releaseCapture();
void SGR_clearCapturedImageFlag();
// What the post effects offer for these (their capture resources and the
// screen grab); unset until they are installed.
struct SGR_CaptureHooks {
    void (*releasePostEffectCapture)() = nullptr;
    int (*grabScreen)(int format) = nullptr;
};
void SGR_setCaptureHooks(SGR_CaptureHooks const& hooks);
int SGR_grabScreen(int format);
