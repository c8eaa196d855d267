// The sample's plain dialogs on their own pictures: each frame as large as
// its dialog, white fields under its edits and nowhere else (the input
// dialog's picture brought its own two), and the buttons' pictures as wide
// as the buttons.
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SampleFrames : public PackRootSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        AddSamplePictures(files, "lobby");
        OpenPack(files);
    }
};

struct FramedLayout {
    char16_t const* path;
    bool buttonsAtTheirPictures; // the dialog's own buttons (not small pager keys)
};

TEST_F(SampleFrames, EachFrameIsItsDialogsSizeAndPlain)
{
    // An image takes its picture's size: the 420 x 400 memo picture ran far
    // below the smaller dialogs, and the input dialog's picture brought its
    // two white entry fields under texts and lists.
    const FramedLayout layouts[] = {
        {u"xml\\_BigSpeaker.xml", true},
        {u"xml\\_BigSpeaker_result.xml", true},
        {u"xml\\_memo_receive.xml", true},
        {u"xml\\_memo_send.xml", true},
        {u"xml\\_memo_box.xml", false},
        {u"xml\\_repurchase.xml", false},
        {u"xml\\_random_lp.xml", true},
        {u"xml\\_userprofile_setting.xml", true},
        {u"xml\\_friendrequest.xml", false},
        {u"xml\\_cnlogin.xml", true},
        {u"xml\\_quest_complete_small.xml", true},
        {u"xml\\_regionselect.xml", true},
        {u"xml\\_timebased_reward_popup.xml", true},
        {u"xml\\_weeklyleaderboarddlg.xml", true},
    };
    for (FramedLayout const& l : layouts) {
        const std::string name(l.path + 4, l.path + std::char_traits<char16_t>::length(l.path));
        ZRef<CPane> p = new CPane();
        ASSERT_EQ(LoadLayout(p, l.path, pm->GetRoot(), 0, -1, 0), 1) << name;
        const PANERECT box = p->GetRect();
        CPane* frame = p->GetChildByIndex(0);
        ASSERT_NE(frame, nullptr) << name;
        COBGraphCanvas* canvas = frame->GetLayer() ? frame->GetLayer()->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr) << name;
        EXPECT_EQ(canvas->GetWidth(), box.right - box.left) << name;
        EXPECT_EQ(canvas->GetHeight(), box.bottom - box.top) << name;
        // White only under the edits (black text), each edit on a white
        // field: none elsewhere.
        auto white = [&](int x, int y) { // near white: a field's smoothed inner edge too
            const std::uint32_t c = CanvasPixel(canvas, x, y);
            return (c & 0xffu) >= 0xe0u && (c >> 8 & 0xffu) >= 0xe0u && (c >> 16 & 0xffu) >= 0xe0u;
        };
        std::vector<PANERECT> edits;
        for (ZRef<CPane> const& c : p->Children())
            if (dynamic_cast<CEditCtrl*>(c.get())) {
                const PANERECT r = c->GetRect();
                edits.push_back(r);
                int dark = 0; // inside the field's border
                for (int y = r.top + 1; y < r.bottom - 1; ++y)
                    for (int x = r.left + 1; x < r.right - 1; ++x)
                        dark += white(x, y) ? 0 : 1;
                EXPECT_EQ(dark, 0) << name << " edit at " << r.top;
            }
        int stray = 0;
        for (int y = 0; y < canvas->GetHeight(); ++y)
            for (int x = 0; x < canvas->GetWidth(); ++x)
                if (white(x, y) && std::none_of(edits.begin(), edits.end(), [&](PANERECT const& r) {
                        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    }))
                    ++stray;
        EXPECT_EQ(stray, 0) << name;
        for (ZRef<CPane> const& c : p->Children()) {
            const PANERECT r = c->GetRect();
            EXPECT_TRUE(r.right <= box.right - box.left && r.bottom <= box.bottom - box.top) << name;
            if (!l.buttonsAtTheirPictures || !dynamic_cast<CBtnCtrl*>(c.get()) || c->GetLayer() == nullptr ||
                c->GetLayer()->GetCanvas() == nullptr)
                continue;
            EXPECT_EQ(c->GetLayer()->GetCanvas()->GetWidth(), r.right - r.left) << name;
        }
        p->Close();
    }
}

} // namespace
