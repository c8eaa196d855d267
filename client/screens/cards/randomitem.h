#pragma once
// The random item's reel: the candidates' icons flash past, slowing down
// (the card open roll's schedule), until the reel stops on the product the
// server drew (reply 107, whose handler opens "CRandomItemDlg" {code,
// product}); the count left, free uses included, and the continue button.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kRandomItemLayout[] = u"xml\\_randomitemdlg.xml";
constexpr std::uint16_t kRandomItemUse = 89;
constexpr int kRandomItemFillMs = 5000, kRandomItemGauge = 850, kRandomItemFadeMs = 500;

// The reel's next index: a random one that differs from the current, drawn
// from the client's generator; with fewer than two candidates the index
// stays (a draw that must differ would never end), and the draws are
// bounded (then the next index in turn).
int NextReelIndex(int current, int count);
// The index of the product won among the candidates, -1 when it is not one.
int ReelResultIndex(std::vector<std::uint32_t> const& candidates, std::uint32_t won);
// The count shown: the free uses left when nothing is held, else the held
// count and the free uses.
int RandomItemRemaining(bool held, int heldCount, int freeLeft);

struct SRandomItemSeam {
    // The held count of the item, -1 when none is held.
    std::function<int(std::uint32_t item)> held;
    std::function<int(std::uint32_t item)> freeUses;
    // Whether the user has the free-use benefit at all.
    std::function<bool(std::uint32_t item)> freeBenefit;
    // The held entry's period text (its count with the unit, or its expiry).
    std::function<std::u16string(std::uint32_t item)> period;
    // The catalogue product's name and icon by product id.
    std::function<std::u16string(std::uint32_t product)> name, icon;
    // The name of the catalogue product of an item code (a held entry's).
    std::function<std::u16string(std::uint32_t item)> itemName;
    std::function<void(std::u16string const& text)> box;
};
void SetRandomItemSeam(SRandomItemSeam seam);

class CRandomItemDlg : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kBack = 0, kFrame = 1, kReel = 2, kGauge = 3, kCaption = 4, kRemaining = 5, kHint = 6, kContinue = 7,
                 kClose = 8 };
    CRandomItemDlg();
    // False when the layout did not load or the item has no candidates.
    bool Open(std::uint32_t code, std::uint32_t won);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    int Index() const { return m_index; }
    int Steps() const { return m_steps; }
    bool Shown() const { return m_shown; }
    // The product the reel shows now.
    std::uint32_t ShownProduct() const { return m_shownProduct; }

private:
    // False when the dialog closed itself.
    bool Step();
    void ShowResult();
    void ShowProduct(std::uint32_t product);
    void SetTexts(bool result);
    void Continue();

    std::uint32_t m_code = 0, m_won = 0, m_shownProduct = 0;
    int m_index = 0, m_steps = 0;
    bool m_shown = false;
    std::vector<std::uint32_t> m_candidates;
};


// ------------------------------------------------------------ several at once

constexpr char16_t kRandomItemMultiLayout[] = u"xml\\_randomitemmultidlg.xml";
constexpr std::uint16_t kRandomItemResult = 107;
constexpr int kRandomItemMost = 10, kRandomItemMultiTimeoutMs = 600000;

// A product won, as the list shows it.
struct SRandomWonItem : CTRLDATA {
    std::uint32_t product = 0;
};
inline bool SameRecord(SRandomWonItem const& a, SRandomWonItem const& b) { return a.product == b.product; }

class CRandomItemMultiListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class CRandomItemMultiList : public TSelCtrl<SRandomWonItem> {
public:
    CRandomItemMultiList();
};

class CRandomItemMultiDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kFrame = 1, kIcon = 2, kCloseButton = 3, kNext = 4, kCaption = 5, kRemaining = 6, kGauge = 7,
                 kList = 8 };
    CRandomItemMultiDlg(std::uint32_t code, int count);
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int FillMs() const { return m_fillMs; }
    int Count() const { return m_count; }
    int Shown() const { return m_shown; }
    bool Finished() const { return m_finished; }
    CRandomItemMultiList* List() { return GetChild<CRandomItemMultiList>(kList); }

private:
    void Reset();
    void Send();
    void Finish();

    std::uint32_t m_code;
    int m_count;
    const int m_fillMs;
    int m_shown = 0;
    bool m_finished = false, m_finishPending = false;
    std::vector<std::uint32_t> m_won;
};

// "CRandomItemDlg" {code, product won} and "CRandomItemMultiDlg" {code, count}.
void RegisterRandomItemDialog();
