#pragma once
// The engine's file-loader interface, handed to the settings store and other
// components that read whole files by name.
#include <cstddef>
#include <cstdint>

namespace Zorvak {

class FileLoader {
 public:
  virtual bool Exists(const char* path) = 0;
  virtual void* Load(const char* path) = 0;
  virtual void* LoadSized(const char* path, std::size_t* sizeOut) = 0;
  virtual void* LoadPacked(const char* path) = 0;
  virtual void Free(void* data) = 0;
  // Archive image held in memory (size bytes of it are valid).
  virtual int MemberCount(const void* data, std::size_t size) = 0;
  virtual bool FindMember(const void* data, std::size_t size, int index, std::uint64_t* outOffset,
                          std::uint64_t* outSize) = 0;

 protected:
  ~FileLoader() = default;
};

}  // namespace Zorvak
