#pragma once
// Links: the 32-bit words that stand for addresses inside registered data
// images. A link is an index into one process-wide table of addresses;
// 0 is null. Images keep their 32-bit fields and no 64-bit address is ever
// written into them.
#include <cstdint>

// Adds an address; returns its link (0 for a null address).
uint32_t EboLinkAdd(void* address);
// The address behind a link; null for 0 or a link not in use.
void* EboLinkGet(uint32_t link);
// Gives a link back; its index may be handed out again.
void EboLinkRelease(uint32_t link);
// Links in use (for tests).
uint32_t EboLinkCount();
