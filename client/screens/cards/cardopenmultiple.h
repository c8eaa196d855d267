#pragma once
// Ten cards of one family and index opened in a row: one request a second,
// each card added to a ten-row list while a gauge fills and a total rolls;
// at the end the count left and "open ten more". The question cards'
// variant reports its close to the server (12).
#include "client/data/rules/card.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

constexpr char16_t kCardOpenMultipleLayout[] = u"xml\\_cardopenmultipledialog.xml";
constexpr int kMultipleOpenCards = 10, kMultipleRequestMs = 1000, kMultipleEndMs = 300, kMultipleRollMs = 11000,
              kMultipleGauge = 850, kMultipleFadeMs = 500, kMultipleConfirmX = 160;

// The family's picture at the end ("uniformcard\..."), empty for none.
std::u16string CardFamilyPicture(std::uint32_t family, std::uint32_t index);
// The roll's next interval at value v (the time rolled so far): from 30 ms
// up to about 500 ms at 11000.
int MultipleRollInterval(std::uint32_t value);

struct SCardOpenData : CTRLDATA {
    SCard card;
    bool operator==(SCardOpenData const& o) const
    {
        return card.cardId == o.card.cardId && card.cardSerial == o.card.cardSerial && card.playerId == o.card.playerId &&
               card.grade == o.card.grade && card.remainingGames == o.card.remainingGames && card.inUse == o.card.inUse &&
               card.kind == o.card.kind && std::memcmp(&card.firstDate, &o.card.firstDate, sizeof card.firstDate) == 0 &&
               std::memcmp(&card.expiryDate, &o.card.expiryDate, sizeof card.expiryDate) == 0;
    }
};
inline bool SameRecord(SCardOpenData const& a, SCardOpenData const& b) { return a == b; }

// A result row keeps its player's buff kind and tooltip texts for the
// name's rollover.
class PCardOpenMultipleListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    enum : int { kRow = 0, kFrame = 1, kGrade = 2, kBuff = 3, kLine = 4, kPosition = 5, kName = 6, kTotal = 7, kTeam = 8 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PCardOpenMultipleList : public TSelCtrl<SCardOpenData> {
public:
    PCardOpenMultipleList();
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // The name of a row entered: the buff tooltip of its kind takes the
    // row's texts.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

struct SCardOpenMultipleSeam {
    std::function<std::int32_t(std::uint32_t family, std::uint32_t index)> owned;
    std::function<int()> freeSlots;
    std::function<void(std::u16string const& text)> box;
};
void SetCardOpenMultipleSeam(SCardOpenMultipleSeam seam);

class CCardOpenMultipleDialog : public TPartedInitPane<TShadowPane<CPane>> {
    using Base = TPartedInitPane<TShadowPane<CPane>>;

public:
    enum : int { kBack = 0, kFrame = 1, kList = 2, kConfirm = 3, kTenMore = 4, kCard = 5, kGauge = 6, kCaption = 7,
                 kRemaining = 8 };
    CCardOpenMultipleDialog(std::uint32_t family, std::uint8_t index);
    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    virtual void OnConfirm();

    PCardOpenMultipleList* List() { return GetChild<PCardOpenMultipleList>(kList); }
    int Received() const { return m_received; }
    bool Ended() const { return m_ended; }

protected:
    void Start();
    void End();
    std::uint32_t m_family;
    std::uint8_t m_index;
    std::uint16_t m_received = 0;
    bool m_ended = false;
};

class CCardOpenMultipleDialogEx : public CCardOpenMultipleDialog {
public:
    using CCardOpenMultipleDialog::CCardOpenMultipleDialog;
    void OnConfirm() override;
};

// "CCardOpenMultipleDialog" and "CCardOpenMultipleDialogEx" {family, index}.
void RegisterCardOpenMultipleDialogs();
// The walk's finder "workshop" (a path from the topmost workshop dialog).
void RegisterCardWorkshopFinder();
