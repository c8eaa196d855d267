#pragma once
// The server's side of the friends' presence: for each friend of the
// login's list whom the account places somewhere, the client's two asks
// (20 {part 1, part 2}, then 49 {part 1, 11, 0, part 2, 2}, sent for every
// friend once the list is read) are answered with the friend's flag (20
// {1, part 1, part 2}: the state under which his location is kept) and
// his user information (41 without the show flag: his key in the header,
// his name and his location in the first text). Friends without a location are offline and
// get no answer.
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

struct PresentFriend {
    std::uint32_t part1 = 0, part2 = 0;
    std::u16string name, location;
};
OutMessage MakeFriendFlag(const PresentFriend& f);
// The nation's switches decide the record's optional blocks, as for every
// 41.
OutMessage MakeFriendInformation(const PresentFriend& f, int nation);

Responder WithFriendPresence(Responder inner, std::vector<PresentFriend> friends, int nation);

}  // namespace ob2test
