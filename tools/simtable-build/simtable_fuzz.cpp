// Fuzzes the table's text form: any text gives either 4352 bytes or an error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/simtable-build/simtablewriter.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto bytes = SIMTABLE_fromText(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!bytes.empty() && bytes.size() != 4352) std::abort();
  if (bytes.empty() && error.empty()) std::abort();
  // A record was given (records not given are 0).
  for (std::uint8_t b : bytes)
    if (b != 0) {
      FuzzReached();
      break;
    }
  return 0;
}
