#pragma once
// Interned, reference-counted texts compared by identity.
#include <cstdint>
#include <string_view>
#include <utility>

// A symbol names one entry of the process-wide intern table. Its handle is
// an even 32-bit value (0 for the empty symbol) so that it fits the 32-bit
// string fields of data images, where odd values are precomputed name hashes.
class EboSymbol {
 public:
  EboSymbol() = default;
  explicit EboSymbol(std::string_view text);
  EboSymbol(const EboSymbol& o);
  EboSymbol(EboSymbol&& o) noexcept : index_(o.index_) { o.index_ = 0; }
  EboSymbol& operator=(EboSymbol o) noexcept {
    std::swap(index_, o.index_);
    return *this;
  }
  ~EboSymbol();

  bool operator==(const EboSymbol& o) const { return index_ == o.index_; }
  bool Equals(std::string_view text) const { return Text() == text; }
  bool Empty() const { return index_ == 0; }
  std::string_view Text() const;
  const char* CStr() const;

  uint32_t Handle() const { return index_ * 2; }
  // Takes one more reference on the symbol behind a handle; an odd,
  // zero or stale handle gives the empty symbol.
  static EboSymbol FromHandle(uint32_t handle);
  // Gives up the reference a registered string field held.
  static void ReleaseHandle(uint32_t handle);
  // Takes a reference that is kept by a string field (the field holds the
  // handle); returns the handle.
  uint32_t Retain() const;
  // The references held on the live symbol behind a handle; 0 for 0, odd
  // and stale handles.
  static uint32_t HandleRefs(uint32_t handle);
  // `count` more references on the live symbol behind a handle, as that
  // many Retain calls would take; nothing for 0, odd or stale handles.
  static void RetainHandle(uint32_t handle, uint32_t count);
  // `count` ReleaseHandle calls at once (at most the references held).
  static void ReleaseHandle(uint32_t handle, uint32_t count);

  // Number of live entries (for tests).
  static uint32_t LiveCount();

 private:
  uint32_t index_ = 0;
};
