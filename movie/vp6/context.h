#pragma once
// The state of one VP6 frame being decoded: readers, models, block contexts
// and the pictures. Internal to the VP6 core.
#include <cstdint>

#include "movie/vp6/bitreader.h"
#include "movie/vp6/frame.h"
#include "movie/vp6/huffman.h"
#include "movie/vp6/models.h"
#include "movie/vp6/recon.h"

namespace jx::vp6 {

struct FrameContext {
    FrameState frame;

    BitReader raw;       // frame header, and partition 2 in Huffman mode
    BoolDecoder part1;   // rest of the header, models, modes and vectors
    BoolDecoder part2;   // bool-coded tokens

    bool haveKeyFrame = false;
    bool isInter = false;
    bool refreshGolden = false;
    bool useHuffman = false;
    bool interlaced = false;
    int q = 0;
    unsigned interlaceProb = 0;
    bool interlacedBlock = false;

    Models models{};
    HuffmanTree dcTree[2];
    HuffmanTree acTree[2][3][6];  // [plane][prevClass][band]
    HuffmanTree runTree[2];

    BlockContext left[4]{};        // luma upper, luma lower, U, V
    std::int16_t lastDc[3][3]{};   // [plane][reference]
    std::uint32_t dcZeroRun[2]{};  // Huffman mode, per plane
    std::uint32_t eobRun[2]{};

    std::uint8_t slotOfPosition[64]{};  // coefficient slot of each scan position
    bool acStored = false;  // the block being read has an AC coefficient
    int coefficientSum = 0;  // the sum of its |quantised values| so far
    std::uint8_t previousMode = 0;
    std::uint8_t mode = 0;
    MotionVector vector[6]{};

    Quantiser* quantiser = nullptr;
    std::int16_t* coefficients = nullptr;  // 6 x 64, slots of the routine set
    std::int16_t* residual = nullptr;      // 64
    std::uint8_t* prediction = nullptr;    // 64
};

}  // namespace jx::vp6
