// Canvas files, image entries and BMP files from outside: the reader must fail
// cleanly on anything.
#include "client/core/framework/zfilter.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/canvaslib.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size < 2)  // an empty array stream would be unbounded
        return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 2) {
        // A BMP file for a canvas of the size it declares (within reason).
        ZRef<COBGraphCanvas> c = new COBGraphCanvas();
        int w = bytes.size() >= 26 ? (bytes[18] | bytes[19] << 8) % 300 : 1;
        int h = bytes.size() >= 26 ? (bytes[22] | bytes[23] << 8) % 300 : 1;
        c->Create(w, h, 0, OBKIND_A8R8G8B8);
        if (c->LoadBmpData(bytes.data(), bytes.size()))
            FuzzReached();
        return 0;
    }
    if (data[0] & 1) {
        // An image entry: raw size and zlib data.
        ZRef<COBGraphCanvas> c = CCanvasLib::GetInstance()->Decode(bytes.data(), bytes.size());
        if (c)
            FuzzReached();
        if (c && c->HasTiles() != (c->GetWidth() > 0 && c->GetHeight() > 0))
            __builtin_trap();
        return 0;
    }
    ZArrayStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ZArchive archive(&stream, true);
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    std::uint32_t err = canvas->Serialize(archive);
    if (!err)
        FuzzReached();
    if (err && canvas->HasTiles())
        __builtin_trap();  // a failed read leaves the canvas empty
    return 0;
}
