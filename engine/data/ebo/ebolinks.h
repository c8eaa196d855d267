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

// Links for many addresses in a row (the pointer fields of a data image):
// room for `most` is made once, and each Add is a table store. Nothing else
// may add or release links while a batch is open.
class EboLinkBatch {
 public:
  // The room as plain values, for a loop that keeps it in registers and
  // hands it back (`room() = copy`) before the batch shuts.
  struct Room {
    void** addresses;
    const uint32_t* free;  // the free indexes, taken from the back
    uint32_t left;

    // As EboLinkAdd, for at most the batch's `most` addresses, none null.
    uint32_t Add(void* address) {
      const uint32_t link = free[--left];
      addresses[link] = address;
      return link;
    }
  };

  explicit EboLinkBatch(uint64_t most);
  ~EboLinkBatch();  // the room not used goes back
  EboLinkBatch(const EboLinkBatch&) = delete;
  EboLinkBatch& operator=(const EboLinkBatch&) = delete;

  Room& room() { return room_; }

 private:
  Room room_;
};
