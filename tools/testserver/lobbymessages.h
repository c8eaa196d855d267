#pragma once
// The server's lobby messages about users, rooms, purchases and quests,
// written field by field on their own so that a fault in the client's
// readers cannot hide behind the same fault here.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/wire.h"

namespace ob2test {

// 24: a notice from another manager.
OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name);
// 164: the shared text list.
OutMessage MakeTextList(const std::vector<std::u16string>& texts);

} // namespace ob2test
