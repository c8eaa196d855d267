#pragma once
// The battle panels' shown texts: a source literal through the string
// table, filled with its arguments (a translation that asks for other
// arguments is not used as a format).
#include "client/core/app/localizedtext.h"

#include <string>

template <class... A>
std::u16string BattleText(char16_t const* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}
