#pragma once
// The basic-quest page of the quest window: a five-item category menu, each
// category's quests as a horizontally scrolled strip of slots that look
// completed or not, the clicked quest's details, and a completion mark on
// a category whose key quests are all completed. It refills itself on
// every achieved quest (message 128) without consuming the message.
#include "client/screens/quests/questdata.h"
#include "client/screens/quests/questhistory.h"
#include "client/screens/quests/questscroller.h"
#include "client/ui/controls/selctrl.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

constexpr int kBasicCategories = 5;
constexpr int kLowMenuLevel = 20;
constexpr int kLowMenuShift = 49;
constexpr char16_t kBasicQuestHelp[] =
    u"기본퀘스트는 오르바온라인2의 전체적인 이정표를 제시하는 퀘스트 들입니다.\n게임에 대해서 알아볼 수 있는 간단한 "
    u"퀘스트부터 도전의식을 자극하는 다양한 퀘스트들에 도전하세요.";
constexpr char16_t kBasicQuestHint[] = u"각각의 퀘스트를  <font color='blue'>클릭</font>하면 퀘스트에 대한 세부정보가 표시됩니다.";

// A category: its menu label, scroll steps, rows, slot table and key quests.
struct SBasicCategory {
    char16_t const* label;
    int steps;
    int rows;
    std::initializer_list<std::int32_t> table;
    std::initializer_list<std::int32_t> keys;
};
SBasicCategory const& BasicCategory(int k);

// The slot images of a completed or an open quest: plain, _c and _r.
std::array<std::u16string, 3> SlotImages(bool done);

class PBasicQuestListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetSlotImages(std::array<std::u16string, 3> const& images);

private:
    QuestItem m_item;
};

class CBasicQuestList : public TSelCtrl<QuestItem> {
public:
    explicit CBasicQuestList(int rows);
};

// A category's strip: an image (0) and the quest list (1).
class CBasicQuestCategory : public CHorizontalScrollImpl {
public:
    explicit CBasicQuestCategory(int k);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void Fill();
    int Category() const { return m_k; }
    int KeysDone() const { return m_keysDone; }

private:
    int m_k;
    int m_keysDone = 0;
};

template <int K>
class TBasicQuestFrame : public CHorizontalScrollFrame {
public:
    TBasicQuestFrame()
    {
        RegisterChildCreator([]() -> CPane* { return new CBasicQuestCategory(K); }, SStaticID {kContent});
    }
};

// Five items, each a check button (0) and the completion mark (1).
class PBasicQuestPaneMenu : public CInrCtrl {
public:
    int OnInitialUpdate() override;
};

class CBasicQuestPane : public CInrCtrl {
public:
    enum : int { kHelp = 1, kDetail = 2, kFirstFrame = 3, kMenu = 8, kHint = 9 };
    CBasicQuestPane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void ShowCategory(int k);
    void ShowDetail(QuestItem const& item);
    static CBasicQuestPane* FindFromDescendant(CPane* pane);
};
