#include "tools/kelasm/kelhost_tool.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/vectorui/runtime/kelapi.h"
#include "engine/vectorui/runtime/kelruntime.h"

namespace keltool {
namespace {

void* Alloc(unsigned size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) {
    std::fprintf(stderr, "out of memory\n");
    std::exit(1);
  }
  return p;
}
void Free(void* p) { std::free(p); }
void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

}  // namespace

Buffer::~Buffer() { std::free(data); }

bool Read(const std::string& path, Buffer* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > 0x7FFFFFF0u) {
    std::fprintf(stderr, "%s is too large\n", path.c_str());
    return false;
  }
  std::size_t room = (bytes.size() + 16) / 16 * 16;
  out->data = static_cast<std::uint8_t*>(std::aligned_alloc(16, room));
  std::memset(out->data, 0, room);
  if (!bytes.empty()) std::memcpy(out->data, bytes.data(), bytes.size());
  out->size = static_cast<std::uint32_t>(bytes.size());
  return true;
}

void Copy(const Buffer& from, Buffer* to) {
  std::size_t room = (from.size + 16) / 16 * 16;
  to->data = static_cast<std::uint8_t*>(std::aligned_alloc(16, room));
  std::memcpy(to->data, from.data, room);
  to->size = from.size;
}

void StartRuntime() {
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.trace = Trace;
  KelInitialize(nullptr);
}

void StopRuntime() { KelShutdown(); }

}  // namespace keltool
