/*
 * Turns the text of a movie source into two binary images, the .kel and the .const, plus lists of
 * shape meshes and image pixels. Assemble cuts the source into lines and Tokenize cuts a line into
 * tokens; Assembler files the statements into a Movie, while a Block takes the lines of a
 * byte-code body up to its "end". Finish then checks that named characters exist, and Emit lays
 * everything out. One ConstantTable serves the blocks and Emit, so the indices in the code match
 * the table in the .const. Errors travel as Failure and become one message in Assemble.
 */
#include "tools/kelasm/kelasm.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/vectorui/runtime/actions.h"

namespace kelasm {
namespace {

// Both words go unchanged into the last two fields of the DefineFunction and DefineFunction2
// records.
constexpr std::uint32_t kPoolCountMark = 0x98765432u;
constexpr std::uint32_t kPoolAddressMark = 0x12345678u;
// An exclusive bound: Index accepts 1 to 65535. Index 0 belongs to the movie itself and cannot be
// named in the source.
constexpr int kMaxCharacters = 65536;

// ---------------------------------------------------------------------------
// Tokens of one line.

struct Token {
  // The kind keeps a quoted "end" apart from the bare word: WordOf refuses a text and TextOf
  // refuses a word.
  enum Kind { kWord, kText } kind;
  std::string text;
};

// Thrown from whatever depth of parsing or layout refuses the source, and caught in Assemble,
// which puts the line number in front.
struct Failure {
  std::string what;
};

// Returns no tokens for a blank or comment line. A text ends at its closing quote with no space
// needed, so "x":3 yields the text x and then the word :3.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only between tokens, so a # inside quotes is plain text.
    if (c == '#') break;
    if (c == '"') {
      std::string t;
      ++i;
      for (;;) {
        if (i >= line.size()) throw Failure{"text without its closing quote"};
        char d = line[i++];
        if (d == '"') break;
        if (d == '\\') {
          if (i >= line.size()) throw Failure{"text without its closing quote"};
          char e = line[i++];
          switch (e) {
            case 'n': t += '\n'; break;
            case 't': t += '\t'; break;
            case '"': t += '"'; break;
            case '\\': t += '\\'; break;
            default: throw Failure{std::string("unknown escape \\") + e};
          }
          continue;
        }
        t += d;
      }
      // Texts are written NUL-terminated, so an embedded NUL would end one early.
      if (t.find('\0') != std::string::npos) throw Failure{"a text may not hold NUL"};
      out.push_back({Token::kText, std::move(t)});
      continue;
    }
    // The scan stops at the character that ends the word and leaves it to the outer loop. It
    // advances at least once, because the tests above have ruled out a separator at i.
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#' && line[j] != '"')
      ++j;
    out.push_back({Token::kWord, std::string(line.substr(i, j - i))});
    i = j;
  }
  return out;
}

// Base 0 lets strtoll take decimal, 0x hex and leading-zero octal, so 010 is 8. The number has to
// fill the word and lie between lo and hi, both inclusive. errno is cleared first because strtoll
// sets it on overflow but does not reset it.
std::int64_t Integer(const std::string& w, std::int64_t lo, std::int64_t hi, const char* what) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(w.c_str(), &end, 0);
  if (w.empty() || *end || errno || v < lo || v > hi) throw Failure{std::string("bad ") + what + " '" + w + "'"};
  return v;
}

// Refuses an empty word, trailing characters and overflow, and also inf and nan, which strtof
// itself would accept.
float Float(const std::string& w) {
  errno = 0;
  char* end = nullptr;
  // strtof rounds the decimal text once, straight to single precision.
  float v = std::strtof(w.c_str(), &end);
  if (w.empty() || *end || errno == ERANGE || !std::isfinite(v)) throw Failure{"bad number '" + w + "'"};
  return v;
}

// The hex test comes first because E is also a hex digit: 0x1E is the integer 30, while 1e3 is a
// float. The words inf and nan are sent on to Float, where they fail as bad numbers.
bool LooksFloat(const std::string& w) {
  if (w.size() > 1 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) return false;
  return w.find_first_of(".eE") != std::string::npos || w == "inf" || w == "nan";
}

// ---------------------------------------------------------------------------
// Constants of the .const file, one entry per distinct value.

struct Constant {
  // Kinds as ParseValue sets them: 1 text, 3 undefined, 4 register, 5 boolean, 6 float, 7 integer,
  // 8 pool index.
  std::uint32_t kind;
  std::uint32_t value;  // the string's index among texts for kind 1
  std::string text;
  // A float is compared by its bits, so 0.0 and -0.0 are two entries; 1 and 1.0 stay apart by
  // kind. ParseValue gives texts the value 0, so between two texts the text decides.
  bool operator<(const Constant& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (value != o.value) return value < o.value;
    return text < o.text;
  }
};

// Numbers the distinct constants in order of first use. Entries are only appended, so a number
// stays right once an instruction has stored it.
class ConstantTable {
 public:
  // emplace leaves a known constant alone and its first number comes back: adding "a", "b", "a" to
  // an empty table returns 0, 1, 0.
  std::uint32_t Add(const Constant& c) {
    auto [it, fresh] = index_.emplace(c, static_cast<std::uint32_t>(entries_.size()));
    if (fresh) entries_.push_back(c);
    return it->second;
  }
  const std::vector<Constant>& Entries() const { return entries_; }

 private:
  std::map<Constant, std::uint32_t> index_;
  std::vector<Constant> entries_;
};

// The named words are tested before the number forms, because LooksFloat would take the e in
// undefined, true or false for an exponent.
Constant ParseValue(const Token& t) {
  if (t.kind == Token::kText) return {1, 0, t.text};
  const std::string& w = t.text;
  if (w == "undefined") return {3, 0, {}};
  if (w == "true") return {5, 1, {}};
  if (w == "false") return {5, 0, {}};
  if (w.rfind("r:", 0) == 0) return {4, static_cast<std::uint32_t>(Integer(w.substr(2), 0, 255, "register")), {}};
  if (w.rfind("c:", 0) == 0) return {8, static_cast<std::uint32_t>(Integer(w.substr(2), 0, 65535, "pool index")), {}};
  if (LooksFloat(w)) {
    float f = Float(w);
    // Keeps the bit pattern and does not convert to an integer: 1.0 becomes 0x3F800000.
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {6, bits, {}};
  }
  // A negative integer becomes its two's complement word: -1 is stored as 0xFFFFFFFF.
  return {7, static_cast<std::uint32_t>(Integer(w, INT32_MIN, INT32_MAX, "integer")), {}};
}

// ---------------------------------------------------------------------------
// The .kel image, laid out front to back: what a record refers to is placed
// before the record, so every offset is known when the record is written.

class Image {
 public:
  // The first 16 bytes are the header that Emit fills in. They also keep offset 0 from being the
  // place of a record or text, so 0 can stand for "none".
  Image() : bytes_(16, 0) {}
  // Pads with zeros to the alignment, then appends a copy of the data. It returns an offset
  // because that stays right as bytes_ grows, where a pointer would not. With 18 bytes held and
  // align 4, the data starts at 20.
  std::uint32_t Place(const void* data, std::size_t n, std::size_t align = 4) {
    while (bytes_.size() % align) bytes_.push_back(0);
    auto at = static_cast<std::uint32_t>(bytes_.size());
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return at;
  }
  // An empty list places nothing and gives 0, the same value as an absent reference.
  std::uint32_t Words(const std::vector<std::uint32_t>& w) { return w.empty() ? 0 : Place(w.data(), w.size() * 4); }
  // Equal texts share their bytes.
  std::uint32_t Text(const std::string& t) {
    auto it = texts_.find(t);
    if (it != texts_.end()) return it->second;
    // Alignment 1 packs texts without gaps, and the next array of words pads for itself. The extra
    // byte is the closing NUL.
    std::uint32_t at = Place(t.c_str(), t.size() + 1, 1);
    texts_.emplace(t, at);
    return at;
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::unordered_map<std::string, std::uint32_t> texts_;
};

// ---------------------------------------------------------------------------
// One byte-code block: encoded position-independently (it is placed at a
// 4-aligned offset, so operand alignment only depends on the block offset),
// with the fields that name texts and arrays patched once those are placed.

class Block {
 public:
  // The table is held by reference and has to outlive the block; Assemble declares it ahead of the
  // assembler for that reason.
  explicit Block(ConstantTable& constants) : constants_(constants) {}

  // Returns true at the line that ends the block ("end").
  bool Line(const std::vector<Token>& t);
  std::uint32_t Place(Image& image);

 private:
  // The fixes hold offsets into code_ instead of pointers, because code_ keeps growing after a fix
  // is noted.
  struct TextFix {
    std::size_t field;
    std::string text;
  };
  struct IndexFix {
    std::size_t field;
    std::vector<std::uint32_t> indices;
  };
  struct WordFix {  // an array of words, some of them texts
    std::size_t field;
    // An entry with a text becomes that text's offset; one without keeps its number.
    std::vector<std::pair<std::uint32_t, std::optional<std::string>>> words;
  };
  struct BranchFix {  // relative to the end of the field (branches, With)
    std::size_t field;
    std::string label;
  };
  struct Open {  // a definition or try record whose blocks are still coming
    enum Kind { kFunction, kFunction2, kTry } kind;
    std::size_t record;
    // Where the part being written began. Its byte length is the code size at its close minus
    // this.
    std::size_t blockStart;
    int part = 0;  // try: 0 try, 1 catch, 2 finally
    // The Try's declared parts: 1 catch, 2 finally, 4 catch into a register. Line refuses a part
    // that was not declared.
    std::uint8_t flags = 0;
  };

  void Op(std::uint8_t code) { code_.push_back(code); }
  // Writes the opcode, pads to a multiple of 4 and reserves zeroed operand words, returning the
  // offset of the first. An opcode at byte 5 brings the size to 6, so its operand starts at 8. A
  // field that is not patched later stays 0.
  std::size_t Aligned(std::uint8_t code, int words) {
    Op(code);
    while (code_.size() % 4) code_.push_back(0);
    std::size_t at = code_.size();
    code_.resize(code_.size() + 4 * static_cast<std::size_t>(words), 0);
    return at;
  }
  void Put(std::size_t at, std::uint32_t v) { std::memcpy(&code_[at], &v, 4); }
  void Instruction(const std::vector<Token>& t);
  void CloseTryPart(Open& o);
  void ResolveBranches();

  ConstantTable& constants_;
  std::vector<std::uint8_t> code_;
  std::vector<TextFix> texts_;
  std::vector<IndexFix> indices_;
  std::vector<WordFix> words_;
  std::vector<BranchFix> branches_;
  // Offsets of the marked targets. One set of names covers the whole block, including the
  // functions nested in it.
  std::map<std::string, std::size_t> labels_;
  // A stack with the innermost last, so functions and tries can nest. It has to be empty at "end".
  std::vector<Open> open_;
};

// The name table is built on the first call from KelOpName over codes 0 to 0xB8. emplace keeps the
// first entry, so if two codes shared a name the lower one would win. An unknown name gives -1 and
// the caller words the message.
int OpCode(const std::string& name) {
  static const std::unordered_map<std::string, int> codes = [] {
    std::unordered_map<std::string, int> m;
    for (int c = 0; c <= 0xB8; ++c)
      if (const char* n = KelOpName(c)) m.emplace(n, c);
    return m;
  }();
  auto it = codes.find(name);
  return it == codes.end() ? -1 : it->second;
}

const std::string& WordOf(const Token& t, const char* what) {
  if (t.kind != Token::kWord) throw Failure{std::string("expected ") + what + ", found a text"};
  return t.text;
}
const std::string& TextOf(const Token& t, const char* what) {
  if (t.kind != Token::kText) throw Failure{std::string("expected ") + what + " as a \"text\""};
  return t.text;
}
// n includes the statement's own word, so "sprite N" counts 2.
void Count(const std::vector<Token>& t, std::size_t n, const char* form) {
  if (t.size() != n) throw Failure{std::string("usage: ") + form};
}

// t has to hold at least one token, which Assemble ensures by skipping empty lines. Targets and
// the words that close something are handled here; the rest goes to Instruction.
bool Block::Line(const std::vector<Token>& t) {
  const std::string& head = WordOf(t[0], "an instruction");
  if (head.size() > 2 && head.front() == '@' && head.back() == ':') {
    Count(t, 1, "@name:");
    std::string name = head.substr(1, head.size() - 2);
    // The target is the current end of the code, that is, the opcode byte of whatever comes next,
    // ahead of its padding.
    if (!labels_.emplace(name, code_.size()).second) throw Failure{"target @" + name + " marked twice"};
    return false;
  }
  if (head == "end") {
    Count(t, 1, "end");
    if (!open_.empty()) throw Failure{"block ends inside a function or try"};
    // Opcode 0 ends the code. A target marked just before "end" points at this byte.
    Op(0);
    // Forward jumps can be filled in only now, when the block's targets are all known.
    ResolveBranches();
    return true;
  }
  if (head == "EndFunction") {
    Count(t, 1, "EndFunction");
    if (open_.empty() || open_.back().kind == Open::kTry) throw Failure{"EndFunction without DefineFunction"};
    Open o = open_.back();
    open_.pop_back();
    // The body length is the fifth word of a DefineFunction2 record and the fourth of a
    // DefineFunction record. A nested function's bytes count towards the outer one too.
    Put(o.record + (o.kind == Open::kFunction2 ? 16 : 12), static_cast<std::uint32_t>(code_.size() - o.blockStart));
    return false;
  }
  if (head == "Catch" || head == "Finally" || head == "EndTry") {
    Count(t, 1, head.c_str());
    if (open_.empty() || open_.back().kind != Open::kTry) throw Failure{head + " outside a Try"};
    Open& o = open_.back();
    // want is the number of the part that starts here, with 3 for past the last, while o.part is
    // the one being written.
    int want = head == "Catch" ? 1 : head == "Finally" ? 2 : 3;
    if (want == 1 && !(o.flags & 1)) throw Failure{"Catch in a Try declared without catch"};
    if (want == 2 && !(o.flags & 2)) throw Failure{"Finally in a Try declared without finally"};
    // Parts run try, catch, finally, each at most once. The loop below also closes a skipped part:
    // in a Try without catch, Finally after 20 bytes of body stores a try length of 20 and a catch
    // length of 0.
    if (want <= o.part) throw Failure{head + " out of order"};
    while (o.part < want && o.part < 3) CloseTryPart(o);
    if (want == 3) open_.pop_back();
    return false;
  }
  Instruction(t);
  return false;
}

// Stores the length of the part that ends here and starts the next one at the same byte. The first
// three words of the record are the lengths of try, catch and finally, so o.part picks the word.
void Block::CloseTryPart(Open& o) {
  Put(o.record + 4 * static_cast<std::size_t>(o.part), static_cast<std::uint32_t>(code_.size() - o.blockStart));
  o.blockStart = code_.size();
  ++o.part;
}

// An instruction has one of three shapes: operand bytes directly behind the opcode, no operand, or
// operand words on a multiple of 4. KelInlineBytes and KelOperandWords choose between them.
void Block::Instruction(const std::vector<Token>& t) {
  const std::string& name = t[0].text;
  int op = OpCode(name);
  if (op < 0) throw Failure{"unknown instruction '" + name + "'"};
  if (op == 0) throw Failure{"End is written as the block's \"end\""};
  if (int n = KelInlineBytes(op)) {
    Count(t, 2, (name + " VALUE").c_str());
    std::uint32_t v;
    if (op == 0xB4) {
      float f = Float(WordOf(t[1], "a number"));
      std::memcpy(&v, &f, 4);
    } else {
      // Opcodes from 0xB5 up take signed operands. One byte then holds -128 to 127, otherwise 0 to
      // 255. The shifts are done in 64 bits because 1 << 32, needed for four bytes, would not fit
      // an int.
      bool isSigned = op >= 0xB5;
      std::int64_t lo = isSigned ? -(std::int64_t{1} << (8 * n - 1)) : 0;
      std::int64_t hi = isSigned ? (std::int64_t{1} << (8 * n - 1)) - 1 : (std::int64_t{1} << (8 * n)) - 1;
      v = static_cast<std::uint32_t>(Integer(WordOf(t[1], "a number"), lo, hi, "operand"));
    }
    Op(static_cast<std::uint8_t>(op));
    // Low byte first and with no padding: 0x1234 in two bytes is 34 12.
    for (int i = 0; i < n; ++i) code_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return;
  }
  int words = KelOperandWords(op);
  if (!words) {
    Count(t, 1, name.c_str());
    Op(static_cast<std::uint8_t>(op));
    return;
  }
  switch (op) {
    case 0x96: case 0x88: {  // Push, ConstantPool
      if (t.size() < 2) throw Failure{"usage: " + name + " VALUE..."};
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 2);
      // The first word is the number of values, the second the offset of the index array, known
      // only in Place.
      IndexFix fix{at + 4, {}};
      // The values go to the shared table and the instruction keeps their indices: Push 5 5 has a
      // count of 2 and the same index twice.
      for (std::size_t i = 1; i < t.size(); ++i) fix.indices.push_back(constants_.Add(ParseValue(t[i])));
      Put(at, static_cast<std::uint32_t>(fix.indices.size()));
      indices_.push_back(std::move(fix));
      return;
    }
    case 0x99: case 0x9D: case 0xB8: case 0x94: {  // Jump, If, IfFalse, With
      Count(t, 2, (name + " @target").c_str());
      const std::string& w = WordOf(t[1], "@target");
      if (w.size() < 2 || w[0] != '@') throw Failure{"expected @target, found '" + w + "'"};
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 1);
      // The distance stays 0 until "end", since the target may come later in the block.
      branches_.push_back({at, w.substr(1)});
      return;
    }
    case 0x81: case 0x87: case 0x9F: {  // GotoFrame, StoreRegister, GotoFrame2
      Count(t, 2, (name + " N").c_str());
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 1);
      Put(at, static_cast<std::uint32_t>(Integer(WordOf(t[1], "a number"), 0, UINT32_MAX, "operand")));
      return;
    }
    case 0x8B: case 0x8C: case 0xA1: case 0xA4: case 0xA5: case 0xA6: case 0xA7: {
      Count(t, 2, (name + " \"text\"").c_str());
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 1);
      // Only the field's position and the text are noted here; the text gets its offset when Place
      // puts it into the image.
      texts_.push_back({at, TextOf(t[1], "the operand")});
      return;
    }
    case 0x83: {  // GetURL
      Count(t, 3, "GetURL \"url\" \"window\"");
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 2);
      texts_.push_back({at, TextOf(t[1], "the URL")});
      texts_.push_back({at + 4, TextOf(t[2], "the window")});
      return;
    }
    case 0x9B: {  // DefineFunction "name" "param"...
      if (t.size() < 2) throw Failure{"usage: DefineFunction \"name\" \"param\"..."};
      // Six words: name, parameter count, parameter array, body length and the two marks. The
      // length stays 0 until EndFunction.
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 6);
      texts_.push_back({at, TextOf(t[1], "the function name")});
      WordFix params{at + 8, {}};
      for (std::size_t i = 2; i < t.size(); ++i) params.words.push_back({0, TextOf(t[i], "a parameter name")});
      Put(at + 4, static_cast<std::uint32_t>(params.words.size()));
      words_.push_back(std::move(params));
      Put(at + 16, kPoolCountMark);
      Put(at + 20, kPoolAddressMark);
      // The body starts right behind the record, so its start is read after Aligned has reserved
      // the words.
      open_.push_back({Open::kFunction, at, code_.size()});
      return;
    }
    case 0x8E: {  // DefineFunction2 "name" [flags=F] [regs=N] "param"[:R]...
      if (t.size() < 2) throw Failure{"usage: DefineFunction2 \"name\" [flags=F] [regs=N] \"param\"[:R]..."};
      // Seven words: name, parameter count, flags with register count, parameter array, body
      // length and the two marks.
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 7);
      texts_.push_back({at, TextOf(t[1], "the function name")});
      std::uint32_t flags = 0, regs = 0;
      WordFix params{at + 12, {}};
      for (std::size_t i = 2; i < t.size(); ++i) {
        if (t[i].kind == Token::kText) {
          // A parameter takes two words, its register, 0 unless a :R follows, and its name. The
          // count stored below is therefore half the number of words.
          params.words.push_back({0, std::nullopt});
          params.words.push_back({0, t[i].text});
          continue;
        }
        const std::string& w = t[i].text;
        if (w.rfind("flags=", 0) == 0) {
          flags = static_cast<std::uint32_t>(Integer(w.substr(6), 0, 0xFFFF, "flags"));
        } else if (w.rfind("regs=", 0) == 0) {
          regs = static_cast<std::uint32_t>(Integer(w.substr(5), 0, 0xFFFF, "register count"));
        } else if (w.size() > 1 && w[0] == ':' && !params.words.empty() && params.words.back().second) {
          // The register arrives as a word of its own after the quoted name, so it goes back into
          // the entry just before that name.
          params.words[params.words.size() - 2].first =
              static_cast<std::uint32_t>(Integer(w.substr(1), 1, 255, "parameter register"));
        } else {
          throw Failure{"unexpected '" + w + "' in DefineFunction2"};
        }
      }
      Put(at + 4, static_cast<std::uint32_t>(params.words.size() / 2));
      // flags=0x2A regs=4 gives 0x002A0004.
      Put(at + 8, flags << 16 | regs);
      words_.push_back(std::move(params));
      Put(at + 20, kPoolCountMark);
      Put(at + 24, kPoolAddressMark);
      open_.push_back({Open::kFunction2, at, code_.size()});
      return;
    }
    case 0x8F: {  // Try [catch "name" | catch r:N] [finally]
      // Five words: the lengths of try, catch and finally, the flags with the register, and the
      // catch name.
      std::size_t at = Aligned(static_cast<std::uint8_t>(op), 5);
      std::uint8_t flags = 0, reg = 0;
      std::string catchName;
      for (std::size_t i = 1; i < t.size(); ++i) {
        const std::string& w = WordOf(t[i], "catch or finally");
        if (w == "finally") {
          flags |= 2;
        } else if (w == "catch") {
          if (++i >= t.size()) throw Failure{"catch needs \"name\" or r:N"};
          flags |= 1;
          if (t[i].kind == Token::kText) {
            catchName = t[i].text;
          } else if (t[i].text.rfind("r:", 0) == 0) {
            flags |= 4;
            reg = static_cast<std::uint8_t>(Integer(t[i].text.substr(2), 0, 255, "register"));
          } else {
            throw Failure{"catch needs \"name\" or r:N"};
          }
        } else {
          throw Failure{"unexpected '" + w + "' in Try"};
        }
      }
      // Flags sit in the low byte and the register in the top byte: catch r:3 finally gives 1 + 4
      // + 2 = 7 and the word 0x03000007.
      Put(at + 12, static_cast<std::uint32_t>(flags) | static_cast<std::uint32_t>(reg) << 24);
      // In the register form the name field stays 0. With no catch at all the name is empty, which
      // Place also writes as 0.
      if (!(flags & 4)) texts_.push_back({at + 16, catchName});
      open_.push_back({Open::kTry, at, code_.size(), 0, flags});
      return;
    }
    default:
      // Reached by an opcode that has operand words but no case above; supporting one means adding
      // its layout here.
      throw Failure{"no source form for " + name};
  }
}

void Block::ResolveBranches() {
  for (const BranchFix& b : branches_) {
    auto it = labels_.find(b.label);
    if (it == labels_.end()) throw Failure{"no target @" + b.label + " in the block"};
    // Distances count from the end of the 4-byte field. A Jump at offset 0 has its field at 4, so
    // from is 8: a target at 20 gives 12, and a target at 0 gives -8, stored as 0xFFFFFFF8.
    auto from = static_cast<std::int64_t>(b.field + 4);
    Put(b.field, static_cast<std::uint32_t>(static_cast<std::int64_t>(it->second) - from));
  }
}

// Puts texts and arrays into the image, patches their offsets into the code and appends the code
// last. The block must have read its "end", where the branches are resolved. Image::Place aligns
// to 4 by default, which keeps the padding made by Aligned correct.
std::uint32_t Block::Place(Image& image) {
  // An empty text becomes 0 here, whereas the parameter names in the next loop get an offset even
  // when empty.
  for (const TextFix& f : texts_) Put(f.field, f.text.empty() ? 0 : image.Text(f.text));
  for (const WordFix& f : words_) {
    std::vector<std::uint32_t> w;
    for (const auto& [number, text] : f.words) w.push_back(text ? image.Text(*text) : number);
    Put(f.field, image.Words(w));
  }
  // Every index array is a block of its own: the linker rewrites it in place.
  for (const IndexFix& f : indices_) Put(f.field, image.Words(f.indices));
  return image.Place(code_.data(), code_.size());
}

// ---------------------------------------------------------------------------
// Characters and their timelines.

// A place record's transform parts: a matrix (flag 0x04; "at X Y" is a
// translation), a colour transform (0x08), a ratio (0x10) and a clip depth.
struct Placement {
  // These become flag bits of a place record. The values below are written there either way, so
  // they start out as the identity.
  bool hasMatrix = false, hasColour = false, hasRatio = false;
  float matrix[6] = {1, 0, 0, 1, 0, 0};
  std::uint32_t mul = 0xFFFFFFFFu, add = 0;
  float ratio = 1;
  // -1 stands for no clip depth.
  int clip = -1;
};

struct Item {
  // 1 actions, 2 label, 3 place or move, 4 remove, 5 background, 8 initactions. The same number
  // opens the written record.
  std::uint32_t type = 0;
  // a is the depth of a place, move or remove, the colour of a background, or the character of
  // initactions; b is the character of a place.
  std::uint32_t a = 0, b = 0, c = 0;  // by type: see Place
  std::string text;
  // On the heap, so the assembler's block_ pointer stays valid while items are moved into and
  // within their vectors.
  std::unique_ptr<Block> block;
  // Place records: no character for a move; clip actions {events, key, block}.
  bool move = false;
  Placement place;
  struct ClipAction {
    std::uint32_t events = 0, key = 0;
    std::unique_ptr<Block> block;
  };
  std::vector<ClipAction> clipActions;
};

struct TextRecord {
  int font = 0;
  float x = 0, y = 0, height = 0;
  std::vector<std::pair<int, int>> glyphs;  // glyph index, advance in twentieths
};

struct ButtonRecord {
  std::uint32_t states = 0;
  int character = 0;
  Placement place;
};

struct ButtonAction {
  std::uint32_t condition = 0;
  std::unique_ptr<Block> block;
};

struct Character {
  // 1 shape, 2 edit text, 3 font, 4 button, 5 sprite, 6 sound, 7 image, 8 morph, 9 the movie, 10
  // static text. The type decides which fields below carry meaning; the others keep their
  // defaults.
  int type = 0;
  int line = 0;
  float bounds[4] = {0, 0, 0, 0};
  std::vector<std::vector<Item>> frames;
  // Morphs: the two shapes; fonts: the name and glyph shapes; static texts:
  // the records; buttons: the hit rectangle, records and actions.
  int first = 0, second = 0;
  std::string name;
  std::vector<int> glyphs;
  std::vector<TextRecord> records;
  // Edit texts: font (-1 none), font height, colour, size, multi-line and
  // word wrap, the initial text and the bound variable's name.
  int font = -1;
  std::uint32_t fontHeight = 0, colour = 0xff000000u;
  float size = 12;
  bool multiline = false, wrap = false;
  std::string text, variable;
  bool hasHit = false;
  float hit[4] = {0, 0, 0, 0};
  std::vector<ButtonRecord> buttonRecords;
  std::vector<ButtonAction> actions;
};

struct Movie {
  int version = 0;  // 0: none written
  std::uint32_t duration = 33;
  // Ordered by index, with the movie itself at 0. Map elements do not move when others are added,
  // which the assembler's timeline_ and open_ pointers depend on.
  std::map<int, Character> characters;
  std::vector<std::pair<std::string, int>> exports;
  struct Import {
    std::string movie, symbol;
    int slot;
  };
  std::vector<Import> imports;
};

// Three pointers hold the state: block_ takes the lines while a byte-code body is open, timeline_
// receives frames, and open_ receives text or button records. Defining a character resets the last
// two. Since only "movie" points timeline_ at the movie, the movie's own frames have to come
// before the first character definition.
class Assembler {
 public:
  explicit Assembler(ConstantTable& constants) : constants_(constants) {}
  void Line(const std::vector<Token>& t, int number);
  void Finish();
  Movie& Result() { return movie_; }

 private:
  // emplace leaves an existing entry as it was, which is how a repeated index is noticed.
  Character& Define(int index, int type, int line) {
    auto [it, fresh] = movie_.characters.emplace(index, Character{});
    if (!fresh) throw Failure{"character " + std::to_string(index) + " defined twice"};
    it->second.type = type;
    it->second.line = line;
    return it->second;
  }
  int Index(const Token& t) { return static_cast<int>(Integer(WordOf(t, "a character index"), 1, kMaxCharacters - 1, "character index")); }
  // The reference lasts until the next "frame", which may move the frame vectors.
  std::vector<Item>& CurrentFrame() {
    if (!timeline_) throw Failure{"frame content outside a movie or sprite"};
    if (timeline_->frames.empty()) throw Failure{"frame content before the first \"frame\""};
    return timeline_->frames.back();
  }

  // Reads the options of a place, move or button record from t[at] on.
  void Options(const std::vector<Token>& t, std::size_t at, Placement* p, const char* usage);
  // Checks that the character now taking records has the type the statement needs: 10 for "text",
  // 4 for "record" and "on".
  Character& Open(int type, const char* statement) {
    if (!open_ || open_->type != type) throw Failure{std::string("\"") + statement + "\" outside its character"};
    return *open_;
  }

  ConstantTable& constants_;
  Movie movie_;
  bool started_ = false;
  Character* timeline_ = nullptr;
  Character* open_ = nullptr;  // the static text or button that records go to
  Block* block_ = nullptr;

 public:
  std::vector<ShapeMesh> meshes_;
  std::vector<ImagePixels> images_;
};

void Assembler::Options(const std::vector<Token>& t, std::size_t i, Placement* p, const char* usage) {
  // n counts the option word too: need(3) asks for "at" and its two numbers.
  auto need = [&](std::size_t n) {
    if (i + n >= t.size() + 1) throw Failure{usage};
  };
  auto number = [&](std::size_t k) { return Float(WordOf(t[k], "a number")); };
  while (i < t.size()) {
    const std::string& k = WordOf(t[i], "an option");
    if (k == "at") {
      need(3);
      p->hasMatrix = true;
      // Sets the translation alone, so "matrix 2 0 0 2 0 0 at 10 20" keeps the scale of 2. In the
      // other order the matrix replaces all six numbers.
      p->matrix[4] = number(i + 1);
      p->matrix[5] = number(i + 2);
      i += 3;
    } else if (k == "matrix") {
      need(7);
      p->hasMatrix = true;
      for (int m = 0; m < 6; ++m) p->matrix[m] = number(i + 1 + static_cast<std::size_t>(m));
      i += 7;
    } else if (k == "colour") {
      need(3);
      p->hasColour = true;
      p->mul = static_cast<std::uint32_t>(Integer(WordOf(t[i + 1], "a colour"), 0, UINT32_MAX, "colour"));
      p->add = static_cast<std::uint32_t>(Integer(WordOf(t[i + 2], "a colour"), 0, UINT32_MAX, "colour"));
      i += 3;
    } else if (k == "ratio") {
      need(2);
      p->hasRatio = true;
      p->ratio = number(i + 1);
      i += 2;
    } else if (k == "clip") {
      need(2);
      p->clip = static_cast<int>(Integer(WordOf(t[i + 1], "a depth"), 0, 32767, "clip depth"));
      i += 2;
    } else {
      throw Failure{usage};
    }
  }
}

void Assembler::Line(const std::vector<Token>& t, int number) {
  // An open body comes first, so a word such as frame is read as an instruction until the block's
  // "end".
  if (block_) {
    if (block_->Line(t)) block_ = nullptr;
    return;
  }
  const std::string& head = WordOf(t[0], "a statement");
  if (!started_ && head != "movie") throw Failure{"the source starts with \"movie\""};
  if (head == "movie") {
    if (started_) throw Failure{"\"movie\" given twice"};
    started_ = true;
    for (std::size_t i = 1; i < t.size(); i += 2) {
      if (i + 1 >= t.size()) throw Failure{"usage: movie [version D] [duration MS]"};
      const std::string& k = WordOf(t[i], "version or duration");
      // The version stays within 1 to 9 because Emit writes it as one digit.
      if (k == "version")
        movie_.version = static_cast<int>(Integer(WordOf(t[i + 1], "a digit"), 1, 9, "version"));
      else if (k == "duration")
        movie_.duration = static_cast<std::uint32_t>(Integer(WordOf(t[i + 1], "milliseconds"), 1, 60000, "duration"));
      else
        throw Failure{"usage: movie [version D] [duration MS]"};
    }
    Character root;
    root.type = 9;
    root.line = number;
    // Index 0 is free here: Index refuses 0, and started_ allows a single "movie" line.
    timeline_ = &movie_.characters.emplace(0, std::move(root)).first->second;
  } else if (head == "sprite") {
    Count(t, 2, "sprite N");
    timeline_ = &Define(Index(t[1]), 5, number);
    open_ = nullptr;
  } else if (head == "shape") {
    static const char kUsage[] = "usage: shape N LEFT TOP RIGHT BOTTOM [fill 0xAARRGGBB] [image M]";
    if (t.size() < 6) throw Failure{kUsage};
    Character& c = Define(Index(t[1]), 1, number);
    for (int i = 0; i < 4; ++i) c.bounds[i] = Float(WordOf(t[2 + i], "a number"));
    ShapeMesh mesh;
    // A shape without fill or image gets its bounds but no mesh. When both are given the mesh
    // keeps both, and ShapeModel draws the image.
    bool meshed = false;
    for (std::size_t i = 6; i < t.size(); i += 2) {
      if (i + 1 >= t.size()) throw Failure{kUsage};
      const std::string& k = WordOf(t[i], "fill or image");
      if (k == "fill")
        mesh.fill = static_cast<std::uint32_t>(Integer(WordOf(t[i + 1], "a colour"), 0, UINT32_MAX, "colour"));
      else if (k == "image")
        mesh.image = Index(t[i + 1]);
      else
        throw Failure{kUsage};
      meshed = true;
    }
    if (meshed) {
      mesh.character = Index(t[1]);
      std::copy(c.bounds, c.bounds + 4, mesh.bounds);
      meshes_.push_back(mesh);
    }
    timeline_ = open_ = nullptr;
  } else if (head == "sound") {
    Count(t, 2, "sound N");
    Define(Index(t[1]), 6, number);
    timeline_ = open_ = nullptr;
  } else if (head == "image") {
    static const char kUsage[] = "usage: image N [WIDTH HEIGHT 0xAARRGGBB...]";
    // A bare "image N" declares the character without pixels. Three tokens would be a width
    // without a height.
    if (t.size() != 2 && t.size() < 4) throw Failure{kUsage};
    Define(Index(t[1]), 7, number);
    if (t.size() > 2) {
      ImagePixels image;
      image.character = Index(t[1]);
      image.width = static_cast<int>(Integer(WordOf(t[2], "a width"), 1, 1024, "width"));
      image.height = static_cast<int>(Integer(WordOf(t[3], "a height"), 1, 1024, "height"));
      // 2 by 3 pixels need six colours, which makes ten tokens in all.
      if (t.size() - 4 != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw Failure{"an image lists WIDTH x HEIGHT pixels"};
      for (std::size_t i = 4; i < t.size(); ++i)
        image.pixels.push_back(static_cast<std::uint32_t>(Integer(WordOf(t[i], "a colour"), 0, UINT32_MAX, "colour")));
      images_.push_back(std::move(image));
    }
    timeline_ = open_ = nullptr;
  } else if (head == "export") {
    Count(t, 3, "export \"Symbol\" N");
    // Only the number's range is checked here; whether the character exists is known in Finish.
    movie_.exports.emplace_back(TextOf(t[1], "the symbol"), Index(t[2]));
  } else if (head == "import") {
    Count(t, 4, "import \"Movie\" \"Symbol\" N");
    movie_.imports.push_back({TextOf(t[1], "the movie"), TextOf(t[2], "the symbol"), Index(t[3])});
  } else if (head == "frame") {
    Count(t, 1, "frame");
    if (!timeline_) throw Failure{"\"frame\" outside a movie or sprite"};
    timeline_->frames.emplace_back();
  } else if (head == "label") {
    Count(t, 2, "label \"Name\"");
    Item item;
    item.type = 2;
    item.text = TextOf(t[1], "the label");
    CurrentFrame().push_back(std::move(item));
  } else if (head == "background") {
    Count(t, 2, "background 0xAARRGGBB");
    CurrentFrame().push_back({5, static_cast<std::uint32_t>(Integer(WordOf(t[1], "a colour"), 0, UINT32_MAX, "colour")), 0, 0, {}, nullptr, false, {}, {}});
  } else if (head == "remove") {
    Count(t, 2, "remove DEPTH");
    // A negative depth is kept as its two's complement word.
    CurrentFrame().push_back({4, static_cast<std::uint32_t>(Integer(WordOf(t[1], "a depth"), INT32_MIN, INT32_MAX, "depth")), 0, 0, {}, nullptr, false, {}, {}});
  } else if (head == "place" || head == "move") {
    static const char kUsage[] =
        "usage: place DEPTH CHARACTER [\"name\"] [OPTIONS] | move DEPTH OPTIONS, the options at X Y, "
        "matrix A B C D TX TY, colour 0xMULT 0xADD, ratio R, clip DEPTH";
    bool move = head == "move";
    // The tokens ahead of the options: two for a move, three for a place, and one more when an
    // instance name follows.
    std::size_t rest = move ? 2 : 3;
    if (t.size() < rest) throw Failure{kUsage};
    Item item{3, static_cast<std::uint32_t>(Integer(WordOf(t[1], "a depth"), INT32_MIN, INT32_MAX, "depth")),
              move ? 0xFFFFFFFFu : static_cast<std::uint32_t>(Index(t[2])), 0, {}, nullptr, false, {}, {}};
    item.move = move;
    if (!move && t.size() > rest && t[rest].kind == Token::kText) item.text = TextOf(t[rest++], "the instance name");
    Options(t, rest, &item.place, kUsage);
    // A move has to change the matrix, the colour or the ratio; a clip depth alone is refused.
    if (move && !item.place.hasMatrix && !item.place.hasColour && !item.place.hasRatio) throw Failure{kUsage};
    CurrentFrame().push_back(std::move(item));
  } else if (head == "clipaction") {
    if (t.size() != 2 && !(t.size() == 4 && WordOf(t[2], "key") == "key"))
      throw Failure{"usage: clipaction EVENTS [key CODE]"};
    std::vector<Item>& frame = CurrentFrame();
    // The actions attach to the frame's last item, so they stand right after the place record or
    // after its earlier clip actions.
    if (frame.empty() || frame.back().type != 3 || frame.back().move)
      throw Failure{"\"clipaction\" follows the place record it belongs to"};
    Item::ClipAction a;
    a.events = static_cast<std::uint32_t>(Integer(WordOf(t[1], "event flags"), 1, 0xFFFFF, "event flags"));
    if (t.size() == 4) a.key = static_cast<std::uint32_t>(Integer(WordOf(t[3], "a key code"), 0, 32767, "key code"));
    a.block = std::make_unique<Block>(constants_);
    // Taken before the move below, which moves the unique_ptr and not the block. The next lines go
    // to this block.
    block_ = a.block.get();
    frame.back().clipActions.push_back(std::move(a));
  } else if (head == "edittext") {
    static const char kUsage[] =
        "usage: edittext N LEFT TOP RIGHT BOTTOM [font F] [height H] [colour 0xAARRGGBB] [size S] [multiline] "
        "[wrap] [var \"name\"] [text \"initial\"]";
    if (t.size() < 6) throw Failure{kUsage};
    Character& c = Define(Index(t[1]), 2, number);
    for (int i = 0; i < 4; ++i) c.bounds[i] = Float(WordOf(t[2 + i], "a number"));
    for (std::size_t i = 6; i < t.size(); ++i) {
      const std::string& k = WordOf(t[i], "an option");
      // True when a value follows. An option that needs one but ends the line falls through to the
      // usage failure.
      bool more = i + 1 < t.size();
      if (k == "multiline") c.multiline = true;
      else if (k == "wrap") c.wrap = true;
      else if (k == "font" && more) c.font = Index(t[++i]);
      else if (k == "height" && more) c.fontHeight = static_cast<std::uint32_t>(Integer(WordOf(t[++i], "a height"), 0, 65535, "height"));
      else if (k == "colour" && more) c.colour = static_cast<std::uint32_t>(Integer(WordOf(t[++i], "a colour"), 0, UINT32_MAX, "colour"));
      else if (k == "size" && more) c.size = Float(WordOf(t[++i], "a number"));
      else if (k == "var" && more) c.variable = TextOf(t[++i], "the variable");
      else if (k == "text" && more) c.text = TextOf(t[++i], "the text");
      else throw Failure{kUsage};
    }
    timeline_ = open_ = nullptr;
  } else if (head == "morph") {
    Count(t, 4, "morph N FIRST SECOND");
    Character& c = Define(Index(t[1]), 8, number);
    // Finish checks that both exist, so they may be defined further down.
    c.first = Index(t[2]);
    c.second = Index(t[3]);
    timeline_ = open_ = nullptr;
  } else if (head == "font") {
    if (t.size() < 3) throw Failure{"usage: font N \"name\" GLYPH..."};
    Character& c = Define(Index(t[1]), 3, number);
    c.name = TextOf(t[2], "the font name");
    for (std::size_t i = 3; i < t.size(); ++i) c.glyphs.push_back(Index(t[i]));
    timeline_ = open_ = nullptr;
  } else if (head == "statictext") {
    Count(t, 6, "statictext N LEFT TOP RIGHT BOTTOM");
    Character& c = Define(Index(t[1]), 10, number);
    for (int i = 0; i < 4; ++i) c.bounds[i] = Float(WordOf(t[2 + i], "a number"));
    timeline_ = nullptr;
    open_ = &c;
  } else if (head == "text") {
    if (t.size() < 5) throw Failure{"usage: text FONT X Y HEIGHT GLYPH:ADVANCE..."};
    Character& c = Open(10, "text");
    TextRecord r;
    r.font = Index(t[1]);
    r.x = Float(WordOf(t[2], "a number"));
    r.y = Float(WordOf(t[3], "a number"));
    r.height = Float(WordOf(t[4], "a number"));
    for (std::size_t i = 5; i < t.size(); ++i) {
      const std::string& w = WordOf(t[i], "GLYPH:ADVANCE");
      std::size_t colon = w.find(':');
      if (colon == std::string::npos) throw Failure{"a glyph is GLYPH:ADVANCE"};
      // 3:240 is glyph 3 with an advance of 240 twentieths, that is 12.
      r.glyphs.emplace_back(static_cast<int>(Integer(w.substr(0, colon), 0, 32767, "glyph")),
                            static_cast<int>(Integer(w.substr(colon + 1), -32768, 32767, "advance")));
    }
    c.records.push_back(std::move(r));
  } else if (head == "button") {
    if (t.size() != 2 && !(t.size() == 7 && WordOf(t[2], "hit") == "hit"))
      throw Failure{"usage: button N [hit LEFT TOP RIGHT BOTTOM]"};
    Character& c = Define(Index(t[1]), 4, number);
    if (t.size() == 7) {
      c.hasHit = true;
      for (int i = 0; i < 4; ++i) c.hit[i] = Float(WordOf(t[3 + i], "a number"));
    }
    timeline_ = nullptr;
    open_ = &c;
  } else if (head == "record") {
    static const char kUsage[] = "usage: record STATES CHARACTER [at X Y] [matrix ...] [colour 0xMULT 0xADD]";
    if (t.size() < 3) throw Failure{kUsage};
    Character& c = Open(4, "record");
    ButtonRecord r;
    // The range 1 to 15 asks for at least one of four bits.
    r.states = static_cast<std::uint32_t>(Integer(WordOf(t[1], "state flags"), 1, 15, "state flags"));
    r.character = Index(t[2]);
    Options(t, 3, &r.place, kUsage);
    c.buttonRecords.push_back(std::move(r));
  } else if (head == "on") {
    Count(t, 2, "on CONDITION");
    Character& c = Open(4, "on");
    ButtonAction a;
    a.condition = static_cast<std::uint32_t>(Integer(WordOf(t[1], "a condition"), 1, 0xFFFF, "condition"));
    a.block = std::make_unique<Block>(constants_);
    block_ = a.block.get();
    c.actions.push_back(std::move(a));
  } else if (head == "actions" || head == "initactions") {
    Item item;
    if (head == "actions") {
      Count(t, 1, "actions");
      item.type = 1;
    } else {
      Count(t, 2, "initactions N");
      item.type = 8;
      item.a = static_cast<std::uint32_t>(Index(t[1]));
    }
    item.block = std::make_unique<Block>(constants_);
    block_ = item.block.get();
    CurrentFrame().push_back(std::move(item));
  } else {
    throw Failure{"unknown statement '" + head + "'"};
  }
}

// Runs after the last line, so characters may be named before they are defined. An export needs a
// character of this movie, and an import slot has to be free of one. The references checked after
// that may name either.
void Assembler::Finish() {
  if (!started_) throw Failure{"the source starts with \"movie\""};
  if (block_) throw Failure{"a block without its \"end\""};
  auto known = [&](int i) { return movie_.characters.count(i) != 0; };
  for (const auto& [symbol, index] : movie_.exports)
    if (!known(index)) throw Failure{"export \"" + symbol + "\" names no character"};
  for (const auto& im : movie_.imports)
    if (known(im.slot)) throw Failure{"import slot " + std::to_string(im.slot) + " is a character of this movie"};
  auto imported = [&](int i) {
    for (const auto& im : movie_.imports)
      if (im.slot == i) return true;
    return false;
  };
  for (const auto& [index, c] : movie_.characters) {
    // Gathers the indices that this character refers to. The two record lists are empty for types
    // that do not use them, so their loops need no type test.
    std::vector<int> named;
    if (c.type == 8) named = {c.first, c.second};
    if (c.type == 3) named = c.glyphs;
    if (c.type == 2 && c.font >= 0) named.push_back(c.font);
    for (const TextRecord& r : c.records) named.push_back(r.font);
    for (const ButtonRecord& r : c.buttonRecords) named.push_back(r.character);
    for (int i : named)
      if (!known(i) && !imported(i))
        throw Failure{"character " + std::to_string(index) + " names a character that does not exist"};
  }
  // A place names its character in b and initactions in a. A move is left out, since its b is
  // 0xFFFFFFFF and names none.
  for (const auto& [index, c] : movie_.characters)
    for (const auto& frame : c.frames)
      for (const Item& item : frame)
        if ((item.type == 3 || item.type == 8) && !(item.type == 3 && item.move) && !known(static_cast<int>(item.type == 3 ? item.b : item.a))) {
          bool imported = false;
          for (const auto& im : movie_.imports) imported |= im.slot == static_cast<int>(item.type == 3 ? item.b : item.a);
          if (!imported) throw Failure{"character " + std::to_string(index) + " names a character that does not exist"};
        }
}

// ---------------------------------------------------------------------------

void PutWord(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t w) { std::memcpy(&v[at], &w, 4); }

// Writes from the inside out: what an item refers to, its record, the frame's array of record
// offsets, and last a list with two words per frame, item count and array offset. An empty frame
// gives 0, 0. Returns the list's offset, or 0 without frames.
std::uint32_t PlaceTimeline(Image& image, Character& c) {
  std::vector<std::uint32_t> list;
  for (auto& frame : c.frames) {
    std::vector<std::uint32_t> items;
    for (Item& item : frame) {
      std::vector<std::uint32_t> rec;
      switch (item.type) {
        case 1: rec = {1, item.block->Place(image)}; break;
        case 2: rec = {2, image.Text(item.text)}; break;
        case 4: rec = {4, item.a}; break;
        case 5: rec = {5, item.a}; break;
        case 8: rec = {8, item.a, item.block->Place(image)}; break;
        case 3: {
          const Placement& p = item.place;
          std::uint32_t name = item.text.empty() ? 0 : image.Text(item.text);
          // Sixteen words whatever options were given, so the fields keep fixed places and the
          // flags tell which ones were set.
          rec.assign(16, 0);
          rec[0] = 3;
          // A named place with "at" gives 0x02 | 0x20 | 0x04 = 0x26; a move with only a matrix
          // gives 0x05.
          rec[1] = (item.move ? 0x01u : 0x02u) | (name ? 0x20u : 0u) | (p.hasMatrix ? 0x04u : 0u) |
                   (p.hasColour ? 0x08u : 0u) | (p.hasRatio ? 0x10u : 0u);
          rec[2] = item.a;
          rec[3] = item.b;
          std::memcpy(&rec[4], p.matrix, sizeof p.matrix);
          rec[10] = p.mul;
          rec[11] = p.add;
          std::memcpy(&rec[12], &p.ratio, 4);
          rec[13] = name;
          // The casts keep the upper half 0: no clip depth, -1, is written as 0x0000FFFF and not
          // 0xFFFFFFFF.
          rec[14] = static_cast<std::uint16_t>(static_cast<std::int16_t>(p.clip));
          rec[15] = 0;
          if (!item.clipActions.empty()) {
            // Three words per clip action: events, key and the offset of its code.
            std::vector<std::uint32_t> entries;
            for (const Item::ClipAction& a : item.clipActions) {
              entries.push_back(a.events);
              entries.push_back(a.key);
              entries.push_back(a.block->Place(image));
            }
            rec[1] |= 0x80u;
            // Refers to a pair, the count and the offset of the entries. The entries are placed
            // first, because their offset is part of the pair.
            rec[15] = image.Words({static_cast<std::uint32_t>(item.clipActions.size()), image.Words(entries)});
          }
          break;
        }
      }
      items.push_back(image.Words(rec));
    }
    list.push_back(static_cast<std::uint32_t>(items.size()));
    list.push_back(image.Words(items));
  }
  return image.Words(list);
}

// Expects a movie that has passed Finish: character 0 has to exist, and the indices are written
// without another check.
void Emit(Movie& movie, const ConstantTable& constants, Output* out) {
  Image image;
  // A reference to the vector itself, so it stays usable while the image grows.
  std::vector<std::uint8_t>& kel = image.Bytes();
  std::memcpy(kel.data(), "KELMOVIE", 8);
  // Version 6 writes ":6"; with 0 both bytes stay 0.
  if (movie.version) {
    kel[8] = ':';
    kel[9] = static_cast<std::uint8_t>('0' + movie.version);
  }
  // The table needs a slot up to the highest index, import slots included. Characters 0, 1 and 4
  // with an import at 7 make 8 slots, of which 2, 3, 5, 6 and 7 stay 0.
  int count = movie.characters.rbegin()->first + 1;
  for (const auto& im : movie.imports) count = std::max(count, im.slot + 1);
  std::vector<std::uint32_t> table(static_cast<std::size_t>(count), 0);
  std::uint32_t movieFrames = 0;
  for (auto& [index, c] : movie.characters) {
    std::vector<std::uint32_t> rec;
    switch (c.type) {
      case 9:
        // The map starts at index 0, so the movie's timeline is laid out first. Its record has to
        // wait, as it holds the offsets of tables that are written at the end.
        movieFrames = PlaceTimeline(image, c);
        continue;  // placed last, below
      case 5: rec = {5, 0, static_cast<std::uint32_t>(c.frames.size()), PlaceTimeline(image, c), 0}; break;
      case 1: {
        rec.assign(7, 0);
        rec[0] = 1;
        std::memcpy(&rec[2], c.bounds, sizeof c.bounds);
        break;
      }
      case 8: rec = {8, 0, static_cast<std::uint32_t>(c.first), static_cast<std::uint32_t>(c.second)}; break;
      case 2: {
        rec.assign(15, 0);
        rec[0] = 2;
        std::memcpy(&rec[2], c.bounds, sizeof c.bounds);
        // No font, -1, becomes 0xFFFFFFFF.
        rec[6] = static_cast<std::uint32_t>(c.font);
        rec[7] = c.fontHeight;
        rec[8] = c.colour;
        std::memcpy(&rec[9], &c.size, 4);
        rec[11] = c.multiline ? 1 : 0;
        rec[12] = c.wrap ? 1 : 0;
        rec[13] = c.text.empty() ? 0 : image.Text(c.text);
        rec[14] = c.variable.empty() ? 0 : image.Text(c.variable);
        break;
      }
      case 3: {
        std::vector<std::uint32_t> glyphs(c.glyphs.begin(), c.glyphs.end());
        rec = {3, 0, image.Text(c.name), static_cast<std::uint32_t>(glyphs.size()), glyphs.empty() ? 0 : image.Words(glyphs)};
        break;
      }
      case 10: {
        std::vector<std::uint32_t> records;
        for (const TextRecord& r : c.records) {
          std::vector<std::uint32_t> glyphs;
          // Glyph in the low half, advance in the high half: 3:240 becomes 0x00F00003, and an
          // advance of -20 puts 0xFFEC in the high half.
          for (auto [g, advance] : r.glyphs)
            glyphs.push_back(static_cast<std::uint16_t>(g) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(advance)) << 16));
          // Fourteen words: font, eight colour floats, x, y, height, glyph count and glyph array.
          std::vector<std::uint32_t> w(14, 0);
          w[0] = static_cast<std::uint32_t>(r.font);
          // The source gives static text no colour, so the four factors are 1 and the four addends
          // 0.
          const float colour[8] = {1, 1, 1, 1, 0, 0, 0, 0};
          std::memcpy(&w[1], colour, sizeof colour);
          std::memcpy(&w[9], &r.x, 4);
          std::memcpy(&w[10], &r.y, 4);
          std::memcpy(&w[11], &r.height, 4);
          w[12] = static_cast<std::uint32_t>(glyphs.size());
          w[13] = glyphs.empty() ? 0 : image.Words(glyphs);
          // The records form one unbroken array, so the glyph arrays are placed on their own
          // beforehand and only referred to.
          records.insert(records.end(), w.begin(), w.end());
        }
        rec.assign(14, 0);
        rec[0] = 10;
        std::memcpy(&rec[2], c.bounds, sizeof c.bounds);
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(&rec[6], identity, sizeof identity);
        rec[12] = static_cast<std::uint32_t>(c.records.size());
        rec[13] = records.empty() ? 0 : image.Words(records);
        break;
      }
      case 4: {
        rec.assign(16, 0);
        rec[0] = 4;
        if (c.hasHit) {
          // The hit rectangle as two triangles over its four corners.
          const float l = c.hit[0], tp = c.hit[1], r = c.hit[2], b = c.hit[3];
          const float corners[8] = {l, tp, r, tp, r, b, l, b};
          std::vector<std::uint32_t> v(8);
          std::memcpy(v.data(), corners, sizeof corners);
          // Six 16-bit indices 0 1 2 0 2 3 in three words.
          std::vector<std::uint32_t> tris = {0x00010000u, 0x00000002u, 0x00030002u};
          // The triangle count. Without a hit rectangle it stays 0, as do the offsets of corners
          // and indices.
          rec[7] = 2;
          rec[9] = image.Words(v);
          rec[10] = image.Words(tris);
        }
        std::vector<std::uint32_t> records;
        for (const ButtonRecord& r : c.buttonRecords) {
          // Seventeen words: states, character, the matrix in 3 to 8 and eight colour floats in 9
          // to 16.
          std::vector<std::uint32_t> w(17, 0);
          w[0] = r.states;
          w[1] = static_cast<std::uint32_t>(r.character);
          std::memcpy(&w[3], r.place.matrix, sizeof r.place.matrix);
          float colour[8];
          for (int i = 0; i < 4; ++i) {
            // Top byte first, scaled from 0 to 255 down to 0 to 1: a factor of 0xFF000000 gives 1,
            // 0, 0, 0.
            colour[i] = static_cast<float>((r.place.mul >> (24 - 8 * i)) & 0xff) / 255.0f;
            colour[4 + i] = static_cast<float>((r.place.add >> (24 - 8 * i)) & 0xff) / 255.0f;
          }
          std::memcpy(&w[9], colour, sizeof colour);
          records.insert(records.end(), w.begin(), w.end());
        }
        rec[11] = static_cast<std::uint32_t>(c.buttonRecords.size());
        rec[12] = records.empty() ? 0 : image.Words(records);
        std::vector<std::uint32_t> actions;
        for (const ButtonAction& a : c.actions) {
          actions.push_back(a.condition);
          actions.push_back(a.block->Place(image));
        }
        rec[13] = static_cast<std::uint32_t>(c.actions.size());
        rec[14] = actions.empty() ? 0 : image.Words(actions);
        break;
      }
      // Sounds and images get three words, with only the type set.
      default: rec = {static_cast<std::uint32_t>(c.type), 0, 0}; break;
    }
    table[static_cast<std::size_t>(index)] = image.Words(rec);
  }
  // An export takes two words and an import four, the last of them 0.
  std::vector<std::uint32_t> exports, imports;
  for (const auto& [symbol, index] : movie.exports) {
    exports.push_back(image.Text(symbol));
    exports.push_back(static_cast<std::uint32_t>(index));
  }
  for (const auto& im : movie.imports) {
    imports.push_back(image.Text(im.movie));
    imports.push_back(image.Text(im.symbol));
    imports.push_back(static_cast<std::uint32_t>(im.slot));
    imports.push_back(0);
  }
  std::uint32_t exportTable = image.Words(exports);
  std::uint32_t importTable = image.Words(imports);
  std::uint32_t tablePlace = image.Words(table);
  Character& root = movie.characters.at(0);
  std::vector<std::uint32_t> rec(15, 0);
  rec[0] = 9;
  rec[2] = static_cast<std::uint32_t>(root.frames.size());
  rec[3] = movieFrames;
  rec[5] = static_cast<std::uint32_t>(count);
  rec[6] = tablePlace;
  rec[9] = movie.duration;
  rec[10] = static_cast<std::uint32_t>(movie.imports.size());
  rec[11] = importTable;
  rec[12] = static_cast<std::uint32_t>(movie.exports.size());
  rec[13] = exportTable;
  std::uint32_t movieChar = image.Words(rec);
  // Slot 0 was still 0 when the table was placed, because the movie's record did not exist yet, so
  // it is patched in the image.
  PutWord(kel, tablePlace, movieChar);
  while (kel.size() % 16) kel.push_back(0);
  if (kel.size() > UINT32_MAX / 2) throw Failure{"the movie is too large"};
  // Takes the bytes out of image, so nothing may be placed after this.
  out->kel = std::move(kel);

  // The constant file: header, texts, then the table, which runs to the end
  // of the file (its length gives the count).
  std::vector<std::uint8_t>& cf = out->constants;
  // The header has the name in its first 8 bytes, the offset of the movie's record at 20 and the
  // table's offset at 28; the rest stays 0.
  cf.assign(32, 0);
  std::memcpy(cf.data(), "KELCONST", 8);
  std::vector<std::uint32_t> entries;
  for (const Constant& c : constants.Entries()) {
    std::uint32_t value = c.value;
    if (c.kind == 1) {
      // A text's entry holds the offset of its first byte in this file, 32 for the first one.
      // Other kinds keep the value from ParseValue.
      value = static_cast<std::uint32_t>(cf.size());
      cf.insert(cf.end(), c.text.begin(), c.text.end());
      cf.push_back(0);
    }
    entries.push_back(c.kind);
    entries.push_back(value);
  }
  while (cf.size() % 8) cf.push_back(0);
  PutWord(cf, 20, movieChar);
  // Read after the padding to 8: a single text "ab" ends at 35, so the table starts at 40.
  PutWord(cf, 28, static_cast<std::uint32_t>(cf.size()));
  std::size_t at = cf.size();
  cf.resize(at + entries.size() * 4);
  // With no entries, cf[at] would lie past the end, hence the test.
  if (!entries.empty()) std::memcpy(&cf[at], entries.data(), entries.size() * 4);
}

}  // namespace

// Stops at the first failure and returns false with its message. out is complete only on a true
// return, since the image check comes after Emit has filled kel and constants.
bool Assemble(std::string_view source, Output* out, std::string* error) {
  ConstantTable constants;
  Assembler assembler(constants);
  int number = 0;
  try {
    std::size_t pos = 0;
    // The <= makes a last line without a newline end the loop cleanly: pos becomes size + 1. A
    // source that ends in a newline gives one more, blank line.
    while (pos <= source.size()) {
      std::size_t end = source.find('\n', pos);
      if (end == std::string_view::npos) end = source.size();
      // Blank and comment lines count too, so the number matches the line in the source.
      ++number;
      std::vector<Token> tokens = Tokenize(source.substr(pos, end - pos));
      if (!tokens.empty()) assembler.Line(tokens, number);
      pos = end + 1;
    }
    assembler.Finish();
    Emit(assembler.Result(), constants, out);
    // The image has to be a character of this movie with type 7. An import slot does not pass,
    // because imports are not among the characters.
    for (const ShapeMesh& m : assembler.meshes_)
      if (m.image >= 0) {
        auto it = assembler.Result().characters.find(m.image);
        if (it == assembler.Result().characters.end() || it->second.type != 7)
          throw Failure{"shape " + std::to_string(m.character) + " names image " + std::to_string(m.image) +
                        ", which is no image character"};
      }
    out->meshes = assembler.meshes_;
    out->images = assembler.images_;
  } catch (const Failure& f) {
    *error = "line " + std::to_string(number) + ": " + f.what;
    return false;
  }
  return true;
}

}  // namespace kelasm
