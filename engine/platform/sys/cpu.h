#pragma once
// Processor identification and the library's bulk memory routines.
#include <cstddef>
#include <cstdint>

struct CPU_FLAGS {
  std::int32_t isIntel, isAmd, isCyrix, isCentaur, isP6;
  std::int32_t hasTsc, hasCmov, hasMmx, hasSse, hasSse2, hasMovnt, has3dNow;
  std::int32_t family, model, stepping;
  std::int32_t processorCount;
  char vendorText[13];
  std::uint64_t clockHz;
  std::uint32_t clockHz32;
  bool detected;
};

// The processor record handed to the system-information report.
struct CPU_RECORD {
  std::uint64_t clockHz;
  char name[16];
  std::int32_t processorCount;
  char vendor[16];
  std::int32_t family, model, stepping;
  std::int32_t isP6, isIntel, isAmd, isCyrix, isCentaur, hasTsc, hasCmov, hasMovnt, hasMmx, hasSse,
      hasSse2, has3dNow;
};

// Runs the detection once; returns the clock clamped to 32 bits.
std::uint32_t CPU_detect();
const CPU_FLAGS& CPU_flags();
const CPU_RECORD& CPU_record();
const char* CPU_name();
// Results in the order A, B, D, C (B, D, C of leaf 0 spell the vendor).
void CPU_cpuid(std::uint32_t leaf, std::uint32_t out[4]);
bool CPU_hasCpuid();
bool CPU_isCyrix();

// For tests: detection again from the current identification results and
// environment, with a given clock in MHz (0: the system's recorded clock,
// measured when there is none).
void CPU_redetect(std::uint32_t clockMHz);
// The name rules alone.
const char* CPU_nameFor(const CPU_FLAGS& flags);
// The measured clock: cycles per fifth of a second times 5.
std::uint64_t CPU_measureClock();

// Memory routines; the loop variant is chosen on each call from the flags.
enum MEM_Variant { MEM_PLAIN = 0, MEM_MMX = 1, MEM_SSE = 2, MEM_MOVNT = 3 };
MEM_Variant MEM_copyVariant();
MEM_Variant MEM_setVariant();
MEM_Variant MEM_clearVariant();
void MEM_copy(void* destination, const void* source, std::size_t count);
void MEM_move(void* destination, const void* source, std::size_t count);
// Fills with a 32-bit pattern: aligned words get the pattern, an unaligned
// head or tail byte its low byte, a head or tail halfword its low 16 bits.
void MEM_set(void* destination, std::uint32_t pattern, std::size_t count);
void MEM_clear(void* destination, std::size_t count);
