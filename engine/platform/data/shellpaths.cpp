#include "engine/platform/data/shellpaths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/util/strings.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"
#include "platform/registry/registry.h"

namespace {

constexpr std::size_t kDir = 260;
char g_install[kDir];
char g_disc[kDir];
char g_save[kDir];
bool g_skipInstall = false;  // set while the directories are not set up
char g_saveFolder[kDir];
char g_locale[256];
char16_t g_systemText[256];

bool Exists(const char* path) {
  if (FILESYS_initialised()) return FILE_exists(path) != 0;
  DWORD a = GetFileAttributesW(platform::Utf8ToUtf16(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void SetDir(char* dir, const char* value) {
  STR_copy(dir, kDir, value ? value : "");
  SHELL_addSeparator(dir, kDir);
}

struct Fallback {
  const char* code;
  const char16_t* text;
};
// "?" stands for the letters that the message's code page cannot hold.
const Fallback kFallbacks[] = {
    {"eng", u"Orba %d is not installed correctly. Please reinstall."},
    {"fre", u"Orba %d n'est pas install?correctement. Veuillez recommencer l'installation."},
    {"ger", u"Orba %d wurde nicht korrekt installiert. Bitte erneut installieren."},
    {"ita", u"Orba %d non ?stato installato correttamente. Procedere alla reinstallazione."},
    {"spa", u"Orba %d no est?instalado correctamente. Vuelve a instalarlo."},
    {"mex", u"Orba %d no est?instalado correctamente. Favor reinstalar."},
    {"swe", u"Orba %d ? inte installerat ordentligt. Var v?lig installera igen."},
    {"dut", u"Orba %d is niet goed ge?stalleerd. Installeer het spel nogmaals."},
    {"por", u"O Orba %d n? est?correctamente instalado. Volte a instalar."},
    {"bra", u"O Orba %d n? foi instalado corretamente. Por favor, reinstale."},
    {"pol", u"Orba %d nie jest prawidlowo zainstalowana. Prosze powt?zyc instalacje."},
    {"hun", u"A Orba %d telep?? hib?. Telep?sd ?ra!"},
};

// Replaces the one "%d" of a fallback text by a number.
void FormatWide(char16_t* out, std::size_t size, const char16_t* text, int value) {
  std::u16string s;
  for (const char16_t* p = text; *p; ++p) {
    if (p[0] == u'%' && p[1] == u'd') {
      for (char c : std::to_string(value)) s += char16_t(c);
      ++p;
    } else {
      s += *p;
    }
  }
  std::size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(out, s.data(), n * sizeof(char16_t));
  out[n] = 0;
}

}  // namespace

void SHELL_addSeparator(char* path, std::size_t size) {
  std::size_t n = std::strlen(path);
  if (n && (path[n - 1] == '\\' || path[n - 1] == '/')) return;
  if (n + 1 < size) {
    path[n] = '\\';
    path[n + 1] = 0;
  }
}

const char* SHELL_installDirectory() { return g_install; }
const char* SHELL_discDirectory() { return g_disc; }
const char* SHELL_saveDirectory() { return g_save; }

void SHELL_initDirectories() {
  char current[512];
  getdirectory(current);
  // Linux has no short path names: the path is used as it is.
  SetDir(g_disc, current);
  SetDir(g_install, current);
  SetDir(g_save, current);
  g_skipInstall = true;
  SHELL_setupDirectories();
  setdirectory(g_install);
}

bool SHELL_setupDirectories() {
  SetDir(g_save, SHELL_getSaveFolder());
  Settings& s = Settings::Instance();
  const char* disc = s.GetString("CD DRIVE");
  if (!disc) return false;
  SetDir(g_disc, disc);
  if (const char* install = s.GetString("INSTALL DIR")) SetDir(g_install, install);
  g_skipInstall = false;
  return true;
}

bool SHELL_searchPath(char* out, const char* name) {
  if (!name) name = "";
  if (name[0] && name[1] == ':') {
    STR_copy(out, 521, name);
    return true;
  }
  if (!g_skipInstall) {
    std::snprintf(out, 521, "%s%s", g_install, name);
    if (Exists(out)) return true;
  }
  std::snprintf(out, 521, "%s%s", g_disc, name);
  if (Exists(out)) return true;
  std::snprintf(out, 521, "%s%s", g_save, name);
  return Exists(out);
}

void SHELL_resolvePath(char* path, std::size_t size) {
  if (!path || std::strchr(path, '|') || Exists(path)) return;
  char out[521];
  SHELL_searchPath(out, path);
  STR_copy(path, size, out);
}

std::uint64_t SHELL_resolvedFileSize(const char* name) {
  char path[521];
  STR_copy(path, sizeof(path), name ? name : "");
  SHELL_resolvePath(path, sizeof(path));
  return FILE_getsizeQuiet(path);
}

bool SHELL_resolvedFileExists(const char* name) {
  char path[521];
  STR_copy(path, sizeof(path), name ? name : "");
  SHELL_resolvePath(path, sizeof(path));
  return FILE_exists(path) != 0;
}

int SHELL_mountResolved(const char* name) {
  char path[256];
  STR_copy(path, sizeof(path), name ? name : "");
  SHELL_resolvePath(path, sizeof(path));
  int id = 0;
  FILE_mountWait(path, 0, 100, &id);
  return id;
}

void SHELL_forgetSaveFolder() { g_saveFolder[0] = 0; }

const char* SHELL_getSaveFolder() {
  if (g_saveFolder[0]) return g_saveFolder;
  // The documents folder: an explicit one for tests and packaged set-ups,
  // else the XDG one, else ~/Documents.
  std::string docs;
  if (const char* d = std::getenv("OB2_DOCUMENTS_DIR")) {
    docs = d;
  } else if (const char* x = std::getenv("XDG_DOCUMENTS_DIR")) {
    docs = x;
  } else if (const char* h = std::getenv("HOME")) {
    docs = std::string(h) + "/Documents";
  } else {
    return g_saveFolder;
  }
  std::snprintf(g_saveFolder, sizeof(g_saveFolder), "%s\\%s", docs.c_str(), SHELL_PRODUCT_TITLE);
  if (!Settings::Instance().GetInt("DO_NOT_CREATE_SAVE_FOLDER")) SHELL_createDirectories(g_saveFolder);
  return g_saveFolder;
}

void SHELL_createDirectories(const char* path) {
  if (!path) return;
  std::string text(path);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '\\') continue;
    std::string component = text.substr(start, i - start);
    start = i + 1;
    if (component.find(':') != std::string::npos || i == 0) continue;
    std::string upTo = text.substr(0, i);
    for (char& c : upTo)
      if (c == '/') c = '\\';
    CreateDirectoryW(platform::Utf8ToUtf16(upTo).c_str(), nullptr);
  }
}

void SHELL_formatLocale(const char* value, char* out, std::size_t size) {
  std::size_t n = std::strlen(value);
  if (n + 1 < 9) {
    std::snprintf(out, size, "%s%s", std::string(8 - n, '0').c_str(), value);
  } else {
    STR_copy(out, size, value);
  }
}

const char* SHELL_getLocale() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", &key) != ERROR_SUCCESS) return nullptr;
  char16_t value[128] = {};
  DWORD type = 0, size = sizeof(value) - sizeof(char16_t);
  LONG r = RegQueryValueExW(key, u"Locale", &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return nullptr;
  std::string text = platform::Utf16ToUtf8(std::u16string(value));
  SHELL_formatLocale(text.c_str(), g_locale, sizeof(g_locale));
  return g_locale;
}

namespace {
bool SameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}
}  // namespace

void SHELL_applyBelgianKits() {
  const char* locale = SHELL_getLocale();
  bool belgian = locale && (SameIgnoringCase(locale, "0000080c") || SameIgnoringCase(locale, "00000813"));
  Settings::Instance().SetInt("SPECIAL_BELGIUM_KITS", belgian ? 1 : 0);
}

void SHELL_setLanguageDefaults() {
  Settings& s = Settings::Instance();
  if (!s.Exists("AVAILABLE_LANGS")) s.SetString("AVAILABLE_LANGS", "brp,dut,eng,fre,ger,ita,jpn,kor,tha,pol,por,spa,swe,hun,mex");
  if (!s.Exists("FE_DIR")) s.SetString("FE_DIR", "data2/gui/");
}

const char* SHELL_getTextLanguage() { return Settings::Instance().GetString("OPTIONS/DEFAULT_TEXT_LANGUAGE"); }

namespace {
const SHELL_LanguageDatabase* g_languageDb = nullptr;
constexpr std::int32_t kSystemTextIds[7] = {9430, 9428, 9431, 9432, 8295, 9433, 35000211};

bool DatabaseOpen() {
  const char* code = g_languageDb && g_languageDb->currentCode ? g_languageDb->currentCode() : nullptr;
  return code && *code;
}

// The translated text of an index into the buffer; false without one.
bool TranslatedSystemText(int index, const char* lang) {
  if (index < 0 || index >= 7 || !g_languageDb->getText) return false;
  const std::string was = g_languageDb->currentCode();
  const bool switched = lang && was != lang && g_languageDb->setLanguage;
  if (switched) g_languageDb->setLanguage(lang);
  char text[1024] = "";
  const bool found = g_languageDb->getText(kSystemTextIds[index], text, sizeof text);
  if (switched) g_languageDb->setLanguage(was.c_str());
  if (!found) return false;
  char formatted[1024];
  if (SHELL_systemTextFormatIsSafe(text)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(formatted, sizeof formatted, text, 7, 280);
#pragma GCC diagnostic pop
  } else {
    std::snprintf(formatted, sizeof formatted, "%s", text);
  }
  const std::u16string wide = platform::Utf8ToUtf16(formatted);
  const std::size_t n = wide.size() < 255 ? wide.size() : 255;
  std::memcpy(g_systemText, wide.data(), n * sizeof(char16_t));
  g_systemText[n] = 0;
  return true;
}
}  // namespace

void SHELL_setLanguageDatabase(const SHELL_LanguageDatabase* database) { g_languageDb = database; }

bool SHELL_isLanguageDatabaseOpen() {
  SHELL_setLanguageDefaults();
  return DatabaseOpen();
}

bool SHELL_systemTextFormatIsSafe(const char* text) {
  int conversions = 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '%') continue;
    if (*++p == '%') continue;
    while (*p && std::strchr("-+ 0#", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !std::strchr("diuxXo", *p)) return false;
    if (++conversions > 2) return false;
  }
  return true;
}

const char16_t* SHELL_getSystemText(int index) {
  const char* lang = SHELL_getTextLanguage();
  if (DatabaseOpen() && TranslatedSystemText(index, lang)) return g_systemText;
  // Without the language database (or without the text) the fallback
  // table answers.
  const Fallback* row = &kFallbacks[0];
  if (lang)
    for (const auto& f : kFallbacks)
      if (!std::strcmp(f.code, lang)) row = &f;
  FormatWide(g_systemText, 256, row->text, 7);
  return g_systemText;
}
