#pragma once
// Camera data files from a text description. Each non-empty line that does
// not start with '#' is one definition; names are in double quotes:
//   offset "<name>" absPos absTarget px py pz tx ty tz roll lens near far
//   framing "<name>" absPos vcode hcode widthFlag width px py pz roll lens near far
//   grid "<name>" absolute nx nz  x0 .. x(nx-1)  z0 .. z(nz-1)  then nx*nz cells
//        of ten integers (position, target, roll, lens, near, far; roll and
//        lens in units of pi/32768), cell (i, j) at i + j*nx; may continue on
//        following lines that start with '+'.
// Angles of offset and framing cameras are radians.
#include <cstdint>
#include <string>
#include <vector>

struct CameraSourceRecord {
  std::string name;
  std::int32_t kind = 0;
  std::vector<std::uint8_t> body;  // little-endian body, as stored
};

bool CAMERABUILD_parseText(const std::string& text, std::vector<CameraSourceRecord>* out, std::string* error);
// The whole file: header size 8, header {0, record count}, then the records.
std::vector<std::uint8_t> CAMERABUILD_write(const std::vector<CameraSourceRecord>& records);
// A record with an explicit body, for fixtures that need a malformed one.
CameraSourceRecord CAMERABUILD_raw(const std::string& name, std::int32_t kind, std::vector<std::uint8_t> body);
