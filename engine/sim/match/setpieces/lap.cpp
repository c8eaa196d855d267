// The minimum-cost assignment (Jonker-Volgenant) on integer costs.
#include "engine/sim/match/setpieces/setplay.h"

namespace {

constexpr std::int64_t kInf = std::int64_t(1) << 60;

}  // namespace

bool LAP_solve(const std::int32_t* costs, std::int32_t n, std::int32_t* assignment, std::int32_t cap) {
  if (n < 1 || n > kLapMaxSize || !costs || !assignment) return false;
  auto c = [&](int i, int j) { return std::int64_t(costs[i * n + j]); };
  std::int32_t x[kLapMaxSize], y[kLapMaxSize], matches[kLapMaxSize] = {}, freeRows[kLapMaxSize];
  std::int32_t pred[kLapMaxSize], cols[kLapMaxSize];
  std::int64_t v[kLapMaxSize], d[kLapMaxSize];

  // Column reduction: each column takes its least row, the last column
  // first; a row chosen by several columns stays free.
  for (int i = 0; i < n; ++i) x[i] = -1;
  for (int j = n - 1; j >= 0; --j) {
    std::int64_t best = c(0, j);
    int row = 0;
    for (int i = 1; i < n; ++i)
      if (c(i, j) < best) {
        best = c(i, j);
        row = i;
      }
    v[j] = best;
    y[j] = row;
    x[row] = j;
    ++matches[row];
  }
  for (int j = 0; j < n; ++j)
    if (matches[y[j]] > 1) y[j] = -1;

  // Reduction transfer for the rows assigned once; the rest are free.
  int numFree = 0;
  for (int i = 0; i < n; ++i) {
    if (matches[i] != 1) {
      x[i] = -1;
      freeRows[numFree++] = i;
      continue;
    }
    const int j1 = x[i];
    std::int64_t least = kInf;
    for (int j = 0; j < n; ++j)
      if (j != j1 && c(i, j) - v[j] < least) least = c(i, j) - v[j];
    if (least < kInf) v[j1] -= least;
  }

  // Two passes of augmenting row reduction, at most `cap` steps in all.
  std::int32_t steps = 0;
  for (int pass = 0; pass < 2 && numFree > 0; ++pass) {
    int k = 0;
    const int previous = numFree;
    numFree = 0;
    while (k < previous) {
      if (steps >= cap) {
        while (k < previous) freeRows[numFree++] = freeRows[k++];
        break;
      }
      ++steps;
      const int i = freeRows[k++];
      std::int64_t umin = c(i, 0) - v[0], usub = kInf;
      int j1 = 0, j2 = -1;
      for (int j = 1; j < n; ++j) {
        const std::int64_t h = c(i, j) - v[j];
        if (h < usub) {
          if (h >= umin) {
            usub = h;
            j2 = j;
          } else {
            usub = umin;
            umin = h;
            j2 = j1;
            j1 = j;
          }
        }
      }
      int i0 = y[j1];
      if (j2 >= 0 && umin < usub) {
        v[j1] -= usub - umin;
      } else if (i0 >= 0 && j2 >= 0) {
        j1 = j2;
        i0 = y[j2];
      }
      if (i0 >= 0) x[i0] = -1;
      x[i] = j1;
      y[j1] = i;
      if (i0 >= 0) {
        if (j2 >= 0 && umin < usub) freeRows[--k] = i0;
        else freeRows[numFree++] = i0;
      }
    }
  }

  // Shortest augmenting paths for the rows still free.
  for (int f = 0; f < numFree; ++f) {
    const int start = freeRows[f];
    for (int j = 0; j < n; ++j) {
      d[j] = c(start, j) - v[j];
      pred[j] = start;
      cols[j] = j;
    }
    int low = 0, up = 0, last = 0, end = -1;
    std::int64_t least = 0;
    while (end < 0) {
      if (up == low) {
        // The next band of columns at the least distance.
        last = low - 1;
        least = d[cols[up++]];
        for (int k = up; k < n; ++k) {
          const int j = cols[k];
          const std::int64_t h = d[j];
          if (h <= least) {
            if (h < least) {
              up = low;
              least = h;
            }
            cols[k] = cols[up];
            cols[up++] = j;
          }
        }
        for (int k = low; k < up; ++k)
          if (y[cols[k]] < 0) {
            end = cols[k];
            break;
          }
      }
      if (end >= 0) break;
      const int j1 = cols[low++];
      const int i = y[j1];
      const std::int64_t u1 = c(i, j1) - v[j1] - least;
      for (int k = up; k < n; ++k) {
        const int j = cols[k];
        const std::int64_t h = c(i, j) - v[j] - u1;
        if (h < d[j]) {
          pred[j] = i;
          if (h == least) {
            if (y[j] < 0) {
              end = j;
              break;
            }
            cols[k] = cols[up];
            cols[up++] = j;
          }
          d[j] = h;
        }
      }
    }
    // Price update of the columns settled before the last band.
    for (int k = 0; k <= last; ++k) {
      const int j = cols[k];
      v[j] += d[j] - least;
    }
    // Augment along the path.
    int i;
    do {
      i = pred[end];
      y[end] = i;
      const int j = end;
      end = x[i];
      x[i] = j;
    } while (i != start);
  }
  for (int i = 0; i < n; ++i) assignment[i] = x[i];
  return true;
}
