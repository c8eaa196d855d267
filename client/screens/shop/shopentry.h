#pragma once
// The guard before a shop purchase or gift starts: a pending World Cup
// entry or search is shown instead (the lobby's invitation check, notice
// kind 10), and inside a World Cup lobby the notice that the shop's items
// serve the career modes only.
#include <functional>
#include <string>

constexpr int kShopEntryNoticeKind = 10;
// The career-mode notice (shared with the honour shop's cells).
extern const char16_t kShopCareerModeNotice[];

struct SShopEntryHooks {
    // The lobby's invitation check: 1 when nothing was pending, 0 when it
    // showed what blocks the action.
    std::function<int(int noticeKind)> checkPendingInvites;
    // The notice box (the default is ShowMessageBoxEx).
    std::function<void(std::u16string const& text)> notice;
};
// Filled by the lobby at start-up; a test may replace it.
void SetShopEntryHooks(SShopEntryHooks hooks);

// 1 when the purchase may go on, 0 when it is stopped (its reason shown).
int ConfirmShopAction();
