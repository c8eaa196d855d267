#pragma once
// What keldump and kelrun share: a host for the runtime that prints its
// trace lines on stdout, and a movie read into 16-aligned buffers.
#include <cstdint>
#include <string>

namespace keltool {

struct Buffer {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer();
};

// Reads a file whole; false with a message on stderr.
bool Read(const std::string& path, Buffer* out);
// Copies a buffer (for a trial link that must leave the loaded file untouched).
void Copy(const Buffer& from, Buffer* to);

// Starts the runtime with the printing host; StopRuntime shuts it down.
void StartRuntime();
void StopRuntime();

}  // namespace keltool
