// Fuzzes the camera data file parser and the evaluation of what it keeps.
#include <cstddef>
#include <cstdint>

#include "engine/presentation/camera/cameratoolkit.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CameraToolkit tk;
  if (tk.AddFile(0, data, size)) FuzzReached();
  float const focus[3] = {12.5f, 3.0f, -40.0f};
  for (int i = 0; i < tk.Count(); ++i) {
    tk.EvaluateDefinition(i, focus);
    tk.FindDefinition(tk.Definition(i)->name);
  }
  return 0;
}
