// The match services the game data's tables answer.
#include "client/bridge/matchservices.h"

#include "client/data/managers/session.h"
#include "client/data/script/csvloader.h"
#include "client/data/static/permanentdata.h"

// Both a missing store and a team without a special-match row give 0, so callers can't tell the
// two apart.
int IMatchServices::SpecialMatchValue(std::int32_t teamId)
{
    const COBPermanentData* data = COBPermanentData::Published();
    const OBSpecialMatch* m = data ? data->GetSpecialMatch(teamId) : nullptr;
    // The cast keeps the low 16 bits with their sign: a stored 70000 comes back as 4464.
    return m ? static_cast<std::int16_t>(m->valueB) : 0;
}

bool IMatchServices::PracticeDifficulty(int entry, Tarn::SDifficultySettings& out)
{
    out = COBCSVLoader::GetInstance()->Row(entry).settings;
    return true;
}

int IMatchServices::LocalManagerLevel()
{
    const CMyInfo* info = CMyInfo::Published();
    return info && info->m_user ? GetMyManagerLevel(info) : -1;
}
