#pragma once
// The script functions that movies call by name: the request text parsed
// into positional arguments, the answer texts (escaped values, result
// records with array fields), the adapters from argument texts to native
// arguments, the registry of names and the dispatch the host's
// loadVariables and extern slots reach.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/platform/util/strings.h"

// One parsed request: the name before the first "?" and the (key, value)
// pairs after it. Keys and values are taken as they stand.
struct GuiRequest {
  std::string name;
  std::vector<std::pair<std::string, std::string>> arguments;
  // The value of positional argument i, or the empty text when the request
  // has fewer arguments.
  const std::string& Value(std::size_t i) const;
};
GuiRequest GuiParseRequest(const char* text);

// Argument decoding: an optional leading "-" and decimal digits (anything
// else makes the value 0); the float form allows one "." and fraction
// digits; a list is split at "," into at most 256 items.
std::int32_t GuiParseDecimal(const std::string& text);
float GuiParseFloat(const std::string& text);
std::vector<std::int32_t> GuiParseIntList(const std::string& text);
// A list argument split at ",": at most 256 items, the 256th keeping the
// rest of the text, commas included.
constexpr std::size_t kGuiListItems = 256;
std::vector<std::string> GuiSplitList(const std::string& text);

// Whether two names are equal when ASCII letters are compared without case.
bool GuiNamesEqual(const char* a, const char* b);
int GuiCompareNames(const char* a, const char* b);

// The escape of answer keys and values: $ & + = ? % become "%" and two
// upper-case hexadecimal digits.
std::string GuiEscape(const char* text);
// "&" (when the text is not empty), escaped key (with the decimal index
// when index >= 0), "=", escaped value.
void GuiAppendPair(std::string& text, const char* key, std::int32_t index, const char* value);

constexpr int kGuiResultArrayFields = 32;

// The record answer of a handler: "rtype=obj" and the fields written, with
// the array fields counted by name.
class GuiResultObject {
 public:
  void Write(const char* name, std::int32_t index, const char* value);
  std::string Serialize() const;
  int FieldCount() const { return fieldCount_; }
  const std::string& Body() const { return body_; }

 private:
  std::string body_ = "rtype=obj";
  std::uint32_t hashes_[kGuiResultArrayFields] = {};
  std::string names_[kGuiResultArrayFields];
  std::int32_t highest_[kGuiResultArrayFields] = {};
  int fieldCount_ = 0;
};

// The handle a record handler fills: null until the first field is written.
class GuiRecord {
 public:
  class Field {
   public:
    Field(GuiRecord& record, const char* name, std::int32_t index) : record_(record), name_(name), index_(index) {}
    Field operator[](std::int32_t i) const { return Field(record_, name_, i); }
    void Set(const char* value) const;
    void Set(const std::string& value) const { Set(value.c_str()); }
    void Set(const InlineString& value) const { Set(value.c_str()); }
    void Set(std::int32_t value) const;
    void Set(bool value) const { Set(value ? "1" : "0"); }

   private:
    GuiRecord& record_;
    const char* name_;
    std::int32_t index_;
  };
  Field operator[](const char* name) { return Field(*this, name, -1); }
  bool Empty() const { return object_ == nullptr; }
  // The serialised answer; the empty text when nothing was written.
  std::string Serialize() const { return object_ ? object_->Serialize() : std::string(); }
  GuiResultObject* Object() { return object_.get(); }

 private:
  GuiResultObject& Ensure();
  std::unique_ptr<GuiResultObject> object_;
};

// The text of a float answer (integer part, "." and the fraction digits).
std::string GuiFloatText(float value);

using GuiGenericHandler = void (*)();
using GuiAdapter = std::string (*)(const GuiRequest& request, GuiGenericHandler handler);

constexpr int kGuiFunctionCapacity = 1000;

// Registers a name; a registration past the table's capacity is dropped.
void GuiRegisterFunction(const char* name, GuiAdapter adapter, GuiGenericHandler handler);
int GuiFunctionCount();
bool GuiIsRegistered(const char* name);
// The answer of a request; an unknown name answers the empty text.
std::string GuiDispatch(const char* request);
// The answer as a C-heap text (the host's dispatch service).
char* GuiDispatchHostText(const char* request);

// Marks for the adapters: a handler returning GuiRawText gives its text
// unescaped, one returning GuiText gives it escaped.
struct GuiRawText {
  std::string text;
};
struct GuiText {
  std::string text;
};

namespace gui_detail {

template <class T>
T Decode(const GuiRequest& r, std::size_t i) {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  if constexpr (std::is_same_v<U, std::int32_t>)
    return GuiParseDecimal(r.Value(i));
  else if constexpr (std::is_same_v<U, float>)
    return GuiParseFloat(r.Value(i));
  else if constexpr (std::is_same_v<U, InlineString>)
    return InlineString(r.Value(i).c_str(), std::int32_t(r.Value(i).size()));
  else if constexpr (std::is_same_v<U, std::vector<std::int32_t>>)
    return GuiParseIntList(r.Value(i));
  else
    static_assert(sizeof(U) == 0, "argument kind without a decoder");
}

template <class R>
std::string Encode(const R& value) {
  if constexpr (std::is_same_v<R, bool>)
    return value ? "1" : "0";
  else if constexpr (std::is_same_v<R, std::int32_t>)
    return std::to_string(value);
  else if constexpr (std::is_same_v<R, float>)
    return GuiFloatText(value);
  else if constexpr (std::is_same_v<R, GuiText>)
    return GuiEscape(value.text.c_str());
  else if constexpr (std::is_same_v<R, GuiRawText>)
    return value.text;
  else
    static_assert(sizeof(R) == 0, "answer kind without an encoder");
}

template <class R, class... A, std::size_t... I>
std::string CallPlain(const GuiRequest& r, R (*f)(A...), std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    f(Decode<A>(r, I)...);
    return std::string();
  } else {
    return Encode<R>(f(Decode<A>(r, I)...));
  }
}

template <class... A, std::size_t... I>
std::string CallRecord(const GuiRequest& r, void (*f)(GuiRecord&, A...), std::index_sequence<I...>) {
  GuiRecord record;
  f(record, Decode<A>(r, I)...);
  return record.Serialize();
}

template <class R, class... A>
struct Adapter {
  static std::string Run(const GuiRequest& r, GuiGenericHandler h) {
    return CallPlain(r, reinterpret_cast<R (*)(A...)>(h), std::index_sequence_for<A...>());
  }
};
template <class... A>
struct Adapter<void, GuiRecord&, A...> {
  static std::string Run(const GuiRequest& r, GuiGenericHandler h) {
    return CallRecord(r, reinterpret_cast<void (*)(GuiRecord&, A...)>(h), std::index_sequence_for<A...>());
  }
};

}  // namespace gui_detail

// Registers a handler with the adapter of its signature.
template <class R, class... A>
void GuiRegister(const char* name, R (*handler)(A...)) {
  GuiRegisterFunction(name, &gui_detail::Adapter<R, A...>::Run, reinterpret_cast<GuiGenericHandler>(handler));
}
