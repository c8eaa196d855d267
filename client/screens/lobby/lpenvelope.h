#pragma once
// The LP envelope dialog: the current manager sends LP to another manager
// of the same account (item 910600, message 89 sub-code 7), picking the
// receiver from the account's other managers and typing the amount.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kLpEnvelopeLayout[] = u"xml\\_lp_envelope.xml";
constexpr std::uint32_t kLpEnvelopeItem = 910600;
constexpr std::uint16_t kItemUseMessage = 89;
constexpr std::uint8_t kItemUseEnvelope = 7;
constexpr std::int64_t kLpEnvelopeMax = 10000000;
constexpr int kLpAmountMaxChars = 10;
constexpr int kItemUseTimeoutMs = 600000;

constexpr char16_t kLpEnvelopeExplanation[] =
    u"LP는 한번에 최대 10,000,000LP 까지 이동할 수 있으며 이동한 LP는<font color=green> 선물함</font>에 "
    u"보관됩니다.\n사용한 LP봉투는 <font color=green> 15일 </font> 후 다시 지급됩니다.";
constexpr char16_t kLpNoReceiver[] = u"LP를 전달 받을 감독을 선택하지 않으셨습니다.";
constexpr char16_t kLpNoAmount[] = u"LP를 입력하여 주십시오.";
constexpr char16_t kLpTooMuch[] = u"한번에 <font color=blue> 10,000,000 </font> LP 이하만 전달할 수 있습니다.";
constexpr char16_t kLpOverBalance[] = u"입력하신 LP 수량이 보유 LP를 초과 하였습니다.\n다시 입력해 주십시오.";

enum : int {
    kLpExplanation = 3,
    kLpSend = 5,
    kLpClose = 6,
    kLpAmount = 7,
    kLpReceiverA = 8,
    kLpReceiverB = 9,
};

// The digits of a typed amount as one number, in 64 bits (so that ten
// digits cannot wrap); -1 for more than ten digits, 0 for none.
std::int64_t ParseAmountDigits(std::u16string const& text);

class CLpEnvelopeDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CLpEnvelopeDialog();

    int OnInitialUpdate() override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

    int Choice() const { return m_choice; }

private:
    int Send();

    std::uint16_t m_choice = 0;
    bool m_editing = false;
};
