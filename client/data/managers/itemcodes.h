#pragma once
// Tests over item codes that several managers share.
#include <cstdint>

// The premium membership items, by grade.
constexpr std::uint32_t kPremiumMembershipItems[] = {20010000, 20010100, 20010200};

// Items the main bar can use, and the recovery items among them.
bool IsMainBarUsableItem(std::uint32_t itemCode);
bool IsRecoveryItem(std::uint32_t itemCode);

// Items held as a count: the inventory asks how many to use.
bool IsCountableItem(std::uint32_t itemCode);
// Items whose use request turns the main bar's item switch off.
bool IsMainBarReleasingItem(std::uint32_t itemCode);
// Items without a period ("기간 제한 없음").
bool IsPermanentItem(std::uint32_t itemCode);
// The three reward items the reward popups leave out of their "%s (%s) %d개"
// lines (550101, 550201, 550301).
bool IsExcludedRewardItem(std::uint32_t itemCode);
