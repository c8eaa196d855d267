// Canvas files and image entries from outside: the reader must fail
// cleanly on anything.
#include "client/core/framework/zfilter.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/canvaslib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size < 2)  // an empty array stream would be unbounded
        return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) {
        // An image entry: raw size and zlib data.
        ZRef<COBGraphCanvas> c = CCanvasLib::GetInstance()->Decode(bytes.data(), bytes.size());
        if (c && c->HasTiles() != (c->GetWidth() > 0 && c->GetHeight() > 0))
            __builtin_trap();
        return 0;
    }
    ZArrayStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ZArchive archive(&stream, true);
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    std::uint32_t err = canvas->Serialize(archive);
    if (err && canvas->HasTiles())
        __builtin_trap();  // a failed read leaves the canvas empty
    return 0;
}
