#pragma once
// The VP6 encoder core: codes pictures into VP6 frames and keeps the
// reconstruction the decoder will make of them (the reference pictures of
// later frames). Key frames code every macroblock intra; inter frames take
// the modes and vectors of the mode decision. Tokens are bool coded, or
// Huffman coded in large frames (see TokenCoding).
#include <cstdint>
#include <memory>
#include <vector>

#include "movie/vp6/core_vector.h"
#include "movie/vp6/frame.h"
#include "movie/vp6/mode_decision.h"
#include "movie/vp6/models.h"
#include "movie/vp6/recon.h"
#include "movie/vp6/tokens.h"

namespace jx::vp6 {

// The bytes of coded frames, from the core allocator.
using FrameBytes = CoreVector<std::uint8_t>;


// One picture in coded order (row 0 is the first macroblock row), 4:2:0.
struct SourcePicture {
    const std::uint8_t* y;
    const std::uint8_t* u;
    const std::uint8_t* v;
    int yStride;
    int uvStride;
};

// The encoder's forward quantiser for one quantiser index.
struct ForwardQuantiser {
    int q = -1;
    std::int32_t dcFactor = 0;  // 4 x DC step, the dequantisation factor
    std::int32_t reciprocal[2] = {};  // DC, AC
    std::int32_t bias[2][2] = {};     // [plane][DC, AC]
    std::int32_t threshold[2] = {};   // DC, AC
    std::int32_t deadZone[64] = {};   // by the zero run before a coefficient
};
void SetForwardQuantiser(ForwardQuantiser& fq, int q);
// Transform outputs (natural order) -> quantised values (zigzag order);
// `dc` is the DC input already reduced by its prediction.
void Quantise(const ForwardQuantiser& fq, int plane, const std::int16_t* coefficients, int dc, std::int16_t* out);

// How the second partition (the tokens) is coded.
enum class TokenCoding {
    kBool,  // always bool coded
    // Huffman coded when the tokens are estimated above kHuffmanTokenBits,
    // as long as the frame reads the same in decoders that code the AC
    // tokens of bands 4 and 5 with band 3's Huffman tables (see
    // HuffmanBandsAgree); otherwise bool coded.
    kAuto,
    kHuffmanWhenAgreeing,  // the same without the size threshold
    kHuffman,              // always Huffman coded, whatever the bands hold
};
inline constexpr std::uint32_t kHuffmanTokenBits = 16000;

// True when, for every plane and token class, the Huffman codes of bands 4
// and 5 are those of band 3, so that a decoder that reads the upper bands
// with band 3's tables reads the same tokens.
bool HuffmanBandsAgree(const Models& m);

class EncoderCore : private MacroblockTrial {
public:
    EncoderCore();
    ~EncoderCore();
    EncoderCore(const EncoderCore&) = delete;
    EncoderCore& operator=(const EncoderCore&) = delete;

    // Sizes the pictures for an input of width x height (1..4080 each);
    // pictures are coded in whole macroblocks, so the coded size is the
    // input size rounded up to multiples of 16, and every picture handed
    // to the core has the coded size. The pictures and maps come from
    // `allocator` (the heap when null). False when the size cannot be built.
    bool SetSize(int width, int height, Allocator* allocator = nullptr);
    // Search effort: quality mode 1 good, 2 real time with a cpu level, 3 best.
    // With interlaced coding on, key frames mark the stream interlaced and
    // each macroblock is coded as two fields when its lines match better
    // two apart than next to each other.
    void Configure(int qualityMode, int cpuLevel, bool interlaced = false)
    {
        decision_.Configure(qualityMode, cpuLevel);
        interlacedCoding_ = interlaced;
        customBands_ = frame_.geo.width > 479 || interlaced;
    }

    // The steps of one frame: an analysis (modes and vectors, fixed for
    // the frame), one or more encode passes at a quantiser index (0..63),
    // each returning the estimated bits of the frame, and the writing of
    // the last pass, which also makes its reconstruction the last frame
    // (and the golden one on key frames and when asked).
    AnalysisResult AnalyseKeyFrame(const SourcePicture& picture);
    AnalysisResult AnalyseInterFrame(const SourcePicture& picture, int q);
    std::uint32_t EncodePass(const SourcePicture& picture, bool key, int q);
    // False when the frame cannot be written (no size, or a first
    // partition beyond what the header can point past).
    // `out`: a std::vector<std::uint8_t> (tests) or FrameBytes (the encoder).
    template <class Bytes>
    bool WriteFrame(bool key, bool refreshGolden, Bytes& out);

    // All three steps in one: `out` is replaced with the frame's bytes.
    template <class Bytes>
    bool EncodeKeyFrame(const SourcePicture& picture, int q, Bytes& out);
    // An inter frame needs a key frame before it.
    template <class Bytes>
    bool EncodeInterFrame(const SourcePicture& picture, int q, bool refreshGolden, Bytes& out);
    bool HaveReference() const { return haveReference_; }
    // Large pictures (and interlaced ones) code with scan bands chosen from
    // the statistics of the previous frame; this chooses them again from
    // the last encode pass, for one more pass of the same frame.
    bool CustomScanBands() const { return customBands_ && !fixedProbabilities_; }
    // Fixed probabilities: the first frame's token probabilities are kept
    // and later frames send only a few of them (a form for decoders that
    // adapt little).
    void SetFixedProbabilities(bool on) { fixedProbabilities_ = on; }
    void SetTokenCoding(TokenCoding coding) { tokenCoding_ = coding; }
    // Whether the last frame written has Huffman-coded tokens.
    bool LastFrameHuffman() const { return lastHuffman_; }
    void RechooseScanBands();

    // The reconstruction of the last coded frame (bordered planes).
    const FrameState& Frames() const { return frame_; }
    const Models& CurrentModels() const { return models_; }
    const Tokeniser& Tokens() const { return tokens_; }
    const CoreVector<MacroblockChoice>& Choices() const { return choices_; }

private:
    // Quantises, tokenises and reconstructs one block into dst; with `cost`
    // the block's tokens are priced (1/64 bit, added to *cost) instead of
    // entering the frame's list.
    void EncodeBlock(const std::uint8_t* src, int srcStride, const std::uint8_t* prediction, int plane, int plane3,
                     std::uint8_t mode, BlockContext& above, BlockContext& left, std::uint8_t* dst, int dstStride,
                     std::uint32_t* cost);
    void StartPass(int q);
    // Codes one macroblock with `mode` and the vectors of `choice`; with
    // `cost` as a trial, whose reconstruction goes nowhere but into the
    // distortion returned.
    TrialResult CodeMacroblock(const SourcePicture& picture, int row, int col, const MacroblockChoice& choice,
                               std::uint8_t mode, std::uint32_t* cost);
    TrialResult Trial(int row, int col, const MacroblockChoice& choice, bool commit) override;
    void CopyFieldDecisions();
    void WriteModeUpdates(class BoolEncoder& e);
    void WriteVectorUpdates(class BoolEncoder& e);
    void WriteModesAndVectors(class BoolEncoder& e, bool key);
    void DecideInterlace(const SourcePicture& picture);
    void WriteCoefficientUpdates(class BoolEncoder& e, bool key, bool huffman);
    bool ChooseHuffman(bool key);
    void WriteTokens(class BoolEncoder& e) const;
    void WriteHuffmanTokens(class RawWriter& w) const;
    void ChooseScanBands();

    FrameState frame_{};
    Models models_{};
    Quantiser quantiser_{};
    ForwardQuantiser forward_{};
    Tokeniser tokens_;
    FrameBytes part2_;  // the tokens, written after partition 1
    FrameBytes header_;  // the frame header, written after partition 1
    FrameBytes trial_;   // coefficient updates written only to be counted
    std::int16_t lastDc_[3][3]{};
    BlockContext left_[4]{};  // luma upper, luma lower, U, V
    CoreVector<std::uint8_t> fieldMacroblocks_;
    const SourcePicture* trialPicture_ = nullptr;
    bool interlaced_ = false;  // the stream's flag, set by key frames
    int displayWidth_ = 0, displayHeight_ = 0;
    bool interlacedCoding_ = false;
    unsigned interlaceProb_ = 255;
    bool haveReference_ = false;
    int passQ_ = -1;  // quantiser index of the last encode pass
    bool customBands_ = false;
    bool fixedProbabilities_ = false;
    TokenCoding tokenCoding_ = TokenCoding::kAuto;
    std::uint32_t tokenBits_ = 0;  // the last encode pass' estimate of its tokens
    bool lastHuffman_ = false;
    bool haveFixed_ = false;  // the first frame's probabilities are stored
    std::uint8_t fixedDc_[2][11] = {};
    std::uint8_t fixedAc_[2][3][6][11] = {};
    bool haveBands_ = false;                // nextBands_ come from a coded frame
    std::uint8_t nextBands_[64] = {};       // chosen for the next frame
    std::uint8_t sentBands_[64] = {};       // as the decoder holds them
    ModeDecision decision_;
    CoreVector<MacroblockChoice> choices_;
    AnalysisResult analysis_{};
};

}  // namespace jx::vp6
