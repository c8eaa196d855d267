#pragma once
// The team AI's one sort: an insertion sort whose sequence of comparisons is
// fixed by the input alone. Every peer of a match therefore makes the same
// comparisons in the same order, which matters where a comparison draws from
// the match's generator (the random tie-break of the candidate lists); a
// comparison that answers 0 leaves the pair in list order (stable).
//
// The comparisons: for i = 1 .. n-1, the element taken at i is compared with
// its left neighbour, cmp(left, taken), moving left while the answer is
// above 0; so a list already in order costs n - 1 comparisons.

template <class T, class Cmp>
void AI_insertionSort(T* a, int n, Cmp cmp) {
  for (int i = 1; i < n; ++i) {
    T taken = a[i];
    int j = i;
    while (j > 0 && cmp(a[j - 1], taken) > 0) {
      a[j] = a[j - 1];
      --j;
    }
    a[j] = taken;
  }
}
