// The XML routines: every scan stops at the text's terminating NUL, so an
// unclosed tag, an endless CDATA section or an entity at the very end ends
// the walk (null, or the text read so far) instead of reading past it.
#include "engine/bridge/netproto/netxml.h"

#include <cstring>

namespace nxml {

bool Blank(char c) { return static_cast<unsigned char>(c) < '!' && c != '\0'; }

const char* SkipBlanks(const char* p) {
  while (Blank(*p)) ++p;
  return p;
}

bool Starts(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

// Past the end marker (bounded by the NUL), or null without one.
const char* PastMarker(const char* p, const char* marker) {
  const char* at = std::strstr(p, marker);
  return at ? at + std::strlen(marker) : nullptr;
}

// "<?": to the first "?" or the first character followed by ">", then past
// two characters. "<!": until the "<" and ">" counted from here balance.
const char* SkipConstruct(const char* p) {
  if (p[1] == '?') {
    const char* q = p + 2;
    while (*q != '\0' && *q != '?' && q[1] != '>') ++q;
    if (*q == '\0' || q[1] == '\0') return nullptr;
    return q + 2;
  }
  int count = 0;
  for (const char* q = p; *q != '\0'; ++q) {
    if (*q == '<') ++count;
    if (*q == '>' && --count == 0) return q + 1;
  }
  return nullptr;
}

// After the ">" of the start tag; null for "/>" or an unclosed tag.
const char* ContentStart(const char* element) {
  if (!element || *element != '<') return nullptr;
  const char* q = element + 1;
  while (*q != '\0' && *q != '>') ++q;
  if (*q == '\0' || q[-1] == '/') return nullptr;
  return q + 1;
}

bool NameEnd(char c) { return c == '/' || c == '>' || Blank(c); }

// The element name at `name` against the path component [c, end).
bool NameMatches(const char* name, const char* c, const char* end) {
  const char* n = name;
  while (c < end) {
    if (c[0] == '%' && c + 1 < end && c[1] == '*') {
      c += 2;
      if (c == end) {
        while (*n != '\0' && !NameEnd(*n)) ++n;
        return *n != '\0';
      }
      while (*n != '\0' && !NameEnd(*n) && *n != *c) ++n;
      if (*n != *c) return false;
      continue;
    }
    if (*n == '\0' || NameEnd(*n) || *n != *c) return false;
    ++n, ++c;
  }
  return *n != '\0' && NameEnd(*n);
}

// The next element at the level that starts at p: passes text, "<?" and
// "<!" constructs; null at a closing tag or the end of the text.
const char* NextElement(const char* p) {
  while (p) {
    while (*p != '\0' && *p != '<') ++p;
    if (*p == '\0' || p[1] == '/') return nullptr;
    if (p[1] == '?' || p[1] == '!') {
      p = SkipConstruct(p);
      continue;
    }
    return p;
  }
  return nullptr;
}

bool SameName(const char* a, const char* b) {
  ++a, ++b;
  while (!NameEnd(*a) && *a != '\0' && *a == *b) ++a, ++b;
  return (NameEnd(*a) || *a == '\0') && (NameEnd(*b) || *b == '\0') && *a != '\0' && *b != '\0';
}

}  // namespace nxml

const char* XmlSkipElement(const char* position) {
  using namespace nxml;
  if (!position || *position != '<') return nullptr;
  const char* q;
  if (position[1] == '?' || position[1] == '!') {
    q = SkipConstruct(position);
  } else {
    int depth = 1;
    q = position + 1;
    while (q && depth > 0) {
      if (*q == '\0') return nullptr;
      if (*q == '<') {
        if (Starts(q, "<![CDATA[")) {
          q = PastMarker(q + 9, "]]>");
        } else if (Starts(q, "<!--")) {
          // Comments and instructions inside the content are no tags.
          q = PastMarker(q + 4, "-->");
        } else if (q[1] == '?') {
          q = PastMarker(q + 2, "?>");
        } else if (q[1] == '/') {
          if (--depth == 0) {
            while (*q != '\0' && *q != '>') ++q;
            if (*q == '\0') return nullptr;
          }
          ++q;
        } else {
          ++depth;
          ++q;
        }
      } else if (*q == '/' && q[1] == '>') {
        --depth;
        q += 2;
      } else {
        ++q;
      }
    }
  }
  if (!q) return nullptr;
  q = SkipBlanks(q);
  return *q == '\0' ? nullptr : q;
}

const char* XmlFindPath(const char* position, const char* path) {
  using namespace nxml;
  if (!position || !path) return nullptr;
  const char* p = position;
  if (*path == '.') {
    p = ContentStart(position);
    ++path;
  }
  while (p && *path != '\0') {
    const char* end = path;
    while (*end != '\0' && *end != '.') ++end;
    const char* e = NextElement(p);
    while (e && !NameMatches(e + 1, path, end)) {
      const char* after = XmlSkipElement(e);
      e = after ? NextElement(after) : nullptr;
    }
    if (!e) return nullptr;
    if (*end == '\0') return e;
    p = ContentStart(e);
    path = end + 1;
  }
  return nullptr;
}

const char* XmlNextSibling(const char* position) {
  using namespace nxml;
  if (!position || *position != '<') return nullptr;
  const char* p = XmlSkipElement(position);
  while (p) {
    const char* e = NextElement(p);
    if (!e) return nullptr;
    if (SameName(e, position)) return e;
    p = XmlSkipElement(e);
  }
  return nullptr;
}

int XmlReadText(const char* position, char* output, int size, const char* defaultText) {
  using namespace nxml;
  if (!output || size <= 0) return -1;
  const char* p = ContentStart(position);
  if (!p) {
    if (!defaultText) return -1;
    int n = 0;
    while (n < size - 1 && defaultText[n] != '\0') {
      output[n] = defaultText[n];
      ++n;
    }
    output[n] = '\0';
    return n;
  }
  p = SkipBlanks(p);
  int n = 0;
  if (Starts(p, "<![CDATA[")) {
    for (p += 9; *p != '\0' && !Starts(p, "]]>") && n < size - 1; ++p) output[n++] = *p;
  } else {
    struct Named {
      const char* name;
      char value;
    };
    static const Named kNamed[] = {{"amp", '&'}, {"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}};
    while (*p != '\0' && *p != '<' && n < size - 1) {
      if (*p != '&') {
        output[n++] = *p++;
        continue;
      }
      const char* q = p + 1;
      int value = -1;
      if (*q == '#') {
        ++q;
        unsigned v = 0;
        if (*q == 'x' || *q == 'X') {
          for (++q;; ++q) {
            const char c = *q;
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                                  : -1;
            if (d < 0) break;
            v = v * 16 + unsigned(d);
          }
        } else {
          for (; *q >= '0' && *q <= '9'; ++q) v = v * 10 + unsigned(*q - '0');
        }
        value = int(v & 0xFF);
      } else {
        for (const Named& e : kNamed)
          if (Starts(q, e.name)) {
            value = static_cast<unsigned char>(e.value);
            q += std::strlen(e.name);
            break;
          }
      }
      if (value < 0) {
        // An entity of no known name: a mark, and its text as it stands.
        output[n++] = '~';
        ++p;
        continue;
      }
      if (*q == ';') ++q;
      output[n++] = char(value);
      p = q;
    }
  }
  while (n > 0 && static_cast<unsigned char>(output[n - 1]) < '!') --n;
  output[n] = '\0';
  return n;
}

std::int32_t XmlReadInteger(const char* position, std::int32_t defaultValue) {
  using namespace nxml;
  const char* p = ContentStart(position);
  if (!p) return defaultValue;
  p = SkipBlanks(p);
  if (*p == '+') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  std::uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + std::uint32_t(*p - '0');
  return std::int32_t(negative ? 0u - v : v);
}

std::uint32_t XmlReadAddress(const char* position, std::uint32_t defaultValue) {
  using namespace nxml;
  const char* p = ContentStart(position);
  if (!p) return defaultValue;
  p = SkipBlanks(p);
  std::uint32_t result = 0;
  for (int part = 0; part < 4; ++part) {
    if (*p < '0' || *p > '9') return defaultValue;
    std::uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + std::uint32_t(*p - '0');
    // Numbers above 255 are not refused: their high bits run into the
    // number before.
    result = result << 8 | v;
    if (part < 3) {
      if (*p != '.') return defaultValue;
      ++p;
    }
  }
  if (*p == '.' || (*p >= '0' && *p <= '9')) return defaultValue;
  return result;
}
