#pragma once
// The quick-result table's readable text form and its 4352-byte file.
//
// Text form, one record a line, '#' starts a comment:
//   A <node id 1..33> <10 words>   node record: 7 zone-column weights,
//                                  key-player factor, zone factor, sign
//   B <leaf id 23..33> <65 words>  leaf matrix (row: ball zone, column:
//                                  next zone), then the side flag
//   C <rule 0..4> <7 words>        tactical-change rule
//   D <8 words>                    tuning words (word 0: fatigue interval)
// Records not given are 0; a record given twice is an error.
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes, or an empty vector with the error (and its line) set.
std::vector<std::uint8_t> SIMTABLE_fromText(const std::string& text, std::string* error);
