#pragma once
// Layers: drawable rectangles that show a canvas (or a timed sequence of
// canvases) with a colour and alpha, a blend mode, a clip rectangle and a
// depth. All live layers stand in one list in drawing order; later layers
// cover earlier ones. Coordinates are centred on the screen, y downwards.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/vector.h"

#include <cstdint>
#include <vector>

struct SRenderContext;

struct BND {
    int left, top, right, bottom;
};

class BND_ZRefCounted : public ZRefCounted, public BND {
};

// How the layer list handles its members. The list's own depth accessors
// only store the value (the layer's SetDepth moves it in the list).
class ILayerListCallBack {
public:
    virtual int ListGetDepth() = 0;
    virtual void ListSetDepth(int depth) = 0;
    // index 0: the member's node in the list; index 1: its sequence number.
    virtual void SetListData(int index, std::uintptr_t value) = 0;
    virtual std::uintptr_t GetListData(int index) = 0;
    virtual ILayerListCallBack* GetParentEntry() = 0;
    virtual void SetParentEntry(ILayerListCallBack* parent) = 0;
    virtual void Draw(SRenderContext& rc) = 0;

protected:
    ~ILayerListCallBack() = default;
};

class CLayerList : public ZRefCounted {
public:
    using Node = ILayerListCallBack**;

    void Insert(ILayerListCallBack* member);
    void Remove(ILayerListCallBack* member);
    void Reposition(ILayerListCallBack* member, int depth, ILayerListCallBack* parentEntry);
    // Clears every member's list data and empties the list.
    void UnlinkAll();

    ZList<ILayerListCallBack*> const& Members() const { return m_list; }
    // True when a is drawn after b.
    static bool Greater(ILayerListCallBack* a, ILayerListCallBack* b);

private:
    std::uint64_t NextSequence() { return m_counter++; }
    // The member and its descendants: contiguous in the list.
    std::vector<ILayerListCallBack*> TakeRun(ILayerListCallBack* member, Node& before, Node& after);
    void PutAfter(Node pos, std::vector<ILayerListCallBack*> const& run);
    void PutBefore(Node pos, std::vector<ILayerListCallBack*> const& run);

    ZList<ILayerListCallBack*> m_list;
    std::uint64_t m_counter = 0x80000001u;
};

class IOBPaneLayer : public ZRefCounted, public ILayerListCallBack {
public:
    ~IOBPaneLayer() override = default;
    // The vector that links the layer's position to its parent layer's:
    // the position vector itself, or a vector the position hangs from (a
    // pane that zooms about its centre). Attaching the layer chains that
    // one, so the anchor survives a re-attach (a raise, a re-activation).
    void SetPosAnchor(COBGraphVector* anchor) { m_posAnchor = anchor; }
    COBGraphVector* GetPosLink() { return m_posAnchor ? m_posAnchor.get() : GetPosVec(); }
    virtual void SetColor(std::uint32_t argb) = 0;
    virtual bool SetParentLayer(IOBPaneLayer* layer) = 0;
    virtual IOBPaneLayer* GetParentLayer() = 0;
    virtual COBGraphVector* GetPosVec() = 0;
    virtual COBGraphVector* GetSizeVec() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool SetVisible(bool visible) = 0;
    virtual void SetSuppressed(bool suppressed) = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsSuppressed() = 0;
    virtual void ClearCanvases() = 0;
    virtual void AddCanvas(COBGraphCanvas* canvas, int duration, bool repeat, int alphaFrom = -1, int alphaTo = -1,
                           int zoomFrom = 0, int zoomTo = 0) = 0;
    virtual COBGraphCanvas* GetCanvas() = 0;
    virtual void SetDepth(int depth) = 0;
    virtual int GetDepth() = 0;
    virtual COBGraphVector* GetAlphaVec() = 0;
    virtual void SetMode(int mode) = 0;
    virtual void SetClip(int left, int top, int right, int bottom) = 0;
    virtual void ClearClip() = 0;
    virtual BND GetClip() = 0;

private:
    ZRef<COBGraphVector> m_posAnchor;
};

// Makes child a child of parent the way panes do: parent layer, then the
// position and alpha vectors follow the parent's.
bool AttachChildLayer(IOBPaneLayer* child, IOBPaneLayer* parent);

class COBGraphLayer : public IOBPaneLayer {
public:
    COBGraphLayer(int x, int y, int width, int height, int depth);
    ~COBGraphLayer() override;

    void SetColor(std::uint32_t argb) override;
    bool SetParentLayer(IOBPaneLayer* layer) override;
    IOBPaneLayer* GetParentLayer() override { return m_parent; }
    COBGraphVector* GetPosVec() override { return m_pos; }
    COBGraphVector* GetSizeVec() override { return m_size; }
    int GetWidth() override { return m_size->GetLocalX(); }
    int GetHeight() override { return m_size->GetLocalY(); }
    bool SetVisible(bool visible) override;
    void SetSuppressed(bool suppressed) override { m_suppressed = suppressed; }
    bool IsVisible() override;
    bool IsSuppressed() override;
    void ClearCanvases() override;
    void AddCanvas(COBGraphCanvas* canvas, int duration, bool repeat, int alphaFrom = -1, int alphaTo = -1,
                   int zoomFrom = 0, int zoomTo = 0) override;
    COBGraphCanvas* GetCanvas() override;
    void SetDepth(int depth) override;
    int GetDepth() override { return m_depth; }
    COBGraphVector* GetAlphaVec() override { return m_alpha; }
    void SetMode(int mode) override { m_mode = mode; }
    void SetClip(int left, int top, int right, int bottom) override;
    void ClearClip() override { m_clip = nullptr; }
    BND GetClip() override;

    int ListGetDepth() override { return m_depth; }
    void ListSetDepth(int depth) override { m_depth = depth; }
    void SetListData(int index, std::uintptr_t value) override;
    std::uintptr_t GetListData(int index) override;
    ILayerListCallBack* GetParentEntry() override { return m_parentEntry; }
    void SetParentEntry(ILayerListCallBack* parent) override { m_parentEntry = parent; }
    void Draw(SRenderContext& rc) override;

    void Zoom(int percent, int duration);
    int GetMode() const { return m_mode; }
    COBGraphVector* GetRedVec() { return m_red; }
    COBGraphVector* GetGreenBlueVec() { return m_greenBlue; }

private:
    struct CANVASENTRY {
        ZRef<COBGraphCanvas> canvas;
        int duration;
        bool repeat;
        int alphaFrom, alphaTo;
        int zoomFrom, zoomTo;
        std::uint32_t switchTime;
        std::uint32_t id;
    };

    void OnCanvasChange(COBGraphCanvas* oldCanvas, COBGraphCanvas* newCanvas);
    void BeginEntry(CANVASENTRY& e, std::uint32_t now);
    void StepSequence(std::uint32_t now);

    ZRef<CLayerList> m_list;
    ZRef<IOBPaneLayer> m_parent;
    ZRef<COBGraphVector> m_alpha, m_red, m_greenBlue, m_size, m_pos;
    int m_depth = 0;
    int m_mode = 0;
    ZList<CANVASENTRY> m_canvases;
    std::uint32_t m_entryIds = 0;
    std::uintptr_t m_node = 0;
    std::uintptr_t m_sequence = 0;
    ILayerListCallBack* m_parentEntry = nullptr;
    bool m_visible = true;
    bool m_suppressed = false;
    ZRef<BND_ZRefCounted> m_clip;

    // The vertex grid and what it was computed for.
    int m_gridKey[8] = {};
    std::vector<float> m_gridX, m_gridY;
    int m_gridColumns = 0;
    BND m_gridBounds {};
};
