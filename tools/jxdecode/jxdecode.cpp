// jxdecode: argument parsing, the WAVE header, and the decode loop.
#include "tools/jxdecode/jxdecode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/fs/stream_reader.h"

namespace jxdecode {

namespace {

// Assembles the value byte by byte, so it works at any alignment and on any host byte order: 10 00
// 00 00 in hex gives 16. The casts come before the shifts because a byte promoted to int could
// shift into the sign bit at 24.
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Takes the whole text or nothing and leaves *out alone on failure: "1002" gives 1002, while "10x"
// stops at the x and is refused.
bool ParseNumber(const char* text, std::uint32_t* out)
{
    // Null arrives from Run when an option is the last argument. Empty text needs its own test,
    // since strtoul would return 0 with end already at the terminator and it would pass for a
    // number.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (*end || v > 0xFFFFFFFFul)
        return false;
    *out = static_cast<std::uint32_t>(v);
    return true;
}

void Usage()
{
    std::fprintf(stderr,
                 "usage: jxdecode FOURCC INPUT OUTPUT [--rate N] [--channels N] [--bits N]\n"
                 "                [--option N] [--extra N] [--chunk BYTES] [--float]\n");
}

// Run hands On to the stream reader as its listener, with this object as the user pointer. Zero
// means no failure so far; a later failure overwrites an earlier one. The field is atomic, so the
// callback may come from a thread other than the decode loop's.
struct Failure {
    std::atomic<std::uint32_t> event{0};
    static void On(std::uint32_t event, std::uintptr_t, std::uintptr_t, void* user)
    {
        using namespace jx::core::filesystem;
        if (event == kStreamOpenFailed || event == kStreamChunkTooLarge || event == kStreamReadFailed)
            static_cast<Failure*>(user)->event.store(event);
    }
};

}  // namespace

bool ParseFourCC(std::string_view text, std::uint32_t* fourcc)
{
    // The upper limit guards the copy into the four-byte array below. Shorter text leaves the
    // trailing spaces in place, so "PCM" becomes 'P', 'C', 'M', ' '.
    if (text.empty() || text.size() > 4)
        return false;
    char c[4] = {' ', ' ', ' ', ' '};
    std::memcpy(c, text.data(), text.size());
    *fourcc = jx::MakeFourCC(c[0], c[1], c[2], c[3]);
    return true;
}

// Walks the chunks within `bytes` and returns at the first data chunk, so the format chunk has to
// come before it. On failure `info` may already hold the format fields.
bool ParseWave(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize, WaveInfo* info,
               std::string* error)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    // Kept in 64 bits so that adding a chunk length near 0xFFFFFFFF moves past the buffer and ends
    // the loop instead of wrapping round.
    std::uint64_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t* chunk = bytes + at;
        const std::uint32_t length = Le32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Just the 16 bytes read below must lie in the buffer. A longer format chunk, such as
            // one of 18 bytes, is accepted and its tail is stepped over.
            if (length < 16 || body + 16 > size) {
                *error = "format chunk too short";
                return false;
            }
            const std::uint8_t* f = bytes + body;
            info->formatTag = Le16(f);
            info->channels = Le16(f + 2);
            info->sampleRate = Le32(f + 4);
            info->blockAlign = Le16(f + 12);
            info->bitsPerSample = Le16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                *error = "data before the format chunk";
                return false;
            }
            // The samples themselves need not be in the buffer. With the body at 44 in a file of
            // 1044 bytes, a claimed 0xFFFFFFFF becomes 1000.
            info->dataOffset = body;
            // A header that claims more than the file holds is cut to the
            // file (sox and others write 0xFFFFFFFF while streaming).
            info->dataSize = std::min<std::uint64_t>(length, fileSize > body ? fileSize - body : 0);
            return true;
        }
        // RIFF pads odd chunks with a byte their length does not count: a chunk of length 3 at 36
        // is followed by one at 36 + 8 + 3 + 1 = 48.
        at = body + length + (length & 1);
    }
    *error = haveFormat ? "no data chunk in the header's first bytes" : "no format chunk";
    return false;
}

int Run(int argc, char** argv)
{
    if (argc < 4) {
        Usage();
        return 1;
    }
    std::uint32_t fourcc = 0;
    if (!ParseFourCC(argv[1], &fourcc)) {
        std::fprintf(stderr, "jxdecode: bad FourCC '%s'\n", argv[1]);
        return 1;
    }
    const std::string input = argv[2];
    const std::string output = argv[3];
    std::uint32_t rate = 0, channels = 0, bits = 0, option = 0, extra = 0, chunk = 0;
    // These flags, not a zero value, tell that an option was given, so an explicit 0 also
    // overrides the header: --rate 0 on a WAVE input is refused further down. --chunk has no flag,
    // because 0 there asks for the default size.
    bool haveRate = false, haveChannels = false, haveBits = false, haveOption = false, haveExtra = false;
    bool asFloat = false;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::uint32_t* target = nullptr;
        bool* seen = nullptr;
        if (a == "--float") {
            asFloat = true;
            continue;
        }
        if (a == "--rate")
            target = &rate, seen = &haveRate;
        else if (a == "--channels")
            target = &channels, seen = &haveChannels;
        else if (a == "--bits")
            target = &bits, seen = &haveBits;
        else if (a == "--option")
            target = &option, seen = &haveOption;
        else if (a == "--extra")
            target = &extra, seen = &haveExtra;
        else if (a == "--chunk")
            target = &chunk;
        // An unknown option leaves target null, and an option without a value passes a null text;
        // both end in the usage message.
        if (!target || !ParseNumber(value, target)) {
            Usage();
            return 1;
        }
        if (seen)
            *seen = true;
        ++i;
    }

    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(input, ec);
    if (ec) {
        std::fprintf(stderr, "jxdecode: cannot read %s\n", input.c_str());
        return 2;
    }
    // A raw input keeps these values: it is streamed from its first byte, with -1 in place of a
    // known length.
    std::int64_t start = 0, length = -1;
    std::uint32_t blockAlign = 0;
    std::vector<std::uint8_t> head(65536);
    if (FILE* f = std::fopen(input.c_str(), "rb")) {
        head.resize(std::fread(head.data(), 1, head.size(), f));
        std::fclose(f);
    }
    // The first four bytes decide. A file that starts with RIFF but does not parse is refused, not
    // streamed as raw samples.
    if (head.size() >= 4 && std::memcmp(head.data(), "RIFF", 4) == 0) {
        WaveInfo w;
        std::string error;
        if (!ParseWave(head.data(), head.size(), fileSize, &w, &error)) {
            std::fprintf(stderr, "jxdecode: %s: %s\n", input.c_str(), error.c_str());
            return 2;
        }
        if (!haveRate)
            rate = w.sampleRate;
        if (!haveChannels)
            channels = w.channels;
        if (!haveBits)
            bits = w.bitsPerSample;
        blockAlign = w.blockAlign;
        start = static_cast<std::int64_t>(w.dataOffset);
        length = static_cast<std::int64_t>(w.dataSize);
    }
    if (!haveOption)
        option = bits;
    // The container's block size lets a decoder of fixed-size blocks refuse
    // a stream of another size.
    if (!haveExtra)
        extra = blockAlign;
    // The cap on channels also bounds the sample buffer below: 4096 frames of 64 floats take 1
    // MiB.
    if (channels == 0 || channels > 64 || rate == 0) {
        std::fprintf(stderr, "jxdecode: rate and channels are needed (from a WAVE header or --rate, --channels)\n");
        return 2;
    }
    // Derived after `extra` was set, so a guessed size never reaches the decoder as the
    // container's. Six 16-bit channels give 12, and the default chunk is then 5461 * 12 = 65532
    // bytes. The minimum of 1 keeps the division below valid when bits is 0.
    if (blockAlign == 0)
        blockAlign = static_cast<std::uint32_t>(std::max<std::uint32_t>(1, channels * bits / 8));
    // Whole blocks per chunk: a decoder never has to join a block across two.
    if (chunk == 0)
        chunk = std::max<std::uint32_t>(1, 65536 / blockAlign) * blockAlign;

    const jx::CodecRegistration* registration = jx::FindDecoder(fourcc, jx::CodecGroup::kAudio);
    if (!registration) {
        std::fprintf(stderr, "jxdecode: no audio decoder for '%s'\n", argv[1]);
        return 3;
    }
    namespace fs = jx::core::filesystem;
    // Declared before the reader, which holds its address, so that it outlives the reader.
    Failure failure;
    fs::StreamReaderSettings settings;
    // Room for four chunks, each rounded up to 16 bytes, but at least 1 MiB.
    settings.ringBytes = std::max<std::uint32_t>(1u << 20, 4 * ((chunk + 15) & ~15u));
    settings.listener = &Failure::On;
    settings.user = &failure;
    fs::StreamReader reader(fs::Manager::Get(), settings);
    // "C:" stands for the root of the file system.
    const std::string absolute = std::filesystem::absolute(input, ec).string();
    const std::uint32_t id = reader.AddInput("C:" + absolute, chunk, start, length);
    if (!id) {
        std::fprintf(stderr, "jxdecode: cannot stream %s\n", input.c_str());
        return 2;
    }
    // Made after the reader, so that it goes first and gives its chunk back
    // to a reader that still exists.
    jx::Allocator& allocator = jx::LibraryAllocator();
    const std::uintptr_t parameters[] = {reinterpret_cast<std::uintptr_t>(&allocator), rate, channels, option, extra};
    jx::CreatedAudioDecoder decoder;
    // The sink is set around Create alone, so that a decoder's reason for refusing its parameters
    // reaches stderr.
    jx::SetDecoderMessageSink([](const char* text, void*) { std::fprintf(stderr, "jxdecode: %s\n", text); }, nullptr);
    const bool created = decoder.Create(*registration, parameters);
    jx::SetDecoderMessageSink(nullptr, nullptr);
    if (!created) {
        std::fprintf(stderr, "jxdecode: the decoder refused its parameters\n");
        return 2;
    }
    decoder.Get()->AttachInput(&reader, id);

    // Opened after the decoder has accepted its parameters, so a refused run leaves an existing
    // output file untouched.
    FILE* out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "jxdecode: cannot write %s\n", output.c_str());
        return 4;
    }
    constexpr std::uint32_t kFrames = 4096;
    const std::size_t sampleBytes = asFloat ? 4 : 2;
    std::vector<std::uint8_t> buffer(kFrames * channels * sampleBytes);
    bool written = true;
    for (;;) {
        // `frames` goes in as the buffer's capacity and comes back as the number of frames
        // produced.
        jx::SampleRequest request{buffer.data(), 0, 0, kFrames, asFloat ? 1u : 0u};
        jx::SampleRequest* pointer = &request;
        decoder.Get()->Process(&pointer);
        const std::size_t bytes = static_cast<std::size_t>(request.frames) * channels * sampleBytes;
        if (bytes && std::fwrite(buffer.data(), 1, bytes, out) != bytes) {
            written = false;
            break;
        }
        // A short answer can mean the end of the stream or data that has not arrived yet; Drained
        // tells the two apart. After a full answer the loop simply asks again.
        if (request.frames < kFrames) {
            if (reader.Drained())
                break;
            reader.WaitForData();
        }
    }
    // fclose stands first so that the file is closed even after a failed write, and so that an
    // error in flushing the last buffered bytes counts as one.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "jxdecode: cannot write %s\n", output.c_str());
        return 4;
    }
    // A read failure does not break the loop itself, so the output may already hold the samples
    // decoded before it.
    if (failure.event.load()) {
        std::fprintf(stderr, "jxdecode: reading %s failed\n", input.c_str());
        return 2;
    }
    return 0;
}

}  // namespace jxdecode
