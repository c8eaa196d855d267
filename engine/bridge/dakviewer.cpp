#include "engine/bridge/dakviewer.h"

#include <cstring>

namespace GWC {

DakRenderPlayer& DakRenderPlayer::Instance()
{
    static DakRenderPlayer viewer;
    return viewer;
}

IDakRenderPlayer::PlayerView DakRenderPlayer::AddView(DakViewport const* viewport, DakPlayerSetup* player)
{
    for (int i = 0; i < 3; ++i) {
        if (m_views[i].inUse)
            continue;
        m_views[i] = View {};
        m_views[i].inUse = true;
        m_views[i].visible = true;
        if (viewport)
            m_views[i].viewport = *viewport;
        // The kit number is taken once.
        if (player)
            player->kitNumber = -1;
        return i;
    }
    return kNoView;
}

bool DakRenderPlayer::UpdateView(PlayerView view, DakPlayerSetup* player)
{
    if (!InUse(view))
        return false;
    if (player)
        player->kitNumber = -1;
    return true;
}

bool DakRenderPlayer::SetViewParam(PlayerView view, float value, std::int32_t index)
{
    if (!InUse(view) || index < 0 || index > 2)
        return false;
    m_views[view].params[index] = value;
    return true;
}

bool DakRenderPlayer::SetAnimationState(PlayerView view, std::int32_t)
{
    return InUse(view);
}

bool DakRenderPlayer::SetViewPosition(PlayerView view, float, float, float)
{
    return InUse(view);
}

bool DakRenderPlayer::SetViewport(PlayerView view, DakViewport const* viewport)
{
    if (!InUse(view) || !viewport)
        return false;
    m_views[view].viewport = *viewport;
    return true;
}

bool DakRenderPlayer::SetVisible(PlayerView view, bool visible)
{
    if (!InUse(view))
        return false;
    m_views[view].visible = visible;
    return true;
}

bool DakRenderPlayer::IsVisible(PlayerView view)
{
    return InUse(view) && m_views[view].visible;
}

bool DakRenderPlayer::RenderAll()
{
    for (View const& v : m_views)
        if (v.inUse)
            return true;
    return false;
}

std::int32_t DakRenderPlayer::Update()
{
    std::int32_t n = 0;
    for (View const& v : m_views) n += v.inUse ? 1 : 0;
    return n;
}

bool DakRenderPlayer::SetViewValue(PlayerView view, float value)
{
    if (!InUse(view))
        return false;
    m_views[view].value = value;
    return true;
}

bool DakRenderPlayer::SetLight(std::int32_t index, DakLight const* light)
{
    if (index < 0 || index > 1 || !light)
        return false;
    m_lights[index] = *light;
    return true;
}

void DakRenderPlayer::ReleaseScene()
{
    for (View& v : m_views) v = View {};
}

DakInputAssigner& DakInputAssigner::Instance()
{
    static DakInputAssigner assigner;
    return assigner;
}

bool DakInputAssigner::SelectDevice(char const* name)
{
    // Only the keyboard exists until the input devices do.
    m_device = true;
    if (!m_logical[1])
        for (int i = 0; i < kControls; ++i) m_logical[i] = i;
    (void)name;
    return true;
}

std::int32_t DakInputAssigner::GetMappingCount()
{
    return m_device ? kControls : 0;
}

DakMappingOut* DakInputAssigner::GetMapping(DakMappingOut* out, std::int32_t index)
{
    if (!out)
        return out;
    *out = {};
    if (!m_device || index < 0 || index >= kControls) {
        out->notFound = 1;
        return out;
    }
    out->keyName = "";
    out->valueCount = 1;
    out->value = m_keys[index];
    return out;
}

DakMappingOut* DakInputAssigner::GetAlternateMapping(DakMappingOut* out, std::int32_t index)
{
    return GetMapping(out, index);
}

std::int32_t DakInputAssigner::FindLogical(std::int32_t logical)
{
    if (!m_device)
        return -1;
    for (int i = 0; i < kControls; ++i)
        if (m_logical[i] == logical)
            return i;
    return -1;
}

bool DakInputAssigner::SetMapping(std::int32_t index, DakMappingIn const* mapping)
{
    if (!m_device || !mapping || index < 0 || index >= kControls)
        return false;
    if (mapping->logical == 50 || mapping->logical == 53 || mapping->logical == 54)
        return false;
    if (m_keys[index] != mapping->key || m_logical[index] != mapping->logical)
        m_changed = true;
    m_keys[index] = mapping->key;
    m_logical[index] = mapping->logical;
    return true;
}

std::uint8_t DakInputAssigner::Commit()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed ? 1 : 0;
}

std::int32_t DakInputAssigner::GetAssignment(std::int32_t slot)
{
    if (slot < 0 || slot >= 24)
        return -1;
    return m_assignmentInit ? m_assignment[slot] : -1;
}

void DakInputAssigner::Assign(std::int32_t slot, std::int32_t controller)
{
    if (slot < 0 || slot >= 24)
        return;
    if (!m_assignmentInit) {
        for (auto& a : m_assignment) a = -1;
        m_assignmentInit = true;
    }
    m_assignment[slot] = controller;
}

} // namespace GWC
