#include "client/core/framework/zcrcfile.h"

#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zfilestream.h"

std::uint32_t HashFileCrc32(const char16_t* path)
{
    try
    {
        ZFileStream file;
        file.OpenRead(path);
        const void* view = file.MapWholeFile();
        const std::uint64_t length = file.GetLength64();
        // The CRC runs in pieces so that files beyond what one call's length
        // takes are still covered whole.
        std::uint32_t crc = 0;
        const auto* p = static_cast<const unsigned char*>(view);
        for (std::uint64_t done = 0; done < length;)
        {
            const std::uint64_t piece = length - done < (1ull << 30) ? length - done : (1ull << 30);
            crc = Crc32Update(crc, p + done, static_cast<std::size_t>(piece));
            done += piece;
        }
        return crc;
    }
    catch (const ZException&)
    {
        return 0;
    }
}
