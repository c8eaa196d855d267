#include "movie/vp6/ratecontrol.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace jx::vp6 {

namespace {

// Bit-model rows at q = 0, 8, ..., 56, 63: inter a, inter b, key a, key b.
struct ModelRow {
    int q;
    double interA, interB, keyA, keyB;
};
constexpr ModelRow kModelRows[] = {
    {0, 0.00115, 445.9889, 0.00106, 2288.83435},     {8, 0.0028, 252.69107, 0.00163, 3117.20084},
    {16, 0.00496, 63.44023, 0.00227, 3959.82316},    {24, 0.00664, 148.93471, 0.00267, 4780.30368},
    {32, 0.01063, 529.24195, 0.00356, 6638.13056},   {40, 0.01529, 1309.93961, 0.00459, 8750.44432},
    {48, 0.0226, 3178.16923, 0.00631, 12147.95242},  {56, 0.04197, 11906.09757, 0.01063, 22995.0997},
    {63, 0.1338, 210301.81305, 0.02488, 208511.43171},
};

// The 64-entry tables, interpolated linearly between the rows.
struct ModelTables {
    double a[2][64];  // [key][q]
    double b[2][64];
    ModelTables()
    {
        for (int q = 0; q < 64; ++q) {
            int r = 0;
            while (kModelRows[r + 1].q < q)
                ++r;
            const ModelRow& lo = kModelRows[r];
            const ModelRow& hi = kModelRows[r + 1];
            const double w = static_cast<double>(q - lo.q) / (hi.q - lo.q);
            a[0][q] = lo.interA + (hi.interA - lo.interA) * w;
            b[0][q] = lo.interB + (hi.interB - lo.interB) * w;
            a[1][q] = lo.keyA + (hi.keyA - lo.keyA) * w;
            b[1][q] = lo.keyB + (hi.keyB - lo.keyB) * w;
        }
    }
};
const ModelTables& Tables()
{
    static const ModelTables t;
    return t;
}

constexpr int kKeyBoost[] = {22, 24, 26, 26, 26, 26, 27, 28, 28, 27, 27, 26, 26, 25, 25, 24, 24, 23, 23, 22, 22, 21,
                             21, 20, 20, 19, 18, 18, 17, 16, 16, 15, 15, 14, 14, 13, 13, 13, 12, 12, 12, 12, 12, 11,
                             11, 11, 10, 9,  8,  7,  7,  6,  5,  4,  3,  2,  1,  1,  0,  0,  0,  0,  0,  0};
constexpr int kGoldenQBoost[] = {20, 22, 23, 23, 23, 24, 25, 26, 27, 27, 28, 28, 29, 29, 28, 28, 28, 27, 27, 27, 26, 26,
                                 26, 26, 25, 25, 25, 25, 24, 24, 23, 23, 22, 21, 21, 20, 20, 19, 18, 17, 16, 15, 14, 13,
                                 12, 11, 10, 9,  8,  7,  6,  6,  5,  5,  4,  4,  4,  3,  3,  2,  1,  0,  0,  0};
constexpr int kBoostByMotion[] = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25,
                                  20,  15, 10, 5,  5,  4,  4,  3,  3,  2,  2,  1,  1,  0,  0,  0};
constexpr int kBoostByQ[] = {1150, 1150, 1150, 1150, 1200, 1200, 1200, 1200, 1250, 1250, 1250, 1250, 1350,
                             1350, 1350, 1350, 1250, 1250, 1250, 1250, 1100, 1100, 1050, 1050, 1000, 1000,
                             1000, 1000, 1000, 1000, 1000, 1000, 950,  950,  950,  950,  950,  950,  950,
                             950,  900,  900,  900,  900,  900,  900,  850,  850,  800,  800,  750,  600,
                             500,  400,  350,  300,  250,  200,  150,  125,  100,  75,   50,   0};
constexpr int kBoostByUsage[] = {8, 16, 32, 64, 80, 96, 112, 120, 128, 128, 128, 128, 128, 128, 128, 128};
static_assert(std::size(kKeyBoost) == 64 && std::size(kGoldenQBoost) == 64 && std::size(kBoostByQ) == 64);
static_assert(std::size(kBoostByMotion) == 32 && std::size(kBoostByUsage) == 16);

}  // namespace

MotionFigures ComputeMotionFigures(const AnalysisSummary& s, int macroblocks)
{
    MotionFigures m;
    if (macroblocks <= 0)
        return m;
    const int unpredicted = macroblocks - s.fourVectorMbs - s.interDeltaMbs - s.intraMbs;
    m.p1 = unpredicted * 100 / macroblocks;
    m.p2 = (unpredicted - s.interNoVectorMbs) * 100 / macroblocks;
    if (s.vectors > 0) {
        const std::int64_t n = s.vectors;
        m.mean = static_cast<int>(std::max(s.sumAbsX, s.sumAbsY) / n);
        m.varX = static_cast<int>((n * s.sumX2 - s.sumX * s.sumX) / (n * n));
        m.varY = static_cast<int>((n * s.sumY2 - s.sumY * s.sumY) / (n * n));
        m.motion = std::clamp(m.mean + m.varX / 4 + m.varY / 4, 0, 31);
        m.variance = std::max(m.varX, m.varY);
    }
    return m;
}

RateControl::RateControl(const Vp6EncoderSettings& s, const EncoderParameters& p, int macroblocks)
    : rate_(static_cast<std::int64_t>(p.rate)),
      fps_(std::max(1, static_cast<int>(p.frameRate))),
      macroblocks_(std::max(1, macroblocks)),
      lumaBlocks_(4 * std::max(1, macroblocks)),
      qualityMode_(p.qualityMode),
      pass_(p.pass),
      bufferStyle_(s.bufferStyle),
      refill_(p.refillPercent),
      interTargetPercent_(p.interTargetPercent),
      fixedQ_(p.fixedQuantiser),
      maxKeyDistance_(p.maxKeyDistance),
      bufferModel_(p.bufferModel),
      bufferLimitsQ_(p.bufferLimitsQuantiser),
      allowDropping_(p.allowDropping),
      allowResampling_(p.allowResampling),
      goldenBoost_(s.goldenBoostOff == 0),
      averageBits_(static_cast<std::int64_t>(p.rate) / std::max(1, static_cast<int>(p.frameRate))),
      keyTarget_(static_cast<std::int64_t>(p.keyFrameTarget)),
      settingKeyTarget_(keyTarget_),
      maximum_(static_cast<std::int64_t>(p.maximumBuffer)),
      optimal_(static_cast<std::int64_t>(p.optimalBuffer)),
      dropLevel_(static_cast<std::int64_t>(p.dropLevel)),
      resampleDown_(static_cast<std::int64_t>(p.resampleDownLevel)),
      resampleUp_(static_cast<std::int64_t>(p.resampleUpLevel)),
      interBudget_(static_cast<std::int64_t>(p.interFrameBudget)),
      level_(static_cast<std::int64_t>(p.startingBuffer)),
      working_(static_cast<std::int64_t>(p.startingBuffer)),
      workingAtKey_(static_cast<std::int64_t>(p.startingBuffer)),
      qLo_(p.minQuantiser),
      qLoFrame_(p.minQuantiser),
      qHi_(std::min(63, 64 - p.quantiserHeadroom)),
      averageInterQ_(p.minQuantiser),
      smoothedQ_(p.minQuantiser),
      resampleLevel_(p.resampleLevel)
{
    const std::string name(s.firstPassFile, strnlen(s.firstPassFile, sizeof s.firstPassFile));
    if (pass_ == 1) {
        firstPass_.Open(name);
    } else if (pass_ == 2) {
        if (LoadFirstPassTotals(name, secondPassTotals_)) {
            haveSecondPassTotals_ = true;
            qLo_ = qLoFrame_ =
                SecondPassLowerLimit(secondPassTotals_, fps_, macroblocks_, static_cast<double>(rate_), qLo_, qHi_);
            secondPassBudget_ = secondPassTotals_.frames * rate_ / fps_;
        }
    }
}

double RateControl::ModelA(bool key, int q) { return Tables().a[key ? 1 : 0][std::clamp(q, 0, 63)]; }
double RateControl::ModelB(bool key, int q) { return Tables().b[key ? 1 : 0][std::clamp(q, 0, 63)]; }

double RateControl::PredictBits(int q) const
{
    const double f = key_ ? keyFactor_ : interFactor_ * (golden_ ? goldenFactor_ : 1.0);
    return f * (ModelA(key_, q) * static_cast<double>(activity_) + ModelB(key_, q));
}

int RateControl::SearchModel(std::int64_t target) const
{
    const double t = static_cast<double>(target) / lumaBlocks_;
    double undershoot = 10000;
    for (int q = 0; q < 64; ++q) {
        const double m = PredictBits(q) / lumaBlocks_;
        if (m > t)
            return m - t <= undershoot ? q : std::max(q - 1, 0);
        undershoot = t - m;
    }
    return 63;
}

int RateControl::ChooseQuantiser(std::int64_t target) { return SetQuantiser(SearchModel(target)); }

bool RateControl::GoldenConditions() const
{
    return motion_.p1 > 50 && motion_.p2 > 25 && motion_.mean <= 16 && motion_.variance <= 36;
}

int RateControl::SetQuantiser(int q)
{
    if (static_cast<unsigned>(q) > static_cast<unsigned>(qHi_))
        q = qHi_;
    else if (q < qLoFrame_)
        q = qLoFrame_;
    if (key_) {
        if (fixedQ_ >= 0) {
            const int boost = kKeyBoost[fixedQ_];
            q = fixedQ_ + (forced_ ? boost / 2 : boost);
        } else if (pass_ != 2) {
            q = std::clamp(q, 10, 63);
        }
        goldenInterval_ = goldenCountdown_ = 8;
        motion_.mean = 6;
        motion_.motion = 12;
        goldenBoostPercent_ = 0;
    } else if (fixedQ_ >= 0) {
        q = fixedQ_;
        const bool refresh = pass_ == 1 ? goldenCountdown_ == 0
                                        : goldenBoost_ && goldenCountdown_ == 0 && GoldenConditions();
        if (refresh) {
            q = fixedQ_ + kGoldenQBoost[fixedQ_];
            golden_ = true;
        }
    }
    q_ = std::clamp(q, 0, 63);
    return q_;
}

// ---------------------------------------------------------------- key frames

int RateControl::BeginKeyFrame(bool first, bool forced, std::int64_t intraError)
{
    key_ = true;
    golden_ = false;
    forced_ = forced;
    activity_ = intraError;
    modeVectorBits_ = 0;
    current_ = AnalysisSummary{};
    current_.errorInter = current_.errorIntra = intraError;
    target_ = keyTarget_;
    if (first) {
        // The history starts from the target of the input size, whatever
        // size the first picture is coded at.
        keyBits_.fill(settingKeyTarget_);
        keyDistance_.fill(maxKeyDistance_);
        framesSinceKey_ = 1;
        averageInterQ_ = qLo_;
        return ChooseQuantiser(target_);
    }
    qLoFrame_ = qLo_;
    keyFactor_ = 1.0;
    if (pass_ == 2 && !forced)
        return ChooseQuantiser(interBudget_ * 5 / 4);
    const int qs = std::clamp(smoothedQ_, 0, 63);
    const int boost = kKeyBoost[qs];
    return SetQuantiser(qs + (forced ? boost / 2 : boost));
}

int RateControl::MoveResampleLevel()
{
    if (allowResampling_ && pass_ != 2) {
        if (working_ < resampleDown_ && working_ <= workingAtKey_)
            resampleLevel_ = std::min(resampleLevel_ + 1, 5);
        else if (working_ * 10 > maximum_ * 11 || (working_ > resampleUp_ && working_ >= workingAtKey_))
            resampleLevel_ = std::max(resampleLevel_ - 1, 0);
    }
    return resampleLevel_;
}

void RateControl::SetCodedPicture(double sideRatio, int macroblocks)
{
    keyTarget_ = std::min(rate_ / 2, static_cast<std::int64_t>(static_cast<double>(settingKeyTarget_) * sideRatio));
    macroblocks_ = std::max(1, macroblocks);
    lumaBlocks_ = 4 * macroblocks_;
}

// ---------------------------------------------------------------- inter frames

void RateControl::ApplyBufferAdjustments()
{
    const std::int64_t budget = interBudget_;
    target_ = budget;
    qLoFrame_ = qLo_;
    if (!bufferModel_)
        return;
    const std::int64_t m = maximum_;
    if (working_ >= m && level_ >= m) {
        const std::int64_t e = totalBits_ > 0 ? std::clamp<std::int64_t>((level_ - m) * 100 / totalBits_, 0, 100) : 0;
        target_ = budget * (100 + e / 2) / 100;
        qLoFrame_ = bufferLimitsQ_ ? averageInterQ_ : qLo_;
        return;
    }
    std::int64_t l = 0;
    if (bufferStyle_ == 0 && working_ < m)
        l = (m - working_) / (m / 100 + 1);
    else if (level_ < 0)
        l = totalBits_ > 0 ? -level_ * 100 / totalBits_ : 100;
    l = std::clamp<std::int64_t>(l, 0, 100);
    target_ = (100 - l / 2) * budget / 100;
    if (interTargetPercent_ >= 1 && interTargetPercent_ <= 100)
        target_ = target_ * interTargetPercent_ / 100;
    if (bufferLimitsQ_) {
        const std::int64_t lambda = bufferStyle_ == 0 ? std::min(level_, working_) : level_;
        if (lambda >= m)
            qLoFrame_ = averageInterQ_;
        else if (lambda <= m / 4)
            qLoFrame_ = qLo_;
        else
            qLoFrame_ = std::max<int>(
                qLo_, static_cast<int>(qLo_ + (averageInterQ_ - qLo_) * (lambda - m / 4) / (3 * m / 4)));
    }
}

void RateControl::GoldenDecision()
{
    if (!goldenBoost_ || !bufferModel_ || q_ >= 60 || framesSinceKey_ < goldenInterval_)
        return;
    motion_ = ComputeMotionFigures(previous_, macroblocks_);
    const std::int64_t interval = goldenInterval_;
    auto reduce = [&] { target_ = target_ * interval * 100 / (interval * 100 + goldenBoostPercent_); };
    if (pass_ == 2) {
        if (goldenCountdown_ != 0)
            reduce();
        return;
    }
    if (pass_ != 0)
        return;  // the first pass refreshes the golden frame from SetQuantiser
    if (goldenCountdown_ != 0) {
        reduce();
        return;
    }
    int boost = kBoostByMotion[motion_.motion] * kBoostByQ[std::clamp(q_, 0, 63)] / 100;
    const int usage = goldenUsage_ / 8;
    if (usage >= 0 && usage <= 15)
        boost = boost * kBoostByUsage[usage] / 128;
    goldenBoostPercent_ = boost;
    if (GoldenConditions() && boost >= 80) {
        golden_ = true;
        reduce();
        target_ += target_ * boost / 100;
        goldenInterval_ = motion_.mean == 0 ? 8 : std::clamp(48 / motion_.mean, 4, 8);
    }
}

InterDecision RateControl::BeginInterFrame()
{
    key_ = false;
    golden_ = false;
    forced_ = false;
    ApplyBufferAdjustments();
    if (qLoFrame_ > qHi_)
        qLoFrame_ = qHi_ - 1;

    InterDecision d;
    if (allowDropping_ && bufferModel_ &&
        (dropNext_ || working_ < averageBits_ || (working_ < dropLevel_ && dropsInRow_ < dropLimit_))) {
        dropNext_ = false;
        level_ += averageBits_;
        working_ = refill_ ? std::min(optimal_, working_ + averageBits_ * refill_ / 100) : level_;
        ++dropsInRow_;
        d.drop = true;
        return d;
    }
    dropsInRow_ = 0;
    GoldenDecision();
    d.refreshGolden = golden_;
    return d;
}

void RateControl::SetAnalysis(const AnalysisSummary& analysis)
{
    current_ = analysis;
    activity_ = analysis.errorInter;
    modeVectorBits_ = analysis.modeVectorBits;
}

int RateControl::ChooseInterQuantiser() { return ChooseQuantiser(target_ - modeVectorBits_ / 64); }

// ---------------------------------------------------------------- recode loop

void RateControl::StartRecode(int q)
{
    q_ = q;
    // A fixed quantiser is never changed by the loop.
    recodeOnce_ = (qualityMode_ == 2 && bufferModel_) || fixedQ_ >= 0;
    const std::int64_t t = target_;
    highest_ = std::min(qHi_, 63);
    if (key_) {
        upper_ = (bufferModel_ && working_ >= maximum_) ? 2 * t * 7 / 8 : 2 * t * 5 / 8;
        lower_ = 0;
        lowest_ = std::max(qLoFrame_, 10);
        return;
    }
    lowest_ = qLoFrame_;
    if (bufferModel_ && pass_ != 2) {
        const bool below = working_ < maximum_;
        if (bufferStyle_ == 1) {
            upper_ = 2 * std::max(t, averageBits_);
            lower_ = below ? 3 * t / 8 : t / 2;
        } else {
            upper_ = std::max<std::int64_t>(below ? 125 : 150, refill_) * t / 100;
            lower_ = below ? 3 * t / 8 : 5 * t / 8;
        }
    } else {
        upper_ = 14 * t / 8;
        lower_ = 0;
    }
}

int RateControl::NextRecodeQuantiser(std::int64_t bits)
{
    if (recodeOnce_)
        return -1;
    if (q_ == qLoFrame_ && qLoFrame_ > qLo_ && bits > upper_ && upper_ > 0) {
        const std::int64_t over = (bits - upper_) * 100 / upper_;
        const std::int64_t steps = (over + 5) / 6;
        qLoFrame_ = static_cast<int>(std::max<std::int64_t>(qLo_, qLoFrame_ - std::max<std::int64_t>(steps, 1)));
        if (!key_)
            lowest_ = std::min(lowest_, qLoFrame_);
    }
    const bool tooBig = bits > upper_ && q_ > lowest_;
    const bool tooSmall = bits < lower_ && q_ < highest_;
    if (!tooBig && !tooSmall)
        return -1;
    UpdateFactor(bits);
    int next;
    if (tooBig) {
        highest_ = q_ > 0 ? q_ - 1 : 0;
        next = SearchModel(key_ ? upper_ : target_);
        next = std::min(std::max(next, (q_ + lowest_) / 2), highest_);
    } else {
        lowest_ = std::min(q_ + 1, 63);
        next = SearchModel(target_);
        next = std::min(std::max(next, lowest_), (q_ + highest_ + 1) / 2);
    }
    if (next == q_)
        return -1;
    q_ = next;
    return next;
}

// ---------------------------------------------------------------- after the frame

void RateControl::UpdateFactor(std::int64_t bits)
{
    if (target_ <= 0)
        return;
    double& factor = key_ ? keyFactor_ : golden_ ? goldenFactor_ : interFactor_;
    const std::int64_t d = bits * 100 / target_;
    if (d > 101 && q_ > qLoFrame_) {
        const std::int64_t k = (d - 100) / 4;
        factor = std::min(10.0, factor * (100 + std::min<std::int64_t>(k, 25)) / 100);
    } else if (d < 99 && q_ < qHi_) {
        const std::int64_t k = (100 - d) / 4;
        factor = std::max(0.1, factor * (100 - std::min<std::int64_t>(k, 20)) / 100);
    }
}

void RateControl::UpdateKeyHistory(std::int64_t bits)
{
    std::rotate(keyBits_.begin(), keyBits_.begin() + 1, keyBits_.end());
    std::rotate(keyDistance_.begin(), keyDistance_.begin() + 1, keyDistance_.end());
    keyBits_[4] = bits;
    keyDistance_[4] = framesSinceKey_;
    std::int64_t kb = 0, kd = 0;
    for (int i = 0; i < 5; ++i) {
        kb += (i + 1) * keyBits_[i];
        kd += (i + 1) * keyDistance_[i];
    }
    kb /= 15;
    kd /= 15;
    const std::int64_t c = 100 * static_cast<std::int64_t>(fps_);
    const std::int64_t k = kd > 0 ? c / kd : c;
    if (kb * k >= 100 * rate_ || c == k)
        interBudget_ = 1;
    else
        interBudget_ = (100 * rate_ - kb * k) / (c - k);
    interBudget_ = std::max(interBudget_, averageBits_ / 3);
    framesSinceKey_ = 1;
}

void RateControl::UpdateAverageInterQuantiser()
{
    ++interCount_;
    interSum_ += interCount_ <= 150 ? (qLo_ + q_ + 1) / 2 : q_;
    averageInterQ_ = static_cast<int>(interSum_ / interCount_);
    if (q_ < averageInterQ_)
        averageInterQ_ = q_ + 1;
}

void RateControl::PostFrame(std::int64_t bits)
{
    if (key_)
        UpdateKeyHistory(bits);
    else
        UpdateFactor(bits);
    totalBits_ += bits;
    secondPassBudget_ -= bits;
    if (bufferModel_) {
        if (allowDropping_ && working_ < maximum_ && target_ > 0 && bits > 4 * target_) {
            dropNext_ = true;
            dropLimit_ = static_cast<int>(std::min<std::int64_t>(4, bits / target_));
        }
        level_ += averageBits_ - bits;
        working_ = refill_ ? std::min(optimal_, working_ + averageBits_ * refill_ / 100 - bits) : level_;
        if (key_)
            workingAtKey_ = working_;
    }
    if (key_) {
        smoothedQ_ = q_;
    } else {
        smoothedQ_ = (q_ + 3 * smoothedQ_ + 2) / 4;
        ++framesSinceKey_;
        goldenUsage_ = current_.goldenMbs * 100 / macroblocks_ + (7 * goldenUsage_ + 4) / 8;
        if (!golden_)
            UpdateAverageInterQuantiser();
        if (golden_)
            goldenCountdown_ = goldenInterval_;
        else if (goldenCountdown_ > 0)
            --goldenCountdown_;
    }
    if (pass_ == 1)
        WriteFirstPassLine(bits);
    previous_ = current_;
    ++framesCoded_;
}

void RateControl::WriteFirstPassLine(std::int64_t bits)
{
    FirstPassRecord r;
    r.frame = framesCoded_;
    r.key = key_ ? 1 : 0;
    r.golden = golden_ ? 1 : 0;
    FirstPassValues& v = r.values;
    v.bitsPerMb = static_cast<double>(bits) / macroblocks_;
    v.squaredBitsPerMb = v.bitsPerMb * v.bitsPerMb;
    v.interPerMb = static_cast<double>(key_ ? activity_ : current_.errorInter) / macroblocks_;
    v.intraPerMb = static_cast<double>(key_ ? activity_ : current_.errorIntra) / macroblocks_;
    v.meanVector = motion_.mean;
    v.varX = motion_.varX;
    v.varY = motion_.varY;
    v.motionPercent = motion_.p1;
    v.newMotionPercent = motion_.p2;
    v.goldenUsage = goldenUsage_;
    r.quantiser = q_;
    firstPass_.Add(r);
}

}  // namespace jx::vp6
