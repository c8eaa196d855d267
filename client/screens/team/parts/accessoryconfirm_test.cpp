// The accessory equip confirmation: its texts, the request of each action
// through the slots' rules, cancel, and a code without a product.
#include "client/screens/team/parts/accessoryconfirm.h"

#include "client/data/managers/shop.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// A null pane and a pane that is no text control both give "(none)", because dynamic_cast yields
// null for either. A missing child then shows as a failed comparison instead of a crash.
std::u16string ConfirmTextOf(CPane* p)
{
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    return t ? t->GetText() : u"(none)";
}

// A string literal cannot be a template argument, so the name lives in an array of static storage
// that the base suite takes as its parameter.
constexpr char kConfirmShots[] = "OB2_SHOP_SHOTS";
class AccessoryConfirm : public TGrabSuite<kConfirmShots> {
protected:
    // The layouts with the test's own image, or with the sample's pictures.
    virtual std::map<std::string, std::string> Files()
    {
        std::map<std::string, std::string> files = TestDialogFiles();
        // Indexing the map replaces an entry already stored under the same path, so these two
        // layouts win over whatever the common dialog files hold there.
        for (char const* name : {"_itempopupaccessory.xml", "_itempopupcrest.xml"})
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
        return files;
    }
    void SetUp() override
    {
        // Files() is virtual and is called after construction, so a derived suite's override
        // supplies the files here.
        region = std::make_unique<TextTestRegion>("korea", Files());
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        RegisterAccessoryConfirmDialog();
        // Each send adds one entry to sent, replies and timeouts, which keeps the three in step by
        // index. The lambdas hold this fixture's address, so the seam must be cleared before the
        // fixture is destroyed.
        SetAccessoryConfirmSeam({[this](std::vector<std::uint8_t> const& b, int reply, int timeout) {
                                     sent.push_back(b);
                                     replies.push_back(reply);
                                     timeouts.push_back(timeout);
                                 },
                                 [this](std::u16string const& t) { boxes.push_back(t); }});
        // The key and the item code are different numbers. Open passes 41500 as the key in every
        // request and varies the code, which lets a test ask for a code that has no product.
        OBItemInfo p;
        p.key = 41500;
        p.itemCode = 310200;
        p.name = ZXStringW(u"빨간 헤어");
        p.texts[1] = ZXStringW(u"머리 모양");
        p.iconName = ZXStringW(u"acc_310200"); // the sample's icon name
        shop.AddItemInfo(p);
    }
    void TearDown() override
    {
        // The seam goes first because its lambdas write into this fixture's vectors.
        SetAccessoryConfirmSeam({});
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", {});
        // The panes are deleted while the region they were built in still exists; the region is
        // released after them.
        DeletePaneSingletons();
        region.reset();
    }
    // The five numbers are the player, the entry key 77, the item code, the product key 41500 and
    // the action, in that order. The result is the first dialog of this type under the root, or
    // null when none stands there.
    CItemAccessoryUseConfirmDialog* Open(std::uint32_t code, std::int64_t action, std::uint32_t player = 1030)
    {
        EXPECT_TRUE(OpenRegisteredDialog({"CItemAccessoryUseConfirmDialog", {player, 77, code, 41500, action}, {}}));
        return CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CItemAccessoryUseConfirmDialog>(0, false);
    }
    std::unique_ptr<TextTestRegion> region;
    // The path names no real file, so the tests rely on the one product that SetUp adds.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<int> replies, timeouts;
    std::vector<std::u16string> boxes;
};

} // namespace

TEST_F(AccessoryConfirm, EquipAndTakeOffSendTheirRequests)
{
    struct Case { std::uint8_t action; const char16_t* question; };
    for (const Case c : {Case {kAccessoryConfirmEquip, u"장착 하시겠습니까?"}, Case {kAccessoryConfirmUnequip, u"해제 하시겠습니까?"}}) {
        // Clearing here makes the size check below count this pass alone. The replies and timeouts
        // keep growing over both passes, which is why they are read with back().
        sent.clear();
        CItemAccessoryUseConfirmDialog* d = Open(310200, c.action);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ConfirmTextOf(d->GetChildByIndex(kAcfName)), u"빨간 헤어");
        EXPECT_EQ(ConfirmTextOf(d->GetChildByIndex(kAcfDesc)), u"머리 모양");
        EXPECT_EQ(ConfirmTextOf(d->GetChildByIndex(kAcfNote)), u"꾸미기 아이템은 한 선수에게만 적용 됩니다.");
        EXPECT_EQ(ConfirmTextOf(d->GetChildByIndex(kAcfQuestion)), c.question);
        // The temporary id lives until the end of the full expression, so the raw pointer from
        // get() is valid for the whole call.
        d->OnChildBtnClicked(CPaneID::Make({kAcfOk}).get(), 0);
        ASSERT_EQ(sent.size(), 1u);
        // u8 action, u32 code, u32 player, u32 entry key.
        EXPECT_EQ(sent[0], (std::vector<std::uint8_t> {c.action, 0xb8, 0xbb, 0x04, 0, 0x06, 0x04, 0, 0, 77, 0, 0, 0}));
        EXPECT_EQ(replies.back(), 89);
        EXPECT_EQ(timeouts.back(), 600000);
        // A request that went out also closes the dialog, so no instance is left for the next pass
        // to find by mistake.
        EXPECT_EQ(CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CItemAccessoryUseConfirmDialog>(0, false), nullptr);
    }
}

TEST_F(AccessoryConfirm, CancelSendsNothingAndAnUnknownCodeNamesNoProduct)
{
    CItemAccessoryUseConfirmDialog* d = Open(310200, kAccessoryConfirmEquip);
    ASSERT_NE(d, nullptr);
    d->OnChildBtnClicked(CPaneID::Make({kAcfCancel}).get(), 0);
    // Each test gets a new fixture, so the list was empty before the click and needs no clearing.
    EXPECT_TRUE(sent.empty());
    // The request still carries the key 41500 of the known product. The refusal must therefore
    // follow the item code, or the message below would name the product of that key.
    d = Open(999999, kAccessoryConfirmEquip);
    ASSERT_NE(d, nullptr);
    d->OnChildBtnClicked(CPaneID::Make({kAcfOk}).get(), 0);
    EXPECT_TRUE(sent.empty());
    // Exactly one box also shows that the cancel above raised none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find(u"빨간"), std::u16string::npos);
    // No player: the rules refuse, nothing is sent.
    d = Open(310200, kAccessoryConfirmEquip, 0);
    ASSERT_NE(d, nullptr);
    d->OnChildBtnClicked(CPaneID::Make({kAcfOk}).get(), 0);
    EXPECT_TRUE(sent.empty());
    // The second box shows that the refusal is told to the user and not dropped silently.
    EXPECT_EQ(boxes.size(), 2u);
}

namespace {

class AccessoryConfirmPictures : public AccessoryConfirm {
protected:
    // These tests read pixels and picture sizes, so they take the sample layouts unchanged along
    // with the sample's pictures.
    std::map<std::string, std::string> Files() override
    {
        std::map<std::string, std::string> files = TestDialogFiles();
        for (char const* name : {"_itempopupaccessory.xml", "_itempopupcrest.xml"})
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        AddSamplePictures(files, "newcrest");
        AddSamplePictures(files, "item");
        return files;
    }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 40 and one starting at x = 40 give false.
bool Overlap(PANERECT const& a, PANERECT const& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST_F(AccessoryConfirmPictures, TheNameAndTeamStandOnTheFrameBesideTheLargeCrest)
{
    CItemAccessoryUseConfirmDialog* d = Open(310200, kAccessoryConfirmEquip);
    ASSERT_NE(d, nullptr);
    // The frame under the player's name and team: no white entry fields
    // (the input dialog's picture had two there).
    CPane* frame = d->GetChildByIndex(kAcfImage);
    // A missing frame, a frame without a layer and a layer without a canvas all end as null here,
    // and the assertion below catches the three cases together.
    COBGraphCanvas* canvas = frame && frame->GetLayer() ? frame->GetLayer()->GetCanvas() : nullptr;
    ASSERT_NE(canvas, nullptr);
    const PANERECT box = d->GetRect();
    for (int child : {int(kAcfPlayerName), int(kAcfTeamName)}) {
        // The text's rectangle is used directly as canvas coordinates, which fits as long as the
        // frame's picture starts at the dialog's own corner.
        const PANERECT r = d->GetChildByIndex(child)->GetRect();
        // The mask in the loop drops the top byte of the pixel, so a white pixel counts whatever
        // that byte holds.
        int white = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                white += (CanvasPixel(canvas, x, y) & 0xffffffu) == 0xffffffu ? 1 : 0;
        EXPECT_EQ(white, 0) << child;
    }
    // The card shows the large crest (40 x 40 in the sample): it keeps clear
    // of the texts beside and below it, inside the dialog.
    auto* card = dynamic_cast<PCrestPlayer*>(d->GetChildByIndex(kAcfCard));
    ASSERT_NE(card, nullptr);
    CPane* crest = card->GetChildByIndex(PCrestPlayer::kCrest);
    ASSERT_NE(crest, nullptr);
    // The crest's picture is set by hand before its rectangle is read, since the 40 x 40 expected
    // below is that picture's size.
    crest->SetBkImage(u"newcrest\\t10b.tga", 0, 0);
    ASSERT_NE(crest->GetLayer()->GetCanvas(), nullptr);
    // The crest is a child of the card, while the texts are children of the dialog. Root
    // coordinates put them on one scale for the overlap checks.
    PANERECT c = crest->GetRectOnRoot();
    EXPECT_EQ(c.right - c.left, 40);
    EXPECT_EQ(c.bottom - c.top, 40);
    for (int child : {int(kAcfPlayerName), int(kAcfTeamName), int(kAcfNote), int(kAcfQuestion)})
        EXPECT_FALSE(Overlap(c, d->GetChildByIndex(child)->GetRectOnRoot())) << child;
    const PANERECT dialog = d->GetRectOnRoot();
    EXPECT_TRUE(c.left >= dialog.left && c.right <= dialog.right && c.bottom <= dialog.bottom);
    EXPECT_EQ(box.bottom - box.top, canvas->GetHeight()) << "the frame is the dialog's size";
}

TEST_F(AccessoryConfirmPictures, TheItemsIconFillsItsBox)
{
    // The sample had only the accessories' small looks (_s, _s_r, _b), not
    // the product icon the dialog draws: the box stood empty.
    CItemAccessoryUseConfirmDialog* d = Open(310200, kAccessoryConfirmEquip);
    ASSERT_NE(d, nullptr);
    CPane* icon = d->GetChildByIndex(kAcfIcon);
    ASSERT_NE(icon, nullptr);
    COBGraphCanvas* canvas = icon->GetLayer() ? icon->GetLayer()->GetCanvas() : nullptr;
    ASSERT_NE(canvas, nullptr) << "no icon";
    const PANERECT r = icon->GetRect();
    // Equal width and height mean the icon neither leaves part of its box empty nor needs to be
    // cut or stretched to fit.
    EXPECT_EQ(canvas->GetWidth(), r.right - r.left);
    EXPECT_EQ(canvas->GetHeight(), r.bottom - r.top);
}
