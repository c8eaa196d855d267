#pragma once
// Builds match record files (the client's 175752-byte record) from a small
// text description, for golden files and fixtures:
//
//   # comment
//   base default                    (the client's defaults; "base zero": all 0)
//   set stadiumID 4444              (a named field; signed, unsigned, float)
//   set teams[1].players[3].attributes[20] 10
//   text teams[0].displayName "Seoul"   (a text field, \xHH escapes)
//   fill ingameAdDirName 0x61       (every byte of the field)
//   at 0x24626 i16 10               (raw: i8 u8 i16 u16 i32 u32 f32)
//   expect ballType                 (bytes the engine's set-up may rewrite)
//
// Names follow the record: match fields, "teams[t]." team fields and
// "teams[t].players[k]." player fields, with "[n]" on array fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace matchrecord {

struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct Description {
    std::vector<std::uint8_t> bytes; // the record
    std::vector<Span> expected;      // from the "expect" lines
};

// The field a name refers to; false when the name is not known.
bool Resolve(std::string const& name, Span* out, std::string* kind);
// Parses a description into a record; false with a message naming the line.
bool Parse(std::string const& text, Description* out, std::string* error);

} // namespace matchrecord
