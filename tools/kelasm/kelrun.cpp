// kelrun: links a movie and runs the actions of the movie's frame with the
// given label as top-level blocks on a plain object. The object's "trace"
// native prints its argument as a line; the runtime's own trace lines (its
// diagnostics and uncaught-exception reports) print as they come.
//   kelrun MOVIE.kel MOVIE.const LABEL
#include <cstdio>
#include <cstring>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/value.h"
#include "tools/kelasm/kelhost_tool.h"

namespace {

KelValue* TraceNative(KelValue*, int argc) {
  GWStringC text;
  if (argc > 0 && KelExtObject::GetParam(0)) ToString(KelExtObject::GetParam(0), text);
  std::printf("%s\n", argc > 0 ? text.c_str() : "");
  return KelExtObject::GetUndefinedValue();
}

std::uint32_t At(const keltool::Buffer& b, std::uint32_t off) { return kelop::U32At(b.data + off); }

int Run(keltool::Buffer& kel, keltool::Buffer& constants, const char* label) {
  KelMovieImage* movie = KelMovieImage::Link(kel.data, kel.size, constants.data, constants.size, 0);
  if (!movie) return 1;
  int status = 0;
  KelValue* frameValue = movie->Labels(0) ? movie->Labels(0)->Get(GWStringC(label)) : nullptr;
  if (!frameValue) {
    std::fprintf(stderr, "kelrun: the movie has no frame labelled \"%s\"\n", label);
    status = 1;
  } else {
    // The linker checked every offset on the way to the frame's items.
    std::uint32_t frame = static_cast<std::uint32_t>(ToInteger(frameValue));
    std::uint32_t entry = At(kel, movie->MovieCharacter() + 12) + 8 * frame;
    std::uint32_t items = At(kel, entry + 4);
    KelObject* target = KelExtObject::CreateNewKelObject();
    target->AddRef();
    target->Set(GWStringC("trace"), KelExtObject::CreateNewKelFunction(TraceNative));
    KelActionInterpreter* in = KelActionInterpreter::Get();
    for (std::uint32_t i = 0; i < At(kel, entry); ++i) {
      std::uint32_t item = At(kel, items + 4 * i);
      if (At(kel, item) == 1) in->runTopLevel(&movie->Code(), kel.data + At(kel, item + 4), target);
    }
    target->ClearReferences();
    target->Release();
  }
  movie->Release();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kelrun MOVIE.kel MOVIE.const LABEL\n");
    return 2;
  }
  keltool::Buffer kel, constants;
  if (!keltool::Read(argv[1], &kel) || !keltool::Read(argv[2], &constants)) return 1;
  keltool::StartRuntime();
  int status = Run(kel, constants, argv[3]);
  KelFlushPending();
  keltool::StopRuntime();
  std::fflush(stdout);
  return status;
}
