#pragma once
// The look's data files: a path template of the configuration's path table
// filled with int values (checked against the values before use) and the
// file it names read whole as text.
#include <cstdint>
#include <string>

namespace GWLAB {

// The template of key in group ("" or null: the global table) formatted
// with the values into out. False when there is no such template or it does
// not fit the values.
bool LOOK_formatPath(char* out, std::size_t size, char const* group, char const* key, std::int32_t const* values,
                     int count);
// The template of key in group with its one "%s" replaced by a code of
// letters; false when the template has any other conversion.
bool LOOK_formatCodePath(char* out, std::size_t size, char const* group, char const* key, char const* code);
// Reads the data file of that template whole into text. False when the
// template is missing or the file cannot be read.
bool LOOK_readTemplated(std::string& text, char const* group, char const* key, std::int32_t const* values,
                        int count);
// Reads the data file at a path whole into text.
bool LOOK_readFile(std::string& text, char const* path);

}  // namespace GWLAB
