#pragma once
// For tests: the simulation's practice world with the drill files from
// memory.
#include <map>
#include <string>

#include "engine/sim/practice/practice.h"

class PracticeFileWorld : public PracticeWorld {
 public:
  std::map<std::string, std::string> files;
  int loads = 0;
  bool LoadText(const char* name, std::string* out) override {
    ++loads;
    auto it = files.find(name);
    if (it == files.end()) return false;
    *out = it->second;
    return true;
  }
};
