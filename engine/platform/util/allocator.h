#pragma once
// The engine's allocator interface and its two C-heap implementations.
#include <cstddef>
#include <cstdint>

namespace GW::Allocator {

enum : std::int32_t { ATTRIBUTE_NAME = 1 };

// One node of an attribute list handed to Alloc; kind 1 carries a name text.
struct Attribute {
  std::int32_t kind;
  const void* value;
  const Attribute* next;
};

const char* AttributeName(const Attribute* list);

class IAllocator {
 public:
  virtual void* Alloc(std::size_t size, const Attribute* attributes) = 0;
  virtual void Free(void* block) = 0;
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual ~IAllocator() = default;
};

// Handed to the audio system; Release never destroys it.
class AudioAllocator : public IAllocator {
 public:
  void* Alloc(std::size_t size, const Attribute* attributes) override;
  void Free(void* block) override;
  int AddRef() override { return ++refs_; }
  int Release() override { return --refs_; }
  // Name of the most recent named block, kept for diagnostics.
  const char* LastName() const { return lastName_; }

 private:
  int refs_ = 0;
  const char* lastName_ = nullptr;
};

}  // namespace GW::Allocator

// The allocator the engine installs for its hash tables; Release of the last
// reference destroys a heap-made instance.
class OrbaZorvakAllocator : public GW::Allocator::IAllocator {
 public:
  void* Alloc(std::size_t size, const GW::Allocator::Attribute* attributes) override;
  void Free(void* block) override;
  int AddRef() override { return ++refs_; }
  int Release() override;
  static OrbaZorvakAllocator& Static();

 private:
  int refs_ = 1;
  bool onHeap_ = true;
};
