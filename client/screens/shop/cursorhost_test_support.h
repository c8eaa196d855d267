#pragma once
// The shop tests' cursor host: a root layer of the client's size and no
// panes; with `makesBoxes` each tooltip gets a box layer of its own, so that
// a test sees a tooltip shown and taken away.
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/layer.h"

struct ShopCursorHost : ICursorHost {
    explicit ShopCursorHost(bool boxes = false) : makesBoxes(boxes) {}
    CPane* GetRootPane() override { return nullptr; }
    IOBPaneLayer* GetRootLayer() override { return root; }
    bool IsWaiting() override { return false; }
    ZRef<IOBPaneLayer> MakeTooltipBox(std::u16string const&, std::u16string const&, IOBPaneLayer*) override
    {
        return makesBoxes ? ZRef<IOBPaneLayer>(new COBGraphLayer(0, 0, 40, 20, 0)) : nullptr;
    }
    void GetPaneSize(CPane*, int& w, int& h) override { w = h = 0; }
    void MovePane(CPane*, int, int) override {}
    void MoveBox(IOBPaneLayer*, int, int) override {}
    bool IsPaneShown(CPane*) override { return false; }
    void ShowPane(CPane*, bool) override {}
    bool makesBoxes;
    ZRef<IOBPaneLayer> root = new COBGraphLayer(-512, -384, 1024, 768, 0);
};
