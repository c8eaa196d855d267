#pragma once
// The module builder's description: a text that names the module's bank,
// its stream file and its handler sections.
//
//   # a comment
//   bank crowd.txt               bank A from a sample bank description beside it
//   stream crowdloops.ast        the stream file whose items the players name
//   section CLASS [max N]        a handler section listening to a class
//     watch_end                  the end watcher (block "endwatch")
//     params N                   the parameter receiver ("param.K")
//     value VARIABLE             a value input ("value.K", block "valuein.K")
//     event EVENT WORDS          an event input ("event.K", "event.K.W")
//     player P [outputs] [control C] [selector S] sounds SOUND... [params I...]
//                                SOUND: bank:N, once:ITEM[:PRIO], loop:ITEM:ITEM[:PRIO]
//                                (an ITEM of @N is the byte offset N itself)
//                                ("P", "P.control", "P.selector", "P.param.J",
//                                 "P.remaining", "P.played")
//     owned N                    owned message-instance slots
//     block B WORD...            a parameter block ("B", "B.K"); a WORD is a
//                                number, fX (a float), @REF (an offset),
//                                b(x,x,x,x) four bytes or h(x,x) two halves
//     handle B.K class|event|variable NAME   a handle in a block
//     call PRIM REF [-> REF]     a step: primitive PRIM on the block at REF
//     copy REF -> REF            a step copying one word
//     program NAME               a step running a registered program
//   end                          ("backref", "finished", "none" are known)
//
// Shorthands that expand into a section:
//   oneshot CLASS sound N [volume ARG] [pan ARG] [scale S] [max M]
//   oneshot CLASS stream ITEM [volume ARG] [pan ARG] [scale S] [max M]
//   loop CLASS sound N|stream ITEM [loop ITEM] [level VARIABLE] [max M]
// Names are looked up in the audio message catalogue for their ids.
#include <cstdint>
#include <string>
#include <vector>

// Reads the description at `path`; bank descriptions lie beside it, WAV
// and stream files in `folder` (no absolute paths, no ".."). False with
// `error` ("file:line: why").
bool BuildModuleFromDescription(const std::string& path, const std::string& folder, std::vector<std::uint8_t>& out,
                                std::string& error);
// The same over a text already read (`name` for messages).
bool BuildModuleFromText(const std::string& text, const std::string& name, const std::string& descFolder,
                         const std::string& folder, std::vector<std::uint8_t>& out, std::string& error);
// Offsets of the items (their header chunks) of a stream file.
std::vector<std::uint32_t> StreamItemOffsets(const std::vector<std::uint8_t>& ast);
