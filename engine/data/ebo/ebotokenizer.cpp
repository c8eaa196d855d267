// Byte classes and token reading of the rules tokenizer.
#include "engine/data/ebo/ebotokenizer.h"

namespace {

// Backspace ends the input like NUL, and At() reads bytes above 127 as NUL, so those stop the scan
// too.
bool IsEnd(unsigned char c) { return c == 0 || c == 0x08; }
bool IsSpace(unsigned char c) { return !IsEnd(c) && (c <= 0x20 || c == 0x7F); }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The colon makes a qualified name such as A::B one token.
bool IsIdentChar(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == ':'; }

bool IsOperator(unsigned char a, unsigned char b) {
  static const char* const ops[] = {"==", "!=", "<=", ">=", "+=", "-=", "*=",
                                    "/=", "++", "--", "<<", ">>", "&&", "||"};
  for (const char* op : ops)
    if (op[0] == a && op[1] == b) return true;
  return false;
}

}  // namespace

EboTokenizer::Type EboTokenizer::Next() {
  token_.clear();
  integer_ = 0;
  for (;;) {
    unsigned char c = At(pos_);
    while (IsSpace(c)) {
      if (c == '\n') line_++;
      c = At(++pos_);
    }
    if (IsEnd(c)) return type_ = End;
    unsigned char n = At(pos_ + 1);
    if (c == '/' && n == '/') {
      while (!IsEnd(At(pos_)) && At(pos_) != '\n') pos_++;
      continue;
    }
    if (c == '/' && n == '*') {
      // Both opening bytes are skipped before the search, so their star cannot also serve as the
      // closing one when a slash follows directly.
      pos_ += 2;
      while (!IsEnd(At(pos_)) && !(At(pos_) == '*' && At(pos_ + 1) == '/')) {
        if (At(pos_) == '\n') line_++;
        pos_++;
      }
      // An unclosed comment stops on the end byte, which must not be stepped over: the next round
      // then returns End.
      if (!IsEnd(At(pos_))) pos_ += 2;
      continue;
    }
    if (IsLetter(c) || (c == '_' && IsIdentChar(n) && n != ':')) {
      while (IsIdentChar(At(pos_))) Keep(At(pos_++));
      return type_ = Identifier;
    }
    // A minus touching a digit joins the number, so a-1 reads as the identifier a and the integer
    // -1.
    if (IsDigit(c) || (c == '-' && IsDigit(n))) {
      ReadNumber();
      return type_;
    }
    if (c == '"') {
      ReadString();
      return type_ = String;
    }
    Keep(c);
    pos_++;
    if (IsOperator(c, n)) {
      Keep(n);
      pos_++;
      return type_ = Operator;
    }
    return type_ = Punct;
  }
}

void EboTokenizer::ReadNumber() {
  bool negative = At(pos_) == '-';
  if (negative) Keep(At(pos_++));
  // Unsigned, so long digit runs wrap without undefined behaviour and the low 32 bits stay right:
  // 4294967295 gives -1.
  uint64_t value = 0;
  while (IsDigit(At(pos_))) {
    value = value * 10 + (At(pos_) - '0');
    Keep(At(pos_++));
  }
  // Integers keep their low 32 bits, as a 32-bit reader would.
  integer_ = static_cast<int32_t>(static_cast<uint32_t>(negative ? 0 - value : value));
  type_ = Integer;
  if (At(pos_) != '.') return;
  // integer() keeps the whole part: 2 for 2.75.
  type_ = Float;
  Keep(At(pos_++));
  while (IsDigit(At(pos_))) Keep(At(pos_++));
  unsigned char e = At(pos_);
  if (e == 'e' || e == 'E') {
    // Looks ahead before consuming: without a digit the e is left for the next token, so 1.5em
    // gives 1.5 and em.
    uint32_t p = pos_ + 1;
    if (At(p) == '+' || At(p) == '-') p++;
    if (IsDigit(At(p))) {
      while (pos_ < p) Keep(At(pos_++));
      while (IsDigit(At(pos_))) Keep(At(pos_++));
    }
  }
  if (At(pos_) == 'f' || At(pos_) == 'F') Keep(At(pos_++));
}

void EboTokenizer::ReadString() {
  pos_++;
  for (;;) {
    unsigned char c = At(pos_);
    // An unclosed string is still returned as String, with the text read so far.
    if (IsEnd(c)) return;
    pos_++;
    if (c == '"') return;
    if (c == '\n') line_++;
    if (c != '\\') {
      Keep(c);
      continue;
    }
    unsigned char e = At(pos_);
    if (IsEnd(e)) return;
    pos_++;
    switch (e) {
      case 'n': Keep('\n'); break;
      case 't': Keep('\t'); break;
      case 'r': Keep('\r'); break;
      case 'a': Keep('\a'); break;
      case 'b': Keep('\b'); break;
      case 'f': Keep('\f'); break;
      case 'v': Keep('\v'); break;
      case '0': Keep('\0'); break;
      // Covers the escaped quote and backslash; other characters just lose their backslash.
      default: Keep(e); break;
    }
  }
}
