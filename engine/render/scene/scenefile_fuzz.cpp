// Fuzzes the scene file reader: any document is read into nodes, its passes
// built and drawn without a device, and torn down.
#include "engine/render/scene/scenegraph.h"

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/shapetex/texturepages.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static EngineDataFolder* folder = [] {
        auto* f = new EngineDataFolder;
        f->Open("ob2_scenefuzz_");
        GWGL::InitPages();
        return f;
    }();
    (void)folder;
    GWLAB::SceneXml xml;
    if (!xml.Parse(reinterpret_cast<char const*>(data), size))
        return 0;
    GWLAB::SceneGraph scene;
    GWLAB::LoadSceneDocument(xml.Root(), &scene);
    GWLAB::BuildPasses(&scene);
    GWLAB::RefreshAll(&scene);
    GWLAB::ApplyEnablesAll(&scene);
    GWLAB::DestroyAllNodes();
    GWLAB::ClearSceneGraph(&scene);
    SGR_deleteObjects();
    return 0;
}
