#pragma once
// Two-pass statistics of the VP6 encoder: the first pass writes one text
// line per frame to a statistics file and the averages to a companion file
// (the statistics file's name with ".sst" appended); the second pass reads
// the averages back and derives its lowest quantiser from them.
#include <cstdio>
#include <string>

namespace jx::vp6 {

// The floating values of a first-pass line.
struct FirstPassValues {
    double bitsPerMb = 0, squaredBitsPerMb = 0, interPerMb = 0, intraPerMb = 0;
    double meanVector = 0, varX = 0, varY = 0, motionPercent = 0, newMotionPercent = 0, goldenUsage = 0;

    FirstPassValues& operator+=(const FirstPassValues& o);
    FirstPassValues& operator/=(double n);
    bool Finite() const;
};

// One frame of the first pass. Its quantiser and the constant are kept and
// averaged but not printed.
struct FirstPassRecord {
    int frame = 0;
    int key = 0;
    int golden = 0;
    FirstPassValues values;
    double quantiser = 0, constant = 60.0;
};

// Totals of a first pass: counts, and the values averaged over the frames.
struct FirstPassTotals {
    int frames = 0;
    int keys = 0;
    int goldens = 0;
    FirstPassValues values;
};

class FirstPassWriter {
public:
    FirstPassWriter() = default;
    ~FirstPassWriter();
    FirstPassWriter(const FirstPassWriter&) = delete;
    FirstPassWriter& operator=(const FirstPassWriter&) = delete;

    // Opens both files and writes their header lines; false when either
    // cannot be opened (then nothing is written).
    bool Open(const std::string& name);
    void Add(const FirstPassRecord& r);
    // Writes the averages to the companion and closes both files.
    void Finish();
    const FirstPassTotals& Totals() const { return totals_; }

private:
    std::FILE* stats_ = nullptr;
    std::FILE* companion_ = nullptr;
    FirstPassTotals totals_{};
    double extra_[2] = {};  // the unprinted values' sums
};

// Parses a companion file's text (a header line, then the totals line).
// False when the totals line is missing or malformed.
bool ParseFirstPassTotals(const std::string& text, FirstPassTotals& out);
// Reads `name` + ".sst"; false when it cannot be read or parsed.
bool LoadFirstPassTotals(const std::string& name, FirstPassTotals& out);

// The second pass' lowest quantiser index: 32 less the frame's log-ratio of
// the first pass' bits to the target rate and a share of their spread,
// limited to [lower, upper]. `lower` when the totals cannot give a value.
int SecondPassLowerLimit(const FirstPassTotals& t, double frameRate, int macroblocks, double rate, int lower,
                         int upper);

}  // namespace jx::vp6
