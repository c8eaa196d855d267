#include "movie/vp6/twopass.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace jx::vp6 {

namespace {

constexpr const char* kHeaderFormat = "%8s %8s %8s %8s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s \n";
constexpr const char* kLineFormat =
    "%8d %8d %8d %8d %12.04f %12.04f %12.04f %12.04f %12.04f %12.04f %12.04f %12.04f %12.04f %12.04f \n";

void WriteHeader(std::FILE* f)
{
    std::fprintf(f, kHeaderFormat, "", "#", "key", "golden", "bits/mb", "sq bits/mb", "Inter", "Intra", "Motion",
                 "VarX", "VarY", "%Motion", "%NewMotion", "%Golden");
}

}  // namespace

FirstPassWriter::~FirstPassWriter() { Finish(); }

bool FirstPassWriter::Open(const std::string& name)
{
    Finish();
    totals_ = FirstPassTotals{};
    stats_ = std::fopen(name.c_str(), "w");
    companion_ = std::fopen((name + ".sst").c_str(), "w");
    if (!stats_ || !companion_) {
        if (stats_)
            std::fclose(stats_);
        if (companion_)
            std::fclose(companion_);
        stats_ = companion_ = nullptr;
        return false;
    }
    WriteHeader(stats_);
    WriteHeader(companion_);
    return true;
}

void FirstPassWriter::Add(const FirstPassRecord& r)
{
    if (!stats_)
        return;
    std::fprintf(stats_, kLineFormat, r.frame, 0, r.key, r.golden, r.bitsPerMb, r.squaredBitsPerMb, r.interPerMb,
                 r.intraPerMb, r.meanVector, r.varX, r.varY, r.motionPercent, r.newMotionPercent, r.goldenUsage);
    FirstPassTotals& t = totals_;
    ++t.frames;
    t.keys += r.key;
    t.goldens += r.golden;
    t.bitsPerMb += r.bitsPerMb;
    t.squaredBitsPerMb += r.squaredBitsPerMb;
    t.interPerMb += r.interPerMb;
    t.intraPerMb += r.intraPerMb;
    t.meanVector += r.meanVector;
    t.varX += r.varX;
    t.varY += r.varY;
    t.motionPercent += r.motionPercent;
    t.newMotionPercent += r.newMotionPercent;
    t.goldenUsage += r.goldenUsage;
    extra_[0] += r.quantiser;
    extra_[1] += r.constant;
}

void FirstPassWriter::Finish()
{
    if (!stats_)
        return;
    FirstPassTotals& t = totals_;
    if (t.frames > 0) {
        const double n = t.frames;
        for (double* v : {&t.bitsPerMb, &t.squaredBitsPerMb, &t.interPerMb, &t.intraPerMb, &t.meanVector, &t.varX,
                          &t.varY, &t.motionPercent, &t.newMotionPercent, &t.goldenUsage, &extra_[0], &extra_[1]})
            *v /= n;
    }
    std::fprintf(companion_, kLineFormat, 0, t.frames, t.keys, t.goldens, t.bitsPerMb, t.squaredBitsPerMb,
                 t.interPerMb, t.intraPerMb, t.meanVector, t.varX, t.varY, t.motionPercent, t.newMotionPercent,
                 t.goldenUsage);
    std::fclose(stats_);
    std::fclose(companion_);
    stats_ = companion_ = nullptr;
}

bool ParseFirstPassTotals(const std::string& text, FirstPassTotals& out)
{
    const std::size_t eol = text.find('\n');
    if (eol == std::string::npos)
        return false;
    std::istringstream in(text.substr(eol + 1));
    int first = 0;
    FirstPassTotals t;
    in >> first >> t.frames >> t.keys >> t.goldens >> t.bitsPerMb >> t.squaredBitsPerMb >> t.interPerMb >>
        t.intraPerMb >> t.meanVector >> t.varX >> t.varY >> t.motionPercent >> t.newMotionPercent >> t.goldenUsage;
    if (!in || t.frames <= 0)
        return false;
    for (double v : {t.bitsPerMb, t.squaredBitsPerMb, t.interPerMb, t.intraPerMb, t.meanVector, t.varX, t.varY,
                     t.motionPercent, t.newMotionPercent, t.goldenUsage})
        if (!std::isfinite(v))
            return false;
    out = t;
    return true;
}

bool LoadFirstPassTotals(const std::string& name, FirstPassTotals& out)
{
    std::ifstream f(name + ".sst", std::ios::binary);
    if (!f)
        return false;
    // The companion holds two short lines; a larger file is not one of ours.
    std::string text(4096, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(f.gcount()));
    return ParseFirstPassTotals(text, out);
}

int SecondPassLowerLimit(const FirstPassTotals& t, double frameRate, int macroblocks, double rate, int lower,
                         int upper)
{
    const double ratio = frameRate * macroblocks * t.bitsPerMb / rate;
    const double spreadSquared = t.squaredBitsPerMb - t.bitsPerMb * t.bitsPerMb;
    if (!(ratio > 0) || !std::isfinite(ratio))
        return lower;
    const double c = std::log(ratio) / std::log(1.04);
    const double sigma = std::sqrt(std::max(spreadSquared, 0.0));
    const double shift = c + (sigma + 2) / 3.5 + 0.5;
    if (!std::isfinite(shift))
        return lower;
    const int q = 32 - static_cast<int>(std::clamp(shift, -64.0, 128.0));
    return std::max(lower, std::min(q, upper));
}

}  // namespace jx::vp6
