// Throughput of the checksum and scrambler routines against the system's
// zlib and OpenSSL doing the same amount of work.
#include "client/core/framework/crypto/aes_hw.h"
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/crypto/scrambler.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Data(size_t n)
{
    std::mt19937 rng(1);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

void Crc32Ours(benchmark::State& state)
{
    const auto data = Data(size_t(state.range(0)));
    uint32_t crc = 0;
    for (auto _ : state) {
        crc = Crc32Update(crc, data.data(), data.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Reflected polynomial with inversion: a different CRC, the same work.
void Crc32Zlib(benchmark::State& state)
{
    const auto data = Data(size_t(state.range(0)));
    uLong crc = 0;
    for (auto _ : state) {
        crc = crc32(crc, data.data(), uInt(data.size()));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

template <bool Forward, bool Hardware>
void Scrambler(benchmark::State& state)
{
    aeshw::SetAllowed(Hardware);
    const auto data = Data(size_t(state.range(0)));
    std::vector<uint8_t> out(data.size());
    uint32_t seed = 0x12345678;
    for (auto _ : state) {
        // Each packet has its own seed, so its own key set-up, as on the wire.
        if (Forward)
            PacketScrambler::Forward(data.data(), out.data(), data.size(), seed);
        else
            PacketScrambler::Backward(data.data(), out.data(), data.size(), seed);
        seed = seed * 214013u + 2531011u;
        benchmark::DoNotOptimize(out.data());
    }
    aeshw::SetAllowed(true);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// OpenSSL AES-128-ECB through EVP. KeyPerPacket sets a new key for every
// packet, as the scrambler must; KeyOnce is the cipher alone.
template <bool KeyPerPacket>
void OpenSslAes128Ecb(benchmark::State& state)
{
    const auto data = Data(size_t(state.range(0)));
    std::vector<uint8_t> out(data.size() + 16);
    uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    for (auto _ : state) {
        if (KeyPerPacket) {
            ++key[0];
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, key, nullptr);
        }
        EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(Crc32Ours)->Arg(64 << 10);
BENCHMARK(Crc32Zlib)->Arg(64 << 10);
BENCHMARK(Scrambler<true, true>)->Name("ScramblerForward")->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(Scrambler<false, true>)->Name("ScramblerBackward")->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(Scrambler<true, false>)->Name("ScramblerForwardTables")->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(OpenSslAes128Ecb<true>)->Name("OpenSslAes128EcbKeyPerPacket")->Arg(1 << 10)->Arg(64 << 10);
BENCHMARK(OpenSslAes128Ecb<false>)->Name("OpenSslAes128EcbKeyOnce")->Arg(1 << 10)->Arg(64 << 10);

BENCHMARK_MAIN();
