#pragma once
// The billing agent's names: its window title, the request names and the
// named events of the replies and the charge window, as the agent knows
// them. The client and the walks' stand-in agent both read them here.
namespace agentprotocol {

constexpr char kTitle[] = "E3FF159D-B7D4-517b-0312-66C43ED09DFA";
constexpr char kBalanceRequest[] = "93920A00-B7F5-9da4-B90E-72E885EC5017";
constexpr char kPurchaseRequest[] = "7294E509-7D4F-0c5d-0AD2-EECFF7719467";
constexpr char kGiftRequest[] = "E630A70A-75DC-9df0-D911-1E4039082705";
constexpr char kCouponRequest[] = "4A5B2E5A-C430-5d94-4427-B1AA933F3A6B";
constexpr char kKeypadRequest[] = "575E225C-E815-28b8-D849-CF23E5C0AAAA";
// The reply events, in the order balance, purchase, gift, coupons, keypad.
constexpr char16_t const* kReplyEvents[5] = {
    u"4E7915B7-3786-4312-9CB7-BB0C8E346746", u"A79D448A-BD05-455d-9B3A-9E83F4826360",
    u"A7828094-4A4A-4ee2-85F6-DF3EE2042423", u"7CC3BBF4-F86E-4bc4-8FB2-F817FF7F69CF",
    u"0F952145-A33A-16b1-60F2-DEC569EFDA04"};
// Set by the client to have the agent show its window; set by the agent
// when its window is done.
constexpr char16_t kShowWindowEvent[] = u"8F7D5D1D-E648-4b56-9161-C5FF277B9C4D";
constexpr char16_t kWindowReturnEvent[] = u"2CC3BBF4-F86E-4bc4-8FB2-F817FF7F69CF";

}  // namespace agentprotocol
