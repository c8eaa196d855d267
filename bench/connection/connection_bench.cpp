// Packet framing and scrambling (sender) and descrambling and assembly
// (receiver) for small and large messages, with the cost of building the
// cipher key per scrambler call, against OpenSSL's AES-128-ECB on the same
// sizes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/crypto/scrambler_key.h"
#include "client/net/netsettings.h"
#include "client/net/packet.h"

namespace {

CSendPacket Message(std::size_t payload)
{
    CSendPacket p(24);
    std::vector<std::uint8_t> fill(payload - 2);
    for (std::size_t i = 0; i < fill.size(); ++i) fill[i] = static_cast<std::uint8_t>(i * 31);
    p.WriteBytes(fill.data(), static_cast<std::uint32_t>(fill.size()));
    return p;
}

void BM_FrameScramble(benchmark::State& state)
{
    const CSendPacket p = Message(static_cast<std::size_t>(state.range(0)));
    std::uint32_t seed = 0x1234ABCD;
    for (auto _ : state) {
        ZSocketQueue q;
        p.Frame(q, 19, &seed, true);
        seed = StepSeed(seed);
        benchmark::DoNotOptimize(q.back()->buf);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DescrambleAssemble(benchmark::State& state)
{
    const CSendPacket p = Message(static_cast<std::size_t>(state.range(0)));
    const std::uint32_t seed = 0x1234ABCD;
    ZSocketQueue wire;
    p.Frame(wire, 19, &seed, true);
    // Re-cut into 1460-byte receives as the socket hands them over.
    std::vector<std::uint8_t> all;
    for (const auto& c : wire) all.insert(all.end(), c->buf, c->buf + c->len);
    ZSocketQueue receives;
    for (std::size_t at = 0; at < all.size(); at += kReceiveBufferSize) {
        const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kReceiveBufferSize, all.size() - at));
        auto b = ZSocketBuffer::Alloc(n);
        std::copy(all.begin() + at, all.begin() + at + n, b->buf);
        receives.push_back(b);
    }
    CInPacket incoming;
    for (auto _ : state) {
        CInPacket work;
        for (const auto& r : receives) {
            ZSocketBuffer::Ref node = ZSocketBuffer::View(r, 0, r->len);
            if (incoming.Feed(node) == CInPacket::RS_COMPLETED) {
                incoming.CopyTo(work);
                incoming.Reset();
            }
        }
        work.DescrambleBody(seed);
        work.ReadCompressedTable();
        benchmark::DoNotOptimize(work.ReadU16());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One cipher key per scrambler call: format the seed, expand the key.
void BM_KeyBuild(benchmark::State& state)
{
    const ScramblerSettings& s = CurrentScramblerSettings();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        std::uint8_t key[16];
        FormatScramblerKey(s.keyFormat, seed++, key);
        CRijndael c;
        c.MakeKey(key, s.chainBlock.data(), 16, 16);
        benchmark::DoNotOptimize(&c);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OpenSslAes128Ecb(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> in(n, 0x5A), out(n + 16);
    const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int len = 0;
        EVP_EncryptUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(n));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_FrameScramble)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_DescrambleAssemble)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_KeyBuild);
BENCHMARK(BM_OpenSslAes128Ecb)->Arg(64)->Arg(1 << 20);
BENCHMARK_MAIN();
