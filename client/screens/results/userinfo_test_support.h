#pragma once
// A user record as message 41 carries it, for the user information
// popup's tests and screen grabs: user 2002 "이감독", world tour 12 wins,
// 5 losses, 1 disconnection, 340 points, rating 1520 (at 1162); overall 30, 14 and
// 2; difficulties 5 (current) and 7 (best).
#include "client/data/managers/userinforesult.h"

#include <memory>
#include <string>

inline std::unique_ptr<SUserInfoResult> SampleUserInfoRecord()
{
    auto u = std::make_unique<SUserInfoResult>();
    SUserBaseInfo& b = u->profile;
    const auto put16 = [&b](int at, std::uint16_t v) {
        b.block[at] = static_cast<std::uint8_t>(v);
        b.block[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    u->header[0] = 5002;
    b.SetU32(SUserBaseInfo::kUserIdAt, 2002);
    const std::u16string nick = u"이감독";
    for (std::size_t i = 0; i < nick.size(); ++i)
        put16(SUserBaseInfo::kNicknameAt + 2 * static_cast<int>(i), nick[i]);
    constexpr int tour = SUserBaseInfo::kStateBlockAt;
    b.SetU32(tour + 0, 12);
    b.SetU32(tour + 8, 5);
    b.SetU32(tour + 12, 1);
    b.SetU32(tour + 24, 340);
    b.SetU32(tour + 28, 1520);
    b.SetU32(1162, 1520);
    b.SetU32(545, 30);
    b.SetU32(553, 14);
    b.SetU32(557, 2);
    put16(516, 7);
    put16(518, 5);
    return u;
}
