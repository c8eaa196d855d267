#pragma once
// The engine's in-place sort: quicksort with the pivot at position 82139
// modulo the element count, selection sort below 9 elements, recursion on
// the smaller side. Not stable: callers whose results depend on the order of
// equal elements must not use it.
#include <cstdint>
#include <utility>

template <typename T, typename Less>
void EngineSort(T* a, std::int32_t n, Less less) {
  while (n >= 9) {
    std::int32_t p = 82139 % n;
    std::swap(a[p], a[n - 1]);
    T& pivot = a[n - 1];
    std::int32_t store = 0;
    for (std::int32_t i = 0; i < n - 1; ++i)
      if (less(a[i], pivot)) std::swap(a[i], a[store++]);
    std::swap(a[store], a[n - 1]);
    std::int32_t left = store, right = n - store - 1;
    if (left < right) {
      EngineSort(a, left, less);
      a += store + 1;
      n = right;
    } else {
      EngineSort(a + store + 1, right, less);
      n = left;
    }
  }
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    std::int32_t m = i;
    for (std::int32_t j = i + 1; j < n; ++j)
      if (less(a[j], a[m])) m = j;
    if (m != i) std::swap(a[i], a[m]);
  }
}
