#pragma once
// The match networking core's disconnection testers: each judges a
// connection's health from the core's averaged statistics. Nothing drives
// their Update yet; the online start-up and the match's loading set the
// tray tester's state to "clear" (2) and read TakeDisconnected.
#include <cstdint>

namespace SoccerNet {

// What the testers read of the core's averaged statistics (ticks in ms).
struct DiscoStatistics {
    bool valid = false;
    std::uint32_t lastSend = 0, lastReceive = 0;
};

class DiscoTester {
public:
    enum State : std::int32_t { kInitial = 0, kFirst = 1, kClear = 2, kLagging = 3, kDisconnected = 4 };

    virtual void Update(std::uint32_t /*now*/, const DiscoStatistics& /*stats*/) {}
    virtual void Shorten() {}
    virtual ~DiscoTester() = default;
    virtual void Restore(std::uint32_t /*now*/) {}
    virtual void Reset() {}
    virtual void Mark(std::uint32_t /*now*/) {}

    // Whether the state is "disconnected"; taking it clears it (2).
    bool TakeDisconnected();
    // A state above 4 is refused with a trace.
    void SetState(std::int32_t state);
    std::int32_t State() const { return state_; }
    // How often the state left 1.
    std::int32_t LeftFirst() const { return leftFirst_; }
    bool Enabled() const { return enabled_ != 0; }

private:
    std::uint8_t enabled_ = 1;
    std::int32_t state_ = kInitial;
    std::int32_t leftFirst_ = 0;
};

// A connection silent for more than 15 s is disconnected, for more than
// the threshold (5 s; Shorten halves it) lagging.
class DiscoActivity : public DiscoTester {
public:
    static constexpr std::uint32_t kThresholdMs = 5000;
    static constexpr std::uint32_t kDisconnectMs = 15000;
    void Update(std::uint32_t now, const DiscoStatistics& stats) override;
    void Shorten() override { threshold_ /= 2; }
    void Restore(std::uint32_t) override { threshold_ = kThresholdMs; }
    void Reset() override { threshold_ = kThresholdMs; }
    std::uint32_t Threshold() const { return threshold_; }

protected:
    // The state a late connection takes: lagging here, disconnected on a LAN.
    virtual std::int32_t LateState() const { return kLagging; }

private:
    std::uint32_t threshold_ = kThresholdMs;
};

class DiscoLanActivity : public DiscoActivity {
protected:
    std::int32_t LateState() const override { return kDisconnected; }
};

// A mark tick: a tray that is updated more than 250 ms after its mark is
// clear again.
class DiscoTray : public DiscoTester {
public:
    static constexpr std::uint32_t kPeriodMs = 250;
    void Update(std::uint32_t now, const DiscoStatistics& stats) override;
    void Restore(std::uint32_t now) override { mark_ = now; }
    void Mark(std::uint32_t now) override { mark_ = now; }
    void Reset() override;
    std::uint32_t MarkTick() const { return mark_; }

private:
    std::uint32_t mark_ = 0;
};

class DiscoDupe : public DiscoTester {};

// The core's four testers, in this order, static for the process.
constexpr int kDiscoTesters = 4;
DiscoTester* const* DiscoTesters();
DiscoTray& TheDiscoTray();

}  // namespace SoccerNet

// The match's loading switches the LAN discovery tray to its clear state
// ("LAN discovery match state"); installed with the factory.
void DISCO_installMatchStep();
