#include "engine/platform/settings/settings.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/settings/fileloader.h"
#include "engine/platform/sys/print.h"

namespace {

constexpr std::size_t kAlign = 8;
constexpr std::size_t kMaxText = 255;  // section, name, value and whole key

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

std::uint32_t FloatBits(float f) {
  std::uint32_t w;
  std::memcpy(&w, &f, sizeof(w));
  return w;
}

float BitsFloat(std::uint32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof(f));
  return f;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The upper-cased copy of a key that every lookup uses.
class Settings::Key {
 public:
  explicit Key(const char* key) {
    if (!key) key = "";
    std::size_t n = std::strlen(key);
    char* out = buf_;
    if (n >= sizeof(buf_)) {
      big_.resize(n);
      out = big_.data();
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = Upper(key[i]);
    out[n] = 0;
    text_ = out;
    length_ = n;
  }
  const char* c_str() const { return text_; }
  std::size_t size() const { return length_; }

 private:
  char buf_[256];
  std::string big_;
  const char* text_;
  std::size_t length_;
};

std::size_t Settings::BlockSize(std::uint32_t requestedEntries, std::size_t arenaBytes) {
  return RoundUp(HASHTABLE_memSize(2 * requestedEntries, nullptr)) + arenaBytes;
}

Settings& Settings::Instance() {
  static Settings instance;
  return instance;
}

void Settings::Init(std::uint32_t requestedEntries, void* memory, std::size_t byteSize,
                    Zorvak::FileLoader* loader) {
  if (initialised_) return;
  std::uint32_t slots = 0;
  std::size_t tableSize = RoundUp(HASHTABLE_memSize(2 * requestedEntries, &slots));
  if (!memory || reinterpret_cast<std::uintptr_t>(memory) % kAlign || byteSize <= tableSize) {
    PRINT_alert("Settings::Init - memory block of %zu bytes is too small or misaligned\n", byteSize);
    return;
  }
  block_ = static_cast<char*>(memory);
  table_ = HASHTABLE_init(memory, tableSize, slots);
  arenaStart_ = cursor_ = block_ + tableSize;
  arenaEnd_ = block_ + byteSize;
  loader_ = loader;
  initialised_ = true;
}

void Settings::Shutdown() {
  if (!initialised_) return;
  *this = Settings();
}

std::size_t Settings::ArenaFree() const { return initialised_ ? std::size_t(arenaEnd_ - cursor_) : 0; }

void* Settings::Alloc(std::size_t bytes) {
  bytes = RoundUp(bytes);
  if (bytes >= std::size_t(arenaEnd_ - cursor_)) {
    PRINT_alert("Settings - arena full (%zu bytes asked, %zu left)\n", bytes,
                std::size_t(arenaEnd_ - cursor_));
    return nullptr;
  }
  void* p = cursor_;
  cursor_ += bytes;
  return p;
}

Settings::Entry* Settings::Find(const Key& key) const {
  if (!initialised_) return nullptr;
  return static_cast<Entry*>(HASHTABLE_find(table_, key.c_str()));
}

const char* Settings::StringOf(const Entry* e) const {
  return (e && e->type == STRING) ? block_ + e->word : nullptr;
}

bool Settings::Exists(const char* key) const { return Find(Key(key)) != nullptr; }

std::int32_t Settings::GetType(const char* key) const {
  const Entry* e = Find(Key(key));
  return e ? e->type : MISSING;
}

const char* Settings::GetString(const char* key) const { return StringOf(Find(Key(key))); }

const char* Settings::GetStringOr(const char* key, const char* def) const {
  const Entry* e = Find(Key(key));
  return e ? StringOf(e) : def;
}

std::int32_t Settings::GetInt(const char* key) const {
  const Entry* e = Find(Key(key));
  return e ? std::int32_t(e->word) : 0;
}

std::int32_t Settings::GetIntOr(const char* key, std::int32_t def) const {
  const Entry* e = Find(Key(key));
  return e ? std::int32_t(e->word) : def;
}

std::int32_t Settings::GetIntTo(const char* key, std::int32_t* out) const {
  const Entry* e = Find(Key(key));
  if (!e) return 0;
  if (out) *out = std::int32_t(e->word);
  return std::int32_t(e->word);
}

namespace {
float EntryFloat(const Settings::Entry* e) {
  return e->type == Settings::INT ? float(std::int32_t(e->word)) : BitsFloat(e->word);
}
}  // namespace

float Settings::GetFloat(const char* key) const {
  const Entry* e = Find(Key(key));
  return e ? EntryFloat(e) : 0.0f;
}

float Settings::GetFloatOr(const char* key, float def) const {
  const Entry* e = Find(Key(key));
  return e ? EntryFloat(e) : def;
}

bool Settings::GetFloatTo(const char* key, float* out) const {
  const Entry* e = Find(Key(key));
  if (!e) return false;
  if (out) *out = EntryFloat(e);
  return true;
}

void Settings::FormatValue(const char* key, char* out, std::size_t outSize) const {
  if (!out || outSize == 0) return;
  out[0] = 0;
  const Entry* e = Find(Key(key));
  if (!e) return;
  switch (e->type) {
    case STRING:
      std::snprintf(out, outSize, "%s", StringOf(e));
      break;
    case INT:
      std::snprintf(out, outSize, "%d", std::int32_t(e->word));
      break;
    case FLOAT:
      std::snprintf(out, outSize, "%.4f", double(BitsFloat(e->word)));
      break;
    default:
      break;
  }
}

void Settings::Store(const Key& key, std::int32_t type, std::uint32_t word) {
  if (!initialised_) return;
  if (Entry* e = Find(key)) {
    e->type = type;
    e->word = word;
    if (type >= STRING && type <= FLOAT) {
      for (Binding* b = e->bindings; b; b = b->next) {
        if (b->kind == 0) {
          std::memcpy(b->address, &word, sizeof(word));
        } else {
          *static_cast<const char**>(b->address) = StringOf(e);
        }
      }
    }
    return;
  }
  if (!table_->freeList) {
    PRINT_alert("Settings - table full, \"%s\" not stored\n", key.c_str());
    return;
  }
  std::size_t need = RoundUp(sizeof(Entry)) + RoundUp(key.size() + 1);
  if (need >= std::size_t(arenaEnd_ - cursor_)) {
    PRINT_alert("Settings - arena full, \"%s\" not stored\n", key.c_str());
    return;
  }
  auto* e = static_cast<Entry*>(Alloc(sizeof(Entry)));
  auto* copy = static_cast<char*>(Alloc(key.size() + 1));
  std::memcpy(copy, key.c_str(), key.size() + 1);
  e->type = type;
  e->word = word;
  e->bindings = nullptr;
  HASHTABLE_insert(table_, copy, e);
}

void Settings::SetValue(const char* key, std::int32_t type, std::uint32_t word) {
  if (type == STRING) {
    PRINT_alert("Settings::SetValue - strings are set with SetString (\"%s\")\n", key ? key : "");
    return;
  }
  Store(Key(key), type, word);
}

void Settings::SetInt(const char* key, std::int32_t value) { Store(Key(key), INT, std::uint32_t(value)); }

void Settings::SetFloat(const char* key, float value) { Store(Key(key), FLOAT, FloatBits(value)); }

char* Settings::AllocString(const char* text) {
  if (!initialised_) return nullptr;
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(Alloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

void Settings::SetString(const char* key, const char* text) {
  if (!initialised_) return;
  if (!text) text = "";
  Key k(key);
  Entry* e = Find(k);
  if (e && e->type == STRING) {
    char* old = block_ + e->word;
    std::size_t n = std::strlen(text);
    if (std::strlen(old) >= n) {
      std::memmove(old, text, n + 1);
      return;
    }
  }
  // A new key needs room for its entry and key copy after the text.
  if (!e && (!table_->freeList ||
             RoundUp(std::strlen(text) + 1) + RoundUp(sizeof(Entry)) + RoundUp(k.size() + 1) >=
                 std::size_t(arenaEnd_ - cursor_))) {
    PRINT_alert("Settings - no room, \"%s\" not stored\n", k.c_str());
    return;
  }
  char* copy = AllocString(text);
  if (!copy) return;
  Store(k, STRING, std::uint32_t(copy - block_));
}

Settings::Entry* Settings::Bind(const char* key, void* address, std::int32_t kind) {
  Entry* e = Find(Key(key));
  if (!e || !address) return e;
  for (Binding* b = e->bindings; b; b = b->next)
    if (b->address == address) return e;
  auto* b = static_cast<Binding*>(Alloc(sizeof(Binding)));
  if (!b) return e;
  b->address = address;
  b->kind = kind;
  b->next = e->bindings;
  e->bindings = b;
  return e;
}

Settings::Entry* Settings::AddBinding(const char* key, std::int32_t* address) { return Bind(key, address, 0); }
Settings::Entry* Settings::AddBinding(const char* key, float* address) { return Bind(key, address, 0); }
Settings::Entry* Settings::AddBinding(const char* key, const char** address) { return Bind(key, address, 1); }

Settings::Entry* Settings::BindInt(const char* key, std::int32_t* address) {
  if (!Exists(key)) SetInt(key, 0);
  Entry* e = AddBinding(key, address);
  if (e && address) *address = std::int32_t(e->word);
  return e;
}

Settings::Entry* Settings::BindFloat(const char* key, float* address) {
  if (!Exists(key)) SetFloat(key, 0.0f);
  Entry* e = AddBinding(key, address);
  if (e && address) *address = EntryFloat(e);
  return e;
}

// Stores one textual value under an already upper-cased key. The settings
// text parser keeps quoted leading blanks, so it asks for no leading trim.
bool Settings::StoreParsed(const char* upperKey, const char* value, std::size_t length, bool trimLeading) {
  std::string text(value, length);
  std::size_t b = 0, e = text.size();
  if (trimLeading)
    while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  text = text.substr(b, e - b);

  bool numeric = true, hex = false, dot = false;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    i = 1;
  } else if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
    i = 2;
    hex = true;
  } else if (text.empty()) {
    numeric = false;
  }
  bool digits = false;
  for (; numeric && i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (dot) numeric = false;
      dot = true;
    } else if ((c >= '0' && c <= '9') ||
               (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) {
      digits = true;
    } else {
      numeric = false;
    }
  }
  // A lone sign, point or "0x" has nothing to convert: it stays text.
  if (!digits) numeric = false;

  Key k(upperKey);
  if (!numeric) {
    SetString(k.c_str(), text.c_str());
    return Find(k) != nullptr;
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (dot && hex) {
    // The digits before 'x' read as a decimal float: "0".
    Store(k, FLOAT, FloatBits(0.0f));
  } else if (dot) {
    float f = 0.0f;
    std::from_chars(first, last, f);
    Store(k, FLOAT, FloatBits(f));
  } else {
    // Out-of-range numbers keep their low 32 bits.
    unsigned long long v = 0;
    bool negative = false;
    const char* p = first;
    int base = 10;
    if (*p == '-') {
      negative = true;
      ++p;
    } else if (hex) {
      p += 2;
      base = 16;
    }
    for (; p < last; ++p) {
      int d = (*p <= '9') ? *p - '0' : (Upper(*p) - 'A' + 10);
      v = v * unsigned(base) + unsigned(d);
    }
    std::uint32_t word = std::uint32_t(v);
    if (negative) word = 0u - word;
    Store(k, INT, word);
  }
  return Find(k) != nullptr;
}

void Settings::ParseValue(const char* key, const char* valueText) {
  if (!valueText) valueText = "";
  StoreParsed(Key(key).c_str(), valueText, std::strlen(valueText), true);
}

int Settings::ParseText(const char* text, std::size_t length, const char* prefix) {
  if (!initialised_ || !text) return 0;
  const char* p = text;
  const char* end = text + length;
  auto isComment = [&](const char* q) { return q + 1 < end && q[0] == '/' && q[1] == '/'; };
  auto skipLine = [&] {
    while (p < end && *p != '\n') ++p;
  };

  std::string section;
  int stored = 0;
  while (p < end) {
    // Between values: blank lines, comments and section headers.
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0) {
      ++p;
      continue;
    }
    if (isComment(p)) {
      skipLine();
      continue;
    }
    if (c == '[') {
      ++p;
      section.clear();
      while (p < end && *p != ']' && *p != '\n') {
        if (isComment(p)) break;
        if (*p != '\r' && *p != 0 && section.size() < kMaxText) section += *p;
        ++p;
      }
      if (p < end && *p == ']') ++p;
      continue;
    }

    // A name runs to its '='; it is not ended by a line end.
    std::string name;
    bool equals = false;
    bool nameTooLong = false;
    while (p < end) {
      c = *p;
      if (c == '=') {
        ++p;
        equals = true;
        break;
      }
      if (isComment(p)) {
        skipLine();
        continue;
      }
      ++p;
      if (c == ' ' || c == '\t' || c == '"' || c == '[' || c == ']' || c == '/' || c == '\r' ||
          c == '\n' || c == 0)
        continue;
      if (name.size() < kMaxText) {
        name += c;
      } else {
        nameTooLong = true;
      }
    }

    std::string value;
    if (equals) {
      bool quoted = false, started = false;
      while (p < end && *p != '\n') {
        c = *p;
        if (isComment(p)) {
          skipLine();
          break;
        }
        ++p;
        if (c == '\r' || c == 0) continue;
        if (c == '"') {
          quoted = !quoted;
          continue;
        }
        if (!started && !quoted && (c == ' ' || c == '\t')) continue;
        started = true;
        if (value.size() < kMaxText) value += c;
      }
    }
    if (name.empty()) {
      if (!equals) break;  // end of the text: no further name
      continue;            // "= value" with no name is skipped
    }

    std::string key;
    if (prefix && *prefix) key.append(prefix).append("/");
    if (!section.empty()) key.append(section).append("/");
    key.append(name);
    if (nameTooLong || key.size() > kMaxText) {
      PRINT_alert("Settings::ParseText - key too long, skipped: %.64s...\n", key.c_str());
      continue;
    }
    for (char& ch : key) ch = Upper(ch);
    if (StoreParsed(key.c_str(), value.data(), value.size(), false)) ++stored;
  }
  return stored;
}

int Settings::LoadFile(const char* fileName, const char* prefix) {
  if (!initialised_ || !loader_ || !fileName) return 0;
  if (!loader_->Exists(fileName)) return 0;
  std::size_t size = 0;
  auto* data = static_cast<char*>(loader_->LoadSized(fileName, &size));
  if (!data) return 0;
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    data[0] = data[1] = data[2] = '\r';
  }
  int count = ParseText(data, size, prefix);
  loader_->Free(data);
  return count;
}

// ---------------------------------------------------------------------------

bool SettingsPatternIterator::Matches(const char* pattern, std::size_t patternLength, const char* key) {
  std::size_t p = 0;
  std::size_t resume = 0;
  bool star = false;
  for (const char* k = key; *k && p < patternLength;) {
    if (pattern[p] == '*') {
      ++p;
      resume = p;
      star = true;
    } else if (pattern[p] == *k) {
      ++p;
      ++k;
    } else if (star) {
      p = resume;
      ++k;
    } else {
      return false;
    }
  }
  return p == patternLength;
}

void SettingsPatternIterator::Begin(const char* pattern, HASHTABLE* table) {
  length_ = 0;
  if (pattern)
    for (; pattern[length_] && length_ < sizeof(pattern_) - 1; ++length_)
      pattern_[length_] = Upper(pattern[length_]);
  pattern_[length_] = 0;
  HASHTABLE_iterBegin(&iter_, table);
}

const char* SettingsPatternIterator::Next() {
  const char* key = nullptr;
  while (HASHTABLE_iterNext(&iter_, &key))
    if (Matches(pattern_, length_, key)) return key;
  return nullptr;
}

// ---------------------------------------------------------------------------

std::int32_t SETTINGS_getInt(const char* key) { return Settings::Instance().GetInt(key); }
void SETTINGS_setInt(const char* key, std::int32_t value) { Settings::Instance().SetInt(key, value); }
void SETTINGS_setFloat(const char* key, float value) { Settings::Instance().SetFloat(key, value); }
float SETTINGS_getFloatOr(const char* key, float def) { return Settings::Instance().GetFloatOr(key, def); }
