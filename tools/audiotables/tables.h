#pragma once
// Writes the match audio's binary tables from text: one record a line,
// fields separated by blanks, '#' starting a comment.
//   excite: CATEGORY CROWD INDEX AMOUNT DURATION ATTACK RELEASE MODE (bytes)
//   chants: ID KIND CATEGORY NAME (NAME at most 11 characters)
//   songs:  NAME (at most 135 characters)
#include <cstdint>
#include <string>
#include <vector>

namespace audiotables {

// False with a message naming the line when a line does not fit its table.
bool Build(const std::string& table, const std::string& text, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace audiotables
