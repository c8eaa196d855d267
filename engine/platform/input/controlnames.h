#pragma once
// The names shown for keys and pad controls: keyboard keys by DirectInput
// scan code, pad controls by their number in a pad's mapping table.
#include <cstddef>
#include <cstdint>

namespace OrbaInput {

// The upper-case name of a scan code; null for a code without one.
const char* KeyName(std::int32_t code);
// The name of pad control 0 to 27; null for any other number.
const char* PadControlName(std::int32_t control);

// Bounded copies of those names into a caller's buffer; a code or control
// without a name leaves the buffer as it was.
void GetKeyName(std::int32_t code, char* buffer, std::size_t size);
void GetPadControlName(std::int32_t control, char* buffer, std::size_t size);

}  // namespace OrbaInput
