#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The constants of the client's two data scramblers. Everything that writes
// or reads scrambled data (the client, the pack builder, the test server)
// must use the same values. They are protocol secrets: never log them.
struct ScramblerSettings
{
    // Turns the 32-bit seed into the packet cipher key: literal characters
    // and exactly one %u, %x or %X conversion (flags '0' and '-', a width up
    // to 15; "%%" for a percent sign), printing at most 15 characters for
    // every seed. The key is those characters padded with zeros to 16 bytes.
    std::string keyFormat;
    // Handed to the cipher's key set-up together with the key.
    std::array<uint8_t, 16> chainBlock{};
    // Linear congruential steps: state * multiplier + addend, modulo 2^32.
    uint32_t primaryMultiplier = 0, primaryAddend = 0;     // tail stream and pack scrambler
    uint32_t secondaryMultiplier = 0, secondaryAddend = 0; // secondary generator's state
    uint32_t mixingMultiplier = 0, mixingAddend = 0;       // second half of its output
    // Seeds of the pack scrambler.
    uint32_t packNameSeed = 0;     // entry names in version-1 packs
    uint32_t packDataSeed = 0;     // entry contents
    uint32_t languageFileSeed = 0; // language files read outside the packs
};

// The built-in values.
const ScramblerSettings& DefaultScramblerSettings();
// The process-wide settings used when a routine is not given its own; they
// start as the defaults. Replace them before other threads use the
// scramblers (start-up, or a test's own set-up). A key format that fails
// IsValidScramblerKeyFormat throws std::invalid_argument and changes nothing.
const ScramblerSettings& CurrentScramblerSettings();
void SetScramblerSettings(const ScramblerSettings& settings);
bool IsValidScramblerKeyFormat(std::string_view format);

// All routines below take (input, output, length, seed or state). Input and
// output are the same buffer (in place) or do not overlap. None keeps state
// between calls; each call sets up its own cipher and generators.

// Packet scrambler: AES-128 with a key built from the seed over the whole
// 16-byte blocks, then a generator-driven XOR over the last 0 to 15 bytes.
namespace PacketScrambler {

// Whole blocks only: n must be a multiple of 16 (otherwise CRijndaelError
// "Data not multiple of Block Size"); n == 0 does nothing. Returns the seed.
uint32_t BlockForward(const void* in, void* out, size_t n, uint32_t seed,
                      const ScramblerSettings& s = CurrentScramblerSettings());
uint32_t BlockBackward(const void* in, void* out, size_t n, uint32_t seed,
                       const ScramblerSettings& s = CurrentScramblerSettings());

// The XOR stream over any number of bytes (the scrambler uses it for 1 to 15)
// from the given state; returns the state after the last byte. Forward and
// Backward end in the same state for the same plain bytes.
uint32_t TailForward(const void* in, void* out, size_t n, uint32_t state,
                     const ScramblerSettings& s = CurrentScramblerSettings());
uint32_t TailBackward(const void* in, void* out, size_t n, uint32_t state,
                      const ScramblerSettings& s = CurrentScramblerSettings());

// The whole body: block stage over n - n % 16 bytes, then tail stage over the
// rest starting from the seed. Returns the seed when n % 16 == 0, else the
// tail's final state.
uint32_t Forward(const void* in, void* out, size_t n, uint32_t seed,
                 const ScramblerSettings& s = CurrentScramblerSettings());
uint32_t Backward(const void* in, void* out, size_t n, uint32_t seed,
                  const ScramblerSettings& s = CurrentScramblerSettings());

} // namespace PacketScrambler

// Pack scrambler: XOR with the low byte of a linear congruential state, then
// adjacent bit pairs swapped. Returns the state after the last byte (the
// seed for n == 0). PackScramble is the inverse, for the pack builder.
uint32_t PackDescramble(const void* in, void* out, size_t n, uint32_t seed,
                        const ScramblerSettings& s = CurrentScramblerSettings());
uint32_t PackScramble(const void* in, void* out, size_t n, uint32_t seed,
                      const ScramblerSettings& s = CurrentScramblerSettings());

// The pack scrambler's state `bytes` bytes after the given one (what the
// descrambler returns after that many bytes), in O(log bytes) steps: a piece
// that starts k bytes into an entry descrambles on its own from
// PackStateAfter(seed, k).
uint32_t PackStateAfter(uint32_t state, uint64_t bytes,
                        const ScramblerSettings& s = CurrentScramblerSettings());

// Restores scrambled data in place: mode 1 is PacketScrambler::Backward, any
// other mode the pack descrambler.
void DescrambleData(void* data, size_t n, uint32_t seed, int mode,
                    const ScramblerSettings& s = CurrentScramblerSettings());
