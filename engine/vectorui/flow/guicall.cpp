// Script-function requests and answers, the registry and its dispatch.
#include "engine/vectorui/flow/guicall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/data/text/textutil.h"
#include "engine/platform/settings/hashtable.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/runtime/kelhost.h"

namespace {

// GuiRequest::Value returns a reference, so the empty answer for a missing argument needs storage
// that outlives the call.
const std::string g_noValue;

// The handler is not called directly in this code: GuiDispatch passes it to the adapter with the
// parsed request, so the two must be registered as a matching pair. Only the name's pointer is
// kept, so the text must live as long as the table.
struct GuiFunctionEntry {
  const char* name = nullptr;
  GuiAdapter adapter = nullptr;
  GuiGenericHandler handler = nullptr;
};

struct GuiFunctionTable {
  GuiFunctionEntry entries[kGuiFunctionCapacity];
  int count = 0;
  // Cleared by every added entry and set again by SortTable, so a run of registrations costs one
  // sort at the next dispatch.
  bool sorted = false;
  bool builtIns = false;
};

GuiFunctionTable& FunctionTable() {
  static GuiFunctionTable table;
  return table;
}

}  // namespace

// Folds only ASCII letters, whatever the locale, and treats null as an empty name. Bytes are
// compared as unsigned, so those above 127 sort after ASCII.
int GuiCompareNames(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y || !x) return int(x) - int(y);
  }
}

bool GuiNamesEqual(const char* a, const char* b) { return GuiCompareNames(a, b) == 0; }

namespace {

void AddEntry(const char* name, GuiAdapter adapter, GuiGenericHandler handler) {
  GuiFunctionTable& t = FunctionTable();
  // When the table is full the new entry is dropped without a report.
  if (t.count >= kGuiFunctionCapacity) return;
  t.entries[t.count++] = {name, adapter, handler};
  t.sorted = false;
}

// The engine's own functions are registered before anything else reads or
// extends the table.
GuiFunctionTable& LoadedTable() {
  GuiFunctionTable& t = FunctionTable();
  if (!t.builtIns) {
    // Set before the registration calls, because a function registered through GuiRegisterFunction
    // comes back here and would otherwise recurse without end.
    t.builtIns = true;
    GuiRegisterFlowFunctions();
  }
  return t;
}

// Puts entries with a handler first, ordered by the same comparison the binary search in
// GuiDispatch uses; if the two differed, lookups would miss names. The stable sort leaves equal
// names in registration order.
void SortTable(GuiFunctionTable& t) {
  for (int i = t.count; i < kGuiFunctionCapacity; ++i) t.entries[i] = {};
  std::stable_sort(t.entries, t.entries + t.count, [](const GuiFunctionEntry& a, const GuiFunctionEntry& b) {
    if (!a.handler || !b.handler) return a.handler && !b.handler;
    return GuiCompareNames(a.name, b.name) < 0;
  });
  t.sorted = true;
}

void AppendEscaped(std::string& out, const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* p = text ? text : ""; *p; ++p) {
    char c = *p;
    if (c == '$' || c == '&' || c == '+' || c == '=' || c == '?' || c == '%') {
      // The byte is written as two upper-case hex digits: "=" is 0x3D and becomes "%3D".
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
}

}  // namespace

const std::string& GuiRequest::Value(std::size_t i) const {
  return i < arguments.size() ? arguments[i].second : g_noValue;
}

// "Foo?x?a=1&b=2" gives the name "Foo" and the pairs a=1 and b=2, with "x" discarded. Without a
// "?" there are no arguments, while "Foo?" yields one pair with an empty key and value. Text is
// stored as it stands; no "%" sequence is decoded.
GuiRequest GuiParseRequest(const char* text) {
  GuiRequest r;
  const std::string s = text ? text : "";
  const std::size_t q = s.find('?');
  if (q == std::string::npos) {
    r.name = s;
    return r;
  }
  r.name = s.substr(0, q);
  // A further "?" before the first "=" starts the first key again.
  std::size_t start = q + 1;
  // Found once, before the loop moves the start, so a "?" inside a value is left alone.
  const std::size_t firstEq = s.find('=', start);
  for (std::size_t p = s.find('?', start); p != std::string::npos && (firstEq == std::string::npos || p < firstEq);
       p = s.find('?', start))
    start = p + 1;
  // Pairs are split at every "&" that has a character after it; a trailing
  // "&" stays part of the last value.
  std::size_t from = start;
  for (;;) {
    std::size_t amp = s.find('&', from);
    while (amp != std::string::npos && amp + 1 >= s.size()) amp = std::string::npos;
    const std::string pair = s.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
    // Only the first "=" divides a pair: "a=b=c" has the key "a" and the value "b=c".
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos)
      r.arguments.emplace_back(pair, std::string());
    else
      r.arguments.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  return r;
}

// Any character other than a digit after the optional minus makes the whole result 0, as does
// empty text.
std::int32_t GuiParseDecimal(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Accumulating unsigned makes overflow wrap instead of being undefined, and lets "-2147483648"
  // be negated without leaving the range.
  std::uint32_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v = v * 10u + std::uint32_t(text[i] - '0');
  }
  return std::int32_t(negative ? 0u - v : v);
}

// Accepts an optional minus, digits and one point; an exponent, a plus sign or a second point
// gives 0. For "-2.25" the whole part is 2, the fraction goes from 0.5 to 0.25, and the sign is
// applied last.
float GuiParseFloat(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  float whole = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    whole = whole * 10.0f + float(text[i] - '0');
  }
  float fraction = 0;
  if (i < text.size()) {
    const std::size_t point = i;
    for (std::size_t k = point + 1; k < text.size(); ++k)
      if (text[k] < '0' || text[k] > '9') return 0;
    // The fraction is accumulated from its last digit towards the point.
    for (std::size_t k = text.size(); k > point + 1; --k) fraction = (fraction + float(text[k - 1] - '0')) / 10.0f;
  }
  const float v = whole + fraction;
  return negative ? -v : v;
}

std::vector<std::string> GuiSplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t from = 0;
  for (;;) {
    // Once only one slot is left the search stops, so the last item takes the rest of the text,
    // commas included. Empty text still gives one empty item.
    const std::size_t comma = items.size() + 1 < kGuiListItems ? text.find(',', from) : std::string::npos;
    items.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return items;
}

std::vector<std::int32_t> GuiParseIntList(const std::string& text) {
  std::vector<std::int32_t> items;
  for (const std::string& item : GuiSplitList(text)) items.push_back(GuiParseDecimal(item));
  return items;
}

std::string GuiEscape(const char* text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

// A negative index means a plain key; otherwise the index is joined to the key, so "score", 2,
// "10" appends "score2=10".
void GuiAppendPair(std::string& text, const char* key, std::int32_t index, const char* value) {
  if (!text.empty()) text += '&';
  AppendEscaped(text, key);
  if (index >= 0) text += std::to_string(index);
  text += '=';
  AppendEscaped(text, value);
}

// The text is copied into the returned string before the temporary from FormatFloat is destroyed.
std::string GuiFloatText(float value) { return FormatFloat(value).c_str(); }

// Appends the pair at once, and for array elements also tracks the field's highest index for
// Serialize. Writing "name" at 0 and 2 later yields "arr_names=name&arr_nelements=3": the count is
// the highest index plus one, so gaps are included.
void GuiResultObject::Write(const char* name, std::int32_t index, const char* value) {
  GuiAppendPair(body_, name, index, value);
  if (index < 0) return;
  const std::uint32_t hash = HASHTABLE_hash(name, 5381);
  int f = 0;
  while (f < fieldCount_ && hashes_[f] != hash) ++f;
  if (f == fieldCount_) {
    // A record has room for 32 array fields; the element stays in the
    // body, but a 33rd field is not counted.
    if (fieldCount_ == kGuiResultArrayFields) {
      KelTrace("GuiResultObject: array field '%.64s' is beyond the %d a result holds\n", name,
               kGuiResultArrayFields);
      return;
    }
    hashes_[f] = hash;
    names_[f] = name;
    ++fieldCount_;
  }
  highest_[f] = std::max(highest_[f], index);
}

std::string GuiResultObject::Serialize() const {
  // Works on a copy, so the array summary never enters the body and further writes can follow.
  std::string out = body_;
  if (fieldCount_ == 0) return out;
  GuiAppendPair(out, "arr_names", -1, names_[0].c_str());
  for (int f = 1; f < fieldCount_; ++f) out += "," + names_[f];
  GuiAppendPair(out, "arr_nelements", -1, std::to_string(highest_[0] + 1).c_str());
  for (int f = 1; f < fieldCount_; ++f) out += "," + std::to_string(highest_[f] + 1);
  return out;
}

// The result object is created by the first write, so a record nobody writes to has none.
GuiResultObject& GuiRecord::Ensure() {
  if (!object_) object_ = std::make_unique<GuiResultObject>();
  return *object_;
}

void GuiRecord::Field::Set(const char* value) const { record_.Ensure().Write(name_, index_, value ? value : ""); }

void GuiRecord::Field::Set(std::int32_t value) const { Set(std::to_string(value).c_str()); }

void GuiRegisterFunction(const char* name, GuiAdapter adapter, GuiGenericHandler handler) {
  // Loads the engine's own functions first, so they get their slots before an outside registration
  // can fill the table.
  LoadedTable();
  AddEntry(name, adapter, handler);
}

// Counts entries without a handler too, which GuiIsRegistered passes over.
int GuiFunctionCount() { return LoadedTable().count; }

// Scans linearly, so the answer does not depend on the table being sorted.
bool GuiIsRegistered(const char* name) {
  const GuiFunctionTable& t = LoadedTable();
  for (int i = 0; i < t.count; ++i)
    if (t.entries[i].handler && GuiCompareNames(t.entries[i].name, name) == 0) return true;
  return false;
}

std::string GuiDispatch(const char* request) {
  std::string text = request ? request : "";
  // Only a request without arguments loses its suffix: "Foo.bar" looks up "Foo", but "Foo.bar?x=1"
  // looks up "Foo.bar". A point inside an argument such as "x=1.5" therefore survives.
  if (text.find('?') == std::string::npos) {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) text.resize(dot);
  }
  const GuiRequest r = GuiParseRequest(text.c_str());
  GuiFunctionTable& t = LoadedTable();
  if (!t.sorted) SortTable(t);
  int lo = 0, hi = t.count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = GuiCompareNames(t.entries[mid].name, r.name.c_str());
    if (c == 0) return t.entries[mid].adapter(r, t.entries[mid].handler);
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // An unknown name gives an empty answer, the same as a function that returns empty text.
  return std::string();
}

// The copy comes from malloc and no pointer to it is kept here, so the caller must release it with
// free. The result is null if the allocation fails.
char* GuiDispatchHostText(const char* request) {
  const std::string answer = GuiDispatch(request);
  auto* out = static_cast<char*>(std::malloc(answer.size() + 1));
  if (out) std::memcpy(out, answer.c_str(), answer.size() + 1);
  return out;
}
