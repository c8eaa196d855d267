#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zfilter.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/graph_test_support.h"

#include <zlib.h>

namespace {

// An image entry written by our own canvas writer.
std::string Image(int w, int h)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(w, h, 0, OBKIND_A8R8G8B8);
    FillRect(c, 0, w, 0, h, 0xffffffffu);
    ZMemoryStream s;
    {
        ZArchive ar(&s, false);
        c->Serialize(ar);
    }
    std::string raw(s.GetLength(), '\0');
    s.Seek(0, ZISeekableStream::kFromStart);
    s.ReadAll(raw.data(), static_cast<std::uint32_t>(raw.size()));
    uLongf n = compressBound(raw.size());
    std::string z(n, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<Bytef const*>(raw.data()), raw.size());
    std::uint32_t size = static_cast<std::uint32_t>(raw.size());
    return std::string(reinterpret_cast<char const*>(&size), 4) + z.substr(0, n);
}

struct Host : ICursorHost {
    CPane* GetRootPane() override { return reinterpret_cast<CPane*>(this); }
    IOBPaneLayer* GetRootLayer() override { return root; }
    bool IsWaiting() override { return waiting; }
    ZRef<IOBPaneLayer> MakeTooltipBox(std::u16string const&, std::u16string const&, IOBPaneLayer*) override
    {
        ++boxes;
        return new COBGraphLayer(0, 0, 120, 30, 0);
    }
    void GetPaneSize(CPane*, int& w, int& h) override { w = 200, h = 100; }
    void MovePane(CPane*, int x, int y) override { paneX = x, paneY = y; }
    void MoveBox(IOBPaneLayer*, int x, int y) override { boxX = x, boxY = y; }
    bool IsPaneShown(CPane*) override { return shown; }
    void ShowPane(CPane*, bool s) override { shown = s; }

    ZRef<IOBPaneLayer> root = new COBGraphLayer(-512, -384, 1024, 768, 0);
    bool waiting = false, shown = false;
    int boxes = 0, paneX = 0, paneY = 0, boxX = 0, boxY = 0;
};

class Cursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Region("DAK", {{"img/common/_cursor.tga", Image(12, 20)}, {"img/common/_cursor_watch.tga", Image(16, 16)}});
        host = std::make_unique<Host>();
        host->root->SetColor(0xffffffffu);
        cursor = new CCursor(host.get());
    }
    void TearDown() override
    {
        delete cursor;
        host.reset();
        delete CCanvasLib::Published();
    }
    TestProgramFolder folder {"cursor"};
    GraphDevice device;
    std::unique_ptr<Host> host;
    CCursor* cursor = nullptr;
};

TEST_F(Cursor, ShapesKeepThePointAndFollowTheRoot)
{
    cursor->MoveTo(100, 200);
    IOBPaneLayer* arrow = cursor->GetLayer();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetWidth(), 12);
    cursor->SetShape(0);
    EXPECT_EQ(cursor->GetLayer(), arrow);  // the same shape changes nothing
    host->waiting = true;
    cursor->SetDefaultShape();
    EXPECT_EQ(cursor->GetShape(), 5);
    IOBPaneLayer* watch = cursor->GetLayer();
    EXPECT_NE(watch, arrow);
    EXPECT_EQ(watch->GetWidth(), 16);
    EXPECT_EQ(watch->GetPosVec()->GetX(), -512 + 100);
    EXPECT_EQ(watch->GetPosVec()->GetY(), -384 + 200);
    EXPECT_EQ(watch->GetDepth(), 7);
    EXPECT_EQ(watch->GetAlphaVec()->GetX(), 255);
    host->root->GetAlphaVec()->SetXY(0, 0);  // the root fades out: so does the cursor
    EXPECT_EQ(watch->GetAlphaVec()->GetX(), 0);
}

TEST_F(Cursor, TooltipBoxOnlyWithText)
{
    cursor->SetTooltip(nullptr, u"");
    EXPECT_EQ(cursor->GetTooltipBox(), nullptr);
    cursor->SetTooltip(u"name", nullptr);
    EXPECT_NE(cursor->GetTooltipBox(), nullptr);
    cursor->SetTooltip(u"name", nullptr);
    EXPECT_EQ(host->boxes, 1);
    cursor->HideTooltip();
    EXPECT_EQ(cursor->GetTooltipBox(), nullptr);
}

TEST_F(Cursor, TooltipPaneStaysOnScreen)
{
    CPane* pane = reinterpret_cast<CPane*>(0x40);
    cursor->MoveTo(100, 100);
    cursor->SetTooltip(u"tip", u"more");
    cursor->SetTooltipPane(pane);
    EXPECT_TRUE(host->shown);
    EXPECT_EQ(host->paneX, 116);
    EXPECT_EQ(host->paneY, 109);
    EXPECT_EQ(host->boxY, 109 + 100 + 14);
    // Near the bottom right corner: above and to the left of the point.
    cursor->MoveTo(1000, 740);
    cursor->PlaceTooltip();
    EXPECT_EQ(host->paneX, 1000 - 200 - 16);
    EXPECT_EQ(host->paneY, 740 + 9 - 144 + 30 + 14);  // the whole group moved up by its height
    EXPECT_LT(host->boxY, host->paneY);
    EXPECT_EQ(host->boxX, host->paneX);
    cursor->SetTooltipPane(nullptr);
    EXPECT_FALSE(host->shown);
}

}  // namespace
