#include "tools/engdb-build/engdbwriter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

namespace engdb {
namespace {

constexpr std::uint32_t kLimit = 1u << 24;

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
  b[at + 2] = std::uint8_t(v >> 16);
  b[at + 3] = std::uint8_t(v >> 24);
}

std::size_t Alloc(std::vector<std::uint8_t>& b, std::size_t n) {
  std::size_t at = (b.size() + 3) & ~std::size_t(3);
  b.resize(at + ((n + 3) & ~std::size_t(3)), 0);
  return at;
}

std::int32_t Width(std::int32_t mn, std::int32_t mx) {
  std::uint32_t d = std::uint32_t(mx) - std::uint32_t(mn);
  if (d == 0xFFFFFFFFu) return 32;
  if (d == 0) return 1;
  std::int32_t n = 0;
  while (d) {
    ++n;
    d >>= 1;
  }
  return n;
}

// A perfect hash of the names onto their indexes: g[p1] + g[p2] = index.
struct Dictionary {
  std::uint32_t seed1 = 0, seed2 = 0;
  std::vector<std::uint32_t> g{0};
};

bool TryDictionary(const std::vector<std::string>& names, std::uint32_t n, std::uint32_t s1, std::uint32_t s2,
                   Dictionary* out) {
  std::vector<std::uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  std::function<std::uint32_t(std::uint32_t)> find = [&](std::uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  struct Edge {
    std::uint32_t u, v, k;
  };
  std::vector<std::vector<Edge>> adj(n);
  for (std::uint32_t k = 0; k < names.size(); ++k) {
    std::uint32_t u = DictionarySlot(s1, names[k], n), v = DictionarySlot(s2, names[k], n);
    if (u == v) return false;
    std::uint32_t a = find(u), b = find(v);
    if (a == b) return false;
    parent[a] = b;
    adj[u].push_back({u, v, k});
    adj[v].push_back({v, u, k});
  }
  std::vector<std::uint32_t> g(n, 0);
  std::vector<char> seen(n, 0);
  for (std::uint32_t r = 0; r < n; ++r) {
    if (seen[r]) continue;
    seen[r] = 1;
    std::vector<std::uint32_t> stack{r};
    while (!stack.empty()) {
      std::uint32_t u = stack.back();
      stack.pop_back();
      for (const Edge& e : adj[u]) {
        if (seen[e.v]) continue;
        seen[e.v] = 1;
        g[e.v] = e.k - g[u];
        stack.push_back(e.v);
      }
    }
  }
  out->seed1 = s1;
  out->seed2 = s2;
  out->g = std::move(g);
  return true;
}

Dictionary MakeDictionary(const std::vector<std::string>& names) {
  Dictionary d;
  if (names.empty()) return d;
  std::uint32_t n = std::uint32_t(names.size()) * 2 + 1;
  std::uint32_t state = 0x9E3779B9u;
  for (int attempt = 0;; ++attempt) {
    state = state * 1664525u + 1013904223u;
    std::uint32_t s1 = state;
    state = state * 1664525u + 1013904223u;
    std::uint32_t s2 = state;
    if (TryDictionary(names, n, s1, s2, &d)) return d;
    if (attempt % 50 == 49) n += n / 4 + 1;
  }
}

std::size_t WriteDictionary(std::vector<std::uint8_t>& b, const Dictionary& d) {
  std::size_t at = Alloc(b, 12 + 4 * d.g.size());
  Put32(b, at, d.seed1);
  Put32(b, at + 4, d.seed2);
  Put32(b, at + 8, std::uint32_t(d.g.size()));
  for (std::size_t k = 0; k < d.g.size(); ++k) Put32(b, at + 12 + 4 * k, d.g[k]);
  return at;
}

void WriteBits(std::uint8_t* bytes, std::int32_t bit, std::int32_t w, std::uint32_t v) {
  for (std::int32_t i = 0; i < w; ++i) {
    std::int32_t pos = bit + i;
    if ((v >> (w - 1 - i)) & 1u) bytes[pos / 8] |= std::uint8_t(0x80u >> (pos % 8));
  }
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

std::uint32_t DictionarySlot(std::uint32_t seed, const std::string& name, std::uint32_t n) {
  std::uint32_t len = std::uint32_t(name.size());
  std::int32_t c0 = len ? std::int32_t(std::int8_t(name[0])) : 0;
  std::uint32_t h = seed + 128u * std::uint32_t(c0);
  for (char c : name) h = (h * 1000003u) ^ std::uint32_t(std::int32_t(std::int8_t(c)));
  return (h ^ len) % n;
}

std::vector<std::uint8_t> Build(const Description& d, std::string* error) {
  std::vector<std::uint8_t> b;
  auto fail = [&](const std::string& t) {
    Fail(error, t);
    return std::vector<std::uint8_t>();
  };
  std::vector<std::string> tableNames;
  for (const Table& t : d.tables) {
    if (t.name.empty()) return fail("a table has no name");
    for (const std::string& n : tableNames)
      if (n == t.name) return fail("table " + t.name + " is described twice");
    tableNames.push_back(t.name);
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      if (t.columns[c].name.empty() || t.columns[c].name.size() > 65535) return fail("bad column name in " + t.name);
      for (std::size_t e = 0; e < c; ++e)
        if (t.columns[e].name == t.columns[c].name) return fail("column " + t.columns[c].name + " twice in " + t.name);
    }
    for (const auto& row : t.rows)
      if (row.size() != t.columns.size()) return fail("a row of " + t.name + " has the wrong number of values");
  }
  // Header: word 0 stays 0 so that handle 0 reads as the empty string;
  // word 1 marks the format, word 2 counts the tables.
  b.resize(16 + 4 * d.tables.size(), 0);
  Put32(b, 4, 0x3142444Fu);
  Put32(b, 8, std::uint32_t(d.tables.size()));
  std::map<std::string, std::uint32_t> strings;
  auto str = [&](const std::string& s) -> std::uint32_t {
    if (s.empty()) return 0;
    auto it = strings.find(s);
    if (it != strings.end()) return it->second;
    std::size_t at = Alloc(b, 2 + std::min<std::size_t>(s.size(), 65535));
    std::size_t n = std::min<std::size_t>(s.size(), 65535);
    b[at] = std::uint8_t(n);
    b[at + 1] = std::uint8_t(n >> 8);
    std::memcpy(b.data() + at + 2, s.data(), n);
    strings.emplace(s, std::uint32_t(at));
    return std::uint32_t(at);
  };
  Put32(b, 12, std::uint32_t(WriteDictionary(b, MakeDictionary(tableNames))));
  for (std::size_t ti = 0; ti < d.tables.size(); ++ti) {
    const Table& t = d.tables[ti];
    // File column order: ints, floats, strings, packed.
    std::vector<std::size_t> order;
    for (Kind k : {Kind::Int, Kind::Float, Kind::String, Kind::Packed})
      for (std::size_t c = 0; c < t.columns.size(); ++c)
        if (t.columns[c].kind == k) order.push_back(c);
    std::int32_t counts[4] = {0, 0, 0, 0};
    for (const Column& c : t.columns) ++counts[int(c.kind)];
    std::int32_t words = counts[0] + counts[1] + counts[2];
    std::vector<std::int32_t> bitAt(t.columns.size(), 0);
    std::int32_t bits = 0;
    for (std::size_t c : order)
      if (t.columns[c].kind == Kind::Packed) {
        bitAt[c] = bits;
        bits += Width(t.columns[c].minimum, t.columns[c].maximum);
      }
    std::int32_t rowSize = 4 * words + (bits + 7) / 8;
    rowSize = std::max(4, (rowSize + 3) & ~3);

    std::vector<std::string> colNames;
    for (std::size_t c : order) colNames.push_back(t.columns[c].name);
    std::uint32_t nameHandle = str(t.name);
    std::vector<std::uint32_t> colHandles;
    for (const std::string& n : colNames) colHandles.push_back(str(n));
    std::size_t dict = WriteDictionary(b, MakeDictionary(colNames));
    std::size_t desc = Alloc(b, 28 + 8 * std::size_t(counts[3]) + 4 * order.size());
    Put32(b, desc, nameHandle);
    Put32(b, desc + 4, std::uint32_t(dict));
    Put32(b, desc + 8, std::uint32_t(rowSize));
    for (int k = 0; k < 4; ++k) Put32(b, desc + 12 + 4 * std::size_t(k), std::uint32_t(counts[k]));
    std::size_t j = 0;
    for (std::size_t c : order)
      if (t.columns[c].kind == Kind::Packed) {
        Put32(b, desc + 28 + 8 * j, std::uint32_t(t.columns[c].minimum));
        Put32(b, desc + 32 + 8 * j, std::uint32_t(t.columns[c].maximum));
        ++j;
      }
    for (std::size_t c = 0; c < colHandles.size(); ++c)
      Put32(b, desc + 28 + 8 * std::size_t(counts[3]) + 4 * c, colHandles[c]);

    // Rows sorted by the key columns; equal keys keep their order.
    std::vector<std::size_t> rowOrder(t.rows.size());
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    std::stable_sort(rowOrder.begin(), rowOrder.end(), [&](std::size_t x, std::size_t y) {
      for (std::size_t c : order) {
        if (t.columns[c].kind != Kind::Int) break;
        if (t.rows[x][c].i != t.rows[y][c].i) return t.rows[x][c].i < t.rows[y][c].i;
      }
      return false;
    });
    std::vector<std::vector<std::uint32_t>> stringWords(t.rows.size());
    for (std::size_t r = 0; r < t.rows.size(); ++r)
      for (std::size_t c : order)
        if (t.columns[c].kind == Kind::String) stringWords[r].push_back(str(t.rows[r][c].s));
    std::uint64_t bytes = 8 + std::uint64_t(rowSize) * t.rows.size();
    if (b.size() + bytes > kLimit) return fail("the database is larger than 16 MiB");
    std::size_t entry = Alloc(b, std::size_t(bytes));
    Put32(b, entry, std::uint32_t(t.rows.size()));
    Put32(b, entry + 4, std::uint32_t(desc));
    for (std::size_t ri = 0; ri < rowOrder.size(); ++ri) {
      std::size_t r = rowOrder[ri];
      std::size_t at = entry + 8 + ri * std::size_t(rowSize);
      std::size_t w = 0, s = 0;
      for (std::size_t c : order) {
        const Column& col = t.columns[c];
        const Value& v = t.rows[r][c];
        switch (col.kind) {
          case Kind::Int:
            Put32(b, at + 4 * w++, std::uint32_t(v.i));
            break;
          case Kind::Float: {
            std::uint32_t u;
            std::memcpy(&u, &v.f, 4);
            Put32(b, at + 4 * w++, u);
            break;
          }
          case Kind::String:
            Put32(b, at + 4 * w++, stringWords[r][s++]);
            break;
          case Kind::Packed: {
            if (v.i < col.minimum || v.i > col.maximum)
              return fail("value " + std::to_string(v.i) + " outside the range of " + col.name);
            std::int32_t width = Width(col.minimum, col.maximum);
            std::size_t base = at + 4 * std::size_t(words);
            // A full-range field on a byte boundary is read as a plain word.
            if (width == 32 && bitAt[c] % 8 == 0)
              Put32(b, base + std::size_t(bitAt[c] / 8), std::uint32_t(v.i));
            else
              WriteBits(b.data() + base, bitAt[c], width, std::uint32_t(v.i) - std::uint32_t(col.minimum));
            break;
          }
        }
      }
    }
    if (b.size() > kLimit) return fail("the database is larger than 16 MiB");
    Put32(b, 16 + 4 * ti, std::uint32_t(entry));
  }
  if (b.size() > kLimit) return fail("the database is larger than 16 MiB");
  return b;
}

// ---- text form ----

namespace {

bool SplitLine(const std::string& line, std::vector<std::string>* out, std::vector<bool>* quoted, std::string* err) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string tok;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          if (e == 'n') tok += '\n';
          else if (e == 't') tok += '\t';
          else if (e == 'x' && i + 2 <= line.size() && std::isxdigit((unsigned char)line[i]) &&
                   std::isxdigit((unsigned char)line[i + 1])) {
            tok += char(std::stoi(line.substr(i, 2), nullptr, 16));
            i += 2;
          } else tok += e;
        } else {
          tok += d;
        }
      }
      if (!closed) return Fail(err, "unclosed quote");
      out->push_back(tok);
      quoted->push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
      out->push_back(tok);
      quoted->push_back(false);
    }
  }
  return true;
}

bool ToInt(const std::string& s, std::int32_t* v) {
  try {
    std::size_t used = 0;
    long long x = std::stoll(s, &used, 0);
    if (used != s.size() || x < -2147483648LL || x > 4294967295LL) return false;
    *v = std::int32_t(std::uint32_t(x));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool Parse(const std::string& text, Description* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  Table* cur = nullptr;
  int lineNo = 0;
  auto fail = [&](const std::string& t) { return Fail(error, "line " + std::to_string(lineNo) + ": " + t); };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> tok;
    std::vector<bool> q;
    std::string err;
    if (!SplitLine(line, &tok, &q, &err)) return fail(err);
    if (tok.empty()) continue;
    const std::string& kw = tok[0];
    if (kw == "table") {
      if (cur) return fail("table inside table");
      if (tok.size() != 2) return fail("table needs a name");
      out->tables.push_back(Table{tok[1], {}, {}});
      cur = &out->tables.back();
    } else if (kw == "end") {
      if (!cur) return fail("end outside a table");
      cur = nullptr;
    } else if (kw == "column") {
      if (!cur) return fail("column outside a table");
      if (tok.size() < 3) return fail("column needs a kind and a name");
      Column c;
      c.name = tok[2];
      if (tok[1] == "int") c.kind = Kind::Int;
      else if (tok[1] == "float") c.kind = Kind::Float;
      else if (tok[1] == "string") c.kind = Kind::String;
      else if (tok[1] == "packed") {
        c.kind = Kind::Packed;
        if (tok.size() != 5 || !ToInt(tok[3], &c.minimum) || !ToInt(tok[4], &c.maximum) || c.minimum > c.maximum)
          return fail("packed column needs a minimum and a maximum");
      } else {
        return fail("unknown column kind " + tok[1]);
      }
      if (!cur->rows.empty()) return fail("columns must come before rows");
      cur->columns.push_back(c);
    } else if (kw == "row") {
      if (!cur) return fail("row outside a table");
      if (tok.size() - 1 != cur->columns.size()) return fail("row has the wrong number of values");
      std::vector<Value> row(cur->columns.size());
      for (std::size_t c = 0; c < cur->columns.size(); ++c) {
        const std::string& t = tok[c + 1];
        switch (cur->columns[c].kind) {
          case Kind::Int:
          case Kind::Packed:
            if (q[c + 1] || !ToInt(t, &row[c].i)) return fail("bad integer " + t);
            break;
          case Kind::Float:
            try {
              std::size_t used = 0;
              row[c].f = std::stof(t, &used);
              if (used != t.size()) return fail("bad float " + t);
            } catch (...) {
              return fail("bad float " + t);
            }
            break;
          case Kind::String:
            row[c].s = t;
            break;
        }
      }
      cur->rows.push_back(std::move(row));
    } else {
      return fail("unknown keyword " + kw);
    }
  }
  if (cur) return Fail(error, "table " + cur->name + " has no end");
  return true;
}

}  // namespace engdb
