#pragma once
// jxdecode: streams a file through the movie library's streaming reader into
// the audio decoder its FourCC names, and writes the raw samples it gives
// (signed 16-bit little-endian, or 32-bit float with --float).
//
//   jxdecode FOURCC INPUT OUTPUT [--rate N] [--channels N] [--bits N]
//            [--option N] [--extra N] [--chunk BYTES] [--float]
//
// A RIFF WAVE input supplies rate, channels, bits and the data to stream;
// the options override what it says, and a raw input needs them.
#include <cstdint>
#include <string>
#include <string_view>

namespace jxdecode {

// A FourCC from its text: up to four characters, padded with spaces.
bool ParseFourCC(std::string_view text, std::uint32_t* fourcc);

struct WaveInfo {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
};
// Reads a RIFF WAVE header from the file's first bytes; false (with a
// reason) when it is not one or its chunks do not fit the file.
bool ParseWave(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize, WaveInfo* info,
               std::string* error);

// The program: 0 on success, 1 for bad usage, 2 for bad input, 3 when no
// decoder has the FourCC, 4 when output cannot be written.
int Run(int argc, char** argv);

}  // namespace jxdecode
