// Parsing the camera text description and writing camera data files.
#include "tools/camerabuild/camerabuild.h"

#include <cstring>
#include <sstream>

namespace {

void CbPutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void CbPutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  CbPutU32(out, u);
}
void CbPutBe16(std::vector<std::uint8_t>& out, long v) {
  out.push_back(std::uint8_t((v >> 8) & 0xff));
  out.push_back(std::uint8_t(v & 0xff));
}

bool CbName(std::istringstream& in, std::string* name) {
  in >> std::ws;
  if (in.get() != '"') return false;
  std::getline(in, *name, '"');
  return in && !name->empty() && name->size() <= 63;
}

}  // namespace

bool CAMERABUILD_parseText(const std::string& text, std::vector<CameraSourceRecord>* out, std::string* error) {
  // Join continuation lines first.
  std::vector<std::string> lines;
  {
    std::istringstream all(text);
    std::string line;
    while (std::getline(all, line)) {
      std::size_t const start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      if (line[start] == '+' && !lines.empty()) {
        lines.back() += " " + line.substr(start + 1);
      } else {
        lines.push_back(line.substr(start));
      }
    }
  }
  int n = 0;
  for (const std::string& line : lines) {
    ++n;
    std::istringstream in(line);
    std::string word;
    in >> word;
    CameraSourceRecord r;
    if (!CbName(in, &r.name)) {
      *error = "definition " + std::to_string(n) + ": bad name";
      return false;
    }
    auto fail = [&](const char* what) {
      *error = "\"" + r.name + "\": " + what;
      return false;
    };
    if (word == "offset") {
      long a, b;
      float v[10];
      if (!(in >> a >> b)) return fail("flags");
      for (float& f : v)
        if (!(in >> f)) return fail("numbers");
      r.kind = 0;
      CbPutU32(r.body, std::uint32_t(a));
      CbPutU32(r.body, std::uint32_t(b));
      for (float f : v) CbPutF32(r.body, f);
    } else if (word == "framing") {
      long a, vc, hc, wf;
      float width, v[7];
      if (!(in >> a >> vc >> hc >> wf >> width)) return fail("flags");
      for (float& f : v)
        if (!(in >> f)) return fail("numbers");
      r.kind = 1;
      CbPutU32(r.body, std::uint32_t(a));
      CbPutU32(r.body, std::uint32_t(vc));
      CbPutU32(r.body, std::uint32_t(hc));
      CbPutU32(r.body, std::uint32_t(wf));
      CbPutF32(r.body, width);
      for (int i = 0; i < 3; ++i) CbPutF32(r.body, v[i]);
      for (int i = 0; i < 3; ++i) CbPutU32(r.body, 0);
      for (int i = 3; i < 7; ++i) CbPutF32(r.body, v[i]);
    } else if (word == "grid") {
      long absolute, nx, nz;
      if (!(in >> absolute >> nx >> nz) || nx < 1 || nz < 1 || nx * nz > 100000) return fail("grid size");
      r.kind = 2;
      CbPutU32(r.body, std::uint32_t(absolute));
      CbPutU32(r.body, 0);  // no auxiliary tables
      CbPutU32(r.body, 0);
      CbPutU32(r.body, 0);
      CbPutU32(r.body, std::uint32_t(nx));
      CbPutU32(r.body, std::uint32_t(nz));
      for (int i = 0; i < 3; ++i) CbPutU32(r.body, 0);
      float prev = 0;
      for (long i = 0; i < nx + nz; ++i) {
        float f;
        if (!(in >> f)) return fail("grid coordinates");
        if (i != 0 && i != nx && !(f > prev)) return fail("grid coordinates must ascend");
        prev = f;
        CbPutF32(r.body, f);
      }
      for (long i = 0; i < nx * nz * 10; ++i) {
        long v;
        if (!(in >> v) || v < -32768 || v > 32767) return fail("grid cells");
        CbPutBe16(r.body, v);
      }
    } else {
      return fail("unknown kind");
    }
    std::string rest;
    if (in >> rest) return fail("extra values");
    out->push_back(std::move(r));
  }
  return true;
}

CameraSourceRecord CAMERABUILD_raw(const std::string& name, std::int32_t kind, std::vector<std::uint8_t> body) {
  CameraSourceRecord r;
  r.name = name;
  r.kind = kind;
  r.body = std::move(body);
  return r;
}

std::vector<std::uint8_t> CAMERABUILD_write(const std::vector<CameraSourceRecord>& records) {
  std::vector<std::uint8_t> out;
  CbPutU32(out, 8);
  CbPutU32(out, 0);
  CbPutU32(out, std::uint32_t(records.size()));
  for (const CameraSourceRecord& r : records) {
    std::uint8_t name[64] = {};
    std::memcpy(name, r.name.data(), r.name.size() < 63 ? r.name.size() : 63);
    out.insert(out.end(), name, name + 64);
    CbPutU32(out, std::uint32_t(r.kind));
    CbPutU32(out, std::uint32_t(r.body.size()));
    for (int i = 0; i < 6; ++i) CbPutU32(out, 0);
    out.insert(out.end(), r.body.begin(), r.body.end());
  }
  return out;
}
