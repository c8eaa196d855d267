// Crest image paths of teams.
#include "client/data/static/teamcrest.h"

#include "client/core/app/pack.h"
#include "client/data/static/permanentdata.h"

ZXStringW GetCrestImagePath(std::int32_t crestId, int size)
{
    if (crestId == 0)
        return {};
    // The numbered crests are written with at least two digits.
    ZXStringW path = crestId > 0 ? ZXStringW::Formatted(u"crest\\t%d", crestId)
                                 : ZXStringW::Formatted(u"crest\\c%02d", -static_cast<std::int64_t>(crestId));
    // Any size but 1 gives the small form.
    if (size == 1)
        path += u"b";
    const ZXStringW relative = ZXStringW(u"new") + path + u".tga";
    // The packs are asked for the name under img, but the caller gets it without that folder:
    // crest 7 in size 1 looks up "img\newcrest\t7b.tga" and returns "newcrest\t7b.tga".
    if (!CPackMan::GetInstance()->Find(ZXStringW(u"img\\") + relative))
        return {};
    return relative;
}

ZXStringW GetTeamCrestImagePath(std::int32_t teamId, int size, const COBPermanentData* data)
{
    // Zero and negative ids skip the table, so they work without any store; zero then gives an
    // empty path.
    if (teamId > 0) {
        if (!data)
            data = COBPermanentData::Published();
        if (!data || !data->FindTeam(teamId))
            return {};
    }
    return GetCrestImagePath(teamId, size);
}
