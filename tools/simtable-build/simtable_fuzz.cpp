// Fuzzes the table's text form: any text gives either 4352 bytes or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/simtable-build/simtablewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto bytes = SIMTABLE_fromText(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!bytes.empty() && bytes.size() != 4352) std::abort();
  if (bytes.empty() && error.empty()) std::abort();
  return 0;
}
