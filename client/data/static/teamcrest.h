#pragma once
// Crest image paths of teams. A licensed team's crest is named after its
// team id ("crest\t%d"); the generic and user-made crests are numbered and
// carried as negative ids ("crest\c%02d" with the number). The big form
// appends "b". A path is given only when the packs hold its image
// ("img\new" + path + ".tga"); it is then relative to the img folder.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class COBPermanentData;

// The path of crest id c: c > 0 a team crest, c < 0 a numbered crest, 0
// none. size 1 asks for the big crest.
ZXStringW GetCrestImagePath(std::int32_t crestId, int size);
// The crest of a team id: a positive id needs its record in the static team
// table (the published store unless one is given); a negative id is a
// numbered crest and needs none.
ZXStringW GetTeamCrestImagePath(std::int32_t teamId, int size, const COBPermanentData* data = nullptr);
