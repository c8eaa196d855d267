// The quest screens' look-ups in the static data, the own records and the
// shop's catalogue.
#include "client/screens/lobby/questdata.h"

#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/panes/paneman.h"

namespace questdata {

std::u16string Text(ZXStringW const& s) { return ToU16String(s); }

QUEST_INFO const* FindQuest(std::int32_t questId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->FindQuestInfo(questId) : nullptr;
}

QuestRecord const* FindOwnQuest(std::int32_t questId) { return CMyInfo::GetInstance()->FindQuest(questId); }

FreeData const* FindOwnFreeData(std::int32_t key) { return CMyInfo::GetInstance()->FindFreeData(key); }

SQuestItem FindRewardItem(std::int32_t product)
{
    SQuestItem out;
    CShop const* shop = CShop::Published();
    OBItemInfo const* item = shop && product != 0 ? shop->FindItemInfo(product) : nullptr;
    if (!item)
        return out;
    out.known = true;
    out.name = Text(item->name);
    out.amount = Text(item->texts[10]);
    out.image = Text(item->iconName);
    return out;
}

void ShowIf(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

CPane* TopPane()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || root->Children().empty())
        return nullptr;
    return root->Children().back().get();
}

} // namespace questdata
