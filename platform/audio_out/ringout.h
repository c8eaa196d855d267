#pragma once
// The engine's sound output: one device holding a looping ring buffer of
// interleaved 16-bit PCM that the caller writes ahead of a play cursor, as a
// sound card's secondary buffer is written. Three back ends move the play
// cursor: an SDL2 audio device (its callback copies out of the ring at the
// play cursor), a WAV file whose play cursor only moves when a test steps it,
// and a null device whose cursor follows the clock.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Results (0 is success).
enum : int {
    RINGOUT_OK = 0,
    RINGOUT_ERR_NODRIVER = -1,   // no output driver in this process
    RINGOUT_ERR_ALLOCATED = -2,  // the device is held by another client
    RINGOUT_ERR_PARAM = -3,      // bad channels, rate, region, or no ring
    RINGOUT_ERR_LOST = -4,       // the ring was lost; Restore first
    RINGOUT_ERR_GENERIC = -5,
};

// Status bits.
enum : std::uint32_t { RINGOUT_PLAYING = 1, RINGOUT_LOST = 2, RINGOUT_LOOPING = 4 };

enum class RingOutBackend { Sdl, WavFile, Null };

// Chooses the back end of every device created from now on (process-wide).
// WavFile appends what is played to `wavPath` (created, or replaced when the
// format changes); the file stays valid after every step.
void RingOutSelect(RingOutBackend backend, std::string const& wavPath = {});
RingOutBackend RingOutSelected();

// The speaker mask of a channel count as a WAV file's extensible header
// carries it: 0x33 for four channels, 0x3F for six, 0 for one or two.
std::uint32_t RingOutChannelMask(int channels);

// The pacing of the thread that writes the ring: the monotonic clock in
// nanoseconds, a sleep until an absolute time on it (a time already past or
// more than 200 ms away sleeps 1 ms instead), and real-time priority for the
// calling thread, tried once (false when the system refuses it).
std::uint64_t RingOutNowNs();
void RingOutSleepUntil(std::uint64_t deadlineNs);
bool RingOutTryRealtimePriority();

// Tests: SDL devices whose rings are made from now on call their callback
// only when PullForTesting grants it, so that a test, not SDL's clock, says
// when the play cursor moves (with SDL's disk driver and no delay, the file
// then holds exactly what was pulled, in order).
void RingOutGateSdlPullsForTesting(bool gated);

class RingOutDevice {
public:
    // Opens a device on the selected back end; null with `result` set when
    // none opens.
    static std::unique_ptr<RingOutDevice> Create(int* result);
    virtual ~RingOutDevice();

    // The highest rate the device takes (0 when it cannot say).
    int MaxRate() const;
    // A ring of `frames` frames of 16-bit PCM at `rate` with 1, 2, 4 or 6
    // channels (replacing any ring before), silent and stopped.
    int CreateRing(int channels, int rate, std::uint32_t frames);
    void ReleaseRing();

    // The bytes [offset, offset + length) of the ring, split in two where
    // they wrap; the ring is held until Unlock.
    int Lock(std::uint32_t offset, std::uint32_t length, void** first, std::uint32_t* firstBytes, void** second,
             std::uint32_t* secondBytes);
    int Unlock();
    // Starts playing, looping over the ring.
    int Play();
    int Stop();
    std::uint32_t Status() const;
    // Play and write cursors in bytes; the write cursor is the first byte
    // that may still be written (this device hands out what it has copied
    // out, so both are the same place).
    int GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const;
    // Brings a lost ring back (silent, stopped).
    int Restore();

    // Tests: the WAV back end plays `frames` frames (its play cursor moves
    // and the frames go to the file); marks the ring lost.
    void StepForTesting(std::uint32_t frames);
    void LoseForTesting();
    // Tests, on a gated SDL device: lets SDL's thread take one callback and
    // waits until it has; the bytes it took (0 when the device is not gated).
    std::uint32_t PullForTesting();
    // How many devices were created in this process.
    static int CreatedCountForTesting();

    struct Impl;

private:
    explicit RingOutDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
