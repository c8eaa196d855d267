// Splitting the portal's launch argument into the account screen's fields.
#include "client/screens/login/loginfields.h"

// Deals the tokens of the portal's launch argument out to numbered text fields, in an order that
// depends on the nation and a switch. The markers set by the constructor stand until a token
// replaces them. SubstituteLoginTime can then fill in field 3, and LoginFieldNumber turns a
// field's text into a number. SplitAtBars stands apart from that path and returns the tokens
// uncut.
SLoginFields::SLoginFields()
{
    field[5] = kEmptyMarker;
    field[15] = field[16] = field[17] = kEmptyMarker;
}

namespace {

std::size_t CapOf(int index)
{
    if (index == 5)
        return SLoginFields::kDateCap;
    if (index == 14)
        return SLoginFields::kField14Cap;
    return SLoginFields::kFieldCap;
}

} // namespace

std::vector<std::u16string> SplitAtBars(std::u16string const& argument)
{
    std::vector<std::u16string> tokens;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = argument.find(u'|', at);
        tokens.push_back(argument.substr(at, bar == std::u16string::npos ? bar : bar - at));
        if (bar == std::u16string::npos)
            return tokens;
        // A bar at the very end yields one more, empty token: "a|" gives "a" and "".
        at = bar + 1;
    }
}

SLoginFields SplitLoginArgument(std::u16string const& argument, int nation, bool feature15)
{
    SLoginFields f;
    const bool korea = nation == 0;
    const bool japan = nation == 3;
    std::size_t at = 0;
    bool more = !argument.empty();
    // The next token, or false at the end of the argument.
    auto next = [&](std::u16string& out) {
        if (!more)
            return false;
        const std::size_t bar = argument.find(u'|', at);
        out = argument.substr(at, bar == std::u16string::npos ? std::u16string::npos : bar - at);
        if (bar == std::u16string::npos)
            more = false;
        else
            at = bar + 1;
        return true;
    };
    for (int i = 1; i <= SLoginFields::kFieldCount; ++i) {
        const bool koreaOnly = i == 4 || i == 5 || i == 15 || i == 16 || i == 17;
        // A skipped field takes no token, so later tokens move up: outside Korea the fourth token
        // goes to field 6.
        if (koreaOnly && !korea)
            continue;
        if (i == 13 && japan) {
            f.field[13] = u"A";
            continue;
        }
        if (i == 14 && !feature15)
            continue;
        std::u16string token;
        if (!next(token))
            break;
        if (token.size() > CapOf(i))
            token.resize(CapOf(i));
        // A token that is present but empty is stored too, so in Korea it replaces the "_" of
        // field 5.
        f.field[i] = std::move(token);
    }
    return f;
}

void SubstituteLoginTime(SLoginFields& fields, std::int64_t now)
{
    std::u16string& t = fields.field[3];
    if (!t.empty() && t != u"0" && t != u"_")
        return;
    fields.loginTime = now;
    const std::string digits = std::to_string(now);
    t.assign(digits.begin(), digits.end());
}

std::uint32_t LoginFieldNumber(std::u16string const& text)
{
    std::uint64_t v = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative)
        ++i;
    // Stops at the first other character: "12a" gives 12, "_" gives 0. The mask keeps the value
    // modulo 2^32, so "4294967297" gives 1; "-1" ends as 0xFFFFFFFF.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = (v * 10 + (text[i] - u'0')) & 0xFFFFFFFFull;
    const auto n = static_cast<std::uint32_t>(v);
    return negative ? 0u - n : n;
}
