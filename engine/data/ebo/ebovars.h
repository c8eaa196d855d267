#pragma once
// An entry of the variable registry.
#include <cstdint>

#include "engine/data/ebo/ebosymbol.h"

struct EboVariable {
  EboSymbol name;
  uint32_t ns = 0;     // symbol handle (even) or name hash (odd)
  EboSymbol nsSym;     // holds the namespace symbol while the entry lives
  void* data = nullptr;
  uint32_t dataLink = 0;  // the link written into patch words
  uint32_t tailLink = 0;  // the last import that refers to the variable
};
