#pragma once
// The install, disc and save directories, the search of a bare file name
// through them, the save folder, the user's locale and the fallback texts of
// the fatal system messages.
#include <cstddef>
#include <cstdint>

constexpr const char* SHELL_PRODUCT_TITLE = "RezeRezuzi2";

void SHELL_initDirectories();
bool SHELL_setupDirectories();
const char* SHELL_installDirectory();
const char* SHELL_discDirectory();
const char* SHELL_saveDirectory();
// out holds at most 521 characters; true when the name was found (a drive
// path counts as found).
bool SHELL_searchPath(char* out, const char* name);
// Replaces a bare name by its full path in place.
void SHELL_resolvePath(char* path, std::size_t size);
std::uint64_t SHELL_resolvedFileSize(const char* name);
bool SHELL_resolvedFileExists(const char* name);
int SHELL_mountResolved(const char* name);
const char* SHELL_getSaveFolder();
// Forgets the computed save folder (the next call computes it again).
void SHELL_forgetSaveFolder();
void SHELL_createDirectories(const char* path);
// The user's locale as eight hexadecimal digits, or null when unknown.
const char* SHELL_getLocale();
// Pads a locale value to eight digits ("80c" -> "0000080c").
void SHELL_formatLocale(const char* value, char* out, std::size_t size);
void SHELL_applyBelgianKits();
// The language settings that must exist before the language check.
void SHELL_setLanguageDefaults();
// The language database as the shell sees it, installed by the engine's
// database (which sits above this library).
struct SHELL_LanguageDatabase {
  const char* (*currentCode)();  // "" while no language is open
  void (*setLanguage)(const char* code);
  // The UTF-8 text of an id; false when it has none.
  bool (*getText)(std::int32_t id, char* out, std::size_t size);
};
void SHELL_setLanguageDatabase(const SHELL_LanguageDatabase* database);
// Sets the language defaults; true when the database has a language open.
bool SHELL_isLanguageDatabaseOpen();
// A translated text is a format only when its conversions are integer ones
// that the arguments 7 and 280 fill in order; otherwise it is plain text.
bool SHELL_systemTextFormatIsSafe(const char* text);
// The system text of an index (0..6) in the user's text language.
const char16_t* SHELL_getSystemText(int index);
const char* SHELL_getTextLanguage();
// Appends a backslash unless the text already ends in a separator.
void SHELL_addSeparator(char* path, std::size_t size);
