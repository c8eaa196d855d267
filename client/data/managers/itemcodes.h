#pragma once
// Tests over item codes that several managers share.
#include <cstdint>

// Items the main bar can use, and the recovery items among them.
bool IsMainBarUsableItem(std::uint32_t itemCode);
bool IsRecoveryItem(std::uint32_t itemCode);
