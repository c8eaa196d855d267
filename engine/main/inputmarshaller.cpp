// The package-counting input marshaller.
#include "engine/main/inputmarshaller.h"

#include <algorithm>

namespace InputSystem {

namespace {
InputMarshaller g_standIn;
InputMarshaller* g_current = &g_standIn;
}  // namespace

void InputMarshaller::Reset() {
  queues_.fill(0);
  availableTicks = 0;
  periodCounter = 0;
}

bool InputMarshaller::PollDevicesAndFetch() {
  for (auto& q : queues_) ++q;
  return true;
}

void InputMarshaller::EndFrame() {
  --availableTicks;
  // With period 2 the first call leaves periodCounter at 1 and returns; the second reaches 2,
  // zeroes it and takes one package from each queue that has one.
  if (++periodCounter < period) return;
  periodCounter = 0;
  for (auto& q : queues_)
    if (q > 0) --q;
}

std::int32_t InputMarshaller::SmallestQueueCount() const {
  return *std::min_element(queues_.begin(), queues_.end());
}

InputMarshaller& InputMarshaller::Current() { return *g_current; }
void InputMarshaller::Install(InputMarshaller* marshaller) { g_current = marshaller ? marshaller : &g_standIn; }

}  // namespace InputSystem
