#pragma once
// The owned-item pool's repurchase offer over the pane tree: deferred
// behind a message box on top, shown only over a full screen, offered
// through the screen services' repurchase popup.
#include "client/data/managers/itempools.h"

class CRepurchaseHost : public IRepurchaseHost
{
public:
    bool DeferBehindMessageBox(std::function<void()> later) override;
    bool FullScreenShown() override;
    bool IsItemSold(std::uint32_t code) override;
    void OfferRepurchase(std::uint32_t code, const std::u16string& message, const std::u16string& cancel) override;
};

// Installs one host for the process.
void InstallRepurchaseHost();
