#pragma once
// Processor time of the process's threads from the scheduler's own
// accounting (tick-sampled CPU clocks overcharge short timer wake-ups).
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace benchcpu {

// Seconds on a processor, by thread id.
inline std::map<long, double> ThreadCpu() {
  std::map<long, double> out;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/schedstat");
      double ns = 0;
      if (f >> ns) out[std::atol(e->d_name)] = ns / 1e9;
    }
    ::closedir(d);
  }
  return out;
}

// Seconds on a processor of all threads alive now.
inline double ProcessCpuSeconds() {
  double total = 0;
  for (const auto& [tid, seconds] : ThreadCpu()) total += seconds;
  return total;
}

}  // namespace benchcpu
