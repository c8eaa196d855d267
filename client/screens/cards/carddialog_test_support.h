#pragma once
// Shared by the card dialogs' tests: the Korean region on the sample
// layouts (with their pictures when a screen grab is asked for), the root
// pane, a recorder of what the client sends, and every message box
// answered OK with its text kept.
#include "client/core/app/sentrecorder_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class Suite>
class TCardDialogSuite : public Suite {
protected:
    void OpenRig(bool withPictures) { OpenRigOn(SampleLayoutFiles(withPictures)); }
    void OpenRigOn(std::map<std::string, std::string> const& files)
    {
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return boxAnswer;
        });
    }
    // After the test's own panes and data are gone.
    void CloseRig()
    {
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(false);
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        region.reset();
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    std::vector<std::u16string> boxes;
    int boxAnswer = IDOK;
};
