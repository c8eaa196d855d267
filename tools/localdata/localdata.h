#pragma once
// The sample's text sources of the string table and the region information,
// read into the client's own records and written in the client's file
// encodings.
#include <string>
#include <vector>

namespace ob2local {

// "source|translation" lines (UTF-8; "\n" is a line break; '#' lines and
// blank lines skipped) into the bytes of a string-table file. False, with
// the line in `error`, for a line without '|' or one that is not UTF-8.
bool BuildStringTable(std::string const& text, std::vector<unsigned char>& out, std::string& error);
// "id|region|province|city[|list0|...|list7]" lines, lists as "1,2,3", into
// the bytes of a region-information file (lines that are not UTF-8 are
// refused as in the string table).
bool BuildRegionInfo(std::string const& text, std::vector<unsigned char>& out, std::string& error);

} // namespace ob2local
