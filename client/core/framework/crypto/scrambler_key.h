#pragma once
#include <cstdint>
#include <string_view>

// The packet cipher key for a seed: the seed printed with the key format, then
// zeros up to 16 bytes. Returns false (key all zeros) for a format that
// IsValidScramblerKeyFormat refuses. Used inside the block stage only; the key
// is never kept.
bool FormatScramblerKey(std::string_view format, uint32_t seed, uint8_t (&key)[16]);
