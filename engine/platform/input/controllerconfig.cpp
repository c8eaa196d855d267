// The controller configuration file: reading it with every field and line
// held to its limits, writing it back, choosing which copy to use at
// start-up, and handing the devices their tables.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/bridge/support/support.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/xml/config.h"
#include "platform/base/clocks.h"
#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"

namespace OrbaInput {

namespace {

constexpr std::string_view kPlatformKey = "PLATFORM=";
constexpr std::string_view kDeadZonesKey = "DEADZONES=";
constexpr std::string_view kEndOfFile = "ENDOFFILE";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsWithDigit(std::string_view line) { return !line.empty() && IsDigit(line[0]); }
bool IsHeader(std::string_view line) { return !line.empty() && line[0] == '['; }

// The text's lines without their ends, read one at a time into the
// reader's 512-byte line buffer; empty lines are read over. A line that
// did not fit the buffer keeps its whole length here, so that the limits
// below refuse it rather than take its first 511 characters.
std::vector<std::string> SplitLines(const char* text, std::size_t length) {
  const char* nul = static_cast<const char*>(std::memchr(text, 0, length));
  if (nul) length = static_cast<std::size_t>(nul - text);
  std::vector<std::string> lines;
  ControllerConfigText reader{text, length, 0};
  char line[kConfigLineBuffer];
  while (reader.position < length) {
    const std::size_t start = reader.position;
    const std::size_t n = ReadTextLine(&reader, line);
    if (n == 0) continue;
    std::size_t whole = n;
    if (n == kConfigLineBuffer - 1)
      while (start + whole < length && text[start + whole] != '\r' && text[start + whole] != '\n') ++whole;
    lines.emplace_back(whole > n ? std::string(text + start, whole) : std::string(line, n));
  }
  return lines;
}

// A decimal integer as "%d" reads one: leading blanks, a sign, digits. Fails
// on no digits or a value outside 32 bits.
bool ReadInt(std::string_view s, std::size_t& pos, std::int32_t& out) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) negative = s[pos++] == '-';
  if (pos >= s.size() || !IsDigit(s[pos])) return false;
  std::int64_t v = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    v = v * 10 + (s[pos++] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool ReadMapping(std::string_view s, std::size_t& pos, ControlMapping& m) {
  if (!ReadInt(s, pos, m.control) || pos >= s.size() || s[pos++] != '|') return false;
  if (!ReadInt(s, pos, m.action) || pos >= s.size() || s[pos++] != '|') return false;
  return ReadInt(s, pos, m.value);
}

std::size_t Commas(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == ',';
  return n;
}

// Each further item starts at the next decimal digit after the previous
// comma: the writer gives them no sign.
bool SkipToNextItem(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && s[pos] != ',') ++pos;
  while (pos < s.size() && !IsDigit(s[pos])) ++pos;
  return pos < s.size();
}

// The values of a dead-zone line; a value that cannot be read is NaN, which
// no table takes.
std::vector<float> ReadDeadZones(std::string_view values) {
  std::vector<float> out(Commas(values) + 1, NAN);
  std::size_t pos = 0;
  for (float& v : out) {
    while (pos < values.size() && !IsDigit(values[pos])) ++pos;
    std::size_t end = pos;
    while (end < values.size() && values[end] != ',') ++end;
    if (pos < end) {
      const std::string token(values.substr(pos, end - pos));
      char* stop = nullptr;
      const float f = std::strtof(token.c_str(), &stop);
      if (stop != token.c_str()) v = f;
    }
    pos = end;
  }
  return out;
}

struct ParsedSection {
  std::string name, aliases;
  std::vector<float> deadZones;
  std::vector<std::vector<ControlMapping>> tables;
};

// One section from its header at lines[i]; on success i is past it. The
// reason is set on failure.
bool ParseSection(const std::vector<std::string_view>& lines, std::size_t& i, std::size_t end, unsigned tableCount,
                  ParsedSection& out, const char*& reason) {
  const std::string_view header = lines[i];
  const std::size_t bar = header.find('|');
  const std::size_t close = bar == std::string_view::npos ? bar : header.find(']', bar + 1);
  if (bar == std::string_view::npos || close == std::string_view::npos) return reason = "header without '|' or ']'", false;
  out.name = std::string(header.substr(1, bar - 1));
  out.aliases = std::string(header.substr(bar + 1, close - bar - 1));
  if (out.name.size() > kConfigNameMax) return reason = "name too long", false;
  if (out.aliases.size() > kConfigAliasesMax) return reason = "alias list too long", false;
  ++i;
  if (i >= end || lines[i].substr(0, kDeadZonesKey.size()) != kDeadZonesKey) return reason = "no dead-zone line", false;
  out.deadZones = ReadDeadZones(lines[i].substr(kDeadZonesKey.size()));
  ++i;
  for (unsigned k = 0; k < tableCount; ++k, ++i) {
    if (i >= end || !StartsWithDigit(lines[i])) return reason = "too few table lines", false;
    const std::string_view line = lines[i];
    if (line.size() > kConfigLineMax) return reason = "table line too long", false;
    const std::size_t count = Commas(line) + 1;
    if (count > kTableMappingsMax) return reason = "more than 32 mappings on a line", false;
    std::vector<ControlMapping> table(count);
    std::size_t pos = 0;
    for (std::size_t m = 0; m < count; ++m) {
      if ((m > 0 && !SkipToNextItem(line, pos)) || !ReadMapping(line, pos, table[m]))
        return reason = "malformed mapping", false;
    }
    out.tables.push_back(std::move(table));
  }
  return true;
}

bool FileMissing(const std::string& path) {
  if (GetFileAttributesW(platform::Utf8ToUtf16(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& out) {
  return GetFileAttributesExW(platform::Utf8ToUtf16(path).c_str(), GetFileExInfoStandard, &out) != FALSE;
}

bool Copy(const std::string& from, const std::string& to) {
  return CopyFileW(platform::Utf8ToUtf16(from).c_str(), platform::Utf8ToUtf16(to).c_str(), FALSE) != FALSE;
}

std::string LegacyPath() {
  std::string folder = SHELL_getSaveFolder() ? SHELL_getSaveFolder() : "";
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "user\\devdata.dat";
}

}  // namespace

bool ControllerConfig::Parse(const char* text, std::size_t length) {
  const std::vector<std::string> read = text ? SplitLines(text, length) : std::vector<std::string>{};
  const std::vector<std::string_view> lines(read.begin(), read.end());
  const auto reject = [](const char* why) {
    PRINT_printf(PRINT_INPUT, "Input: controller configuration unusable: %s\n", why);
    return false;
  };
  if (lines.empty()) return reject("empty");
  const std::size_t eq = lines[0].find('=');
  if (eq == std::string_view::npos) return reject("no platform line");
  const std::string_view platform = lines[0].substr(eq + 1);
  if (platform.size() > kConfigPlatformMax) return reject("platform word over 7 characters");
  std::size_t end = 1;
  while (end < lines.size() && lines[end] != kEndOfFile) ++end;
  if (end >= lines.size()) return reject("no ENDOFFILE line");

  // Every section has as many tables as the first one has table lines.
  std::size_t first = 1;
  while (first < end && !IsHeader(lines[first])) ++first;
  if (first >= end) return reject("no section");
  unsigned tableCount = 0;
  for (std::size_t i = first + 1; i < end && !IsHeader(lines[i]); ++i) tableCount += StartsWithDigit(lines[i]);
  if (tableCount == 0) return reject("no table line in the first section");

  std::vector<ParsedSection> sections;
  for (std::size_t i = 1; i < end;) {
    if (!IsHeader(lines[i])) {
      if (!lines[i].empty() && i >= first)
        PRINT_printf(PRINT_INPUT, "Input: controller configuration line %zu ignored\n", i + 1);
      ++i;
      continue;
    }
    ParsedSection section;
    const char* reason = "";
    const std::size_t at = i;
    if (lines[at].size() > kConfigLineMax) {
      reason = "header too long";
      ++i;
    } else if (ParseSection(lines, i, end, tableCount, section, reason)) {
      sections.push_back(std::move(section));
      continue;
    }
    PRINT_printf(PRINT_INPUT, "Input: controller section at line %zu dropped: %s\n", at + 1, reason);
    if (i == at) ++i;
    while (i < end && !IsHeader(lines[i])) ++i;
  }
  // Nothing would map a single control.
  if (sections.empty()) return reject("no usable section");

  entries_.clear();
  platform_ = std::string(platform);
  for (const ParsedSection& p : sections) {
    const unsigned e = AddEntry(p.name, p.aliases, tableCount);
    for (unsigned k = 0; k < tableCount; ++k) {
      for (const ControlMapping& m : p.tables[k]) entries_[e]->tables[k]->mappings.push_back(m);
      // A table without a value of its own takes the first.
      const float dz = k < p.deadZones.size() ? p.deadZones[k] : p.deadZones[0];
      SetDeadZone(e, k, dz);
    }
  }
  return true;
}

std::string ControllerConfig::Format() const {
  std::string text = std::string(kPlatformKey) + platform_ + "\r\n\r\n";
  char item[48];
  const auto append = [&text](const std::string& line) {
    if (line.size() > kConfigLineMax) return false;
    text += line;
    text += "\r\n";
    return true;
  };
  for (const auto& e : entries_) {
    if (!append("[" + e->name + "|" + e->aliases + "]")) return {};
    std::string line(kDeadZonesKey);
    for (std::size_t k = 0; k < e->tables.size(); ++k) {
      std::snprintf(item, sizeof item, "%s%.1f", k ? "," : "", static_cast<double>(e->tables[k]->deadZone));
      line += item;
    }
    if (!append(line)) return {};
    for (const auto& t : e->tables) {
      line.clear();
      for (std::size_t m = 0; m < t->mappings.size(); ++m) {
        const ControlMapping& c = t->mappings[m];
        std::snprintf(item, sizeof item, "%s%d|%d|%d", m ? "," : "", c.control, c.action, c.value);
        line += item;
      }
      if (!append(line)) return {};
    }
  }
  text += std::string(kEndOfFile) + "\r\n";
  return text;
}

bool ControllerConfig::Save() const {
  const std::string text = Format();
  if (text.empty() || path_.empty()) return false;
  return FILE_savefile(path_.c_str(), text.data(), text.size());
}

std::unique_ptr<ControllerConfig> ControllerConfig::Load(const char* path) {
  if (!path || !*path) return nullptr;
  std::uint64_t size = 0;
  char* text = static_cast<char*>(DATAFILE_read("INPUT", path, 0, &size, nullptr, 0, false, 16, 0));
  if (!text) {
    PRINT_printf(PRINT_INPUT, "Input: controller configuration %s cannot be read\n", path);
    return nullptr;
  }
  auto config = std::make_unique<ControllerConfig>();
  const bool ok = config->Parse(text, static_cast<std::size_t>(size));
  SHELL_freeFile(text);
  if (!ok) return nullptr;
  config->path_ = path;
  return config;
}

std::unique_ptr<ControllerConfig> ChooseControllerConfigFile() {
  GWLAB::ConfigPaths* paths = GWLAB::Config::Instance().GetGlobal();
  const char* shippedKey = paths->Find("input_original");
  const char* userKey = paths->Find("input_user");
  const std::string shipped = shippedKey ? shippedKey : "";
  if (!userKey) return ControllerConfig::Load(shipped.c_str());
  const std::string user = userKey;
  std::string chosen = user;

  if (FileMissing(user)) {
    const std::string legacy = LegacyPath();
    WIN32_FILE_ATTRIBUTE_DATA a{};
    const bool legacyUsable = Attributes(legacy, a) && (a.nFileSizeLow || a.nFileSizeHigh) && Copy(legacy, user);
    if (!legacyUsable && !Copy(shipped, user)) chosen = shipped;
  }

  const std::u16string wide = platform::Utf8ToUtf16(chosen);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);

  WIN32_FILE_ATTRIBUTE_DATA ours{}, theirs{};
  if (chosen != shipped && Attributes(chosen, ours) && Attributes(shipped, theirs) &&
      CompareFileTime(&theirs.ftLastWriteTime, &ours.ftLastWriteTime) > 0) {
    // The user's assignments go with the old file: keep it beside the new.
    if (!Copy(chosen, chosen + ".bak"))
      PRINT_printf(PRINT_INPUT, "Input: %s could not be kept as .bak\n", chosen.c_str());
    if (!Copy(shipped, chosen)) chosen = shipped;
  }

  std::unique_ptr<ControllerConfig> config = ControllerConfig::Load(chosen.c_str());
  if (!config && chosen != shipped) {
    PRINT_printf(PRINT_INPUT, "Input: %s is not usable; the shipped configuration stands in\n", chosen.c_str());
    config = ControllerConfig::Load(shipped.c_str());
    // Saving then replaces the broken file, never the shipped one.
    if (config) config->SetPath(chosen);
  }
  return config;
}

void ApplyControllerMappingTable(InputSystem::DeviceManager& devices, const ControllerConfig* config, unsigned table) {
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    InputSystem::DevicePoller* poller = devices.GetPoller(slot);
    if (!poller || poller->Kind() != kKindPad) continue;
    unsigned entry = config ? config->FindEntry(poller->Info().name) : kNoEntry;
    if (entry == kNoEntry && config) entry = config->GetDefaultEntry();
    if (entry == kNoEntry) {
      // No section and no "Default" one: the pad drives nothing rather
      // than keep the table of another role.
      PRINT_printf(PRINT_INPUT, "Input: no controller section for \"%s\"\n", poller->Info().name);
      devices.SetMappingTable(slot, nullptr, 0);
      continue;
    }
    devices.SetMappingTable(slot, config->GetTableMappings(entry, table),
                            static_cast<std::int32_t>(config->GetTableCount(entry, table)));
  }
}

}  // namespace OrbaInput
