#pragma once
// The runtime's life: KelInitialize and KelShutdown, the frame entry
// KelUpdate, drawing, the input posts and the collection request.
#include <cstdint>

#include "engine/vectorui/runtime/kelapi.h"

KEL_API void KelInitialize(const KelInitParameters* params);
KEL_API void KelShutdown();
KEL_API void KelUpdate(int elapsedMs);
KEL_API void KelRenderStage();
KEL_API void KelPostMouse(int x, int y);
KEL_API void KelPostKey(int key, int eventType, int device);
KEL_API void KelPostStick(float x, float y, int pad, int stick);
KEL_API void KelRequestCollection();
KEL_API bool KelIsInitialized();
// The two calls the host makes into movies. Paths are looked up from
// _level0 (dotted and ":" paths walk members). The value's text, with its
// terminating zero and cut to size - 1 bytes, goes into buffer: a script
// function reads "[function]", a native one "[native function 0x...]".
KEL_API void KelGetVariableText(const char* path, char* buffer, int size);
// Calls the script function name of target (_level0 when target is null)
// with count text arguments, the first one first; the result's text goes
// into buffer when one is given. More than kKelMovieCallArguments
// arguments are refused with a trace line and nothing is called. A call
// that ends in an uncaught exception reports it and gives an empty text.
constexpr int kKelMovieCallArguments = 32;
KEL_API void KelCallMovieFunction(const char* name, char* buffer, int size, const char* target, int count, ...);
// The removed-sprite cache (levels kept for their script functions), or null
// when the init record asked for none.
struct KelValueVector;
KEL_API KelValueVector* KelSpriteCache();

// The input log the post operations append to: words in arrival order, a
// word equal to the last one skipped, a word that finds the log full dropped.
struct KelInputLog {
  std::int32_t capacity;
  std::int32_t count;
  std::uint32_t* words;
  struct Stick {
    int pad;
    float x, y;
  } sticks[2];  // 501 (left), 502 (right)
};
KEL_API KelInputLog* KelGetInputLog();

constexpr int kKelStickLeft = 501;
constexpr int kKelStickRight = 502;

// The steps later parts of the runtime own. Each is skipped while unset.
struct KelLifecycleSeams {
  // Built-in objects and classes, and the drawing state (start step 9; their
  // release in shutdown steps 6 to 8).
  void (*createBuiltins)() = nullptr;
  void (*releaseBuiltins)() = nullptr;
  // Movie list and movie manager (start steps 11 and 12; shutdown 4 and 5).
  void (*createMovies)() = nullptr;
  void (*destroyMovieManager)() = nullptr;
  void (*unloadAllMovies)() = nullptr;
  // One frame of the movie clock: true when a live root movie was advanced
  // (which also updated the movie manager); false when there is none.
  bool (*advanceRoot)(int elapsedMs) = nullptr;
  void (*updateMovieManager)() = nullptr;
  // Animation pool (start step 13; shutdown steps 2, 3 and 12).
  void (*createAnimationPool)(const KelInitParameters& params) = nullptr;
  void (*releaseLevels)() = nullptr;
  void (*destroySpriteCache)() = nullptr;
  void (*destroyAnimationPool)() = nullptr;
  // The collector and the drawing walk.
  void (*collect)() = nullptr;
  void (*drawStage)() = nullptr;
  // Movie references held across one frame: take and drop.
  void (*holdMovies)() = nullptr;
  void (*dropMovies)() = nullptr;
};
KEL_API KelLifecycleSeams& KelGetLifecycleSeams();
