#pragma once
// The TrueType instruction interpreter: a face's font program, control
// value program and glyph programs run over a twilight zone and a glyph zone
// of 26.6 points, with the control value table scaled to the size.
//
// A program that faults (a stray ENDF, an undefined opcode, a point or
// index out of range, a stack underflow, a runaway loop) ends with
// FNT_HINT_FAULT and leaves the points as they were at that moment; the
// render goes on with them.
#include <cstdint>

#include "engine/hud/font/fnt_base.h"
#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"

enum : std::int32_t {
  FNT_HINT_FAULT = 0x1101,
  FNT_HINT_DAMAGED = 0x1102,  // the direction table does not hold its built values
};

// The program a definition lives in.
enum : std::int32_t { FNT_PROGRAM_FONT = 0, FNT_PROGRAM_CVT = 1, FNT_PROGRAM_GLYPH = 2 };

// Rounding states, numbered as the round-state instructions set them.
enum : std::int32_t {
  FNT_ROUND_HALF_GRID = 0,
  FNT_ROUND_GRID = 1,
  FNT_ROUND_DOUBLE_GRID = 2,
  FNT_ROUND_DOWN = 3,
  FNT_ROUND_UP = 4,
  FNT_ROUND_OFF = 5,
  FNT_ROUND_SUPER = 6,
  FNT_ROUND_SUPER45 = 7,
};

struct FNT_HintDef {
  std::int32_t program;  // FNT_PROGRAM_*, -1 while undefined
  std::int32_t start;
  std::int32_t length;
  std::int32_t opcode;  // instruction definitions only
};

// A zone: hinted (current) and unhinted (original) points in 26.6 and the
// glyph's font units, which distances of the unhinted glyph are measured in.
struct FNT_HintZone {
  std::int32_t count;
  std::int32_t capacity;
  std::int32_t *ox, *oy, *cx, *cy, *fx, *fy;
  std::uint8_t* touched;  // bit 0 x, bit 1 y
  std::uint8_t* onCurve;
  const std::int16_t* ends;
  std::int32_t contourCount;
};

struct FNT_GraphicsState {
  std::int32_t minimumDistance, cvtCutIn, singleWidthCutIn, singleWidthValue;
  std::int32_t deltaBase, deltaShift, loop, autoFlip;
  std::int32_t roundState, period, phase, threshold;
  std::int32_t instructControl, scanControl, scanType;
  std::int16_t pv[2], fv[2], dv[2];  // 2.14
  std::int32_t rp[3], zp[3];
  std::int32_t angleWeight;
};

struct FNT_HintDirection {
  std::int32_t a, b;
  std::int16_t ux, uy;  // the unit vector, 2.14
  std::int32_t length;  // 64 x its length
};

struct FNT_HintState;
using FNT_HintHandler = void (*)(FNT_HintState*, std::int32_t opcode);

struct FNT_HintState {
  FNT_Context* context;
  std::int32_t unitsPerEm;
  std::int32_t maxStack, maxStorage, maxFunctions, maxInstructionDefs, maxTwilight, maxPoints;
  std::int32_t* stack;
  std::int32_t* storage;
  FNT_HintDef* functions;
  FNT_HintDef* instructionDefs;
  std::int32_t instructionDefCount;
  FNT_HintZone twilight, glyph;
  std::int32_t cvtCount;
  std::int16_t* cvtUnits;
  std::int32_t* cvt;  // 26.6
  const std::uint8_t* fpgm;
  std::int32_t fpgmLength;
  const std::uint8_t* prep;
  std::int32_t prepLength;
  // defaults: as the font program leaves it; glyphDefaults: as the control
  // value program leaves it, the start of every glyph program.
  FNT_GraphicsState defaults, glyphDefaults, gs;
  // Size.
  std::int32_t ppemX, ppemY, ppem;
  FNT_Fixed ppemFixed, stretchX, stretchY;
  std::int32_t ppemsEqual;
  FNT_ScaleRule cvtRule;
  // The glyph's own scaling (font units to 26.6) for distances measured in
  // font units; identity for composites, whose points are already hinted.
  FNT_ScaleRule unitRuleX, unitRuleY;
  std::int32_t unitsAreScaled;
  std::int32_t rotated;
  std::int32_t dropoutMode;
  std::int32_t scanControlSet;
  FNT_HintHandler opcodes[256];
  FNT_HintDirection directions[20];
  // The running program.
  const std::uint8_t* code;
  std::int32_t codeLength, ip, program, sp, callDepth, steps, fault;
  const std::uint8_t* glyphCode;
  std::int32_t glyphCodeLength;
  std::int32_t dotFP;  // freedom . projection, 2.14
};

// Creates the state for the face (raises through the context on memory and
// data errors): "maxp" sizes it, "cvt ", "fpgm" and "prep" are read, and the
// font program runs once. The font's bytes must outlive the state.
FNT_HintState* FNT_newHintState(FNT_Context* context, FNT_Stream* stream, FNT_Font* font);
// Scales the control values and runs the control value program at a new
// size; its result code (0, FNT_HINT_FAULT or FNT_HINT_DAMAGED).
std::int32_t FNT_setHintSize(FNT_HintState* state, std::int32_t ppemX, std::int32_t ppemY);
// Hints outline's scaled points (26.6, with the four phantom points) in
// place by instructions. unitsX and unitsY are the points in font units
// (pointCount + 4 entries); null for a composite, whose merged points are
// already hinted and are measured as they stand. Returns the program's code.
std::int32_t FNT_hintGlyph(FNT_HintState* state, FNT_Outline* outline, const std::int32_t* unitsX,
                           const std::int32_t* unitsY, const std::uint8_t* instructions, std::int32_t length);
void FNT_freeHintState(FNT_HintState* state);

// Runs bytes as a program of the given kind at the current size, on the
// glyph zone as it stands (tests and the entries above use it).
std::int32_t FNT_runHintProgram(FNT_HintState* state, std::int32_t program, const std::uint8_t* bytes,
                                std::int32_t length);

// The interpreter as the scaler's TrueType hinter (installed by default).
extern const FNT_TrueTypeHinter FNT_INTERPRETER;
