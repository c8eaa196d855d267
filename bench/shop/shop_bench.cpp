// Reading a 5,000-product catalogue section into the shop (copying the
// packed section, inflating it and filling every map), beside zlib's
// inflate of the same section alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <vector>

#include "client/data/managers/shop.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "tools/testserver/shop/shopmessages.h"

namespace {

// Builds one sample catalogue message in a shared fixture and times two readings of it: the shop's
// own parse of the framed packet, and a bare uncompress of the same packed section. Both count
// bytes by the section's unpacked size, so their throughputs compare directly.
constexpr std::uint32_t kProducts = 5000;

struct Fixture {
    Fixture()
    {
        const ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(kProducts);
        const ob2test::OutMessage m = ob2test::MakeShopCatalogueMessage(c, 0);
        plainSize = m.sections[0].plain;
        // The packed bytes are taken from the section's offset to the payload's end, which holds
        // only while the catalogue is the message's last section.
        packed.assign(m.payload.begin() + m.sections[0].at, m.payload.end());
        wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
        dir = CreateTemporaryFolder("ob2-shopbench");
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
    std::uint32_t plainSize = 0;
    std::vector<std::uint8_t> packed, wire;
    std::string dir;
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

void BM_ReadCatalogue(benchmark::State& state)
{
    Fixture& f = Data();
    CInPacket in = CInPacket::FromWire(f.wire.data(), static_cast<std::uint32_t>(f.wire.size()));
    in.ReadCompressedTable();
    in.ReadU16(); // 85
    in.ReadU8();  // kind
    in.ReadU8();  // flag
    // Each pass rewinds the one packet to this position, just past the header fields, so that
    // every iteration parses the same bytes.
    const std::uint32_t at = in.GetReadPos();
    CShop shop(platform::Utf8ToUtf16(f.dir + "/sdl.dat"));
    for (auto _ : state) {
        in.SetReadPos(at);
        shop.ReadCatalogue(in);
        benchmark::DoNotOptimize(shop.m_items.GetCount());
    }
    state.SetBytesProcessed(state.iterations() * f.plainSize);
}

void BM_InflateOnly(benchmark::State& state)
{
    Fixture& f = Data();
    std::vector<std::uint8_t> out(f.plainSize);
    for (auto _ : state) {
        // uncompress reads the buffer's capacity from n and overwrites it with the length
        // produced, so it is set again for each pass.
        uLongf n = f.plainSize;
        uncompress(out.data(), &n, f.packed.data(), static_cast<uLong>(f.packed.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * f.plainSize);
}

} // namespace

BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
