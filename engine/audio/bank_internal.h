#pragma once
// The bank slot record (not for other modules).
#include <cstdint>

// One entry of the engine's bank slot table (bankCount of them, 16 bytes
// each, laid out at start-up). Free when `bank` is null.
struct BankSlot {
  const std::uint8_t* bank;
  std::uint32_t bytes;  // the checked size of the bank
  std::uint8_t busy;
};
static_assert(sizeof(BankSlot) <= 16);
