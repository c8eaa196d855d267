// The movie image's validating linker and its release pass: one walker over
// characters, frames and byte code, run three ways (check, link, release).
#include "engine/vectorui/runtime/movie.h"

#include <cstring>
#include <new>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/value.h"

namespace {
// Turns a movie file and its constant file into a linked image, and takes that image apart again.
// Link runs the walker in check mode first, then in link mode, which rewrites parts of the movie
// bytes in place; Release runs it in release mode. The passes must meet the constant indices in
// the same order, because the running number of a use is its slot in code_.constants. The
// accessors at the end read the linked bytes by offset, and Resolve follows imports from image to
// image. CreateOwned builds a small image from a single record without the walker, and
// ReleaseOwned ends it.
constexpr std::uint32_t kPoolCountMark = 0x98765432u;
constexpr std::uint32_t kPoolAddressMark = 0x12345678u;

// A character's table (frame labels, button variables), made at link time.
KelNativeHash* NewTable() {
  // The block comes from the runtime's allocator and the table is built in place, which is why
  // FreeTable runs the destructor by hand before it frees the block.
  void* block = KelMemAlloc(sizeof(KelNativeHash));
  return new (block) KelNativeHash(2);
}

// Lets the table's values go and frees it; nothing for an empty slot.
void FreeTable(KelNativeHash*& h) {
  // The slot is nulled at the end, so a second call does nothing. Release depends on this: it goes
  // over all slots again after the walk has freed some.
  if (!h) return;
  h->ClearReferences();
  h->Destroy();
  h->~KelNativeHash();
  KelMemFree(h);
  h = nullptr;
}
}  // namespace

// One pass over an image in one mode. Check leaves the file bytes alone and records what it meets
// in four bitmaps; link and release skip most range tests because check has already made them. A
// new record kind needs its checks in check mode before another mode reads it.
class KelMovieWalker {
 public:
  enum Mode { kCheck, kLink, kRelease };
  KelMovieWalker(KelMovieImage& m, Mode mode) : m_(m), mode_(mode) {}

  bool Walk();
  // The check pass's final value sizes the constants array; in the other two passes the running
  // value is the slot of the use at hand.
  std::uint32_t constantUses = 0;  // indices met, in walk order

 private:
  bool Fail(const char* what, std::uint64_t at) {
    KelTrace("KelMovieImage: %s at offset 0x%llX\n", what, static_cast<unsigned long long>(at));
    return false;
  }
  // The sum is made in 64 bits: offset 0xFFFFFFF0 plus 32 bytes would wrap to 16 in 32 bits and
  // pass, but here it stays above any file size.
  bool In(std::uint64_t off, std::uint64_t bytes) const { return off + bytes <= m_.kelSize_; }
  // Makes no range test of its own, so callers must have had the offset accepted by Field or In,
  // in this pass or in the check pass.
  std::uint32_t U32(std::uint64_t off) const { return kelop::U32At(m_.kel_ + off); }
  void Put(std::uint64_t off, std::uint32_t v) { std::memcpy(m_.kel_ + off, &v, 4); }
  bool Field(std::uint64_t off, std::uint64_t bytes, const char* what) {
    // Offset 0 means "none" in this format, so a field that must exist cannot lie there.
    if (!off || !In(off, bytes)) return Fail(what, off);
    return Read(off, bytes);
  }
  // Check mode: records, tables and texts may share bytes with each other,
  // never with a constant-index array the link rewrites.
  bool Read(std::uint64_t off, std::uint64_t bytes) {
    if (mode_ != kCheck) return true;
    for (std::uint64_t at = off; at < off + bytes; ++at) {
      if (Bit(written_, at)) return Fail("constant indices over other data", at);
      SetBit(read_, at);
    }
    return true;
  }
  // A string reference: 0 (none) or a text whose NUL lies inside the file.
  bool Str(std::uint32_t off) {
    if (!off) return true;
    // The search covers only the bytes from the offset to the end of the file, and an offset past
    // the end fails without a read.
    const void* nul = off < m_.kelSize_ ? std::memchr(m_.kel_ + off, 0, m_.kelSize_ - off) : nullptr;
    if (!nul) return Fail("string without its NUL inside the file", off);
    return Read(off, static_cast<const std::uint8_t*>(nul) - (m_.kel_ + off) + 1);
  }
  const char* Text(std::uint32_t off) const { return off ? reinterpret_cast<const char*>(m_.kel_ + off) : ""; }

  bool Block(std::uint32_t off);
  bool Constants(std::uint64_t arrayField, std::uint32_t count, std::uint32_t array);
  KelValue* MakeConstant(std::uint32_t index);
  bool CheckConstant(std::uint32_t index, std::uint64_t at);
  bool Character(int index, std::uint32_t off);
  bool Timeline(int index, std::uint32_t off);
  bool Button(int index, std::uint32_t off);

  // Check mode: what the link rewrites may overlap nothing else it reads as
  // code or rewrites: a constant-index array over code would turn into
  // other code, a block walked twice would have its With end taken for a
  // length. Index arrays claim their bytes here, blocks theirs when walked.
  bool Claim(std::uint64_t field) {
    if (mode_ != kCheck) return true;
    for (std::uint64_t at = field; at < field + 4; ++at) {
      // A second claim on the same word fails too: the link would take the ordinal it wrote the
      // first time for a constant index.
      if (Bit(covered_, at) || Bit(written_, at)) return Fail("byte code reached from two places", field);
      if (Bit(read_, at)) return Fail("constant indices over other data", field);
      SetBit(written_, at);
    }
    return true;
  }

  KelMovieImage& m_;
  Mode mode_;
  // The number of whole entries that fit in the constant file, which is an upper limit for indices
  // and not a stored length.
  std::uint32_t constCount_ = 0;

 public:
  // Check mode: the bytes of every block and index array so far, and the addresses
  // where its instructions start. A branch may only land on an instruction
  // of its own block, or the interpreter would decode operand bytes as code.
  std::uint8_t* covered_ = nullptr;
  // Filled while Block first decodes a block and read by Target once that block's end is known.
  std::uint8_t* starts_ = nullptr;
  std::uint8_t* read_ = nullptr;
  std::uint8_t* written_ = nullptr;

 private:
  // One bit per file byte: offset 13 is bit 5 of map byte 1.
  static bool Bit(const std::uint8_t* map, std::uint64_t at) { return (map[at / 8] >> (at % 8)) & 1u; }
  static void SetBit(std::uint8_t* map, std::uint64_t at) {
    map[at / 8] = static_cast<std::uint8_t>(map[at / 8] | (1u << (at % 8)));
  }
  // The end is exclusive and lies just past the End opcode, so a jump to the End itself is
  // accepted.
  bool Target(std::uint64_t at, std::uint64_t start, std::uint64_t end) {
    if (at < start || at >= end || !Bit(starts_, at)) return Fail("branch or block end outside its block", at);
    return true;
  }
  std::uint64_t TargetsOf(int op, std::uint64_t w, std::uint64_t after, std::uint64_t* out);
};

bool KelMovieWalker::Walk() {
  KelMovieImage& m = m_;
  // The words at 20 and 28 are read next, so the header must be there in full.
  if (m.constSize_ < 32) return Fail("constant file shorter than its header", m.constSize_);
  std::uint32_t movie = kelop::U32At(m.const_ + 20);
  std::uint32_t table = kelop::U32At(m.const_ + 28);
  if (table > m.constSize_) return Fail("constant table outside the constant file", table);
  // Entries take 8 bytes: a 100-byte constant file with its table at 36 has (100 - 36) / 8 = 8 of
  // them. A partial entry at the end is not counted.
  constCount_ = (m.constSize_ - table) / 8;
  if (mode_ == kCheck) {
    if (!Field(movie, 60, "movie character outside the file")) return false;
    if (U32(movie) != KEL_CHAR_MOVIE) return Fail("character 0 is not a movie", movie);
    if (U32(movie + 36) == 0) return Fail("frame duration of 0", movie + 36);
  }
  m.movieChar_ = movie;
  std::uint32_t count = U32(movie + 20);
  std::uint32_t chars = U32(movie + 24);
  if (mode_ == kCheck) {
    if (count == 0 || !Field(chars, 4ull * count, "character table outside the file")) return false;
    // Since slot 0 is the movie itself, the loop below walks the main timeline as character 0.
    if (U32(chars) != movie) return Fail("slot 0 of the character table is not the movie", chars);
    std::uint32_t imports = U32(movie + 40), importTable = U32(movie + 44);
    if (imports && !Field(importTable, 16ull * imports, "import table outside the file")) return false;
    for (std::uint32_t i = 0; i < imports; ++i) {
      std::uint64_t e = importTable + 16ull * i;
      if (!Str(U32(e)) || !Str(U32(e + 4))) return false;
      // BindImport and Resolve use this slot as an index into arrays with one entry per character.
      if (U32(e + 8) >= count) return Fail("import slot beyond the character table", e + 8);
    }
    std::uint32_t exports = U32(movie + 48), exportTable = U32(movie + 52);
    if (exports && !Field(exportTable, 8ull * exports, "export table outside the file")) return false;
    for (std::uint32_t i = 0; i < exports; ++i)
      if (!Str(U32(exportTable + 8ull * i))) return false;
    // Set in check mode alone. Link copies it with the probe and sizes the per-character arrays by
    // it, so it must be known before the link walk starts.
    m.characterCount_ = static_cast<int>(count);
  }
  // The slot order fixes the order in which constants are numbered, so it has to be the same in
  // all modes.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t off = U32(chars + 4ull * i);
    if (!off) continue;  // an empty slot, or one an import fills
    if (!Character(static_cast<int>(i), off)) return false;
  }
  return true;
}

bool KelMovieWalker::Character(int index, std::uint32_t off) {
  // Two steps: 8 bytes are enough to read the kind, and the kind then gives the full size to test.
  if (mode_ == kCheck && !Field(off, 8, "character outside the file")) return false;
  int type = static_cast<int>(U32(off));
  // Record sizes in bytes, indexed by kind: kind 2 takes 60 and kind 3 takes 20. Entry 0 is
  // unused, and the range test on the kind keeps the index inside the table.
  static const int kSize[] = {0, 28, 60, 20, 64, 20, 12, 12, 16, 60, 56};
  if (type < 1 || type > 10) return Fail("unknown character kind", off);
  if (mode_ == kCheck && !Field(off, static_cast<std::uint64_t>(kSize[type]), "character outside the file"))
    return false;
  KelUserFunctions* host = KelHostFunctions();
  switch (type) {
    case KEL_CHAR_SHAPE:
      // The host functions are optional. Without a getter the handle stays null, and release
      // passes on only handles that are not null.
      if (mode_ == kLink && host->getShape) m_.handles_[index] = host->getShape(m_.hostSlot_, index);
      if (mode_ == kRelease && m_.handles_[index] && host->releaseShape) host->releaseShape(m_.handles_[index]);
      return true;
    case KEL_CHAR_SOUND: {
      if (mode_ == kLink && host->getSound) {
        // The name of the last export of this index, if any.
        const char* name = nullptr;
        std::uint32_t exports = U32(m_.movieChar_ + 48), table = U32(m_.movieChar_ + 52);
        // The loop does not stop at a match, so with two exports of one index the host gets the
        // later name.
        for (std::uint32_t i = 0; i < exports; ++i)
          if (static_cast<int>(U32(table + 8ull * i + 4)) == index) name = Text(U32(table + 8ull * i));
        m_.handles_[index] = host->getSound(m_.hostSlot_, index, name);
      }
      if (mode_ == kRelease && m_.handles_[index] && host->releaseSound) host->releaseSound(m_.handles_[index]);
      return true;
    }
    case KEL_CHAR_IMAGE:
      if (mode_ == kLink && host->getImage) m_.handles_[index] = host->getImage(m_.hostSlot_, index);
      if (mode_ == kRelease && m_.handles_[index] && host->releaseImage) host->releaseImage(m_.handles_[index]);
      return true;
    case KEL_CHAR_EDIT_TEXT:
      return mode_ != kCheck || (Str(U32(off + 52)) && Str(U32(off + 56)));
    case KEL_CHAR_FONT:
      if (mode_ == kCheck) {
        if (!Str(U32(off + 8))) return false;
        std::uint32_t glyphs = U32(off + 12);
        if (glyphs && !Field(U32(off + 16), 4ull * glyphs, "glyph table outside the file")) return false;
      }
      return true;
    case KEL_CHAR_BUTTON: return Button(index, off);
    case KEL_CHAR_SPRITE:
    case KEL_CHAR_MOVIE: return Timeline(index, off);
    case KEL_CHAR_STATIC_TEXT:
      if (mode_ == kCheck) {
        std::uint32_t n = U32(off + 48), records = U32(off + 52);
        if (n && !Field(records, 56ull * n, "text records outside the file")) return false;
        for (std::uint32_t r = 0; r < n; ++r) {
          std::uint64_t rec = records + 56ull * r;
          std::uint32_t glyphs = U32(rec + 48);
          if (glyphs && !Field(U32(rec + 52), 4ull * glyphs, "glyph entries outside the file")) return false;
        }
      }
      return true;
    default: return true;  // morphs: two character indices, bound later
  }
}

bool KelMovieWalker::Button(int index, std::uint32_t off) {
  // A button's variable table exists from link to release; in check mode the slot arrays have not
  // been allocated yet.
  if (mode_ == kLink) m_.buttonVars_[index] = NewTable();
  if (mode_ == kRelease) FreeTable(m_.buttonVars_[index]);
  if (mode_ == kCheck) {
    std::uint32_t triangles = U32(off + 28), vertices = U32(off + 36), tris = U32(off + 40);
    if (triangles) {
      if (!Field(tris, 6ull * triangles, "hit triangles outside the file")) return false;
      // Three 16-bit indices per triangle. The count cannot overflow, because the test above has
      // shown that 6 bytes per triangle fit in the file.
      for (std::uint32_t t = 0; t < 3 * triangles; ++t) {
        std::int16_t v;
        std::memcpy(&v, m_.kel_ + tris + 2ull * t, 2);
        // The vertex base is tested by itself because Field sees only the sum: base 0 with index 5
        // gives offset 40, which does not look like "none". Vertices take 8 bytes, so index 5 from
        // base 200 needs bytes 240 to 247.
        if (v < 0 || !vertices ||
            !Field(vertices + 8ull * static_cast<std::uint64_t>(v), 8, "hit-triangle index beyond its vertices"))
          return false;
      }
    }
    std::uint32_t records = U32(off + 44);
    if (records && !Field(U32(off + 48), 68ull * records, "button records outside the file")) return false;
    if (U32(off + 60) && !Field(U32(off + 60), 16, "button sounds outside the file")) return false;
  }
  std::uint32_t actions = U32(off + 52), table = U32(off + 56);
  if (mode_ == kCheck && actions && !Field(table, 8ull * actions, "button actions outside the file")) return false;
  // Button actions are 8-byte entries with the block offset in the second word. This loop runs in
  // all modes, since the blocks hold constants to number and words to rewrite.
  for (std::uint32_t a = 0; a < actions; ++a)
    if (!Block(U32(table + 8ull * a + 4))) return false;
  return true;
}

bool KelMovieWalker::Timeline(int index, std::uint32_t off) {
  std::uint32_t frames = U32(off + 8), list = U32(off + 12);
  if (mode_ == kCheck && frames && !Field(list, 8ull * frames, "frame list outside the file")) return false;
  // Made before the frames are walked, because label items store into it, and freed in release
  // mode after the last frame.
  if (mode_ == kLink) m_.labels_[index] = NewTable();
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::uint32_t items = U32(list + 8ull * f), array = U32(list + 8ull * f + 4);
    if (mode_ == kCheck && items && !Field(array, 4ull * items, "frame items outside the file")) return false;
    for (std::uint32_t i = 0; i < items; ++i) {
      std::uint32_t item = U32(array + 4ull * i);
      // The kind and the word after it are enough for the short items; kinds 3 and 8 test their
      // larger size again before reading further.
      if (mode_ == kCheck && !Field(item, 8, "frame item outside the file")) return false;
      switch (U32(item)) {
        case 1:
          if (!Block(U32(item + 4))) return false;
          break;
        case 2:
          if (mode_ == kCheck && !Str(U32(item + 4))) return false;
          if (mode_ == kLink) {
            // Held across the store: a name the table refuses must not leave
            // the fresh value to a pending stack that may be full.
            KelValue* frame = KelInteger::Create(static_cast<int>(f));
            frame->AddRef();
            // Labels map a name to its frame counted from 0, so a label in the third frame stores
            // 2.
            m_.labels_[index]->Set(GWStringC(Text(U32(item + 4))), frame);
            frame->Release();
          }
          break;
        case 3: {
          if (mode_ == kCheck && (!Field(item, 64, "place record outside the file") || !Str(U32(item + 52))))
            return false;
          std::uint32_t clip = U32(item + 60);
          // A place record with no clip actions has nothing to link.
          if (!clip) break;
          if (mode_ == kCheck && !Field(clip, 8, "clip actions outside the file")) return false;
          std::uint32_t n = U32(clip), entries = U32(clip + 4);
          if (mode_ == kCheck && n && !Field(entries, 12ull * n, "clip actions outside the file")) return false;
          // Clip entries take 12 bytes, and their third word is the offset of the block.
          for (std::uint32_t c = 0; c < n; ++c)
            if (!Block(U32(entries + 12ull * c + 8))) return false;
          break;
        }
        // These kinds hold nothing the walker checks further or rewrites.
        case 4: case 5: case 6: case 7: break;
        case 8:
          if (mode_ == kCheck && !Field(item, 12, "init actions outside the file")) return false;
          // The block offset is the third word here, not the second as in item kind 1.
          if (!Block(U32(item + 8))) return false;
          break;
        default: return Fail("unknown frame-item kind", item);
      }
    }
  }
  if (mode_ == kRelease) FreeTable(m_.labels_[index]);
  return true;
}

// The table's length is not stored: an index is good when its entry lies in
// the constant file and has a known kind (a text with its NUL inside).
bool KelMovieWalker::CheckConstant(std::uint32_t index, std::uint64_t at) {
  // The index comes straight from the file, so it is tested before the entry's address is used.
  if (index >= constCount_) return Fail("constant index beyond the constant table", at);
  const std::uint8_t* e = m_.const_ + kelop::U32At(m_.const_ + 28) + 8ull * index;
  std::uint32_t kind = kelop::U32At(e), value = kelop::U32At(e + 4);
  if (kind == 1) {
    // The NUL must lie inside the constant file because MakeConstant hands the text to Intern as a
    // plain C string.
    if (value >= m_.constSize_ || !std::memchr(m_.const_ + value, 0, m_.constSize_ - value))
      return Fail("constant string without its NUL inside the constant file", value);
    return true;
  }
  if (kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 8) return true;
  return Fail("unknown constant kind", e - m_.const_);
}

KelValue* KelMovieWalker::MakeConstant(std::uint32_t index) {
  if (index >= constCount_) return KelUndefined();
  std::uint32_t table = kelop::U32At(m_.const_ + 28);
  const std::uint8_t* e = m_.const_ + table + 8ull * index;
  std::uint32_t kind = kelop::U32At(e), value = kelop::U32At(e + 4);
  KelValue* v;
  switch (kind) {
    // Returned without a reference for the movie: the intern table holds the string, and this call
    // adds a pin to it.
    case 1: return KelString::Intern(reinterpret_cast<const char*>(m_.const_ + value));
    case 4: v = KelRegister::Create(static_cast<int>(value)); break;
    case 5: v = KelBoolean::Create(value != 0); break;
    case 6: {
      float f;
      // The word holds the bits of a float, not a number to convert: 0x3F800000 gives 1.0.
      std::memcpy(&f, &value, 4);
      v = KelFloat::Create(f);
      break;
    }
    case 7: v = KelInteger::Create(static_cast<std::int32_t>(value)); break;
    case 8: v = KelLookup::Create(static_cast<int>(value)); break;
    default: return KelUndefined();
  }
  // Held for the constants array; the Release in Constants is its counterpart.
  v->AddRef();
  return v;
}

// Handles the index array of one instruction. Linking replaces each constant index with the number
// of its use: if the first array of the movie holds 7, 2, 7, it becomes 0, 1, 2, and slots 0 and 2
// are both made from table entry 7. At run time the array therefore points straight into
// code_.constants.
bool KelMovieWalker::Constants(std::uint64_t field, std::uint32_t count, std::uint32_t array) {
  if (!count) return true;
  if (mode_ == kCheck) {
    // The array is claimed as written below, not marked as read.
    if (!array || !In(array, 4ull * count)) return Fail("constant indices outside the file", array);
    // The word is claimed before its index is looked up, so an array that overlaps another array
    // or walked code is refused before any constant is considered.
    for (std::uint32_t i = 0; i < count; ++i)
      if (!Claim(array + 4ull * i) || !CheckConstant(U32(array + 4ull * i), array + 4ull * i)) return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t at = array + 4ull * i;
    // Advances in check mode too, although nothing is stored then, because Link needs the total.
    std::uint32_t ordinal = constantUses++;
    if (mode_ == kLink) m_.code_.constants[ordinal] = MakeConstant(U32(at));
    if (mode_ == kRelease) {
      KelValue* v = m_.code_.constants[ordinal];
      // Interned strings are held by the intern table, not by the movie.
      if (v && v->GetType() != KEL_TYPE_STRING) v->Release();
      m_.code_.constants[ordinal] = nullptr;
    }
    if (mode_ != kCheck) Put(at, ordinal);
  }
  (void)field;
  return true;
}

// The places an instruction sends execution to (branches, with-ends, the
// code after a function body or a Try's blocks, a Try's catch and finally).
std::uint64_t KelMovieWalker::TargetsOf(int op, std::uint64_t w, std::uint64_t after, std::uint64_t* out) {
  switch (op) {
    case 0x99: case 0x9D: case 0xB8:
      // The distance is signed: with the next instruction at 100, a word of -20 leads back to 80.
      out[0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(after) + static_cast<std::int32_t>(U32(w)));
      return 1;
    case 0x94: out[0] = after + U32(w); return 1;
    case 0x9B: out[0] = after + U32(w + 12); return 1;
    case 0x8E: out[0] = after + U32(w + 16); return 1;
    case 0x8F:
      // The three lengths follow one another: with code after the operands at 200 and lengths 40,
      // 16 and 8, the targets are 240, 256 and 264.
      out[0] = after + U32(w);
      out[1] = out[0] + U32(w + 4);
      out[2] = out[1] + U32(w + 8);
      return 3;
    default: return 0;
  }
}

// Decodes one block from its start to its End opcode, and in check mode goes over it a second time
// for the branch targets. Decoding is linear and follows no branches, so function bodies and Try
// parts that lie inside the block are covered by the same pass.
bool KelMovieWalker::Block(std::uint32_t start) {
  // An offset of 0 stands for no code and counts as a success.
  if (!start) return true;
  if (mode_ == kCheck && start >= m_.kelSize_) return Fail("byte-code block outside the file", start);
  std::uint64_t pc = start;
  for (;;) {
    if (pc >= m_.kelSize_) return Fail("byte code runs past its block", pc);
    // Marked before the opcode is read, so the End opcode counts as an instruction start as well.
    if (mode_ == kCheck) SetBit(starts_, pc);
    int op = m_.kel_[pc++];
    if (op == 0) break;
    // Only opcodes the interpreter has a handler for are let through; the other passes rely on
    // this.
    if (mode_ == kCheck && !KelOpHasHandler(op)) return Fail("opcode without a handler", pc - 1);
    if (int n = KelInlineBytes(op)) {
      // These operands follow the opcode directly, without the padding that word operands get.
      pc += static_cast<unsigned>(n);
      continue;
    }
    int words = KelOperandWords(op);
    if (!words) continue;
    // Skips to the next multiple of 4: offset 41 becomes 44, and 44 stays. Because Link demands a
    // 16-aligned file, an aligned offset is an aligned address too.
    pc += (0u - static_cast<unsigned>(pc)) & 3u;
    if (!In(pc, 4ull * static_cast<unsigned>(words))) return Fail("operand past the end of the file", pc);
    std::uint64_t w = pc;
    std::uint64_t after = pc + 4ull * static_cast<unsigned>(words);
    switch (op) {
      case 0x8B: case 0x8C: case 0xA1: case 0xA4: case 0xA5: case 0xA6: case 0xA7:
        if (mode_ == kCheck && !Str(U32(w))) return false;
        break;
      case 0x83:
        if (mode_ == kCheck && (!Str(U32(w)) || !Str(U32(w + 4)))) return false;
        break;
      case 0x88: case 0x96:
        // The first word is the number of indices, the second the offset of their array. Both are
        // needed in all modes, so no mode test stands here.
        if (!Constants(w + 4, U32(w), U32(w + 4))) return false;
        break;
      case 0x94:
        // Linking turns the length of the With body into the absolute offset of its end, and
        // release turns it back. With the next instruction at 120, a length of 30 becomes 150, and
        // 150 - 120 gives 30 again.
        if (mode_ == kRelease) Put(w, static_cast<std::uint32_t>(U32(w) - after));
        if (mode_ == kLink) Put(w, static_cast<std::uint32_t>(after + U32(w)));
        break;
      case 0x9B: case 0x8E: {
        bool two = op == 0x8E;
        if (mode_ == kCheck) {
          // Opcode 0x9B lists its parameters as bare name offsets of 4 bytes; 0x8E uses 8 bytes
          // each with the name offset in the second word, and keeps the array's offset one word
          // later.
          std::uint32_t params = U32(w + 4), array = U32(w + (two ? 12 : 8));
          if (!Str(U32(w))) return false;
          if (params && !Field(array, (two ? 8ull : 4ull) * params, "parameters outside the file")) return false;
          for (std::uint32_t p = 0; p < params; ++p)
            if (!Str(U32(array + (two ? 8ull * p + 4 : 4ull * p)))) return false;
        }
        if (mode_ == kRelease) {
          // Puts the fixed marks into the two pool words on release, whatever they held while the
          // movie was linked.
          Put(w + (two ? 20 : 16), kPoolCountMark);
          Put(w + (two ? 24 : 20), kPoolAddressMark);
        }
        break;
      }
      case 0x8F:
        // The word at 16 is a text offset only when bit 0x04 of the flags is clear, so it is
        // tested as a string only then.
        if (mode_ == kCheck && !(m_.kel_[w + 12] & 0x04) && !Str(U32(w + 16))) return false;
        break;
      default: break;
    }
    pc = after;
  }
  if (mode_ != kCheck) return true;
  // pc is just past the End opcode. The block may share no byte with
  // another, and every target must be one of its instructions (the End
  // included).
  for (std::uint64_t at = start; at < pc; ++at) {
    // Two references to one block also end here: the second walk finds the bytes already covered.
    if (Bit(covered_, at) || Bit(written_, at)) return Fail("byte code reached from two places", at);
    SetBit(covered_, at);
  }
  // Branches can lead forward, so targets are tested only now that all starts and the end are
  // known. The first pass has decoded the same bytes within the file, which is why no range tests
  // are repeated.
  for (std::uint64_t at = start; at < pc;) {
    int op = m_.kel_[at++];
    if (op == 0) break;
    if (int n = KelInlineBytes(op)) {
      at += static_cast<unsigned>(n);
      continue;
    }
    int words = KelOperandWords(op);
    if (!words) continue;
    at += (0u - static_cast<unsigned>(at)) & 3u;
    std::uint64_t after = at + 4ull * static_cast<unsigned>(words);
    std::uint64_t targets[3];
    std::uint64_t n = TargetsOf(op, at, after, targets);
    for (std::uint64_t i = 0; i < n; ++i)
      if (!Target(targets[i], start, pc)) return false;
    at = after;
  }
  return true;
}

// Checks the files and, if they pass, links them in place. The image keeps pointers into both
// buffers and frees neither, so they must stay valid until Release. A refused file gives null with
// its bytes unchanged, because check mode writes none.
KelMovieImage* KelMovieImage::Link(std::uint8_t* kel, std::uint32_t kelSize, std::uint8_t* constFile,
                                   std::uint32_t constSize, int hostSlot) {
  // At least 10 bytes, since the version is read from bytes 8 and 9. The alignment makes the word
  // operands in byte code aligned in memory.
  if (!kel || !constFile || kelSize < 10 || (reinterpret_cast<std::uintptr_t>(kel) & 15)) {
    KelTrace("KelMovieImage: movie file missing, shorter than its header or not 16-aligned\n");
    return nullptr;
  }
  // A stand-alone image on the stack carries the inputs through the check, which fills in the
  // movie offset and the character count; the heap image is then copied from it.
  KelMovieImage probe;
  probe.kel_ = kel;
  probe.kelSize_ = kelSize;
  probe.const_ = constFile;
  probe.constSize_ = constSize;
  probe.hostSlot_ = hostSlot;
  KelMovieWalker check(probe, KelMovieWalker::kCheck);
  // One bit per byte, rounded up: a 17-byte file needs 3 map bytes.
  unsigned mapBytes = kelSize / 8 + 1;
  std::uint8_t** maps[] = {&check.covered_, &check.starts_, &check.read_, &check.written_};
  for (std::uint8_t** map : maps) {
    *map = static_cast<std::uint8_t*>(KelMemAlloc(mapBytes));
    std::memset(*map, 0, mapBytes);
  }
  bool good = check.Walk();
  // Freed before the result is looked at, so a refused file leaves no maps behind.
  for (std::uint8_t** map : maps) KelMemFreeSized(*map, mapBytes);
  if (!good) return nullptr;

  void* block = KelMemAlloc(sizeof(KelMovieImage));
  auto* m = new (block) KelMovieImage(probe);
  // A colon at byte 8 followed by a digit gives the version, so ":8" means 8; anything else counts
  // as 6.
  m->version_ = kel[8] == ':' && kel[9] >= '0' && kel[9] <= '9' ? kel[9] - '0' : 6;
  unsigned slots = static_cast<unsigned>(m->characterCount_);
  m->handles_ = static_cast<void**>(KelMemAlloc(slots * sizeof(void*)));
  m->labels_ = static_cast<KelNativeHash**>(KelMemAlloc(slots * sizeof(KelNativeHash*)));
  m->buttonVars_ = static_cast<KelNativeHash**>(KelMemAlloc(slots * sizeof(KelNativeHash*)));
  m->importImage_ = static_cast<KelMovieImage**>(KelMemAlloc(slots * sizeof(KelMovieImage*)));
  m->importIndex_ = static_cast<std::int32_t*>(KelMemAlloc(slots * sizeof(std::int32_t)));
  // The empty values must be in place before the link walk, which fills handles and tables only
  // for some kinds of character, and before Resolve reads a slot that no import was bound to.
  for (unsigned i = 0; i < slots; ++i) {
    m->handles_[i] = nullptr;
    m->labels_[i] = nullptr;
    m->buttonVars_[i] = nullptr;
    m->importImage_[i] = nullptr;
    m->importIndex_[i] = -1;
  }
  m->code_.base = kel;
  m->code_.size = kelSize;
  m->code_.constantCount = static_cast<std::int32_t>(check.constantUses);
  m->code_.constants = check.constantUses
                           ? static_cast<KelValue**>(KelMemAlloc(check.constantUses * sizeof(KelValue*)))
                           : nullptr;
  for (std::uint32_t i = 0; i < check.constantUses; ++i) m->code_.constants[i] = nullptr;
  KelMovieWalker link(*m, KelMovieWalker::kLink);
  link.Walk();
  return m;
}

// Undoes Link and frees the image itself, so the pointer is dead afterwards. The walk comes first
// because it still reads the handles, the tables and the constants that are freed below.
void KelMovieImage::Release() {
  KelMovieWalker release(*this, KelMovieWalker::kRelease);
  release.Walk();
  unsigned slots = static_cast<unsigned>(characterCount_);
  // A walk that stops at a block it cannot take leaves the tables of the
  // characters after it (and of the one it stopped in): freed here.
  for (unsigned i = 0; i < slots; ++i) {
    FreeTable(labels_[i]);
    FreeTable(buttonVars_[i]);
  }
  KelMemFreeSized(handles_, slots * sizeof(void*));
  KelMemFreeSized(labels_, slots * sizeof(KelNativeHash*));
  KelMemFreeSized(buttonVars_, slots * sizeof(KelNativeHash*));
  KelMemFreeSized(importImage_, slots * sizeof(KelMovieImage*));
  KelMemFreeSized(importIndex_, slots * sizeof(std::int32_t));
  if (code_.constants) {
    // The interpreter's constant pool outlives the block that set it: one
    // that still points into this movie's constants would be read freed.
    if (KelActionInterpreter* in = KelActionInterpreter::Get()) {
      KelValue** pool = in->constantPool();
      if (pool >= code_.constants && pool < code_.constants + code_.constantCount) in->setConstantPool(0, nullptr);
    }
    KelMemFreeSized(code_.constants, static_cast<unsigned>(code_.constantCount) * sizeof(KelValue*));
  }
  this->~KelMovieImage();
  KelMemFree(this);
}

// Wraps a copy of one character record as character 1 of a tiny movie with no frames. For 16 words
// the size is 84 + 64 = 148 bytes. The image starts with one owner and ends through ReleaseOwned,
// not Release: it has no constant file and no import arrays are made for it.
KelMovieImage* KelMovieImage::CreateOwned(const std::uint32_t* record, int words) {
  // A movie character at 16 (two characters, its table at 76), the record
  // at 84: offset 0 stays "none".
  constexpr std::uint32_t kMovie = 16, kTable = 76, kRecord = 84;
  std::uint32_t size = kRecord + 4u * static_cast<std::uint32_t>(words);
  auto* bytes = static_cast<std::uint8_t*>(KelMemAlloc(size));
  std::memset(bytes, 0, size);
  auto put = [&](std::uint32_t at, std::uint32_t v) { std::memcpy(bytes + at, &v, 4); };
  put(kMovie, KEL_CHAR_MOVIE);
  put(kMovie + 20, 2);
  put(kMovie + 24, kTable);
  put(kMovie + 36, 1);
  put(kTable, kMovie);
  put(kTable + 4, kRecord);
  std::memcpy(bytes + kRecord, record, 4u * static_cast<unsigned>(words));
  void* block = KelMemAlloc(sizeof(KelMovieImage));
  auto* m = new (block) KelMovieImage();
  m->kel_ = bytes;
  m->kelSize_ = size;
  m->hostSlot_ = -1;
  m->movieChar_ = kMovie;
  m->characterCount_ = 2;
  m->handles_ = static_cast<void**>(KelMemAlloc(2 * sizeof(void*)));
  m->handles_[0] = m->handles_[1] = nullptr;
  m->labels_ = static_cast<KelNativeHash**>(KelMemAlloc(2 * sizeof(KelNativeHash*)));
  m->labels_[0] = m->labels_[1] = nullptr;
  m->buttonVars_ = static_cast<KelNativeHash**>(KelMemAlloc(2 * sizeof(KelNativeHash*)));
  m->buttonVars_[0] = m->buttonVars_[1] = nullptr;
  m->owned_ = true;
  m->ownedRefs_ = 1;
  return m;
}

void KelMovieImage::ReleaseOwned() {
  // Does nothing for an image made by Link. For an owned one, the last owner frees the bytes too,
  // because here the image allocated them itself.
  if (!owned_ || --ownedRefs_ > 0) return;
  KelMemFreeSized(kel_, kelSize_);
  KelMemFreeSized(handles_, 2 * sizeof(void*));
  KelMemFreeSized(labels_, 2 * sizeof(KelNativeHash*));
  KelMemFreeSized(buttonVars_, 2 * sizeof(KelNativeHash*));
  this->~KelMovieImage();
  KelMemFree(this);
}

void KelMovieImage::TraceButtonVariables() const {
  for (int i = 0; i < characterCount_; ++i)
    if (buttonVars_[i]) buttonVars_[i]->Trace();
}

// Gives 0 both for an index out of range and for an empty slot, so callers need a single test.
std::uint32_t KelMovieImage::CharacterOffset(int i) const {
  if (i < 0 || i >= characterCount_) return 0;
  return kelop::U32At(kel_ + kelop::U32At(kel_ + movieChar_ + 24) + 4u * static_cast<unsigned>(i));
}

std::uint32_t KelMovieImage::U32(std::uint32_t offset) const {
  return offset + 4 <= kelSize_ ? kelop::U32At(kel_ + offset) : 0;
}

int KelMovieImage::ImportCount() const { return static_cast<int>(U32(movieChar_ + 40)); }
const char* KelMovieImage::ImportMovie(int i) const {
  // Import entries take 16 bytes: movie name, symbol name, then the slot to fill. The index is not
  // tested here; callers stay below ImportCount.
  std::uint32_t off = U32(U32(movieChar_ + 44) + 16u * static_cast<unsigned>(i));
  return off ? reinterpret_cast<const char*>(kel_ + off) : "";
}
const char* KelMovieImage::ImportSymbol(int i) const {
  std::uint32_t off = U32(U32(movieChar_ + 44) + 16u * static_cast<unsigned>(i) + 4);
  return off ? reinterpret_cast<const char*>(kel_ + off) : "";
}
int KelMovieImage::ImportSlot(int i) const {
  return static_cast<int>(U32(U32(movieChar_ + 44) + 16u * static_cast<unsigned>(i) + 8));
}
int KelMovieImage::ExportCount() const { return static_cast<int>(U32(movieChar_ + 48)); }
const char* KelMovieImage::ExportName(int i) const {
  // Export entries take 8 bytes, the name offset and then the character index.
  std::uint32_t off = U32(U32(movieChar_ + 52) + 8u * static_cast<unsigned>(i));
  return off ? reinterpret_cast<const char*>(kel_ + off) : "";
}
int KelMovieImage::ExportIndex(int i) const {
  return static_cast<int>(U32(U32(movieChar_ + 52) + 8u * static_cast<unsigned>(i) + 4));
}
// The comparison is exact and the first match wins; -1 means the symbol is not exported.
int KelMovieImage::FindExport(const char* symbol) const {
  for (int i = 0; i < ExportCount(); ++i)
    if (!std::strcmp(ExportName(i), symbol)) return ExportIndex(i);
  return -1;
}

void KelMovieImage::BindImport(int slot, KelMovieImage* source, int sourceIndex) {
  if (slot < 0 || slot >= characterCount_) return;
  // Kept as a plain pointer without a reference, so the source image must outlive its use through
  // Resolve.
  importImage_[slot] = source;
  importIndex_[slot] = sourceIndex;
}

// Finds the image and index that really hold a character. At most 16 images are looked at, and the
// outputs are written only on success.
bool KelMovieImage::Resolve(int i, KelMovieImage** image, int* index) {
  KelMovieImage* m = this;
  // An import may name an import of its source in turn; the chain is short
  // in any real movie, and a cycle answers false.
  for (int hops = 0; hops < 16; ++hops) {
    if (i < 0 || i >= m->characterCount_) return false;
    // A character in the image's own table comes before any import bound to the same slot.
    if (m->CharacterOffset(i)) {
      *image = m;
      *index = i;
      return true;
    }
    KelMovieImage* next = m->importImage_[i];
    if (!next) return false;
    // Read from the current image before m moves on to the source, whose own arrays mean something
    // else.
    i = m->importIndex_[i];
    m = next;
  }
  return false;
}
