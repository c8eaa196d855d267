// kelrun: links a movie and runs the actions of the movie's frame with the
// given label as top-level blocks on a plain object. The object's "trace"
// native prints its argument as a line; the runtime's own trace lines (its
// diagnostics and uncaught-exception reports) print as they come.
//   kelrun MOVIE.kel MOVIE.const LABEL
// With --play it plays a movie archive the way the front end does: the
// movie NAME is loaded from FE_DIR into _level0 and the runtime updated
// UPDATES times by MS milliseconds, the input words given for an update
// posted before it; trace lines print as they come and a dump of the
// display lists follows the last update. With --draw the stage is drawn
// after the last update and every draw callback printed (a shape by its
// character index, since the archive carries no meshes). The stage is
// drawn after every update, as the front end does, so buttons can be hit;
// --mouse posts a mouse position before an update.
//   kelrun --play FE_DIR NAME UPDATES [--ms MS] [--draw] [--input UPDATE:KEY:TYPE:DEVICE]...
//                 [--mouse UPDATE:X:Y]...
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/stage.h"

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

void* PlayAlloc(unsigned size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) {
    std::fprintf(stderr, "out of memory\n");
    std::exit(1);
  }
  return p;
}
void PlayTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

void Dump(KelCIH* c, int indent) {
  std::printf("%*s%d", indent * 2, "", c->Depth());
  static const char* const kinds[] = {"shape", "sprite", "button", "text", "static", "morph", "movie", "waiting"};
  int type = c->GetType();
  std::printf(" %s", KelIsDisplayType(type) ? kinds[type - 12] : "?");
  if (c->name.Size()) std::printf(" \"%s\"", c->name.c_str());
  if (c->instance) std::printf(" char=%d", c->instance->character.index);
  if (KelCharacterSpriteInstBase* s = c->Sprite())
    std::printf(" frame=%d%s", s->currentFrame + 1, s->Playing() ? "" : " stopped");
  if (c->matrix[4] != 0 || c->matrix[5] != 0) std::printf(" at %g %g", c->matrix[4], c->matrix[5]);
  std::printf("\n");
  if (KelDisplayList* list = c->Children())
    for (KelCIH* child = list->first; child; child = child->next) Dump(child, indent + 1);
}

// The draw callbacks: one line a call while printing (the last draw of --draw).
bool g_printDraws = false;
void PrintFloats(const char* what, const float* f, int n) {
  std::printf("%s", what);
  for (int i = 0; i < n; ++i) std::printf(" %g", static_cast<double>(f[i]) == 0 ? 0.0 : static_cast<double>(f[i]));
  std::printf("\n");
}
void DrawSetTransform(const float* m) {
  if (g_printDraws) PrintFloats("matrix", m, 6);
}
void DrawSetColour(const float* c) {
  if (g_printDraws) PrintFloats("colour", c, 8);
}
// A shape's handle is its character index plus one (never null).
void* DrawGetShape(int, int character) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(character) + 1); }
void DrawShape(void* shape, int mode) {
  if (g_printDraws)
    std::printf("shape %d mode %d\n", static_cast<int>(reinterpret_cast<std::intptr_t>(shape)) - 1, mode);
}
// A text layout is its text; the handle prints it.
std::vector<std::string> g_layouts;
void* DrawLayout(KelTextSpriteRequest* r) {
  g_layouts.emplace_back(r->text);
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(g_layouts.size()));
}
void DrawDropLayout(void*, int) {}
void DrawText(void* layout, int mode) {
  if (g_printDraws)
    std::printf("text \"%s\" mode %d\n", g_layouts[static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(layout)) - 1].c_str(),
                mode);
}
void DrawControl(const char* type, const char* target, void* shape, const char* variables) {
  if (g_printDraws)
    std::printf("control \"%s\" \"%s\" shape %d \"%s\"\n", type, target,
              static_cast<int>(reinterpret_cast<std::intptr_t>(shape)) - 1, variables);
}

struct Input {
  int update, key, type, device;
  bool mouse;
};

int Play(int argc, char** argv) {
  if (argc < 5) return 2;
  const char* feDir = argv[2];
  const char* name = argv[3];
  int updates = std::atoi(argv[4]);
  int ms = 16;
  bool draw = false;
  std::vector<Input> inputs;
  for (int i = 5; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--ms" && i + 1 < argc) {
      ms = std::atoi(argv[++i]);
    } else if (a == "--draw") {
      draw = true;
    } else if (a == "--input" && i + 1 < argc) {
      Input in{};
      if (std::sscanf(argv[++i], "%d:%d:%d:%d", &in.update, &in.key, &in.type, &in.device) != 4) return 2;
      inputs.push_back(in);
    } else if (a == "--mouse" && i + 1 < argc) {
      Input in{};
      in.mouse = true;
      if (std::sscanf(argv[++i], "%d:%d:%d", &in.update, &in.key, &in.type) != 3) return 2;
      inputs.push_back(in);
    } else {
      return 2;
    }
  }
  std::string dir = feDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::vector<std::uint64_t> settingsBlock(
      Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1, 0);
  Settings::Instance().Init(Settings::kEngineEntries, settingsBlock.data(),
                            Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena), nullptr);
  Settings::Instance().SetString("FE_DIR", dir.c_str());
  FILESYS_init(0, 0, 0);
  ASYNCFILE_init(64, 0);
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = PlayAlloc;
  g_KelUserFunctions.memFree = std::free;
  g_KelUserFunctions.trace = PlayTrace;
  KelHostStart(false);
  {
    g_KelUserFunctions.getShape = DrawGetShape;
    g_KelUserFunctions.setTransform = DrawSetTransform;
    g_KelUserFunctions.setColourTransform = DrawSetColour;
    g_KelUserFunctions.drawShape = DrawShape;
    g_KelUserFunctions.drawTextSprite = DrawText;
    g_KelUserFunctions.createTextSprite = DrawLayout;
    g_KelUserFunctions.destroyTextSprite = DrawDropLayout;
    g_KelUserFunctions.customControlRender = DrawControl;
  }
  KelInitialize(nullptr);
  KelLoadMovieInto(name, "_level0");
  for (int u = 1; u <= updates; ++u) {
    for (const Input& in : inputs)
      if (in.update == u) {
        if (in.mouse) KelPostMouse(in.key, in.type);
        else KelPostKey(in.key, in.type, in.device);
      }
    KelHostPollLoads();
    KelHostFlushFrees();
    KelUpdate(ms);
    if (u < updates) KelRenderStage();
  }
  std::printf("-- display list after %d updates of %d ms\n", updates, ms);
  for (KelCIH* level = KelRootList()->first; level; level = level->next) Dump(level, 0);
  if (draw) {
    std::printf("-- draw\n");
    g_printDraws = true;
  }
  KelRenderStage();
  g_printDraws = false;
  if (KelSpriteCacheCount() > 0) {
    std::printf("-- kept for their script functions\n");
    for (int i = 0; i < KelSpriteCacheCount(); ++i) {
      KelCIH* level = KelSpriteCacheAt(i);
      std::printf("functions=%d ", level->FunctionCount());
      Dump(level, 0);
    }
  }
  KelShutdown();
  KelHostStop();
  ASYNCFILE_shutdown();
  FILESYS_shutdown();
  Settings::Instance().Shutdown();
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "--play")) {
    int status = Play(argc, argv);
    if (status == 2)
      std::fprintf(stderr, "usage: kelrun --play FE_DIR NAME UPDATES [--ms MS] [--draw] [--input UPDATE:KEY:TYPE:DEVICE]... [--mouse UPDATE:X:Y]...\n");
    return status;
  }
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
