#pragma once
// Writes the presentation scripts file ("script.bin") from a text
// description (sample data and fixtures).
//
// One directive per line, '#' starts a comment, fields are key=value:
//   script NAME situation=S [key=K] [reserved=R]   a script record; the items
//                                                  that follow are its top level
//   shot NAME first=F last=L [weight=W]            a shot of the pack NAME.viv
//   transition kind=K length=N [weight=W]
//   command type=T [value=V] [a=A] [b=B]
//   select OPCODE [value=V]  ...  end              a selector (opcode 100..118)
//                                                  and its children
// Script and shot names make the name list in the order they first appear.
#include <cstdint>
#include <string>
#include <vector>

namespace scriptwriter {

// The scripts file, packed as the engine reads it (or unpacked).
bool Build(const std::string& description, bool packed, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace scriptwriter
