#pragma once
// Language packs: id|text tables kept as scrambled UTF-16 files beside the
// program, which replace the table names in the nations that have them.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <string>
#include <string_view>

using LanguageMap = ZMap<std::int32_t, ZXStringW, std::int32_t>;

// "team.db" -> "team.lng" (every ".db" becomes ".lng").
std::u16string LanguageFileName(std::u16string_view table);
// folder + the pack of the table ("team.db" -> folder + "team.pak"), the
// folder exactly as given.
std::u16string LanguagePackPath(std::u16string_view folder, std::u16string_view table);

// The whole file descrambled with the language-file seed, as UTF-16 text
// (a leading byte-order mark dropped). A file that cannot be opened or read
// throws ZException with the system error; an odd length throws E_FAIL.
ZXStringW ReadScrambledTextFile(const std::u16string& path);
// Descrambles bytes in place and decodes them; odd lengths throw E_FAIL.
ZXStringW DecodeScrambledText(std::string& bytes);

// The text of the pack of table in folder: a relative folder (the empty one
// included) is taken from the program's own folder, never the current one.
// Throws as ReadScrambledTextFile.
ZXStringW ReadLanguagePack(std::u16string_view folder, std::u16string_view table);

// Records of a language text: column 1 a decimal id, column 2 the text;
// map[id] = text. Returns the number of records read.
int ParseLanguageText(const ZXStringW& text, LanguageMap& map);

// Fills map from the pack of table in folder. A relative folder (the empty
// one included) is taken from the program's own folder. 0 with an error
// line when the pack holds no text; throws as ReadScrambledTextFile.
int LoadLanguageForDB(LanguageMap& map, std::u16string_view folder, std::u16string_view table);

// What a loader does with a ZException out of a language pack: logs it and
// shows it in a warning box; the loader then fails.
void ReportLanguagePackError(std::u16string_view table, std::uint32_t code);
