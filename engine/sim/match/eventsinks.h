#pragma once
// The event listeners of rendering, the HUD and the front-end flow, as one
// interface each module implements; the bus calls plain functions, so each
// module's sink is reached through a forwarding function of its own.
#include <cstdint>
#include <span>

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnEvent(std::int32_t id, const void* payload) = 0;
};

enum class EventSinkModule { Renderer, Hud, FrontEnd };

// The ids the module listens to.
std::span<const std::int16_t> EVENTBUS_sinkIds(EventSinkModule module);
// Registers the module's sink for each of its ids with the id's payload size;
// false when any id refused it (its other ids stay registered). A null sink
// detaches the module: its forwarding functions stay registered and do nothing.
bool EVENTBUS_registerSink(EventSinkModule module, EventSink* sink);
