/*
 * Connects the bus, which calls plain functions, to one sink object per module. Registering a sink
 * stores its pointer and subscribes that module's forwarder to a fixed list of ids; when the bus
 * calls the forwarder, it looks up the pointer and passes the event on.
 */
#include "engine/sim/match/eventsinks.h"

#include "engine/sim/match/eventbus.h"

namespace {

constexpr std::int16_t kRendererIds[] = {8,   22,  42,  65,  67,  75,  81,  121, 126, 136, 143,
                                         150, 182, 183, 190, 191, 192, 193, 194, 197};
constexpr std::int16_t kHudIds[] = {190, 191, 192, 202, 203, 204, 205, 206};
constexpr std::int16_t kFrontEndIds[] = {4, 177, 178, 180, 182, 183};

EventSink* sinks[3] = {};

// M is the enumerator's value, so the order of EventSinkModule, sinks and kForwarders must agree.
template <int M>
void Forward(std::int32_t id, const void* payload) {
  if (sinks[M]) sinks[M]->OnEvent(id, payload);
}

constexpr EventListener kForwarders[3] = {Forward<0>, Forward<1>, Forward<2>};

}  // namespace

std::span<const std::int16_t> EVENTBUS_sinkIds(EventSinkModule module) {
  switch (module) {
    case EventSinkModule::Renderer: return kRendererIds;
    case EventSinkModule::Hud: return kHudIds;
    case EventSinkModule::FrontEnd: return kFrontEndIds;
  }
  return {};
}

bool EVENTBUS_registerSink(EventSinkModule module, EventSink* sink) {
  const int m = static_cast<int>(module);
  sinks[m] = sink;
  // In the loop the register call stands left of the &&, so the remaining ids are still registered
  // after one has refused.
  bool all = true;
  for (std::int16_t id : EVENTBUS_sinkIds(module))
    all = EVENTBUS_register(id, kEventPayloadBytes[id], kForwarders[m]) && all;
  return all;
}
