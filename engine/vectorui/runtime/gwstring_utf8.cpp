// GWStringC's UTF-8 operations. Decoding takes the size from the lead byte
// and trusts the continuation bytes (only their low six bits count); a
// decoded 0 ends every walk. A sequence cut short by the terminator decodes
// as 0 there, so no walk ever reads past the NUL.
#include <algorithm>
#include <cstring>

#include "engine/vectorui/runtime/gwstring.h"

namespace {

int LeadSize(unsigned char b0) {
  if (b0 <= 0x7f) return 1;
  if ((b0 & 0xe0) == 0xc0) return 2;
  if ((b0 & 0xf0) == 0xe0) return 3;
  return 4;  // 0xf0-0xff and stray continuation bytes alike
}

// Decodes the character at p; answers the bytes it spans (for a sequence cut
// short, the bytes up to the terminator, with code point 0).
int Decode(const char* text, int* cp) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int size = LeadSize(p[0]);
  for (int i = 1; i < size; ++i)
    if (p[i] == 0) {
      *cp = 0;
      return i;
    }
  switch (size) {
    case 1: *cp = p[0]; break;
    case 2: *cp = ((p[0] & 0x1f) << 6) | (p[1] & 0x3f); break;
    case 3: *cp = ((p[0] & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f); break;
    default:
      *cp = ((p[0] & 0x07) << 18) | ((p[1] & 0x3f) << 12) | ((p[2] & 0x3f) << 6) | (p[3] & 0x3f);
  }
  return size;
}

// Walks n characters; null when a decoded 0 comes first.
const char* Walk(const char* p, int n) {
  for (int i = 0; i < n; ++i) {
    int cp;
    int size = Decode(p, &cp);
    if (cp == 0) return nullptr;
    p += size;
  }
  return p;
}

}  // namespace

int GWStringC::UTF8_GetCharacterSize(const char* lead) {
  return LeadSize(static_cast<unsigned char>(*lead));
}

int GWStringC::UTF8_GetCharacterSize(int c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

int GWStringC::UTF8_GetCharacter(const char* text) {
  int cp;
  Decode(text, &cp);
  return cp;
}

const char* GWStringC::UTF8_ReadCharacter(const char* text, int* codePoint) {
  return text + Decode(text, codePoint);
}

void GWStringC::UTF8_SetCharacter(char* d, int c) {
  if (c < 0x80) {
    d[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    d[0] = static_cast<char>((c >> 6) | 0xc0);
    d[1] = static_cast<char>((c & 0x3f) | 0x80);
  } else if (c < 0x10000) {
    d[0] = static_cast<char>((c >> 12) | 0xe0);
    d[1] = static_cast<char>(((c >> 6) & 0x3f) | 0x80);
    d[2] = static_cast<char>((c & 0x3f) | 0x80);
  } else {
    d[0] = static_cast<char>((c >> 18) | 0xf0);
    d[1] = static_cast<char>(((c >> 12) & 0x3f) | 0x80);
    d[2] = static_cast<char>(((c >> 6) & 0x3f) | 0x80);
    d[3] = static_cast<char>((c & 0x3f) | 0x80);
  }
}

const char* GWStringC::UTF8_GetBuffer(const char* text, int n) {
  return n <= 0 ? text : Walk(text, n);
}

int GWStringC::UTF8_GetSize(const char* text) {
  int n = 0;
  for (;;) {
    int cp;
    text += Decode(text, &cp);
    if (cp == 0) return n;
    ++n;
  }
}

void GWStringC::UTF8_SetOneCharacter(int c) {
  unsigned size = static_cast<unsigned>(UTF8_GetCharacterSize(c));
  // Callers should hand a buffer of its own with room; one that is not gets
  // one here rather than writing into a shared buffer.
  if (data_->refCount != 1 || data_->capacity < size) PrepareBuffer(size, 0, 0, true, 0);
  UTF8_SetCharacter(Chars(data_), c);
  Chars(data_)[size] = 0;
  data_->length = static_cast<std::uint16_t>(size);
  data_->hash = 0;
}

GWStringC& GWStringC::UTF8_AssignCharacter(int c) {
  Clear();
  PrepareBuffer(static_cast<unsigned>(UTF8_GetCharacterSize(c)), 0, 0, true, 0);
  UTF8_SetOneCharacter(c);
  return *this;
}

GWStringC GWStringC::UTF8_Mid(int first) const {
  const char* p = Walk(Chars(data_), std::max(first, 0));
  if (!p) return GWStringC();
  return Mid(static_cast<int>(p - Chars(data_)));
}

GWStringC GWStringC::UTF8_Mid(int first, int count) const {
  long long wanted = count;
  if (first < 0) {
    wanted -= first;
    first = 0;
  }
  if (wanted <= 0) return GWStringC();
  const char* start = Walk(Chars(data_), first);
  if (!start) return GWStringC();
  // No text has more characters than bytes, so the walk needs at most that.
  const char* end = Walk(start, static_cast<int>(std::min<long long>(wanted, kMaxLength + 1)));
  int from = static_cast<int>(start - Chars(data_));
  if (!end) return Mid(from);
  return Mid(from, static_cast<int>(end - start));
}

GWStringC& GWStringC::UTF8_Append(const char* text, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    int cp;
    int size = Decode(p, &cp);
    if (cp == 0) break;
    p += size;
  }
  AppendBytes(text, static_cast<unsigned>(p - text));
  return *this;
}

int GWStringC::UTF8_Find(const char* needle, int first) const {
  const char* start = Chars(data_);
  if (first > 0) {
    start = Walk(start, first);
    if (!start) return -1;
  }
  if (start >= Chars(data_) + data_->length) return -1;
  const char* match = std::strstr(start, needle);
  if (!match) return -1;
  int n = first;
  for (const char* p = start; p < match; ++n) {
    int cp;
    p += Decode(p, &cp);
  }
  return n;
}

void GWStringC::UTF8_MapCase(bool upper) {
  unsigned n = data_->length;
  if (!PrepareBuffer(n, 0, n, true, n) || data_->refCount != 1) return;
  char* p = Chars(data_);
  for (;;) {
    int cp;
    int size = Decode(p, &cp);
    if (cp == 0) return;
    if (upper && cp >= 'a' && cp <= 'z') cp -= 0x20;
    if (!upper && cp >= 'A' && cp <= 'Z') cp += 0x20;
    UTF8_SetCharacter(p, cp);
    p += size;
  }
}

GWStringC& GWStringC::UTF8_MakeLower() {
  UTF8_MapCase(false);
  return *this;
}

GWStringC& GWStringC::UTF8_MakeUpper() {
  UTF8_MapCase(true);
  return *this;
}
