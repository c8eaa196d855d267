// Fuzzes the scene file reader: any document is read into nodes, its passes
// built and drawn without a device, and torn down.
#include "engine/render/scene/scenegraph.h"

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/shapetex/texturepages.h"
#include "platform/testing/fuzzreach.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // The engine's data folder is an empty one of the run's own: the files a
    // document names are missing, and the current folder stays as it was.
    static const bool ready = [] {
        if (EngineRootUntilExit("ob2-scenefuzz-").empty())
            return false;
        GWGL::InitPages();
        return true;
    }();
    if (!ready)
        __builtin_trap();
    GWLAB::SceneXml xml;
    if (!xml.Parse(reinterpret_cast<char const*>(data), size))
        return 0;
    GWLAB::SceneGraph scene;
    GWLAB::LoadSceneDocument(xml.Root(), &scene);
    // A node made: the document passed the reader's checks of its elements.
    if (!scene.nodes.empty())
        FuzzReached();
    GWLAB::BuildPasses(&scene);
    GWLAB::RefreshAll(&scene);
    GWLAB::ApplyEnablesAll(&scene);
    GWLAB::DestroyAllNodes();
    GWLAB::ClearSceneGraph(&scene);
    SGR_deleteObjects();
    return 0;
}
