// Outside bytes through the stream readers and the typed filter: compact
// integers, counted strings, fixed-width integers and exact reads, over a
// seekable array stream, a memory stream and a stream of unknown length.
#include "client/core/framework/zfilter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

namespace {

// A stream that does not tell its length, handing out at most 7 bytes a read.
struct Drip : ZIStream
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    Drip(const std::uint8_t* d, std::size_t n) : data(d), size(n) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override
    {
        std::size_t k = size - pos;
        if (k > n)
            k = n;
        if (k > 7)
            k = 7;
        if (k)
            std::memcpy(buf, data + pos, k);
        pos += k;
        return static_cast<std::uint32_t>(k);
    }
};

void Drive(ZDataFilter& in)
{
    unsigned char scratch[256];
    try
    {
        for (int steps = 0; steps < 10000; ++steps)
        {
            switch (in.ReadU8() % 6)
            {
            case 0:
                (void)in.ReadCompactInt();
                break;
            case 1:
            {
                ZXString<char16_t> s = in.ReadString();
                (void)s.Hash();
                break;
            }
            case 2:
                (void)in.ReadU16();
                break;
            case 3:
                (void)in.ReadU32();
                break;
            case 4:
                in.ReadExact(scratch, in.ReadU8());
                break;
            case 5:
            {
                ZMemoryStream sink;
                in.CopyTo(&sink, in.ReadU8());
                break;
            }
            }
            // A whole field was read.
            FuzzReached();
        }
    }
    catch (const ZException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // (An array stream of size 0 is unbounded by design: not for outside bytes.)
    if (size)
    {
        ZArrayStream a(const_cast<std::uint8_t*>(data), static_cast<std::uint32_t>(size));
        ZDataFilter in(&a);
        Drive(in);
    }
    {
        ZMemoryStream mem;
        Drip src(data, size);
        mem.CopyFrom(&src, 0);
        mem.Seek(0, ZISeekableStream::kFromStart);
        ZDataFilter in(&mem);
        Drive(in);
    }
    {
        Drip src(data, size);
        ZArchive in(&src, true);
        Drive(in);
    }
    // The packet reader's buffer routine over the same bytes.
    std::uint32_t pos = 0;
    unsigned char out[64];
    try
    {
        while (true)
            ZReadFromBuffer(out, size ? data[pos % size] % 64 + 1 : 1, data, static_cast<std::uint32_t>(size), pos);
    }
    catch (const ZException&)
    {
    }
    return 0;
}
