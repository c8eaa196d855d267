#pragma once
// Opening question cards: the card families with their names and owned
// counts, the open request, the four opening tabs of the my-cards page
// with their counts, buttons and answers (224-227), and the confirmation
// that asks before one card (or ten) is opened.
#include "client/data/rules/card.h"
#include "client/screens/cards/cardview.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;

// Family 0 question, 1 league, 2 W, 3 2010 season cards, 5 and 6 the
// item cards 442000 and 442100; any other has no name and no count.
std::u16string GetCardFamilyName(std::uint32_t family, std::uint32_t index);
// The shop catalogue's name of an item code; "" when the catalogue lacks it.
std::u16string CatalogueItemName(std::uint32_t item);
std::int32_t GetOwnedCardCount(std::uint32_t family, std::uint32_t index);
// 30, plus one per card slot item, minus the cards held.
int GetFreeCardSlots();
constexpr int kBaseCardSlots = 30;
constexpr std::uint32_t kItemCardKorea = 442000, kItemCardOrange = 442100;
constexpr int kCardOpenTimeoutMs = 600000;
// Families 0-3: 180-183 {index} (182 carries the index twice) awaiting
// 224-227; 5 and 6 the item use 89 {7, item, 1}. Other families send
// nothing (false). With a pane the reply is awaited by it.
bool SendCardOpenRequest(CPane* pane, std::uint32_t family, std::uint32_t index);
// The request's bytes as they go out (message id first), empty for none.
std::vector<std::uint8_t> CardOpenRequestBytes(std::uint32_t family, std::uint32_t index);

// An open answer (224-227): refused with the server's text, or the open
// type and the card (its standard price stored by the card reader).
struct SCardOpenAnswer {
    bool accepted = false;
    std::u16string text;
    std::uint8_t openType = 0;
    SCard card;
};
// False when the body ends early.
bool ReadCardOpenAnswer(CInPacket& in, SCardOpenAnswer& out);

// The card-open detail dialog ("CCardOpenDetailDlg") of an opened card,
// without an effect block (the W group card dialog's).
void ShowCardOpenDetail(SCardOpenAnswer const& answer);

// One row of an opening tab: the count text, the open button, the kind.
struct SCardOpenRow {
    int text;
    int button;
    std::uint32_t kind;
};

// The opening tabs: background (0), the card view over the open list (1),
// the count texts and open buttons of their rows.
class PCardOpenBase : public CInrCtrl {
public:
    PCardOpenBase(std::uint32_t family, std::uint16_t countMessage, bool refreshOn223, std::vector<SCardOpenRow> rows);
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    std::uint32_t Family() const { return m_family; }
    std::uint16_t AnswerMessage() const { return static_cast<std::uint16_t>(224 + m_family); }
    std::vector<SCardOpenRow> const& Rows() const { return m_rows; }
    TCardView<POpenList>* View() { return GetChild<TCardView<POpenList>>(1); }

protected:
    // A button of a kind opened through a screen or dialog of its own; false
    // for the plain kinds, which go through the confirmation.
    virtual bool OpenSpecial(int button, std::uint32_t kind);
    // The dialog an accepted answer opens (by its registered name).
    virtual void ShowOpened(SCardOpenAnswer const& answer);

public:
    // Opens a registered screen or dialog, or logs that none is there.
    static void OpenByName(char const* name, std::vector<std::int64_t> values);

private:
    std::uint32_t m_family;
    std::uint16_t m_countMessage;
    bool m_refreshOn223;
    std::vector<SCardOpenRow> m_rows;
};

class PCardOpen : public PCardOpenBase {
public:
    PCardOpen();

protected:
    bool OpenSpecial(int button, std::uint32_t kind) override;
    void ShowOpened(SCardOpenAnswer const& answer) override;
};
// The champions league's question card popup, by the name it is registered
// under (the league's AFC popups register it).
constexpr char kAfcCardDialog[] = "PAFCCard";

class PCardOpen2 : public PCardOpenBase {
public:
    PCardOpen2();

protected:
    bool OpenSpecial(int button, std::uint32_t kind) override;
};
class PCardOpenW : public PCardOpenBase {
public:
    PCardOpenW();

protected:
    bool OpenSpecial(int button, std::uint32_t kind) override;
    void ShowOpened(SCardOpenAnswer const& answer) override;
};
class PCardOpenSS2010 : public PCardOpenBase {
public:
    PCardOpenSS2010();
};

constexpr char16_t kMessageCardOpenLayout[] = u"xml\\_messagecardopen.xml";
// "Open one card of the family?", with "ten at once" when ten are owned.
class CMessageCardOpen : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kFrame = 0, kQuestion = 1, kOpenOne = 2, kCancel = 3, kOpenTen = 4 };
    static constexpr int kTen = 10;
    static constexpr int kOneX = 100, kCancelX = 168;
    // Over the main bar, as the other question boxes.
    static constexpr int kPopupDepth = 6;

    CMessageCardOpen(std::uint32_t family, std::uint8_t index, CPane* screen);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    static std::u16string Question(std::uint32_t family, std::uint32_t index);

private:
    std::uint32_t m_family;
    std::uint8_t m_index;
    ZRef<CPane> m_screen;
};

// "Use one random item?", with "%d개 한 번에 열기" when two or more can be
// opened at once (the units owned plus today's free uses, at most ten).
class CMessageRandomItemOpen : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kFrame = 0, kQuestion = 1, kUseOne = 2, kCancel = 3, kUseSeveral = 4 };
    static constexpr int kMostAtOnce = 10;
    explicit CMessageRandomItemOpen(std::uint32_t item);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t AtOnce() const { return m_atOnce; }
    // Today's free uses of the item left (0 without the premium service).
    static int FreeUses(std::uint32_t item);
    // Whether the user has the daily free uses at all (premium or a
    // membership), whatever is left of them today.
    static bool HasFreeUseBenefit(std::uint32_t item);

private:
    std::uint32_t m_item;
    std::uint32_t m_atOnce = 0;
};
// Switches the main bar's own handling of the next item reply off before
// a random item is used here (installed by the lobby; none: nothing).
void SetRandomItemBarSwitch(void (*switchOff)());
// "CMessageRandomItemOpen" {item code}.
void RegisterRandomItemOpen();
