#pragma once
// CItemAccessoryUseConfirmDialog: asks to put a decoration item on one
// player of the squad (action 5) or to take it off (6), with the item and
// the player's card, and sends the request (89) through the accessory
// slots' request rules. Other screens open it by name
// ("CItemAccessoryUseConfirmDialog": player, entry key, item code,
// product, action).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kAccessoryConfirmLayout[] = u"xml\\_itempopupaccessory.xml";
constexpr std::uint16_t kAccessoryConfirmMessage = 89;
constexpr int kAccessoryConfirmTimeoutMs = 600000;
constexpr std::uint8_t kAccessoryConfirmEquip = 5, kAccessoryConfirmUnequip = 6;
enum : int {
    kAcfImage = 0,
    kAcfIcon = 1,
    kAcfOk = 2,
    kAcfCancel = 3,
    kAcfName = 4,
    kAcfDesc = 5,
    kAcfCard = 6,
    kAcfPlayerName = 7,
    kAcfTeamName = 8,
    kAcfNote = 9,
    kAcfQuestion = 10,
};
constexpr char16_t kAccessoryConfirmNote[] = u"꾸미기 아이템은 한 선수에게만 적용 됩니다.";
constexpr char16_t kAccessoryConfirmEquipText[] = u"장착 하시겠습니까?";
constexpr char16_t kAccessoryConfirmUnequipText[] = u"해제 하시겠습니까?";

// The request of the action (empty when the rules refuse it).
std::vector<std::uint8_t> AccessoryConfirmBody(std::uint8_t action, std::uint32_t code, std::uint32_t player,
                                               std::uint32_t entryKey);

// Tests answer the sends and the failure boxes here.
struct SAccessoryConfirmSeam {
    std::function<void(std::vector<std::uint8_t> const& body, int replyId, int timeoutMs)> send;
    std::function<void(std::u16string const& text)> box;
};
void SetAccessoryConfirmSeam(SAccessoryConfirmSeam seam);

class CItemAccessoryUseConfirmDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CItemAccessoryUseConfirmDialog(std::uint32_t player, std::uint32_t entryKey, std::uint32_t code,
                                   std::int32_t product, std::uint8_t action);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    void Confirm();

private:
    std::uint32_t m_player, m_key, m_code;
    std::int32_t m_product;
    std::uint8_t m_action;
};

// Registers the dialog's opener.
void RegisterAccessoryConfirmDialog();
