#pragma once
// The input marshaller as the game loop drives it: four input queues filled
// by polls, and the counters that pace the engine ticks against them. This
// class keeps the queues as package counts (each poll adds one empty package
// to every queue), so the pacing is exact; the devices' own marshaller
// derives from it and carries the packages.
#include <array>
#include <cstdint>

namespace InputSystem {

class InputMarshaller {
 public:
  static constexpr int kQueues = 4;

  virtual ~InputMarshaller() = default;

  // Empties the queues and zeroes the counters; period is kept.
  virtual void Reset();
  // While an online match's lockstep runs, the queues go on from one loop
  // (one pass of the match) to the next instead of starting empty: what was
  // handed on and not yet played differs in amount from engine to engine
  // at a pass's end, and each engine dropping its own would start the
  // engines' next pass on different ticks' input.
  virtual bool KeepsPackagesAcrossPasses() const { return false; }
  // A game loop begins or ends: Reset, unless KeepsPackagesAcrossPasses.
  void LoopBoundary() {
    if (!KeepsPackagesAcrossPasses()) Reset();
  }
  // Polls every device and fetches one input package into each queue;
  // false when nothing was fetched.
  virtual bool PollDevicesAndFetch();
  // Opens a tick's input frame.
  virtual void BeginFrame() {}
  // Closes a tick's input frame: one tick fewer is available, and every
  // period ticks the head package of each queue is used up.
  virtual void EndFrame();

  std::int32_t SmallestQueueCount() const;
  std::int32_t QueueCount(int queue) const { return queues_[std::size_t(queue)]; }

  // The marshaller the engine uses; a stand-in of this class unless one was
  // installed. Installing null restores the stand-in.
  static InputMarshaller& Current();
  static void Install(InputMarshaller* marshaller);

  std::int32_t period = 1;          // engine ticks one package lasts
  std::int32_t availableTicks = 0;  // ticks the buffered input allows now
  std::int32_t periodCounter = 0;   // ticks already run on the head packages

 protected:
  std::array<std::int32_t, kQueues> queues_{};
};

}  // namespace InputSystem

// The per-tick input step around each engine tick.
void InputStep();
void InputEndStep();
