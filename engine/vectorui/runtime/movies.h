#pragma once
// Movie entries (MovieLoadHandle) and the movie list, the movie manager with
// its bindings of entries to target clips, the list pump that asks the host
// for bytes and links them, and the script paths that load movies
// (GetURL, GetURL2, loadVariables).
#include <cstdint>

#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/kelapi.h"

class KelMovieImage;
class KelValue;
class KelCIH;

enum : int {
  KEL_MOVIE_REQUESTED = 1,
  KEL_MOVIE_LOADING = 2,
  KEL_MOVIE_DELIVERED = 3,
  KEL_MOVIE_LINKED = 4,
  KEL_MOVIE_LINKED_CACHED = 5,
};

struct MovieLoadHandle {
  std::int32_t refs = 0;
  GWStringC name;
  std::int32_t state = KEL_MOVIE_REQUESTED;
  std::uint8_t* kel = nullptr;  // not owned
  std::uint8_t* constBytes = nullptr;
  KelMovieImage* image = nullptr;
  int hostSlot = -1;
  // The entries of the movies this one imports, one reference each.
  MovieLoadHandle** imports = nullptr;
  int importCount = 0;
};

KEL_API void KelMovieAddRef(MovieLoadHandle* movie);
// Releases; the last reference destroys the entry.
KEL_API void KelMovieRelease(MovieLoadHandle* movie);

// Host calls. A load into the clip a path from _level0 names (an empty name
// empties it); the delivery of a requested movie's two files (kel null: the
// read failed). The sizes bound every read of the linker.
KEL_API void KelLoadMovieInto(const char* movieName, const char* targetPath);
KEL_API void KelDeliverMovie(MovieLoadHandle* movie, std::uint8_t* kel, std::uint32_t kelSize,
                             std::uint8_t* constBytes, std::uint32_t constSize, int hostSlot);

// Names compare with a-z equal to A-Z and '\\' equal to '/'.
KEL_API bool KelMovieNamesEqual(const GWStringC& a, const char* b);
// The entry of a name (linked only, or in any state), or null.
KEL_API MovieLoadHandle* KelFindMovie(const char* name, bool linkedOnly);
// Every entry of the movie list, head first (for tests and tools).
KEL_API int KelMovieCount();
KEL_API MovieLoadHandle* KelMovieAt(int index);

// Loads into a clip value (the script entry points); an empty name empties it.
KEL_API void KelLoadMovieIntoTarget(KelValue* target, const GWStringC& name);
// A pending load into the clip is dropped (its binding goes).
void KelCancelLoadInto(KelCIH* target);
// loadVariables into a target: the host's text parsed into name=value pairs.
KEL_API void KelLoadVariables(KelValue* target, const char* url);
// The pair decoder on its own: calls set(name, value) per pair.
// URL decoding: '+' is a space, '%' and two hexadecimal digits one byte.
KEL_API void KelUrlDecode(const char* begin, const char* end, GWStringC& out);
KEL_API void KelDecodeVariables(const char* text, void (*set)(void* context, const GWStringC& name,
                                                              const GWStringC& value),
                                void* context);

// Life-cycle steps (installed into the runtime by the stage).
void KelCreateMovies();
void KelMovieManagerUpdate();
void KelDestroyMovieManager();
void KelUnloadAllMovies();
void KelHoldMovies();
void KelDropMovies();

// The GetURL and GetURL2 opcodes.
struct KelActionContext;
class KelActionInterpreter;
void KelOpGetURL(KelActionInterpreter& in, KelActionContext& ctx);
void KelOpGetURL2(KelActionInterpreter& in, KelActionContext& ctx);
