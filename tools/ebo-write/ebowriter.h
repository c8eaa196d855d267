#pragma once
// Writes Ebo data images from a text description, for fixtures.
//
// One directive per line, a line starting with '#' is a comment, tokens are separated by
// blanks (texts hold no blanks):
//   swap                     records in the other byte order (swap words 1, 1)
//   strings external ID      the string table is written apart, under ID
//   type NAME                the next entry of the type-name table
//   block [skip]             starts a data block (skip: flag bit 0)
//   entry TYPE [skip] [stride=N]   starts an entry of the current block
//   record FIELD...          one record of the current entry
//   export NAME NS @LABEL    NS is a text or #HASH (odd)
//   import NAME NS @LABEL... the labels are the patch words
// Texts (names, namespaces, str= values) write a blank as \s, a line feed
// as \n and a backslash as \\.
// Record fields: i8=V i16=V i32=V i64=V f32=V pad=N (N zero bytes),
// ptr=0 ptr=@LABEL ptr=#RAW, str=TEXT str=#RAW str=- (0; also asset=...),
// and @LABEL (names the position, takes no bytes).
#include <cstdint>
#include <string>
#include <vector>

namespace ebowrite {

struct Output {
  std::vector<uint8_t> image;
  std::vector<uint8_t> strings;  // the external string table, when asked for
};

bool Build(const std::string& description, Output* out, std::string* error);

}  // namespace ebowrite
