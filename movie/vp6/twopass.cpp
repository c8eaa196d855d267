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

void WriteLine(std::FILE* f, int first, int second, int key, int golden, const FirstPassValues& v)
{
    std::fprintf(f, kLineFormat, first, second, key, golden, v.bitsPerMb, v.squaredBitsPerMb, v.interPerMb,
                 v.intraPerMb, v.meanVector, v.varX, v.varY, v.motionPercent, v.newMotionPercent, v.goldenUsage);
}

}  // namespace

FirstPassValues& FirstPassValues::operator+=(const FirstPassValues& o)
{
    bitsPerMb += o.bitsPerMb;
    squaredBitsPerMb += o.squaredBitsPerMb;
    interPerMb += o.interPerMb;
    intraPerMb += o.intraPerMb;
    meanVector += o.meanVector;
    varX += o.varX;
    varY += o.varY;
    motionPercent += o.motionPercent;
    newMotionPercent += o.newMotionPercent;
    goldenUsage += o.goldenUsage;
    return *this;
}

FirstPassValues& FirstPassValues::operator/=(double n)
{
    for (double* v : {&bitsPerMb, &squaredBitsPerMb, &interPerMb, &intraPerMb, &meanVector, &varX, &varY,
                      &motionPercent, &newMotionPercent, &goldenUsage})
        *v /= n;
    return *this;
}

bool FirstPassValues::Finite() const
{
    for (double v : {bitsPerMb, squaredBitsPerMb, interPerMb, intraPerMb, meanVector, varX, varY, motionPercent,
                     newMotionPercent, goldenUsage})
        if (!std::isfinite(v))
            return false;
    return true;
}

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
    WriteLine(stats_, r.frame, 0, r.key, r.golden, r.values);
    ++totals_.frames;
    totals_.keys += r.key;
    totals_.goldens += r.golden;
    totals_.values += r.values;
    extra_[0] += r.quantiser;
    extra_[1] += r.constant;
}

void FirstPassWriter::Finish()
{
    if (!stats_)
        return;
    if (totals_.frames > 0) {
        totals_.values /= totals_.frames;
        extra_[0] /= totals_.frames;
        extra_[1] /= totals_.frames;
    }
    WriteLine(companion_, 0, totals_.frames, totals_.keys, totals_.goldens, totals_.values);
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
    FirstPassValues& v = t.values;
    in >> first >> t.frames >> t.keys >> t.goldens >> v.bitsPerMb >> v.squaredBitsPerMb >> v.interPerMb >>
        v.intraPerMb >> v.meanVector >> v.varX >> v.varY >> v.motionPercent >> v.newMotionPercent >> v.goldenUsage;
    if (!in || t.frames <= 0 || !v.Finite())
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
    const double ratio = frameRate * macroblocks * t.values.bitsPerMb / rate;
    const double spreadSquared = t.values.squaredBitsPerMb - t.values.bitsPerMb * t.values.bitsPerMb;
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
