#pragma once
// A fuzz target's word that an input got through the first check of the
// reader it exercises. A target whose inputs stop short of the code under
// test (a reader it never feeds, a file it never finds) finds nothing
// however long it runs, and replays its seeds without a fault all the same:
// the replay test of the ordinary build (cmake/fuzzreplay.cpp) of every
// target fails unless one of its inputs gets that far. Under libFuzzer no
// one counts and the calls do nothing.

// Defined by the replay's main; unresolved (null) in a libFuzzer build.
extern "C" __attribute__((weak)) void OB2FuzzReached();

// Called by the target once the current input is past the reader's first check.
inline void FuzzReached()
{
    if (OB2FuzzReached)
        OB2FuzzReached();
}
