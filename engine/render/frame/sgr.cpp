// The frame core: start-up and shutdown of the graphics layer, the display
// settings, frames and the table of render items.
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/glyphbatch.h"
#include "engine/render/frame/overlay.h"

#include "engine/render/prim/catalogue.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/rendersupport.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/capture.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/streampacker.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/rendermethod.h"
#include "engine/render/methods/screenservices.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/prim/framematrices.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/shapetex/texturepages.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/sim/players/anim/anim.h"

#include <cmath>
#include <cstring>

namespace GWLAB {

// Owns the life of the graphics layer and the shape of a frame. SGR_init creates or adopts the
// managers, creates the screen context, pushes the display settings into it and builds the views;
// SGR_shutdown takes this down and deletes just what start-up made itself. Between them,
// SGR_beginFrame and SGR_endFrame bracket the drawing, and effects such as fade and depth of field
// join in through installed function pointers. State is held in file-level globals, and much of
// the code tolerates a null screen context, so a start without a device still completes. Render
// items come from a fixed table that is emptied as a whole.
bool LodAccepts(LodRange const& r, float s)
{
    if (r.nearSize < 0)
        return r.farSize <= s || s < 0;
    return s >= 0 && r.farSize <= s && s < r.nearSize;
}

}  // namespace GWLAB

void SceneRenderItem::SetShortName(char const* name)
{
    // Clearing all five bytes first guarantees a terminator, since strncpy adds none when it
    // copies four: "stadium" is kept as "stad". A null name leaves an empty string.
    std::memset(shortName, 0, sizeof shortName);
    if (name)
        std::strncpy(shortName, name, 4);
}

void SceneRenderItem::SetBound(float const* c, float r)
{
    std::memcpy(centre, c, sizeof centre);
    radius = r;
    // A radius of 0 still counts as a sphere; only a negative one selects kind 2.
    boundKind = r < 0 ? 2 : 1;
}

bool SceneRenderItem::AppendPage(std::int32_t page)
{
    if (pageCount >= kRenderItemPages)
        return false;
    pages[pageCount++] = page;
    return true;
}

// A page already held gives true even when the item is full. False therefore means that a new page
// found no room.
bool SceneRenderItem::AppendPageIfAbsent(std::int32_t page)
{
    for (int i = 0; i < pageCount; ++i)
        if (pages[i] == page)
            return true;
    return AppendPage(page);
}

namespace {

SGR_DisplaySettings g_display;
// Null before SGR_init, after SGR_shutdown and when no screen could be created, so users test it
// first.
GWGL::RenderContext* g_screen = nullptr;
// Set only when SGR_init made the packer itself; one installed by someone else is left alone at
// shutdown.
GWLAB::StreamPacker* g_ownPacker = nullptr;
bool g_initialised = false;
bool g_inFrame = false;
// These two flags record whether SGR_init created the manager and SGR_shutdown must therefore
// delete it.
bool g_ownBufferManager = false;
bool g_ownTextureManager = false;

float DisplayHeight()
{
    return g_display.height;
}

void TexturesLost()
{
    // Looks the manager up at the time of the call, so the callback does nothing when none is
    // installed.
    if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
        m->OnDeviceLost();
}

void TexturesReset()
{
    if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
        m->OnDeviceReset();
}
char g_shaderQuality[256] = "default";
SceneRenderItem g_items[kRenderItems];
// Items are handed out in table order, so the first g_itemsInUse entries are the live ones. Single
// items cannot be returned.
int g_itemsInUse = 0;
float g_fade = 0;
void (*g_fadeDrawer)(float level, int width, int height) = nullptr;
void (*g_sceneConstants)() = nullptr;
SGR_DepthOfFieldHooks g_dof;
void (*g_dofDestroyer)() = nullptr;

bool DepthOfFieldActive()
{
    return g_dof.active && g_dof.active();
}

// Title, window kind, depth-stencil choice and swap effect into the screen
// context; the clear flags follow the stencil bits chosen. The display
// settings' glyph mode letter, 'm' (0x6D, 4444), is the type the bitmap
// fonts' converted pages take.
void PushSettings()
{
    GWLAB::Display().windowed = g_display.windowed != 0;
    GWLAB::ApplyDisplaySettings();
    // A glyph mode of 0 leaves the converted page type unchanged.
    if (GWLAB::Display().glyphMode)
        GWLAB::SetConvertedPageType(GWLAB::Display().glyphMode);
    // Read back after the settings were applied, so g_display holds the stencil bits the context
    // reports.
    if (g_screen)
        g_display.stencilBits = g_screen->Extension()->GetStencilBits();
}

// The shell's display-mode requests go through the frame's settings.
void ApplyShellMode(int width, int height, int colourBits, bool windowed)
{
    // The shell names no depth format, so the current depth bits are passed on unchanged.
    SGR_setDisplayMode(static_cast<float>(width), static_cast<float>(height), windowed ? 1 : 0, g_display.depthBits,
                       colourBits);
}

void SizeContext()
{
    if (!g_screen)
        return;
    // Only hands the values to the context. Both callers run SGR_applyDisplay afterwards, which
    // starts the screen.
    g_screen->SetSize(g_display.width, g_display.height);
    g_screen->SetColourBits(g_display.colourBits);
    g_screen->SetDepthBits(g_display.depthBits);
}

}  // namespace

SGR_DisplaySettings& SGR_display()
{
    return g_display;
}

std::uint32_t SGR_clearFlags()
{
    return GWLAB::Display().clearFlags;
}

void SGR_setDepthOfFieldHooks(SGR_DepthOfFieldHooks const& hooks)
{
    g_dof = hooks;
}

void SGR_setDepthOfFieldDestroyer(void (*destroy)())
{
    g_dofDestroyer = destroy;
}

char const* SGR_chooseShaderVariant(int quality, bool depthOfField)
{
    // Depth of field matters for quality 0 alone: quality 1 gives "medium" with or without it.
    // Unknown values fall back to "default".
    switch (quality) {
    case 1:
        return "medium";
    case 2:
        return "low";
    case 0:
        return depthOfField ? "highwithz" : "default";
    default:
        return "default";
    }
}

namespace {
SGR_LightRig g_defaultLights {};
}  // namespace

SGR_LightRig const& SGR_defaultLightRig()
{
    return g_defaultLights;
}

void SGR_setDefaultLights()
{
    // Each direction normalised by its own length.
    float const d[3][3] = {{1.0f, 0.2f, 0.0f}, {-0.56f, 0.51f, 0.0f}, {0.0f, 0.7f, 0.937f}};
    // The sums of squares of the rows above, for example 1.0 * 1.0 + 0.2 * 0.2 = 1.04. Changing a
    // direction means changing its entry here too, or the result is no longer of unit length.
    float const lengthSquared[3] = {1.04f, 0.5737f, 1.3679689f};
    // Turns one row per light into one row per axis. Light 0 has length 1.0198, so its x, 0.981,
    // goes to directions[0] and its y, 0.196, to directions[3].
    for (int light = 0; light < 3; ++light)
        for (int axis = 0; axis < 3; ++axis)
            g_defaultLights.directions[axis * 3 + light] = d[light][axis] / std::sqrt(lengthSquared[light]);
    float const colours[16] = {1.0f,  0.93f, 0.81f, 1.0f, 0.36f, 0.33f, 0.32f, 1.0f,
                               0.5f,  0.46f, 0.42f, 1.0f, 0.2f,  0.2f,  0.2f,  1.0f};
    std::memcpy(g_defaultLights.colours, colours, sizeof colours);
}

void SGR_init()
{
    // 1-2: clear flags, the stream packer and the graphics system.
    GWLAB::Display().clearFlags = 7;
    // A manager that is already installed is kept and stays the property of whoever made it.
    if (!GWLAB::GetBufferManager()) {
        GWLAB::SetBufferManager(new GWLAB::BufferManager);
        g_ownBufferManager = true;
    }
    if (!GWLAB::GetTextureManager()) {
        GWLAB::SetTextureManager(new GWLAB::TextureManager);
        g_ownTextureManager = true;
    }
    // Passed as a function, not a number, so sprites can ask for the height again after a mode
    // change.
    GWLAB::SetSpriteDisplayHeightSource(DisplayHeight);
    GWLAB::TextureVolatileOwners textureOwners;
    textureOwners.releaseTextures = TexturesLost;
    textureOwners.restoreTextures = TexturesReset;
    textureOwners.releaseRenderTargetTextures = GWGL::ReleaseDeviceObjects;
    textureOwners.restoreRenderTargetTextures = GWGL::RestoreDeviceObjects;
    GWLAB::SetTextureVolatileOwners(textureOwners);
    GWGL::RegisterBuiltInShaderPrograms();
    GWLAB::RegisterCatalogueRenderMethods();
    GWGL::SetViewBeginListener(GWLAB::SetViewProjection);
    GWLAB::SetScreenModeApplier(ApplyShellMode);
    // Has to come before ScreenCreate and PushSettings, which follow with the windowed choice
    // already made.
    if (SETTINGS_getInt("WINDOWED")) {
        GWLAB::SetWindowedOnly(true);
        g_display.windowed = 1;
    }
    // 3: Direct3D, the capabilities and the screen context.
    g_screen = GWLAB::ScreenCreate();
    // Waits for the screen, because the packer is built from the vertex declaration types in the
    // capability record; 0 is used when there is no record.
    if (g_screen && !GWLAB::GetStreamPacker()) {
        GWGL::DeviceCaps const* caps = GWGL::CurrentCapsRecord();
        g_ownPacker = new GWLAB::StreamPacker(caps ? caps->caps.DeclTypes : 0);
        GWLAB::SetStreamPacker(g_ownPacker);
    }
    // 4: the aspect ratio.
    SGR_setWidescreen(SETTINGS_getInt("OPTIONS/WIDESCREEN") != 0);
    // 5-6: swap effect, settings push, size and bits, vertical sync, start.
    if (g_screen) {
        g_screen->Extension()->SetSwapEffect(0);
        GWLAB::Display().swapEffect = 0;
        // PushSettings and SizeContext fill the context, and only then does SGR_applyDisplay start
        // the screen with it.
        PushSettings();
        SizeContext();
        g_screen->SetVerticalSync(true);
        SGR_applyDisplay();
        // 7: video memory.
        g_display.videoMemoryMB = static_cast<std::int32_t>(GWGL::GetVideoMemorySize() >> 20);
        // 8: the two views, view 0 current.
        SGR_destroyViews();
        SGR_createView();
        SGR_createView();
        SGR_selectView(0);
    }
    // From here on the steps run even without a screen.
    SGR_createImmediateState();
    // 9: the glyph batches draw the platform's bitmap-font text; the
    // default light rig; the animation runtime's work buffers.
    GWLAB::InstallGlyphBatch();
    SGR_setDefaultLights();
    ANIM_allocBoneMatrixBuffers();
    // 11: the current view's projection.
    SGR_updateProjection();
    // 12: the frame timer.
    SGR_resetFrameTimer();
    // Into the overlay's message history, and the log.
    SGR_printf("SGR: Initialized\n");
    PRINT_printf(PRINT_GRAPHICS, "SGR: Initialized\n");
    // Set whether or not a screen was made, so that SGR_shutdown also undoes a start without one.
    g_initialised = true;
}

void SGR_shutdown()
{
    // Makes a second shutdown, or one without a start, do nothing.
    if (!g_initialised)
        return;
    SGR_setOverlayFlags(SGR_getOverlayFlags() & ~2u);
    // An open frame is finished while its view and screen still exist.
    if (g_inFrame)
        SGR_endFrame();
    // Runs before the managers go, since it empties the texture manager and still reaches the
    // pages and direct-access objects.
    SGR_deleteObjects();
    SGR_releaseCapture();
    SGR_destroyImmediateState();
    if (GWGL::PageArenaSize())
        GWGL::ShutdownPages();
    SGR_stopMovieCapture();
    ANIM_freeBoneMatrixBuffers();
    GWLAB::DestroyRenderMethods();
    if (GWLAB::BufferManager* manager = GWLAB::GetBufferManager()) {
        // Buffers are destroyed even in a manager that was already there at start-up; only the
        // manager object itself is spared.
        manager->DestroyAll();
        if (g_ownBufferManager) {
            GWLAB::SetBufferManager(nullptr);
            delete manager;
            g_ownBufferManager = false;
        }
    }
    if (g_ownTextureManager) {
        delete GWLAB::GetTextureManager();
        GWLAB::SetTextureManager(nullptr);
        g_ownTextureManager = false;
    }
    // The callbacks installed at start-up are withdrawn step by step, so that other code no longer
    // calls into a layer that is down.
    GWLAB::SetSpriteDisplayHeightSource(nullptr);
    SGR_destroyViews();
    GWGL::SetViewBeginListener(nullptr);
    GWLAB::SetScreenModeApplier(nullptr);
    GWLAB::ScreenClose();
    g_screen = nullptr;
    if (g_ownPacker) {
        // Uninstalled before it is deleted, so GetStreamPacker cannot return a dead pointer.
        GWLAB::SetStreamPacker(nullptr);
        delete g_ownPacker;
        g_ownPacker = nullptr;
    }
    g_initialised = false;
}

bool SGR_isInitialised()
{
    return g_initialised;
}

void SGR_deleteObjects()
{
    // The overlay's text, the textures, then the pages the scene built, the
    // render items, the direct-access objects, the depth-of-field object
    // and the immediate-drawing texture ring. (The model cache goes with
    // the match scene's shutdown and the engine's, just before.)
    SGR_releaseOverlayText();
    if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
        m->DestroyAll();
    GWGL::ReleaseAllPages();
    // Wipes the whole table, so pointers from SGR_allocObject no longer name a valid item after
    // this.
    std::memset(g_items, 0, sizeof g_items);
    GWLAB::DestroyAllDirectAccess();
    if (g_dofDestroyer)
        g_dofDestroyer();
    SGR_clearTextures();
    // Logged before the counter is reset, otherwise it would report 0.
    SGR_printf("SGR: Deleted %d objects\n", g_itemsInUse);
    PRINT_printf(PRINT_GRAPHICS, "SGR: Deleted %d objects\n", g_itemsInUse);
    g_itemsInUse = 0;
}

SceneRenderItem* SGR_allocObject(char const* name)
{
    if (g_itemsInUse >= kRenderItems) {
        PRINT_printf(PRINT_GRAPHICS, "SGR: all %d render items are in use; \"%.4s\" gets none\n", kRenderItems,
                     name ? name : "");
        return nullptr;
    }
    SceneRenderItem* item = &g_items[g_itemsInUse++];
    // The slot may have been used before. Zero means no owner, no pages and bound kind 0, so the
    // struct has to stay plain data.
    std::memset(item, 0, sizeof *item);
    item->SetShortName(name);
    return item;
}

int SGR_renderItemsInUse()
{
    return g_itemsInUse;
}

void SGR_beginFrame(bool clear)
{
    // A second begin inside a frame is ignored, including its clear request.
    if (g_inFrame)
        return;
    // Read at every frame begin, so a changed quality setting takes hold with the next frame.
    char const* variant = SGR_chooseShaderVariant(SETTINGS_getInt("PCSHADERQUALITY"), DepthOfFieldActive());
    // Copies at most 255 characters, so the last byte of the static array stays zero and ends the
    // string.
    std::strncpy(g_shaderQuality, variant, sizeof g_shaderQuality - 1);
    GWGL::SetShaderVariant(g_shaderQuality);
    GWGL::SaveShaderVariant();
    // The preparation runs before the screen is activated and the view begun.
    if (DepthOfFieldActive() && g_dof.prepareFrame)
        g_dof.prepareFrame();
    if (g_screen)
        g_screen->Activate();
    // Serves a grab requested since the last frame end, ahead of the clear below.
    SGR_serveBackBufferGrab();
    if (GWGL::View* view = SGR_currentView()) {
        view->Begin();
        if (clear)
            view->Clear(SGR_clearFlags());
    }
    if (g_sceneConstants)
        g_sceneConstants();
    g_inFrame = true;
}

std::uint32_t SGR_endFrame()
{
    if (!g_inFrame)
        return 0;
    // The grab holds the safe frame; the fade comes after it.
    SGR_drawSafeFrame();
    SGR_serveBackBufferGrab();
    GWGL::View* view = SGR_currentView();
    // The fade needs a drawer, a non-zero amount, a screen to give the size and a view that is
    // still begun.
    if (g_fadeDrawer && g_fade != 0 && g_screen && view && view->begun) {
        float w = 0, h = 0;
        g_screen->GetSize(&w, &h);
        // The fade draws in pixel projection; the next frame finds the mode
        // its passes left.
        int const mode = SGR_getProjectionMode();
        g_fadeDrawer(g_fade, int(w), int(h));
        SGR_restoreProjectionMode(mode);
    }
    // The view is ended before the frame is presented.
    if (view && view->begun)
        view->End();
    if (g_screen)
        g_screen->PresentFrame();
    std::uint32_t const ticks = SGR_tickFrameTimer();
    g_inFrame = false;
    return ticks;
}

bool SGR_isInFrame()
{
    return g_inFrame;
}

GWGL::RenderContext* SGR_getScreenContext()
{
    return g_screen;
}

void SGR_setDisplayMode(float width, float height, int windowed, int depthBits, int colourBits)
{
    SGR_DisplaySettings& d = g_display;
    // Unchanged values return early and avoid a screen restart, unless force is set.
    if (d.width == width && d.height == height && d.windowed == windowed && d.depthBits == depthBits &&
        d.colourBits == colourBits && !d.force)
        return;
    d.width = width;
    d.height = height;
    d.windowed = windowed;
    d.depthBits = depthBits;
    d.colourBits = colourBits;
    PushSettings();
    SizeContext();
    GWGL::View* view = SGR_currentView();
    // In an open frame the view is ended before the restart and begun again after it, so the
    // caller can go on drawing.
    if (g_inFrame && view && view->begun)
        view->End();
    if (view) {
        view->SetViewport(0, 0, static_cast<int>(width), static_cast<int>(height), 0, 1);
        // Follows the viewport change so that the projection is worked out for the new size.
        SGR_updateProjection();
    }
    SGR_applyDisplay();
    if (g_inFrame && view && !view->begun)
        view->Begin();
}

void SGR_applyDisplay()
{
    if (!g_screen)
        return;
    GWLAB::ScreenStart(g_screen);
    // Stores the colour depth the started screen reports, which may differ from the one asked for.
    g_display.colourBits = g_screen->GetCurrentColourBits();
    GWGL::View* view = g_screen->GetBegunView();
    if (!view)
        return;
    // A view begun across the restart is reset to the whole new screen and
    // the screen shown black a few times so no stale image flashes.
    view->SetViewport(0, 0, static_cast<int>(g_display.width), static_cast<int>(g_display.height), 0, 1);
    view->SetClearColour(0xFF000000u);
    // The view came in begun and has to be ended first, because each pass below begins and ends it
    // itself.
    view->End();
    for (int i = 0; i < 3; ++i) {
        g_screen->Activate();
        view->Begin();
        view->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        view->End();
        g_screen->PresentFrame();
    }
}

void SGR_setTripleBuffering(bool on)
{
    // Two back buffers and the front buffer make three.
    if (g_screen)
        g_screen->Extension()->SetBackBufferCount(on ? 2 : 1);
}

int SGR_getResolutionSetting()
{
    return SETTINGS_getInt("OPTIONS/RESOLUTION");
}

void SGR_setFade(float amount)
{
    // Stored without clamping; SGR_endFrame reads it, and 0 skips the fade pass.
    g_fade = amount;
}

float SGR_getFade()
{
    return g_fade;
}

void SGR_setSceneConstantsRefresh(void (*refresh)())
{
    g_sceneConstants = refresh;
}

void SGR_setFadeDrawer(void (*draw)(float level, int width, int height))
{
    g_fadeDrawer = draw;
}

namespace {
float* (*g_bloomBlock)() = nullptr;
}  // namespace

void SGR_setBloomBlock(float* (*block)()) { g_bloomBlock = block; }

// Asks the installed function on every call, so the block may move between calls; callers must
// expect null.
float* SGR_bloomBlock() { return g_bloomBlock ? g_bloomBlock() : nullptr; }
