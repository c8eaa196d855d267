#pragma once
// The cure dialog of the formation screen's right-hand pane: every injured
// player of the squad with his injury grade (the cure items he needs), the
// total and the items the user has; the cure-all button spends item 610200
// source after source (89 with player/count pairs) until the list is
// healed, the items run out or a result cures nothing.
#include "client/screens/squad/curequeue.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBMMPlayer;

class CInPacket;
class CSendPacket;

constexpr std::uint32_t kCureItem = 610200;
constexpr char16_t kCureLayout[] = u"xml\\_cure.xml";
// Rows the list shows before its scroll buttons appear.
constexpr int kCureRows = 3;
// The messages after which a waiting cure goes on.
constexpr std::uint16_t kCureContinueA = 99, kCureContinueB = 155;

struct SInjuryData : CTRLDATA {
    std::uint32_t player = 0;
    std::int32_t days = 0;
};
// The rows of a squad: every player with injury days left, in squad order.
std::vector<SInjuryData> InjuredOf(std::vector<OBMMPlayer> const& squad);

// What the dialog reads and does outside itself; empty members take the
// process's own.
struct SCureWorld {
    // The injured squad in squad order (player, days).
    std::function<std::vector<SInjuryData>()> injured;
    // The usable cure items of a source (0, 1, 2).
    std::function<int(int source)> itemsOf;
    std::function<int()> nationCode;
    std::function<std::u16string(std::uint32_t player)> nameOf;
    std::function<std::u16string()> itemName;
    // A box of kind 1.
    std::function<void(std::u16string const&)> tell;
    // The use of the item: the dialog's OnUseItem writes the pairs.
    std::function<void(CPane* dialog, std::uint32_t item)> useItem;
    std::function<void(std::uint32_t item)> buyItem;
};

class PCureListItem : public CInrCtrl {
public:
    enum : int { kName = 0, kGrade = 1, kDays = 2, kNeeded = 3 };
    PCureListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    std::function<std::u16string(std::uint32_t)> nameOf;
};

class PCureList : public TScrollableSelCtrl<SInjuryData> {
public:
    PCureList();
};

// 0 the list, 1-3 its scroll buttons.
class PCureScrollList : public CInrCtrl {
public:
    PCureScrollList();
    PCureList* List() { return GetChild<PCureList>(0); }
};

class CCureDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kHeader = 1, kOwned = 3, kTotal = 9, kBuy = 11, kCureAll = 12, kClose = 13, kList = 14 };
    CCureDialog();
    explicit CCureDialog(SCureWorld world);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnUseItem(int itemCode, int count) override;

    void Refresh();
    void CureAll();
    void StartCure();
    // The step's pairs into the item-use request: from the queue's last
    // player to its first, each his grade's items while the step's last.
    // False (nothing written) when the queue is empty.
    bool WriteStep(CSendPacket& request);
    // The result's (player, items used) pairs up to the end of the reply,
    // matched anywhere in the queue. A result that cures nothing ends the
    // cure: the list is refreshed and the cure-all button enabled again.
    void OnItemUseResult(CInPacket& in);

    int ItemsNeeded() const { return m_needed; }
    int ItemsOwned() const;
    bool Waiting() const { return m_waiting != 0; }
    bool Curing() const { return m_curing; }
    std::vector<SCureEntry> const& Queue() const { return m_queue.Entries(); }
    std::vector<SInjuryData> const& Rows() const { return m_rows; }

private:
    int ItemsOf(int source) const;
    void Shortage();
    // The cure stops: the list shown again, the cure-all button enabled.
    void StopCure();
    SCureWorld m_world;
    int m_needed = 0;
    int m_stepItems = 0;
    std::int32_t m_waiting = 0;
    bool m_curing = false;
    CCureQueue m_queue;
    std::vector<SInjuryData> m_rows;
};

// Opens the dialog over the screen; false when its layout is missing.
bool OpenCureDialog();
