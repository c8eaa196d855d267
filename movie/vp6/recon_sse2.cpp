#include "movie/vp6/recon.h"

namespace jx::vp6 {

const RoutineSet* Sse2Routines() { return nullptr; }

}  // namespace jx::vp6
