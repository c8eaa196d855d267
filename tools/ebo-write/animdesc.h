#pragma once
// Reads a text description of animation data (evaluator graphs, the node
// graph's object, clips sampled from simple curves) into an AnimDataWriter.
//
// One directive per line, '#' starts a comment; texts write a blank as \s,
// a line feed as \n and a backslash as \\.
//   nodegraph N                      the "AnimNodeCg" object, N body evaluators
//   evaluator NAME PLUGIN [count=N] [instance=BYTES]
//                                    an evaluator graph; with a count, N graphs
//                                    whose names are NAME with %d replaced by
//                                    0 .. N-1; the lines below it, up to the
//                                    next evaluator or clip, belong to it:
//     param TYPE NAME                the next parameter slot (the object,
//                                    24 + 20 per slot + instance bytes, fits
//                                    in 65535 bytes)
//     switch ANIMTYPE PLUGIN C0 C1 C2 C3   a switch entry and its init counts
//     child NAME PLUGIN [at=OFFSET] [instance=BYTES]
//                                    a sub-evaluator placed behind the
//                                    object, its address stored at OFFSET of
//                                    the parent's object; the param and
//                                    switch lines after it are the child's
//   clip NAME frames=F [once]        a delta clip with keys 0 .. F (looping
//                                    unless "once"); the lines below it:
//     rotation DEST [AXIS AMPLITUDE PERIOD]   a rotation channel at float
//                                    DEST: the turn AMPLITUDE * sin(k / PERIOD)
//                                    (turns) about x, y or z; none: identity
//     rotations FIRST LAST STEP      identity channels at FIRST, FIRST+STEP .. LAST
//     float DEST VALUE [AMPLITUDE PERIOD]     a float channel
//   bone INDEX PARENT X Y Z          a bone of the skeleton (in order from 0;
//                                    PARENT -1 or an earlier bone), placed
//                                    X Y Z from its parent in the bind pose,
//                                    unrotated; the bones make the image's
//                                    "Skeleton"
#include <string>

#include "tools/ebo-write/animclips.h"

namespace ebowrite {

bool ParseAnimationData(const std::string& description, AnimDataWriter* writer, std::string* error);

}  // namespace ebowrite
