// The configuration object and its reader.
#include "engine/platform/xml/config.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/xml/scenexml.h"

namespace GWLAB {

// The whole template is checked before snprintf sees it, because a conversion without a matching
// int argument would be undefined behaviour. Since a, b and c are the only values passed, count
// must not exceed 3; values the template does not use are ignored.
bool ConfigFormatInts(char* out, std::size_t size, const char* format, int count, int a, int b, int c) {
  if (!out || !size) return false;
  // Emptied first, so the early refusals below also leave an empty string.
  out[0] = 0;
  if (!format) return false;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    // At most three width digits: "%999d" passes, "%1000d" is refused.
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
      if (++digits > 3) return false;
    // A lone "%" at the end stops here on the terminator, before the loop could step past it.
    // Precisions, "*" and length modifiers are refused here too.
    if (*p != 'd' && *p != 'i') return false;
    if (++conversions > count) return false;
  }
  const int n = std::snprintf(out, size, format, a, b, c);
  // snprintf returns the full length without the terminator, so n equal to size already means a
  // cut text: "1234" does not fit in four bytes.
  if (n < 0 || std::size_t(n) >= size) {
    out[0] = 0;
    return false;
  }
  return true;
}

// The cast to signed char gives the same hash whether plain char is signed or not. A null name
// hashes to 0, like the empty one.
std::uint32_t ConfigHash(const char* name) {
  std::uint32_t h = 0;
  for (const char* p = name; p && *p; ++p)
    h = h * 65599u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
  return h ^ (h >> 16);
}

ConfigPaths::ConfigPaths(const char* name) : hash_(ConfigHash(name)), name_(name ? name : "") {}

// The hash only filters; the name comparison settles collisions. Entries are allocated one by one,
// so the returned text stays put while others are added, until Clear.
const char* ConfigPaths::Find(const char* key) const {
  if (!key) return nullptr;
  const std::uint32_t h = ConfigHash(key);
  for (const auto& e : entries_)
    if (e->hash == h && e->name == key) return e->value.c_str();
  return nullptr;
}

bool ConfigPaths::Add(const char* key, const char* value) {
  if (!key || !value || Find(key)) return false;
  entries_.push_back(std::make_unique<ConfigEntry>(ConfigEntry{ConfigHash(key), key, value}));
  return true;
}

Config& Config::Instance() {
  static Config config;
  return config;
}

Config::Config() : dummy_("dummy"), global_("global") {}

// Searches the named groups only, so a group called "global" in the file is separate from the
// built-in table.
ConfigPaths* Config::FindGroup(const char* name) {
  if (!name) return nullptr;
  const std::uint32_t h = ConfigHash(name);
  for (const auto& g : groups_)
    if (g->Hash() == h && std::strcmp(g->Name(), name) == 0) return g.get();
  return nullptr;
}

ConfigPaths* Config::GetGroup(const char* name) {
  ConfigPaths* g = FindGroup(name);
  return g ? g : &dummy_;
}

// Pointers to named groups dangle after this, while those to the two built-in groups stay usable.
void Config::Clear() {
  groups_.clear();
  global_.Clear();
  dummy_.Clear();
}

namespace {

// The reader's callable: "group" switches the current group for its
// children, "key" adds to the current group (the path table outside any
// group), every other element is skipped with its content.
class Callable final : public ICallableWithScewElement2 {
 public:
  explicit Callable(Config& config) : config_(config) {}
  void Call(SceneXmlElement*, SceneXmlElement* child) override {
    if (std::strcmp(child->Name(), "group") == 0) {
      // A group without an id is absent; its keys are not read.
      const char* id = child->Attribute("id");
      if (!id) return;
      ConfigPaths* g = config_.FindGroup(id);
      if (!g) g = config_.AddGroup(id);
      // Restored after the children, so a key that follows a nested group goes to the outer group
      // again. Nesting is not recorded: the inner group is stored beside the outer one.
      ConfigPaths* saved = current_;
      current_ = g;
      ForEachChild(child, *this);
      current_ = saved;
    } else if (std::strcmp(child->Name(), "key") == 0) {
      const char* name = child->Attribute("name");
      const char* value = child->Attribute("value");
      if (!name || !value) return;
      (current_ ? current_ : config_.GetGlobal())->Add(name, value);
    }
  }

 private:
  Config& config_;
  ConfigPaths* current_ = nullptr;
};

}  // namespace

// Does not look for a duplicate, so call FindGroup first. The group's address survives growth of
// the vector, which the reader relies on while nested groups are appended.
ConfigPaths* Config::AddGroup(const char* name) {
  groups_.push_back(std::make_unique<ConfigPaths>(name));
  return groups_.back().get();
}

// The root's own name is not checked, and earlier content is kept, so existing keys win over those
// read now.
void Config::Read(SceneXmlElement* root) {
  Callable callable(*this);
  ForEachChild(root, callable);
}

bool Config::Initialize(Config& config) {
  SceneXml file(kFile);
  if (!file.Root()) {
    PRINT_printf(PRINT_SYSTEM, "config: %s %s, no configuration\n", kFile, file.Error().c_str());
    return true;
  }
  config.Read(file.Root());
  return true;
}

}  // namespace GWLAB
