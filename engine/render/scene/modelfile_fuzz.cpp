// Fuzzes the model file reader: any bytes either parse into a definition
// whose counts agree with its blocks, or fail whole with nothing cached.
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/modelinstance.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    GWLAB::ModelLoader loader;
    std::unique_ptr<GWLAB::ModelInstance> inst(loader.ParseModelFile(data, size, 1, false, nullptr, nullptr, "f.o"));
    if (!inst) {
        if (loader.DefinitionCount() != 0)
            std::abort();
        return 0;
    }
    FuzzReached();
    for (auto const& mesh : inst->model->meshes)
        for (auto const& p : mesh->primitives)
            if (p->vertexCount < 0 || p->indexCount < 0 || p->primitiveCount < 0 ||
                (p->type == 4 && p->primitiveCount * 3 > p->indexCount))
                std::abort();
    return 0;
}
