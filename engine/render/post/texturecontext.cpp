// The texture render context and its two registries.
#include "engine/render/post/texturecontext.h"

#include "engine/render/device/view.h"
#include "engine/render/methods/screenservices.h"
#include "engine/render/shapetex/texturehandle.h"

#include <list>

namespace GWGL {
namespace {

// Lets a texture stand in as a render target, and keeps two global lists of which context uses
// which colour and depth texture. Setting targets fills the lists; the static release and restore
// functions walk them to drop surfaces and fetch them again from the same textures. A context owns
// a reference to its colour surface but only borrows the depth surface from the texture's
// resource. The entries hold plain pointers, so a context must leave both lists before it dies.
struct RegistryEntry {
    TextureRenderContext* owner;
    TextureHandle* texture;
};
// Newest entry first.
std::list<RegistryEntry> g_colour;
std::list<RegistryEntry> g_depth;

// Removes only the newest entry of the owner, as entries are pushed at the front; older ones of
// the same owner stay.
void RemoveFirst(std::list<RegistryEntry>& registry, TextureRenderContext const* owner)
{
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (it->owner == owner) {
            registry.erase(it);
            return;
        }
}

// GetSurfaceLevel adds a reference, so the caller must release the result. Null comes back when
// the handle, its resource or its texture is missing.
IDirect3DSurface9* LevelZero(TextureHandle const* handle)
{
    IDirect3DSurface9* s = nullptr;
    if (handle && handle->resource && handle->resource->texture)
        handle->resource->texture->GetSurfaceLevel(0, &s);
    return s;
}

}  // namespace

TextureRenderContext::TextureRenderContext(RenderSystem* system) : RenderContextBase(1), m_system(system)
{
    m_private = &m_priv;
    m_priv.owner = this;
}

TextureRenderContext::~TextureRenderContext()
{
    if (m_colourSurface)
        m_colourSurface->Release();
    m_colourSurface = nullptr;
    // Unlike unregistering, this removes every entry of the context; one left behind would make
    // the static functions follow a dangling owner pointer.
    g_colour.remove_if([this](RegistryEntry const& e) { return e.owner == this; });
    g_depth.remove_if([this](RegistryEntry const& e) { return e.owner == this; });
    DestroyViews();
}

int TextureRenderContext::Activate()
{
    if (m_system)
        m_system->SetTargetContext(this);
    m_active = true;
    return 1;
}

void TextureRenderContext::PresentFrame()
{
    // Nothing is presented for a texture; finishing the frame just clears the system's target
    // context.
    if (m_system)
        m_system->SetTargetContext(nullptr);
    m_active = false;
}

void TextureRenderContext::GetSize(float* width, float* height)
{
    if (width)
        *width = float(m_width);
    if (height)
        *height = float(m_height);
}

void TextureRenderContext::Unregister()
{
    RemoveFirst(g_colour, this);
    if (m_colourSurface)
        m_colourSurface->Release();
    m_colourSurface = nullptr;
    RemoveFirst(g_depth, this);
}

int TextureRenderContext::SetTargets(TextureHandle* colour, TextureHandle* depth)
{
    // Refused before anything changes, so on a return of 0 the earlier targets stay in place.
    if (!colour || !colour->resource || !colour->resource->texture)
        return 0;
    if (m_colourSurface)
        Unregister();
    m_width = colour->resource->width;
    m_height = colour->resource->height;
    m_colourSurface = LevelZero(colour);
    m_colourBits = colour->resource->sourceBits;
    m_depthSurface = nullptr;
    if (depth && depth->resource) {
        // Borrowed without adding a reference, which is why no code here releases the depth
        // surface.
        m_depthSurface = depth->resource->depthSurface;
        m_depthBits = depth->resource->sourceBits;
    }
    g_colour.push_front({this, colour});
    // Entered even when depth is null, so each successful call adds one entry to both lists;
    // restoring passes over the null ones.
    g_depth.push_front({this, depth});
    return 1;
}

// Drops the held colour references, as Direct3D 9 needs for default-pool surfaces before a device
// reset. The entries stay, because restoring finds the textures through them.
void TextureRenderContext::ReleaseTargetSurfaces()
{
    for (RegistryEntry& e : g_colour)
        if (e.owner->m_colourSurface) {
            e.owner->m_colourSurface->Release();
            e.owner->m_colourSurface = nullptr;
        }
}

void TextureRenderContext::RestoreColourTargets()
{
    for (auto it = g_colour.begin(); it != g_colour.end();) {
        if (it->texture && it->texture->resource && it->texture->resource->texture) {
            // A surface still held is released before being replaced, so restoring without a prior
            // release does not leak a reference.
            if (it->owner->m_colourSurface)
                it->owner->m_colourSurface->Release();
            it->owner->m_colourSurface = LevelZero(it->texture);
            ++it;
        } else {
            // A texture without a resource has no surface to fetch, so its entry goes; erase
            // returns the next iterator, which is why the loop header has no increment.
            it = g_colour.erase(it);
        }
    }
}

void TextureRenderContext::RestoreDepthTargets()
{
    for (auto it = g_depth.begin(); it != g_depth.end();) {
        // A null texture means the context was set up without depth, which is a valid state, so
        // the entry is kept.
        if (!it->texture) {
            ++it;
        } else if (it->texture->resource && it->texture->resource->depthSurface) {
            it->owner->m_depthSurface = it->texture->resource->depthSurface;
            ++it;
        } else {
            it = g_depth.erase(it);
        }
    }
}

int TextureRenderContext::ColourEntries(TextureRenderContext const* owner)
{
    int n = 0;
    // The comparison adds 1 or 0. The owner is only compared, not followed.
    for (RegistryEntry const& e : g_colour)
        n += e.owner == owner;
    return n;
}

int TextureRenderContext::DepthEntries(TextureRenderContext const* owner)
{
    int n = 0;
    for (RegistryEntry const& e : g_depth)
        n += e.owner == owner;
    return n;
}

TextureRenderContext* CreateTextureContext(RenderSystem* system)
{
    static bool installed = false;
    if (!installed) {
        // The three functions are static and serve all contexts through the lists, so installing
        // them once, with the first context, is enough.
        GWLAB::SetTargetContextOwners({TextureRenderContext::ReleaseTargetSurfaces,
                                       TextureRenderContext::RestoreColourTargets,
                                       TextureRenderContext::RestoreDepthTargets});
        installed = true;
    }
    auto* context = new TextureRenderContext(system);
    if (system)
        system->AddContext(context);
    return context;
}

void DestroyTextureContext(TextureRenderContext* context)
{
    if (!context)
        return;
    // A context made with a system was added to it and must be destroyed through it; only one made
    // without a system is deleted directly.
    if (RenderSystem* system = context->System())
        system->DestroyContext(context);
    else
        delete context;
}

}  // namespace GWGL
