#pragma once
// Names for the synthetic worlds of the benchmarks: syllables drawn from one
// seeded generator, the first letter upper case. Pick draws from the same
// generator, so a world's other random choices follow its names' draws.
#include <random>
#include <string>

namespace bench {

class SyntheticNames {
public:
    explicit SyntheticNames(unsigned seed) : m_rng(seed) {}
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    std::string Name(int syllables)
    {
        static const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "ro", "sa", "ti", "vu",
                                                 "an", "el", "or", "us", "ba", "de", "fi"};
        std::string s;
        for (int i = 0; i < syllables; ++i)
            s += kSyllables[Pick(15)];
        s[0] = static_cast<char>(s[0] - 32);
        return s;
    }

private:
    std::mt19937 m_rng;
};

}  // namespace bench
