// keldump: prints a movie as kelasm source, so that what it prints
// assembles again. The movie is checked by the runtime's linker first (on a
// copy); with --linked the listing is made from the linked image instead of
// the file form: operand values come from the movie's constant values and
// With operands are the end offsets the link made of their lengths.
//   keldump [--linked] MOVIE.kel MOVIE.const
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/value.h"
#include "tools/kelasm/kelhost_tool.h"

namespace {

// The text ends at the first zero byte, so s must be zero-terminated. UTF-8 bytes pass through
// unchanged; only the four characters the source syntax escapes are rewritten.
std::string Quote(const char* s) {
  std::string out = "\"";
  for (; *s; ++s) {
    switch (*s) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += *s;
    }
  }
  return out + "\"";
}

// Enough digits to give the same single back, and always read as a float.
std::string FloatText(float f) {
  // Nine significant digits are enough to tell any two single floats apart.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  std::string s = buf;
  // 2.0f prints as "2" and would read back as an integer, so it becomes "2.0". The 'n' in the
  // search set catches "inf" and "nan", which must not gain a ".0"; 'e' does the same for forms
  // such as "1e+10".
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Walks one movie and prints it to stdout. All positions are byte offsets from the start of kel_,
// and nothing here checks them against the buffer size, so the movie must have passed the linker
// first. The buffers and the linked image are held by reference or pointer and must outlive the
// object. A null linked_ selects the file form of operands.
class Dumper {
 public:
  Dumper(const keltool::Buffer& kel, const keltool::Buffer& constants, const KelMovieImage* linked)
      : kel_(kel), const_(constants), linked_(linked) {}
  void Print();

 private:
  std::uint32_t U32(std::uint32_t off) const { return kelop::U32At(kel_.data + off); }
  float F32(std::uint32_t off) const {
    float f;
    std::memcpy(&f, kel_.data + off, 4);
    return f;
  }
  // Offset 0 stands for "no text" and prints as an empty quoted string.
  std::string Text(std::uint32_t off) const { return Quote(off ? reinterpret_cast<const char*>(kel_.data + off) : ""); }
  std::string FileConstant(std::uint32_t index) const;
  std::string LinkedConstant(std::uint32_t index) const;
  void Timeline(std::uint32_t character);
  void Block(std::uint32_t start, const std::string& header);

  const keltool::Buffer& kel_;
  const keltool::Buffer& const_;
  const KelMovieImage* linked_;
  std::uint32_t movie_ = 0;
};

// The word at byte 28 of the constant file gives the table's offset; each entry is 8 bytes, a kind
// and then a value. With the table at 64, index 3 is read at 88. For kind 1 the value is itself an
// offset into the constant file; the other kinds hold their value directly.
std::string Dumper::FileConstant(std::uint32_t index) const {
  std::uint32_t entry = kelop::U32At(const_.data + 28) + 8 * index;
  std::uint32_t kind = kelop::U32At(const_.data + entry), value = kelop::U32At(const_.data + entry + 4);
  switch (kind) {
    case 1: return Quote(reinterpret_cast<const char*>(const_.data + value));
    case 3: return "undefined";
    case 4: return "r:" + std::to_string(value);
    case 5: return value ? "true" : "false";
    case 6: {
      float f;
      std::memcpy(&f, &value, 4);
      return FloatText(f);
    }
    case 7: return std::to_string(static_cast<std::int32_t>(value));
    case 8: return "c:" + std::to_string(value);
    default: return "?";
  }
}

std::string Dumper::LinkedConstant(std::uint32_t index) const {
  // The type tag decides each static_cast below, so a case must cast only to the class that
  // belongs to its tag.
  KelValue* v = linked_->Code().constants[index];
  switch (v->GetType()) {
    case KEL_TYPE_STRING: {
      GWStringC s;
      ToString(v, s);
      return Quote(s.c_str());
    }
    case KEL_TYPE_NONE: return "undefined";
    case KEL_TYPE_REGISTER: return "r:" + std::to_string(static_cast<KelRegister*>(v)->GetIndex());
    case KEL_TYPE_LOOKUP: return "c:" + std::to_string(static_cast<KelLookup*>(v)->GetIndex());
    case KEL_TYPE_BOOLEAN: return static_cast<KelBoolean*>(v)->GetBool() ? "true" : "false";
    case KEL_TYPE_FLOAT: return FloatText(static_cast<KelFloat*>(v)->GetFloat());
    case KEL_TYPE_INTEGER: return std::to_string(static_cast<KelInteger*>(v)->GetInt());
    default: return "?";
  }
}

// Prints one byte-code block, from start to its 0 opcode, in two passes. Branches may point
// forwards, so all targets have to be known before the first line is printed. Both passes must
// step over operands in exactly the same way, or the offsets gathered in the first would not match
// those met in the second.
void Dumper::Block(std::uint32_t start, const std::string& header) {
  // First pass: where instructions start, branch targets, and the ends of
  // function bodies and try parts (printed as their closing lines).
  std::set<std::uint32_t> targets;
  // (place, later-opened first, part order) -> the closing line
  std::map<std::tuple<std::uint32_t, int, int>, std::string> closers;
  int opened = 0;
  std::uint32_t pc = start;
  for (;;) {
    int op = kel_.data[pc++];
    if (op == 0) break;
    // Inline operands follow the opcode directly, without the padding used for word operands.
    if (int n = KelInlineBytes(op)) {
      pc += static_cast<std::uint32_t>(n);
      continue;
    }
    int words = KelOperandWords(op);
    if (!words) continue;
    // Word operands start at the next multiple of 4: from 13 this adds 3 and gives 16, from 16 it
    // adds nothing. An opcode without operands has no padding, hence the test before this.
    pc += (0u - pc) & 3u;
    std::uint32_t w = pc, after = pc + 4u * static_cast<std::uint32_t>(words);
    switch (op) {
      // Branch distances count from the end of the operands. Unsigned wrap-around makes backward
      // jumps work: with after at 40, a distance of 0xFFFFFFF0 (-16) gives 24.
      case 0x99: case 0x9D: case 0xB8: targets.insert(after + U32(w)); break;
      case 0x94: targets.insert(linked_ ? U32(w) : after + U32(w)); break;
      // The negated counter makes later constructs sort first. If a function opened as -1 and one
      // inside it as -2 both end at 80, the inner one's closing line comes first.
      case 0x9B: closers.emplace(std::make_tuple(after + U32(w + 12), -++opened, 0), "EndFunction"); break;
      case 0x8E: closers.emplace(std::make_tuple(after + U32(w + 16), -++opened, 0), "EndFunction"); break;
      case 0x8F: {
        std::uint32_t t = U32(w), c = U32(w + 4), f = U32(w + 8);
        std::uint8_t flags = kel_.data[w + 12];
        // All closing lines of one try share this number, and the part order 0, 1, 2 keeps them in
        // sequence even when parts are empty. With after at 100 and lengths 20, 12 and 8, Catch
        // falls at 120, Finally at 132 and EndTry at 140.
        int seq = -++opened;
        if (flags & 1) closers.emplace(std::make_tuple(after + t, seq, 0), "Catch");
        if (flags & 2) closers.emplace(std::make_tuple(after + t + c, seq, 1), "Finally");
        closers.emplace(std::make_tuple(after + t + c + f, seq, 2), "EndTry");
        break;
      }
      default: break;
    }
    pc = after;
  }
  // Closers that meet at one place print innermost first: the construct
  // met later in the walk was opened inside the earlier one.
  std::printf("%s\n", header.c_str());
  pc = start;
  int depth = 0;  // open functions and tries
  for (;;) {
    // This runs before the opcode is read, so a body that ends right at the block's final 0 still
    // gets its closing line.
    for (auto it = closers.lower_bound(std::make_tuple(pc, INT32_MIN, 0));
         it != closers.end() && std::get<0>(it->first) == pc; ++it) {
      // Catch and Finally leave the construct open; only an "End" line lowers the depth.
      bool last = it->second.rfind("End", 0) == 0;
      std::printf("%*s%s\n", 2 * depth, "", it->second.c_str());
      if (last) --depth;
    }
    // Labels are named by byte offset, so a branch operand and its target line agree without a
    // lookup table.
    if (targets.count(pc)) std::printf("@L%u:\n", pc);
    int op = kel_.data[pc++];
    if (op == 0) break;
    std::string line(2 * static_cast<std::size_t>(depth + 1), ' ');
    line += KelOpName(op);
    // Raised after the indent was built: a function at depth 0 has its header at column 2, its
    // body at 4 and its EndFunction at 2 again.
    if (op == 0x9B || op == 0x8E || op == 0x8F) ++depth;
    if (int n = KelInlineBytes(op)) {
      // Cleared first because fewer than four bytes may be copied. The signed cases then narrow to
      // their own width: a single byte 0xFE is 254 in v and prints as -2.
      std::uint32_t v = 0;
      std::memcpy(&v, kel_.data + pc, static_cast<std::size_t>(n));
      if (op == 0xB4) {
        float f;
        std::memcpy(&f, &v, 4);
        line += " " + FloatText(f);
      } else if (op == 0xB5) {
        line += " " + std::to_string(static_cast<std::int8_t>(v));
      } else if (op == 0xB6) {
        line += " " + std::to_string(static_cast<std::int16_t>(v));
      } else if (op == 0xB7) {
        line += " " + std::to_string(static_cast<std::int32_t>(v));
      } else {
        line += " " + std::to_string(v);
      }
      pc += static_cast<std::uint32_t>(n);
      std::printf("%s\n", line.c_str());
      continue;
    }
    int words = KelOperandWords(op);
    if (words) {
      pc += (0u - pc) & 3u;
      std::uint32_t w = pc, after = pc + 4u * static_cast<std::uint32_t>(words);
      switch (op) {
        case 0x96: case 0x88: {
          // The operands are a count and the offset of an array of constant indices, not the
          // values themselves.
          std::uint32_t count = U32(w), array = U32(w + 4);
          for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t index = U32(array + 4 * i);
            line += " " + (linked_ ? LinkedConstant(index) : FileConstant(index));
          }
          break;
        }
        case 0x99: case 0x9D: case 0xB8: line += " @L" + std::to_string(after + U32(w)); break;
        case 0x94: line += " @L" + std::to_string(linked_ ? U32(w) : after + U32(w)); break;
        case 0x81: case 0x87: case 0x9F: line += " " + std::to_string(U32(w)); break;
        case 0x83: line += " " + Text(U32(w)) + " " + Text(U32(w + 4)); break;
        case 0x9B: {
          line += " " + Text(U32(w));
          for (std::uint32_t i = 0; i < U32(w + 4); ++i) line += " " + Text(U32(U32(w + 8) + 4 * i));
          break;
        }
        case 0x8E: {
          // Flags sit in the upper 16 bits and the register count in the lower: 0x002A0004 prints
          // flags=42 regs=4.
          std::uint32_t packed = U32(w + 8);
          line += " " + Text(U32(w)) + " flags=" + std::to_string(packed >> 16) + " regs=" + std::to_string(packed & 0xFFFF);
          for (std::uint32_t i = 0; i < U32(w + 4); ++i) {
            std::uint32_t entry = U32(w + 12) + 8 * i;
            line += " " + Text(U32(entry + 4));
            // Register 0 means the parameter has none assigned, so the suffix is left out.
            if (U32(entry)) line += ":" + std::to_string(U32(entry));
          }
          break;
        }
        case 0x8F: {
          std::uint8_t flags = kel_.data[w + 12];
          // Bit 4 chooses between a register number, kept in one byte, and a variable name as the
          // catch destination. Bits 1 and 2 are the same ones that made the Catch and Finally
          // lines in the first pass.
          if (flags & 1) line += (flags & 4) ? " catch r:" + std::to_string(kel_.data[w + 15]) : " catch " + Text(U32(w + 16));
          if (flags & 2) line += " finally";
          break;
        }
        default: line += " " + Text(U32(w)); break;  // the text operands
      }
      pc = after;
    }
    std::printf("%s\n", line.c_str());
  }
  std::printf("end\n");
}

// Serves the movie and sprites alike, since both keep the frame count at +8 and the frame list at
// +12. Each list entry is 8 bytes: an item count and the offset of an array of item offsets. The
// caller must have printed the "movie" or "sprite" line, because "frame" applies to the open
// timeline.
void Dumper::Timeline(std::uint32_t character) {
  std::uint32_t frames = U32(character + 8), list = U32(character + 12);
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::printf("frame\n");
    std::uint32_t count = U32(list + 8 * f), items = U32(list + 8 * f + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t item = U32(items + 4 * i);
      switch (U32(item)) {
        case 1: Block(U32(item + 4), "actions"); break;
        case 2: std::printf("label %s\n", Text(U32(item + 4)).c_str()); break;
        case 3: {
          std::uint32_t flags = U32(item + 4);
          // Bit 0x02 marks an item that brings a character to the depth; without it the item
          // changes what is already there.
          if (flags & 0x02)
            std::printf("place %d %d", static_cast<std::int32_t>(U32(item + 8)), static_cast<std::int32_t>(U32(item + 12)));
          else
            std::printf("move %d", static_cast<std::int32_t>(U32(item + 8)));
          // Tested here because Text would turn a zero offset into an empty name instead of none.
          if (U32(item + 52)) std::printf(" %s", Text(U32(item + 52)).c_str());
          if (flags & 0x04) {
            float x, y;
            std::uint32_t bx = U32(item + 32), by = U32(item + 36);
            std::memcpy(&x, &bx, 4);
            std::memcpy(&y, &by, 4);
            std::printf(" at %.9g %.9g", x, y);
          }
          std::printf("\n");
          break;
        }
        case 4: std::printf("remove %d\n", static_cast<std::int32_t>(U32(item + 4))); break;
        case 5: std::printf("background 0x%08X\n", U32(item + 4)); break;
        case 8:
          Block(U32(item + 8), "initactions " + std::to_string(static_cast<std::int32_t>(U32(item + 4))));
          break;
        // Printed behind '#', so the assembler reads it as a comment.
        default: std::printf("# frame item of type %u\n", U32(item)); break;
      }
    }
  }
}

void Dumper::Print() {
  // The constant file holds the movie character's offset within the .kel image; everything else is
  // reached from there.
  movie_ = kelop::U32At(const_.data + 20);
  std::printf("# %u bytes of movie, %u of constants\n", kel_.size, const_.size);
  std::printf("movie");
  if (kel_.data[8] == ':') std::printf(" version %c", kel_.data[9]);
  std::printf(" duration %u\n", U32(movie_ + 36));
  // Must directly follow the "movie" line, which opens character 0's timeline. The loop below
  // therefore starts at 1.
  Timeline(movie_);
  std::uint32_t count = U32(movie_ + 20), table = U32(movie_ + 24);
  for (std::uint32_t i = 1; i < count; ++i) {
    std::uint32_t c = U32(table + 4 * i);
    // A zero entry is a number no character uses.
    if (!c) continue;
    switch (U32(c)) {
      case 5:
        std::printf("sprite %u\n", i);
        Timeline(c);
        break;
      case 1:
        std::printf("shape %u %s %s %s %s\n", i, FloatText(F32(c + 8)).c_str(), FloatText(F32(c + 12)).c_str(),
                    FloatText(F32(c + 16)).c_str(), FloatText(F32(c + 20)).c_str());
        break;
      case 6: std::printf("sound %u\n", i); break;
      case 7: std::printf("image %u\n", i); break;
      default: std::printf("# character %u of type %u\n", i, U32(c)); break;
    }
  }
  for (std::uint32_t i = 0; i < U32(movie_ + 48); ++i) {
    std::uint32_t e = U32(movie_ + 52) + 8 * i;
    std::printf("export %s %u\n", Text(U32(e)).c_str(), U32(e + 4));
  }
  for (std::uint32_t i = 0; i < U32(movie_ + 40); ++i) {
    std::uint32_t e = U32(movie_ + 44) + 16 * i;
    std::printf("import %s %s %u\n", Text(U32(e)).c_str(), Text(U32(e + 4)).c_str(), U32(e + 8));
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool linked = argc == 4 && std::strcmp(argv[1], "--linked") == 0;
  // Counting from the end of argv finds the two file names with or without the option.
  if (argc != 3 && !linked) {
    std::fprintf(stderr, "usage: keldump [--linked] MOVIE.kel MOVIE.const\n");
    return 2;
  }
  keltool::Buffer kel, constants;
  if (!keltool::Read(argv[argc - 2], &kel) || !keltool::Read(argv[argc - 1], &constants)) return 1;
  keltool::StartRuntime();
  int status = 0;
  {
    keltool::Buffer kelCopy, constCopy;
    keltool::Copy(kel, &kelCopy);
    keltool::Copy(constants, &constCopy);
    // Linking rewrites the buffers it is given, so it works on copies and the originals keep the
    // file form for the plain listing.
    KelMovieImage* check = KelMovieImage::Link(kelCopy.data, kelCopy.size, constCopy.data, constCopy.size, 0);
    if (!check) {
      // A failed link still falls through to the flush and StopRuntime below; only the exit status
      // changes.
      status = 1;
    } else if (linked) {
      Dumper(kelCopy, constCopy, check).Print();
      // Released only after printing, because LinkedConstant reads its values from this image.
      check->Release();
    } else {
      check->Release();
      Dumper(kel, constants, nullptr).Print();
    }
  }
  KelFlushPending();
  keltool::StopRuntime();
  return status;
}
