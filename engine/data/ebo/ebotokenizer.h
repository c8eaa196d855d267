#pragma once
// The tokenizer of the data-definition rules: identifiers, numbers, string
// literals, punctuation and two-character operators, with line counting.
#include <cstdint>
#include <string>

class EboTokenizer {
 public:
  enum Type { End, Identifier, Integer, Float, String, Punct, Operator };

  EboTokenizer(const char* text, uint32_t length) : text_(text), length_(length) {}

  // Reads the next token; returns its type.
  Type Next();

  Type type() const { return type_; }
  // The token's text, at most 256 bytes of it.
  const std::string& text() const { return token_; }
  int64_t integer() const { return integer_; }
  bool Is(char punct) const { return type_ == Punct && token_.size() == 1 && token_[0] == punct; }
  int line() const { return line_; }

 private:
  // Past the length, and for bytes above 127, the input reads as NUL.
  unsigned char At(uint32_t i) const {
    if (i >= length_) return 0;
    unsigned char c = static_cast<unsigned char>(text_[i]);
    return c > 127 ? 0 : c;
  }
  void Keep(unsigned char c) {
    if (token_.size() < 256) token_.push_back(static_cast<char>(c));
  }
  void ReadNumber();
  void ReadString();

  const char* text_;
  uint32_t length_;
  uint32_t pos_ = 0;
  int line_ = 1;
  Type type_ = End;
  std::string token_;
  int64_t integer_ = 0;
};
