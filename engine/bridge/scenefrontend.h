#pragma once
// The lobby viewer's scene: the front-end scene file read into the scene
// graph, whose three viewer players draw the real player model in their
// slots' kits. Without the scene file (or without its players) it draws
// as the stand-in does.
#include "engine/bridge/frontendscene.h"

namespace GWLAB {
class Texture;
}

namespace GWC {

class SceneFrontEnd final : public FrontEndScene {
public:
    bool Load(char const* sceneFile) override;
    void Unload() override;
    void BuildPasses() override;
    void SetCamera(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane, float aspect) override;
    void DrawSlot(std::int32_t slot, float const model[16]) override;
    // Whether the last Load found the scene's three viewer players.
    bool Loaded() const { return m_loaded; }

private:
    void ApplySlot(std::int32_t slot);
    bool m_loaded = false;
    bool m_ownLoader = false;
    bool m_ownBuffers = false;
    bool m_ownTextures = false;
    std::int32_t m_kitIds[3] = {-1, -1, -1};
    GWLAB::Texture* m_composed[3] = {};
    std::int32_t m_kitTypes[3] = {-1, -1, -1};
};

// The process's scene front end, installed as the viewer's scene.
void InstallSceneFrontEnd();

} // namespace GWC
