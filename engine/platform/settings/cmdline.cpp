#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"

int SettingsFromCommandLine(int argc, const char* const* argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i, ++count) {
    const char* arg = argv[i];
    if (!arg) continue;
    if (*arg == '-') ++arg;
    const char* eq = std::strchr(arg, '=');
    std::size_t n = eq ? std::size_t(eq - arg) : std::strlen(arg);
    if (n > 255) n = 255;
    std::string name(arg, n);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (eq) {
      Settings::Instance().ParseValue(name.c_str(), eq + 1);
    } else {
      Settings::Instance().SetInt(name.c_str(), 1);
    }
  }
  return count;
}

namespace {

struct ListCache {
  char key[64] = {};
  std::int32_t values[32] = {};
  int highest = 0;
};
ListCache g_list;

std::vector<std::int32_t> SplitList(const char* key) {
  char text[1024];
  Settings::Instance().FormatValue(key, text, sizeof(text));
  std::vector<std::int32_t> out;
  char* p = text;
  while (*p) {
    while (*p == ' ' || *p == ',') ++p;
    if (!*p) break;
    char* piece = p;
    while (*p && *p != ' ' && *p != ',') ++p;
    if (*p) *p++ = 0;
    out.push_back(static_cast<std::int32_t>(std::strtol(piece, nullptr, 10)));
  }
  return out;
}

}  // namespace

std::int32_t SettingsGetListInt(const char* key, int position) {
  if (!key || position < 0) return -1;
  bool sameKey = std::strcmp(g_list.key, key) == 0;
  if (sameKey && g_list.highest > 0 && position < 32 && position <= g_list.highest)
    return g_list.values[position];

  std::vector<std::int32_t> pieces = SplitList(key);
  int from = 0;
  if (sameKey && g_list.highest > 0 && position < 32) {
    from = g_list.highest + 1;
  } else {
    std::strncpy(g_list.key, key, sizeof(g_list.key) - 1);
    g_list.key[sizeof(g_list.key) - 1] = 0;
    g_list.highest = 0;
  }
  for (int i = from; i < position && i < int(pieces.size()) && i < 32; ++i) g_list.values[i] = pieces[i];
  if (position >= int(pieces.size())) return -1;
  std::int32_t result = pieces[position];
  if (position < 32) {
    g_list.values[position] = result;
    g_list.highest = position;
  }
  return result;
}
