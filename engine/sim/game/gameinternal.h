#pragma once
// What the match loop's files share among themselves.
#include <cstddef>
#include <cstdint>

// Sends an event through the bus and counts it (the count is part of the
// state hash).
void GAME_sendEvent(std::int32_t id, const void* payload = nullptr, std::size_t bytes = 0);
