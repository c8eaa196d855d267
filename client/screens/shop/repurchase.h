#pragma once
// The repurchase popup: a message, a paged list of shop items (four rows a
// page) each with its image, name, description and a buy button that
// opens the shop's purchase dialog, and a dismiss button. The popup itself
// sends nothing.
#include "client/data/managers/dpitem.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kRepurchaseLayout[] = u"xml\\_repurchase.xml";
constexpr int kRepurchaseRows = 4, kRepurchaseRowPitch = 57;

// The row's item image: "_s_pc.tga" for a product with a PC-room variant
// under PC-room benefits, or a recovery item under the premium membership;
// "_s.tga" otherwise.
std::u16string RepurchaseImagePath(std::u16string const& imageName, bool pcVariant, bool pcRoomBenefits,
                                   bool recoveryItem, bool premium);

class PRepurchaseItem : public CInrCtrl {
public:
    enum : int { kBackground = 0, kImage = 1, kName = 2, kDescription = 3, kBuy = 4 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t ItemCode() const { return m_code; }

private:
    std::uint32_t m_code = 0;
};

class PRepurchaseList : public TSelCtrl<OBDPItem> {
public:
    PRepurchaseList();
    void RefreshItems(int notify) override;
    // The wheel does not page the list.
    int OnMouseWheel(SInputEvent& e) override;
    int Grown() const { return m_grown; }

private:
    int m_grown = 0;
};

class PRepurchase : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kFrame = 0, kMessage = 1, kList = 2, kLower = 3, kDismiss = 4, kPager = 5 };
    PRepurchase();
    // Loads the layout and runs the initial update (which empties the
    // list), then the message and the dismiss button's caption; false when
    // the layout did not load.
    bool Show(std::u16string const& message, std::u16string const& caption);
    // Lists the shop product of the code once; an unknown code adds
    // nothing. The popup is refreshed either way.
    void AddItem(std::uint32_t code);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PRepurchaseList* List() { return GetChild<PRepurchaseList>(kList); }

private:
    void ShowCounter();
    bool m_loaded = false;
};

// The repurchase popup on top of the pane tree, if any.
PRepurchase* TopRepurchasePopup();
