#pragma once
// A small action assembler for the interpreter's tests: emits byte code into
// a 16-aligned image the way a linked movie holds it (reference operands are
// offsets from the image base; Push and ConstantPool operands name
// consecutive slots of the image's constant table).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/value.h"

namespace kel_test {

class Asm {
 public:
  // Code starts at offset 16 so that no operand ever needs offset 0.
  Asm() : bytes_(16, 0) {}
  ~Asm() {
    for (KelValue* v : constants_) v->Release();
    std::free(image_.base ? const_cast<std::uint8_t*>(image_.base) : nullptr);
  }
  Asm(const Asm&) = delete;
  Asm& operator=(const Asm&) = delete;

  std::size_t Here() const { return bytes_.size(); }
  Asm& Op(std::uint8_t code) {
    bytes_.push_back(code);
    return *this;
  }
  Asm& Byte(std::uint8_t b) { return Op(b); }
  Asm& Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
    return *this;
  }
  Asm& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  void PatchU32(std::size_t at, std::uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  // An aligned operand of plain words.
  Asm& Aligned(std::uint8_t code, std::initializer_list<std::uint32_t> words) {
    Op(code).Align();
    for (std::uint32_t w : words) U32(w);
    return *this;
  }
  // Push or ConstantPool of these values (each gets a reference the
  // assembler releases at the end).
  Asm& Values(std::uint8_t code, std::vector<KelValue*> values) {
    Op(code).Align();
    U32(static_cast<std::uint32_t>(values.size()));
    std::size_t field = Here();
    U32(0);
    if (!values.empty()) {
      std::vector<std::uint32_t> indices;
      for (KelValue* v : values) {
        v->AddRef();
        indices.push_back(static_cast<std::uint32_t>(constants_.size()));
        constants_.push_back(v);
      }
      arrays_.push_back({field, indices});
    }
    return *this;
  }
  Asm& Push(std::vector<KelValue*> values) { return Values(0x96, std::move(values)); }
  // An aligned operand naming a string of the image.
  Asm& Text(std::uint8_t code, const std::string& text) {
    Op(code).Align();
    texts_.push_back({Here(), text});
    return U32(0);
  }
  // A branch (Jump, If, IfFalse) to a position answered later by Bind.
  std::size_t Branch(std::uint8_t code) {
    Op(code).Align();
    std::size_t field = Here();
    U32(0);
    return field;
  }
  void Bind(std::size_t field, std::size_t to) {
    PatchU32(field, static_cast<std::uint32_t>(static_cast<std::int64_t>(to) -
                                               static_cast<std::int64_t>(field + 4)));
  }
  void Bind(std::size_t field) { Bind(field, Here()); }

  // A word field naming a text of the image.
  Asm& TextWord(const std::string& text) {
    texts_.push_back({Here(), text});
    return U32(text.empty() ? 0 : 0);
  }
  // A word field naming an array of words, each a number or a text.
  struct Word {
    std::uint32_t number = 0;
    std::string text;
    bool isText = false;
  };
  Asm& WordArray(std::vector<Word> words) {
    words_.push_back({Here(), std::move(words)});
    return U32(0);
  }

  // DefineFunction: record (name, parameter count, parameter names, body
  // size, two pool fields), then the body up to EndFunction.
  std::size_t DefineFunction(const std::string& name, const std::vector<std::string>& params) {
    Op(0x9B).Align();
    std::size_t record = Here();
    TextWord(name).U32(static_cast<std::uint32_t>(params.size()));
    std::vector<Word> names;
    for (const auto& p : params) names.push_back({0, p, true});
    WordArray(names).U32(0).U32(0x98765432u).U32(0x12345678u);
    return record;
  }
  void EndFunction(std::size_t record) {
    PatchU32(record + 12, static_cast<std::uint32_t>(Here() - (record + 24)));
  }
  // DefineFunction2 with parameters as {register, name}.
  std::size_t DefineFunction2(const std::string& name, std::uint16_t flags,
                              const std::vector<std::pair<std::uint32_t, std::string>>& params) {
    Op(0x8E).Align();
    std::size_t record = Here();
    TextWord(name).U32(static_cast<std::uint32_t>(params.size()));
    U32(static_cast<std::uint32_t>(flags) << 16 | 8u);
    std::vector<Word> entries;
    for (const auto& p : params) {
      entries.push_back({p.first, "", false});
      entries.push_back({0, p.second, true});
    }
    WordArray(entries).U32(0).U32(0x98765432u).U32(0x12345678u);
    return record;
  }
  void EndFunction2(std::size_t record) {
    PatchU32(record + 16, static_cast<std::uint32_t>(Here() - (record + 28)));
  }
  // Try: flags 1 catch, 2 finally, 4 catch into a register.
  std::size_t Try(std::uint8_t flags, std::uint8_t reg, const std::string& catchName) {
    Op(0x8F).Align();
    std::size_t record = Here();
    U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(flags) | static_cast<std::uint32_t>(reg) << 24);
    TextWord(catchName);
    tryMarks_ = {Here()};
    return record;
  }
  // Ends the current block of the Try (try, then catch, then finally).
  void EndTryBlock(std::size_t record, int which) {
    PatchU32(record + 4 * static_cast<std::size_t>(which), static_cast<std::uint32_t>(Here() - tryMarks_.back()));
    tryMarks_.push_back(Here());
  }
  // With: its end is patched by EndWith to an absolute image offset.
  std::size_t With() {
    Op(0x94).Align();
    std::size_t field = Here();
    U32(0);
    return field;
  }
  void EndWith(std::size_t field) { PatchU32(field, static_cast<std::uint32_t>(Here())); }

  // Lays the data after the code and answers the linked image.
  const KelCodeImage& Link() {
    std::vector<std::uint8_t> out = bytes_;
    auto place = [&out](const void* data, std::size_t n) {
      while (out.size() % 4) out.push_back(0);
      std::size_t at = out.size();
      const auto* p = static_cast<const std::uint8_t*>(data);
      out.insert(out.end(), p, p + n);
      return static_cast<std::uint32_t>(at);
    };
    for (auto& a : arrays_) {
      std::uint32_t at = place(a.indices.data(), a.indices.size() * 4);
      std::memcpy(&out[a.field], &at, 4);
    }
    auto text = [&](const std::string& t) { return t.empty() ? 0u : place(t.c_str(), t.size() + 1); };
    for (auto& t : texts_) {
      std::uint32_t at = text(t.text);
      std::memcpy(&out[t.field], &at, 4);
    }
    for (auto& w : words_) {
      std::vector<std::uint32_t> resolved;
      for (auto& x : w.words) resolved.push_back(x.isText ? text(x.text) : x.number);
      std::uint32_t at = resolved.empty() ? 0u : place(resolved.data(), resolved.size() * 4);
      std::memcpy(&out[w.field], &at, 4);
    }
    std::size_t size = (out.size() + 15) / 16 * 16;
    auto* mem = static_cast<std::uint8_t*>(std::aligned_alloc(16, size));
    std::memset(mem, 0, size);
    std::memcpy(mem, out.data(), out.size());
    std::free(image_.base ? const_cast<std::uint8_t*>(image_.base) : nullptr);
    image_.base = mem;
    image_.size = static_cast<std::uint32_t>(out.size());
    image_.constants = constants_.data();
    image_.constantCount = static_cast<std::int32_t>(constants_.size());
    return image_;
  }
  const std::uint8_t* Code(std::size_t offset = 16) const { return image_.base + offset; }

 private:
  struct ArrayFix {
    std::size_t field;
    std::vector<std::uint32_t> indices;
  };
  struct TextFix {
    std::size_t field;
    std::string text;
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<KelValue*> constants_;
  std::vector<ArrayFix> arrays_;
  std::vector<TextFix> texts_;
  struct WordsFix {
    std::size_t field;
    std::vector<Word> words;
  };
  std::vector<WordsFix> words_;
  std::vector<std::size_t> tryMarks_;
  KelCodeImage image_;
};

}  // namespace kel_test
