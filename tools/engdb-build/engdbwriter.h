#pragma once
// Builds the engine's database files from tables described in memory or in
// a small text form:
//
//   # comment
//   table teams
//   column int teamid          (int columns are the key, in order)
//   column float rating
//   column string name
//   column packed overall 0 99 (minimum and maximum)
//   row 1 1.5 "Reds" 70        (values in column order; strings quoted,
//   end                         with \" \\ \n \t \xHH escapes)
//
// Rows are stored sorted by their key columns (equal keys keep their order).
#include <cstdint>
#include <string>
#include <vector>

namespace engdb {

enum class Kind { Int, Float, String, Packed };

struct Column {
  std::string name;
  Kind kind = Kind::Int;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

struct Value {
  std::int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;  // values in column order
};

struct Description {
  std::vector<Table> tables;
};

bool Parse(const std::string& text, Description* out, std::string* error);
// The file's bytes, or empty with an error (bad description, file over 16 MiB).
std::vector<std::uint8_t> Build(const Description& d, std::string* error);

// The name dictionary's hash of a name under one seed, modulo n.
std::uint32_t DictionarySlot(std::uint32_t seed, const std::string& name, std::uint32_t n);

}  // namespace engdb
