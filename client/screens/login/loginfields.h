#pragma once
// The portal's login fields: launch argument 1 split at '|' into the fields
// of the account screen, each cut at its cap, with the login time put in
// place of an empty field 3.
#include <cstdint>
#include <string>
#include <vector>

struct SLoginFields {
    static constexpr int kFieldCount = 18;
    static constexpr std::size_t kFieldCap = 255;
    static constexpr std::size_t kDateCap = 11;     // field 5
    static constexpr std::size_t kField14Cap = 31;
    static constexpr char16_t kEmptyMarker[] = u"_";

    // field[1] to field[18]; field[0] is unused. The Korean-only fields 15
    // to 17 start as the empty marker, field 5 as "_".
    std::u16string field[kFieldCount + 1];
    // Seconds since 1970 that replaced field 3; 0 while none did.
    std::int64_t loginTime = 0;

    SLoginFields();
    std::u16string const& operator[](int i) const { return field[i]; }
};

// Splits `argument` at '|' in the fields' order for the nation (0 Korea, 3
// Japan, others: the fields read always) and switch 15. A missing token
// leaves its field as it started; a token longer than its field's cap is cut
// at the cap. In Japan field 13 is "A" and takes no token.
SLoginFields SplitLoginArgument(std::u16string const& argument, int nation, bool feature15);

// Field 3 empty, "0" or "_": it becomes `now` in decimal and the login time.
void SubstituteLoginTime(SLoginFields& fields, std::int64_t now);

// Every token of a launch argument between '|' (one empty token for an
// empty argument).
std::vector<std::u16string> SplitAtBars(std::u16string const& argument);

// The field's text as a number the way the portal writes it (decimal; what
// does not parse counts as 0), cut to 32 bits.
std::uint32_t LoginFieldNumber(std::u16string const& text);
