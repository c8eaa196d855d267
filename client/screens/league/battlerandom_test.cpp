// The client's generator step against GSL's taus88 from the same state.
#include "client/core/framework/zutil.h"

#include <gsl/gsl_rng.h>
#include <gtest/gtest.h>

namespace {

// GSL's state of gsl_rng_taus: three words held in unsigned longs.
struct GslTausState {
    // Laid over the memory gsl_rng_state returns, so the count, type and order of the words must
    // match GSL's own; unsigned long may be wider than 32 bits.
    unsigned long s1, s2, s3;
};

TEST(BattleRandom, StepAgreesWithGslTausForAMillionOutputs)
{
    struct Seed {
        std::uint32_t s1, s2, s3;
    };
    for (Seed seed : {Seed {2, 8, 16}, Seed {1048576, 4096, 16}, Seed {0x9e3779b9u, 0x7f4a7c15u, 0xdeadbeefu}}) {
        gsl_rng* r = gsl_rng_alloc(gsl_rng_taus);
        ASSERT_NE(r, nullptr);
        auto* st = static_cast<GslTausState*>(gsl_rng_state(r));
        st->s1 = seed.s1;
        st->s2 = seed.s2;
        st->s3 = seed.s3;
        SetRandomState(seed.s1, seed.s2, seed.s3);
        int mismatches = 0;
        // Stops at the first difference; i + 1 makes the output number start at 1, which leaves 0
        // to mean no mismatch.
        for (int i = 0; i < 1000000 && mismatches == 0; ++i)
            if (NextRandom() != static_cast<std::uint32_t>(gsl_rng_get(r)))
                mismatches = i + 1;
        EXPECT_EQ(mismatches, 0) << "seed " << seed.s1 << " first differs at output " << mismatches;
        gsl_rng_free(r);
    }
}

TEST(BattleRandom, PublishedFirstSteps)
{
    SetRandomState(2, 8, 16);
    // The three words step to 8192, 128 and 2097152, and their exclusive or is 2105472.
    EXPECT_EQ(NextRandom(), 2105472u);
    // Bit 20 of the first word falls off the left shift by 12 and returns through the right shift
    // as 2.
    SetRandomState(1048576, 4096, 16);
    EXPECT_EQ(NextRandom(), 2162690u);
    std::uint32_t a, b, c;
    GetRandomState(&a, &b, &c);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 65536u);
    EXPECT_EQ(c, 2097152u);
    EXPECT_EQ(RandomInRange(0, 5), 5);
    GetRandomState(&a, &b, &c);
    EXPECT_EQ(a, 2u);  // range 0: no step
}

}  // namespace
