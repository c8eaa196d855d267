#pragma once
// Rows of the static data tables the set-up tests load: stadiums and teams.
#include "client/bridge/gamecontext.h"
#include "platform/base/utf.h"

#include <string>
#include <vector>

// One table row: the columns joined by '|', ended by '~'.
inline std::u16string Row(std::vector<std::u16string> const& c)
{
    std::u16string row;
    for (std::size_t i = 0; i < c.size(); ++i) row += (i ? u"|" : u"") + c[i];
    return row + u"~";
}

inline std::u16string StadiumRow(int id, std::u16string const& name, char16_t const* size)
{
    std::vector<std::u16string> c(22, u"0");
    c[0] = platform::Utf8ToUtf16(std::to_string(id));
    c[2] = name;
    c[3] = name;
    c[4] = u"all";
    c[5] = size;
    c[13] = u"yes";
    c[14] = c[20] = u"no";
    c[16] = c[17] = c[18] = c[19] = u"yes";
    return Row(c);
}

inline std::u16string TeamRow(int id, std::u16string const& name, int stadium)
{
    std::vector<std::u16string> c(27, u"0");
    c[0] = platform::Utf8ToUtf16(std::to_string(id));
    c[1] = name;
    c[2] = name.substr(0, 3);
    c[6] = u"all";
    c[10] = platform::Utf8ToUtf16(std::to_string(stadium));
    c[11] = u"no";
    return Row(c);
}

// The game context of a new room: defaults, no users, no bracket, the
// given local user, a room of kind 0 of `size`, game type 0.
inline CGameContext* FreshRoom(long localUsn, int size, std::uint32_t roomNumber)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->bracket.RemoveAll();
    ctx->SetLocalUsn(localUsn);
    ctx->roomKind = 0;
    ctx->roomSize = std::uint8_t(size);
    ctx->gameType = 0;
    ctx->roomNumber = roomNumber;
    return ctx;
}
