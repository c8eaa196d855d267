#pragma once
// The VP6 encoder core: codes pictures into VP6 frames and keeps the
// reconstruction the decoder will make of them (the reference pictures of
// later frames). This is the key-frame path: every macroblock intra coded,
// tokens bool coded.
#include <cstdint>
#include <memory>
#include <vector>

#include "movie/vp6/frame.h"
#include "movie/vp6/models.h"
#include "movie/vp6/recon.h"
#include "movie/vp6/tokens.h"

namespace jx::vp6 {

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

class EncoderCore {
public:
    EncoderCore();
    ~EncoderCore();
    EncoderCore(const EncoderCore&) = delete;
    EncoderCore& operator=(const EncoderCore&) = delete;

    // Sizes the pictures; width and height positive multiples of 16 up to
    // 4080. False when the size cannot be built.
    bool SetSize(int width, int height);
    // Codes `picture` as a key frame at quantiser index q (0..63) and
    // replaces `out` with the frame's bytes. False without a size.
    bool EncodeKeyFrame(const SourcePicture& picture, int q, std::vector<std::uint8_t>& out);

    // The reconstruction of the last coded frame (bordered planes).
    const FrameState& Frames() const { return frame_; }
    const Models& CurrentModels() const { return models_; }
    const Tokeniser& Tokens() const { return tokens_; }

private:
    void EncodeBlock(const std::uint8_t* src, int srcStride, int plane, int plane3, BlockContext& above,
                     BlockContext& left, std::uint8_t* dst, int dstStride);
    void WriteCoefficientUpdates(class BoolEncoder& e, bool key);
    void WriteTokens(class BoolEncoder& e) const;

    FrameState frame_{};
    Models models_{};
    Quantiser quantiser_{};
    ForwardQuantiser forward_{};
    Tokeniser tokens_;
    std::vector<std::uint8_t> part2_;  // the tokens, written after partition 1
    std::int16_t lastDc_[3][3]{};
    bool interlaced_ = false;
};

}  // namespace jx::vp6
