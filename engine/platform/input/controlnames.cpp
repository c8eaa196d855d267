// Key and pad control names.
#include "engine/platform/input/controlnames.h"

#include <cstdio>

namespace OrbaInput {

namespace {

// Looks up display names in two constant tables, one searched by scan code and the other indexed
// by pad control number. The lookups return string literals, or null when there is no name. The
// two copying functions hand that result to CopyName, which turns a null name, a null buffer or a
// zero size into doing nothing. No call depends on an earlier one.
struct NamedKey {
  std::int32_t code;
  const char* name;
};

// The named DirectInput scan codes, in code order.
constexpr NamedKey kKeyNames[] = {
    {1, "ESC"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "MINUS"}, {13, "EQUAL"}, {14, "BACK"}, {15, "TAB"}, {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"},
    {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"}, {26, "LBRACKET"}, {27, "RBRACKET"},
    {28, "ENTER"}, {29, "LCTRL"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"},
    {37, "K"}, {38, "L"}, {39, "SEMICOLON"}, {40, "APOSTROPHE"}, {41, "GRAVE"}, {42, "LSHIFT"}, {43, "BACKSLASH"},
    {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, "COMMA"}, {52, "PERIOD"},
    {53, "SLASH"}, {54, "RSHIFT"}, {55, "MULTIPLY"}, {56, "LALT"}, {57, "SPACE"}, {58, "CAPLOCK"}, {59, "F1"},
    {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {69, "NUMLOCK"}, {70, "SCROLLLOCK"}, {71, "NUMPAD7"}, {72, "NUMPAD8"}, {73, "NUMPAD9"}, {74, "SUBTRACT"},
    {75, "NUMPAD4"}, {76, "NUMPAD5"}, {77, "NUMPAD6"}, {78, "ADD"}, {79, "NUMPAD1"}, {80, "NUMPAD2"},
    {81, "NUMPAD3"}, {82, "NUMPAD0"}, {83, "DECIMAL"}, {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"},
    {102, "F15"}, {112, "KANA"}, {121, "CONVERT"}, {123, "NOCONVERT"}, {125, "YEN"}, {141, "NUMPADEQUALS"},
    {144, "CIRCUMFLEX"}, {145, "AT"}, {146, "COLON"}, {147, "UNDERLINE"}, {148, "KANJI"}, {149, "STOP"},
    {150, "AX"}, {151, "UNLABELED"}, {156, "NUMPADENTER"}, {157, "RCTRL"}, {179, "NUMPADCOMMA"}, {181, "DIVIDE"},
    {183, "SYSRQ"}, {184, "RALT"}, {197, "PAUSE"}, {199, "HOME"}, {200, "UP"}, {201, "PAGEUP"}, {203, "LEFT"},
    {205, "RIGHT"}, {207, "END"}, {208, "DOWN"}, {209, "PAGEDOWN"}, {210, "INSERT"}, {211, "DELETE"},
    {219, "LWIN"}, {220, "RWIN"}, {221, "APPS"}, {222, "POWER"}, {223, "SLEEP"},
};
// The unit test expects this same number of named codes between 0 and 255, so a row that repeats a
// code passes here but fails there.
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 123);

// A name's place is its control number: place 16 is LEFT and place 20 is LSTICK_LEFT. Inserting a
// name would therefore rename all the controls after it.
constexpr const char* kPadControlNames[] = {
    "BUTTON0",     "BUTTON1",      "BUTTON2",    "BUTTON3",      "BUTTON4",     "BUTTON5",      "BUTTON6",
    "BUTTON7",     "BUTTON8",      "BUTTON9",    "LTRIGGER0",    "LTRIGGER1",   "LTRIGGER2",    "RTRIGGER0",
    "RTRIGGER1",   "RTRIGGER2",    "LEFT",       "RIGHT",        "UP",          "DOWN",         "LSTICK_LEFT",
    "LSTICK_RIGHT", "LSTICK_UP",   "LSTICK_DOWN", "RSTICK_LEFT", "RSTICK_RIGHT", "RSTICK_UP",   "RSTICK_DOWN",
};
static_assert(sizeof kPadControlNames / sizeof kPadControlNames[0] == 28);

void CopyName(const char* name, char* buffer, std::size_t size) {
  // snprintf cuts a long name and still writes the terminator: LSTICK_LEFT in a 4-byte buffer
  // becomes LST.
  if (name && buffer && size) std::snprintf(buffer, size, "%s", name);
}

}  // namespace

const char* KeyName(std::int32_t code) {
  // The codes have gaps, so they can't serve as an index; 84 to 86, for example, match no row and
  // reach the null return.
  for (const NamedKey& k : kKeyNames)
    if (k.code == code) return k.name;
  return nullptr;
}

const char* PadControlName(std::int32_t control) {
  // The bound is the table's asserted length, so both must change together.
  return control >= 0 && control < 28 ? kPadControlNames[control] : nullptr;
}

void GetKeyName(std::int32_t code, char* buffer, std::size_t size) { CopyName(KeyName(code), buffer, size); }

void GetPadControlName(std::int32_t control, char* buffer, std::size_t size) {
  CopyName(PadControlName(control), buffer, size);
}

}  // namespace OrbaInput
