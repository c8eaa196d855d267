#include "engine/platform/util/allocator.h"

#include <cstdlib>

namespace GW::Allocator {

const char* AttributeName(const Attribute* list) {
  for (; list; list = list->next)
    if (list->kind == ATTRIBUTE_NAME) return static_cast<const char*>(list->value);
  return nullptr;
}

void* AudioAllocator::Alloc(std::size_t size, const Attribute* attributes) {
  if (const char* name = AttributeName(attributes)) lastName_ = name;
  return std::malloc(size ? size : 1);
}

void AudioAllocator::Free(void* block) { std::free(block); }

}  // namespace GW::Allocator

void* OrbaZorvakAllocator::Alloc(std::size_t size, const GW::Allocator::Attribute*) {
  return std::malloc(size ? size : 1);
}

void OrbaZorvakAllocator::Free(void* block) { std::free(block); }

int OrbaZorvakAllocator::Release() {
  int left = --refs_;
  if (left == 0 && onHeap_) delete this;
  return left;
}

OrbaZorvakAllocator& OrbaZorvakAllocator::Static() {
  static OrbaZorvakAllocator* instance = [] {
    static OrbaZorvakAllocator a;
    a.onHeap_ = false;
    return &a;
  }();
  return *instance;
}
