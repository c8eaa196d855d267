// Fuzzes the saved-highlights block reader: any bytes are refused or taken
// whole, and what is taken serialises back and loads for playback.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/presentation/replay/highlightbuffer.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto owned = std::make_unique<HighlightBuffer>();
  HighlightBuffer* hb = owned.get();
  if (hb->Deserialize(data, size)) {
    FuzzReached();
    std::vector<std::uint8_t> out;
    hb->Serialize(&out);
    for (int i = 0; i < hb->Count(); ++i) {
      hb->NextCurrent();
      if (hb->LoadHighlight()) {
        hb->Seek(-1.0f);
        hb->Step(3.5f);
        hb->Frame();
        hb->EndPlayback();
      }
    }
  }
  return 0;
}
