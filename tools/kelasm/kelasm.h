#pragma once
// kelasm: readable movie source to the two files the vector-UI runtime links
// (the .kel image and its .const table).
//
// Source, one statement per line; '#' outside a text starts a comment. Texts
// are "double-quoted" UTF-8 with the escapes \" \\ \n \t.
//
//   movie [version D] [duration MS]   first; opens character 0's timeline
//   sprite N                          opens sprite character N's timeline
//   shape N LEFT TOP RIGHT BOTTOM [fill 0xAARRGGBB] [image M]
//                                     a shape with its bounds; with fill or
//                                     image its mesh is a rectangle over the
//                                     bounds, in one colour or textured with
//                                     image character M (corner to corner)
//   sound N | image N [W H 0xAARRGGBB...]   host-owned characters; an image
//                                     with its W x H pixels, row by row
//   export "Symbol" N                 import "Movie" "Symbol" N
//   frame                             starts the open timeline's next frame
//   label "Name" | background 0xAARRGGBB | remove DEPTH
//   place DEPTH CHARACTER ["name"] [OPTIONS] | move DEPTH OPTIONS
//       options: at X Y | matrix A B C D TX TY | colour 0xMULT 0xADD
//                ratio R | clip DEPTH
//   clipaction EVENTS [key CODE]    after a place: a clip action's block up to "end"
//   edittext N LEFT TOP RIGHT BOTTOM [font F] [height H] [colour 0xAARRGGBB]
//            [size S] [multiline] [wrap] [var "name"] [text "initial"]
//   morph N FIRST SECOND              a cross-fade of two shapes
//   font N "name" GLYPH...            glyph shapes by character index
//   statictext N LEFT TOP RIGHT BOTTOM, then its records:
//     text FONT X Y HEIGHT GLYPH:ADVANCE...   (advances in twentieths)
//   button N [hit LEFT TOP RIGHT BOTTOM], then its records and actions:
//     record STATES CHARACTER [OPTIONS]       (states 1 up 2 over 4 down 8 hit)
//     on CONDITION                            a byte-code block up to "end"
//   actions | initactions N           a byte-code block up to "end"
//
// Byte code: one instruction per line by its opcode name, "@name:" marks a
// branch target. Operands by kind:
//   Push / ConstantPool  values: "text" 12 -3 1.5 1e3 true false undefined
//                        r:N (a register) c:N (an entry of the current pool)
//   Jump / If / IfFalse / With   @target (With: the end of its block)
//   StoreRegister / GotoFrame / GotoFrame2   N
//   SetTarget / GoToLabel / PushString / Get|Set(Variable|Member)String  "text"
//   GetURL "url" "window"
//   inline forms: PushConstant8/16 N, ...Constant8... N, PushInt8/16/32 N,
//                 PushFloat F
//   DefineFunction "name" "param"...           body, then EndFunction
//   DefineFunction2 "name" [flags=F] [regs=N] "param"[:REGISTER]...
//                                              body, then EndFunction
//   Try [catch "name" | catch r:N] [finally]   try block, then Catch,
//                                              Finally, EndTry as declared
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelasm {

// What a shape's mesh is to be: a rectangle over its bounds, filled with a
// colour or textured with an image character.
struct ShapeMesh {
  int character = 0;
  float bounds[4] = {0, 0, 0, 0};  // left, top, right, bottom
  std::uint32_t fill = 0xffffffffu;
  int image = -1;  // -1: the fill colour
};
// An image character's pixels (0xAARRGGBB, row by row).
struct ImagePixels {
  int character = 0;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

struct Output {
  std::vector<std::uint8_t> kel;
  std::vector<std::uint8_t> constants;
  std::vector<ShapeMesh> meshes;
  std::vector<ImagePixels> images;
};

// On failure answers false and "line N: what" in *error.
bool Assemble(std::string_view source, Output* out, std::string* error);

}  // namespace kelasm
