// The basic-quest page of the quest window.
#include "client/screens/quests/basicquests.h"

#include "client/core/app/log.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/obdialog.h"

#include <algorithm>

namespace {

using namespace questdata;

// The position in this table is the category number k, which also picks the menu item and the
// frame. Each key quest must appear in its category's slot table, because Fill counts keys only
// while it walks that table; a key missing there would keep the mark from ever showing. An id of 0
// yields an empty item, as in the third category, which has four quests and five zeros.
const SBasicCategory kBasicCategoryTable[kBasicCategories] = {
    {u"리그플레이 살펴보기", 2, 12, {2000, 1003, 2001, 10007, 1004, 3000, 6011, 2003, 21200, 2024, 2004, 22400},
     {1004, 21200, 22400, 2004}},
    {u"멀티플레이 살펴보기", 1, 9, {4000, 4002, 9000, 4004, 4007, 4009, 9001, 9008, 9010}, {4004, 4007, 4009, 9008, 9010}},
    {u"퀘스트 진행하기", 1, 4, {10000, 10001, 10002, 10003, 0, 0, 0, 0, 0}, {10003}},
    {u"유니폼카드 알아보기", 1, 8, {6020, 5002, 6006, 6010, 6005, 6007, 6000, 6001}, {6005, 6007, 6001}},
    {u"선수 관리 하기", 1, 7, {3008, 3003, 3009, 3006, 3010, 3002, 3007}, {3002, 3007}},
};

constexpr int kCategoryList = 1;
constexpr int kMenuButton = 0;
constexpr int kMenuMark = 1;

// A slot button's states 0 to 6: which of the three files each takes.
constexpr int kSlotStateFile[7] = {0, 2, 0, 2, 1, 0, 0};

// Null when the menu, the item or its button is missing, so callers that use the button directly
// test it first.
CRawBtnCtrl* MenuButton(CPane* menu, int k)
{
    CPane* item = menu ? menu->GetChildByIndex(k) : nullptr;
    return item ? item->GetChild<CRawBtnCtrl>(kMenuButton) : nullptr;
}

} // namespace

// A creator is a plain function pointer with no room for a category number, so the number is fixed
// at compile time and each category gets its own function.
template <int K>
CPane* NewBasicQuestList()
{
    return new CBasicQuestList(BasicCategory(K).rows);
}

// Out-of-range numbers are pulled to the nearest category, so the reference is valid for any k: -1
// gives category 0 and 9 gives category 4.
SBasicCategory const& BasicCategory(int k) { return kBasicCategoryTable[std::clamp(k, 0, kBasicCategories - 1)]; }

// The order matters: kSlotStateFile refers to these files by index, with 0 plain, 1 the _c file
// and 2 the _r file.
std::array<std::u16string, 3> SlotImages(bool done)
{
    if (done)
        return {u"quest\\quest_slot_completion.tga", u"quest\\quest_slot_completion_c.tga",
                u"quest\\quest_slot_completion_r.tga"};
    return {u"quest\\quest_slot_incomplete.tga", u"quest\\quest_slot_incomplete_c.tga",
            u"quest\\quest_slot_incomplete_r.tga"};
}

// A null id means that the data is for the row itself and not for one of its children. An item
// without a record replaces m_item but leaves the button's images and text as they are. The base
// class gets the call in every case.
int PBasicQuestListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* item = dynamic_cast<QuestItem*>(reinterpret_cast<CTRLDATA*>(param))) {
            // Kept as a copy, because Fill empties the list and creates new items on each update,
            // while a click may come at any time in between.
            m_item = *item;
            if (item->hasRecord) {
                SetSlotImages(SlotImages(item->done != 0));
                SetPaneText(GetChildByIndex(0), Text(Name(item->quest)));
            }
        }
    return CInrCtrl::OnChildItemData(id, param);
}

void PBasicQuestListItem::SetSlotImages(std::array<std::u16string, 3> const& images)
{
    auto* button = GetChild<CRawBtnCtrl>(0);
    if (!button)
        return;
    // Gives each of the seven states its file but keeps the state's colour, which has to be read
    // before SetStateData replaces the old data. States 1 and 3 take the _r file, state 4 the _c
    // file and the others the plain one. A state without data gets colour 0.
    for (int s = 0; s < 7; ++s) {
        const auto state = static_cast<BTN_STATE>(s);
        BTNSTATEDATA* data = button->BtnData(state);
        const std::uint32_t color = data ? data->color : 0;
        button->TStateMachine<BTN_STATE>::SetStateData(
            state, new BTNSTATEDATA(images[static_cast<std::size_t>(kSlotStateFile[s])], color));
    }
    // Going to state 6 first makes the step to 0 a real change of state, even for a button that
    // was already in state 0 when its images were replaced.
    button->TStateTrigger<BTN_STATE>::SetState(static_cast<BTN_STATE>(6));
    button->TStateTrigger<BTN_STATE>::SetState(static_cast<BTN_STATE>(0));
}

// Only the row's own button opens the details, and the row reaches the page by walking up its
// parents. Without a page above it the click goes to the base class like any other.
int PBasicQuestListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == 0)
        if (CBasicQuestPane* page = CBasicQuestPane::FindFromDescendant(this)) {
            page->ShowDetail(m_item);
            return 1;
        }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// The number of rows is fixed at construction, with child ids from 0 to rows - 1, so the row
// number is also the slot number.
CBasicQuestList::CBasicQuestList(int rows)
{
    for (int r = 0; r < rows; ++r)
        RegisterChildCreator(&NewPane<PBasicQuestListItem>, SStaticID {r});
}

CBasicQuestCategory::CBasicQuestCategory(int k) : CHorizontalScrollImpl(BasicCategory(k).steps), m_k(k)
{
    static constexpr CPane::Creator kLists[kBasicCategories] = {
        &NewBasicQuestList<0>, &NewBasicQuestList<1>, &NewBasicQuestList<2>, &NewBasicQuestList<3>,
        &NewBasicQuestList<4>};
    RegisterChildCreator(kLists[std::clamp(k, 0, kBasicCategories - 1)], SStaticID {kCategoryList});
}

// The buttons and the thumb are siblings of this strip, so they are fetched from the parent frame.
// They are set before the layout is captured, and the first fill comes last.
int CBasicQuestCategory::OnInitialUpdate()
{
    const int r = CHorizontalScrollImpl::OnInitialUpdate();
    if (CPane* frame = GetParent())
        SetControls(frame->GetChildByIndex(CHorizontalScrollFrame::kPrev),
                    frame->GetChildByIndex(CHorizontalScrollFrame::kNext),
                    frame->GetChildByIndex(CHorizontalScrollFrame::kThumb));
    CaptureLayout();
    Fill();
    return r;
}

void CBasicQuestCategory::OnUpdate() { Fill(); }

// Rebuilds the strip from the user's current quest records and recounts the completed keys. It
// runs on the first update and on every later one, so it must start from an empty list and a zero
// count; otherwise slots and keys would add up from call to call.
void CBasicQuestCategory::Fill()
{
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    auto* list = GetChild<CBasicQuestList>(kCategoryList);
    if (!list)
        return;
    list->Items().RemoveAll();
    m_keysDone = 0;
    SBasicCategory const& c = BasicCategory(m_k);
    const int keys = static_cast<int>(c.keys.size());
    // Every id in the table adds one item, even a 0, an undefined quest or one without a record.
    // This keeps each quest in its own slot: if the second id has no record, the third still lands
    // in slot 2.
    for (std::int32_t id : c.table) {
        ZRef<QuestItem> item = new QuestItem();
        QUEST_INFO const* quest = id != 0 ? FindQuest(id) : nullptr;
        QuestRecord const* record = quest ? own.quests.Lookup(id) : nullptr;
        if (quest && record) {
            item->quest = *quest;
            item->hasRecord = true;
            item->done = record->complete;
            item->registered = record->check;
            item->secondText = record->completeData;
            // With 1004, 21200 and 22400 completed and 2004 open, category 0 stops at 3 of 4 and
            // shows no mark; once 2004 is completed the count reaches 4 and the mark appears.
            // Nothing here hides a mark again, so it stays even if a later count is lower.
            if (record->complete != 0 && std::find(c.keys.begin(), c.keys.end(), id) != c.keys.end()) {
                ++m_keysDone;
                if (m_keysDone == keys)
                    if (CBasicQuestPane* page = CBasicQuestPane::FindFromDescendant(this))
                        if (CPane* menu = page->GetChildByIndex(CBasicQuestPane::kMenu))
                            if (CPane* entry = menu->GetChildByIndex(m_k))
                                ShowIf(entry->GetChildByIndex(kMenuMark), true);
            }
        }
        list->Items().Add(item);
    }
    list->RefreshItems(1);
}

// Up to and including level 20 the second category gets no label, and the items after it move up
// to take its place. The category numbers do not change: item 2 still opens category 2.
int PBasicQuestPaneMenu::OnInitialUpdate()
{
    SetPaneText(MenuButton(this, 0), LobbyText(BasicCategory(0).label));
    if (LobbyHost().ManagerLevel() > kLowMenuLevel) {
        for (int k = 1; k < kBasicCategories; ++k)
            SetPaneText(MenuButton(this, k), LobbyText(BasicCategory(k).label));
    } else {
        for (int k = 2; k < kBasicCategories; ++k) {
            if (CPane* item = GetChildByIndex(k)) {
                int x = 0, y = 0;
                item->GetPosition(x, y);
                // The move is relative to the current position, so it is right only once per menu;
                // a second run would shift the items by another 49.
                item->SetPosition(x, y - kLowMenuShift, 0);
            }
            SetPaneText(MenuButton(this, k), LobbyText(BasicCategory(k).label));
        }
    }
    return CInrCtrl::OnInitialUpdate();
}

// The frames take ids 3 to 7 and the menu has 8, so a sixth category would collide with the menu
// unless the ids are moved. The category is a template argument, which is why the registrations
// are written out and not looped.
CBasicQuestPane::CBasicQuestPane()
{
    RegisterChildCreator(&NewPane<PUserinfoQuestDetailItem>, SStaticID {kDetail});
    RegisterChildCreator(&NewPane<TBasicQuestFrame<0>>, SStaticID {kFirstFrame + 0});
    RegisterChildCreator(&NewPane<TBasicQuestFrame<1>>, SStaticID {kFirstFrame + 1});
    RegisterChildCreator(&NewPane<TBasicQuestFrame<2>>, SStaticID {kFirstFrame + 2});
    RegisterChildCreator(&NewPane<TBasicQuestFrame<3>>, SStaticID {kFirstFrame + 3});
    RegisterChildCreator(&NewPane<TBasicQuestFrame<4>>, SStaticID {kFirstFrame + 4});
    RegisterChildCreator(&NewPane<PBasicQuestPaneMenu>, SStaticID {kMenu});
}

int CBasicQuestPane::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kBasicQuestHelp));
    for (int k = 0; k < kBasicCategories; ++k)
        ShowIf(GetChildByIndex(kFirstFrame + k), k == 0);
    ShowIf(GetChildByIndex(kDetail), false);
    SetPaneText(GetChildByIndex(kHint), LobbyText(kBasicQuestHint));
    CPane* menu = GetChildByIndex(kMenu);
    for (int k = 0; k < kBasicCategories; ++k)
        if (CRawBtnCtrl* b = MenuButton(menu, k))
            b->SetCheck(k == 0 ? 1 : 0, 1);
    return CInrCtrl::OnInitialUpdate();
}

// Also used for the category already shown, where it closes the details. The caller checks the
// range: a k outside 0 to 4 would match no frame and hide them all.
void CBasicQuestPane::ShowCategory(int k)
{
    for (int f = 0; f < kBasicCategories; ++f)
        ShowIf(GetChildByIndex(kFirstFrame + f), f == k);
    ShowIf(GetChildByIndex(kHint), true);
    ShowIf(GetChildByIndex(kDetail), false);
    CPane* menu = GetChildByIndex(kMenu);
    for (int f = 0; f < kBasicCategories; ++f)
        if (CRawBtnCtrl* b = MenuButton(menu, f))
            b->SetCheck(f == k ? 1 : 0, 1);
    if (auto* detail = GetChild<PUserinfoQuestDetailItem>(kDetail))
        detail->Clear();
}

// The hint and the details take turns. The hint is hidden only after the detail pane has been
// found, so a layout without that pane keeps its hint.
void CBasicQuestPane::ShowDetail(QuestItem const& item)
{
    // The quest history's own row shows the clicked quest.
    auto* detail = GetChild<PUserinfoQuestDetailItem>(kDetail);
    if (!detail)
        return;
    ShowIf(GetChildByIndex(kHint), false);
    detail->Show(1, 0);
    detail->SetQuest(item);
    LogInfo("[CBasicQuestPane] quest %d shown", static_cast<int>(item.quest.id));
}

int CBasicQuestPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A menu item's button: {menu, item, button}.
    if (id && CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kMenu && CPaneID::GetIndex(id, 2) == kMenuButton) {
        const int k = CPaneID::GetIndex(id, 1);
        if (k >= 0 && k < kBasicCategories) {
            ShowCategory(k);
            return 1;
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CBasicQuestPane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet while it offers it around, so the position is saved
    // first and restored for whoever reads next. The 0 returned after the refresh lets message 128
    // travel on; only a packet the base class handled ends here.
    const std::uint32_t start = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == 128)
        UpdateAll();
    return 0;
}

// The search starts at the parent, so a page passed in does not find itself. Null when no page is
// above the pane.
CBasicQuestPane* CBasicQuestPane::FindFromDescendant(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* page = dynamic_cast<CBasicQuestPane*>(p))
            return page;
    return nullptr;
}
