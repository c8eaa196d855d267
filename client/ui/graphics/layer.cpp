/*
 * Keeps the layers sorted in drawing order and draws each layer's current canvas as a grid of
 * textured tiles. A list member carries its list node in data slot 0, zero while it is not linked,
 * and its sequence number in slot 1. CLayerList::Greater defines the order from parents, depths
 * and sequence numbers, so a linked member's depth or parent is changed through Reposition, which
 * moves it together with its neighbouring descendants. A layer's place, size and colours are
 * vectors that can move over time, and its queue of canvases sets them as entries begin and end.
 * Draw first steps that queue, then describes the layer, draws it, or both.
 */
#include "client/ui/graphics/layer.h"

#include "client/ui/graphics/graph.h"
#include "platform/base/clocks.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <climits>

// --------------------------------------------------------------- the list

namespace {

// Walks up from the parent of x, so a member is not its own descendant and a null x gives false.
bool IsDescendant(ILayerListCallBack* x, ILayerListCallBack* ancestor)
{
    for (ILayerListCallBack* p = x ? x->GetParentEntry() : nullptr; p; p = p->GetParentEntry())
        if (p == ancestor)
            return true;
    return false;
}

// A higher number means inserted or repositioned later; it breaks ties between equal depths.
std::uint64_t Seq(ILayerListCallBack* m)
{
    return m->GetListData(1);
}

}  // namespace

// True when a belongs nearer the tail than b. Both parent chains are climbed until a pair is found
// that can be compared directly: two siblings, or a parent and its child. Members deep in
// different trees are thus ordered by their ancestors.
bool CLayerList::Greater(ILayerListCallBack* a, ILayerListCallBack* b)
{
    for (ILayerListCallBack* x = a; x; x = x->GetParentEntry())
        for (ILayerListCallBack* y = b; y; y = y->GetParentEntry()) {
            if (x == y)
                continue;
            // Two members without a parent both give null here and compare as siblings.
            if (x->GetParentEntry() == y->GetParentEntry()) {
                if (x->ListGetDepth() != y->ListGetDepth())
                    return x->ListGetDepth() > y->ListGetDepth();
                return Seq(x) > Seq(y);
            }
            if (x->GetParentEntry() == y) {
                // A parent counts as depth 0 among its children: a child of depth 3 comes after
                // it, one of depth -1 before it, and one of depth 0 goes by sequence.
                if (x->ListGetDepth() != 0)
                    return x->ListGetDepth() > 0;
                return Seq(x) > Seq(y);
            }
            if (y->GetParentEntry() == x) {
                // The same rule seen from the parent's side, hence the reversed sign.
                if (y->ListGetDepth() != 0)
                    return y->ListGetDepth() < 0;
                return Seq(x) > Seq(y);
            }
        }
    return false;
}

void CLayerList::Insert(ILayerListCallBack* member)
{
    // The new number must be there before the search: it makes the member the latest of its depth,
    // so it lands behind its equals.
    member->SetListData(1, NextSequence());
    Node pos = m_list.GetTailPosition();
    while (pos && Greater(*pos, member))
        m_list.GetPrev(pos);
    // A null position means that all members present are greater, or that there are none.
    Node node = pos ? m_list.InsertAfter(pos, member) : m_list.AddHead(member);
    member->SetListData(0, reinterpret_cast<std::uintptr_t>(node));
}

// Unlinks a member with the unbroken run of its descendants on both sides and returns them in list
// order. For A, c1, P, c2, B with c1 and c2 children of P, the run is c1, P, c2, with before at A
// and after at B, either being null at an end of the list. The member must be linked, and the
// sequence numbers are kept.
std::vector<ILayerListCallBack*> CLayerList::TakeRun(ILayerListCallBack* member, Node& before, Node& after)
{
    Node self = reinterpret_cast<Node>(member->GetListData(0));
    Node first = self, last = self;
    for (Node p = self;;) {
        m_list.GetPrev(p);
        if (!p || !IsDescendant(*p, member))
            break;
        first = p;
    }
    for (Node p = self;;) {
        m_list.GetNext(p);
        if (!p || !IsDescendant(*p, member))
            break;
        last = p;
    }
    before = first;
    m_list.GetPrev(before);
    after = last;
    m_list.GetNext(after);
    std::vector<ILayerListCallBack*> run;
    for (Node p = first;;) {
        Node cur = p;
        // Steps on before the node is removed, as a removed node can no longer lead to the next.
        m_list.GetNext(p);
        run.push_back(*cur);
        (*cur)->SetListData(0, 0);
        m_list.RemoveAt(cur);
        if (cur == last)
            break;
    }
    return run;
}

// Puts the run back in its own order; a null position means the head of the list. Each member gets
// its new node, since the old ones went with TakeRun.
void CLayerList::PutAfter(Node pos, std::vector<ILayerListCallBack*> const& run)
{
    for (ILayerListCallBack* m : run) {
        pos = pos ? m_list.InsertAfter(pos, m) : m_list.AddHead(m);
        m->SetListData(0, reinterpret_cast<std::uintptr_t>(pos));
    }
}

void CLayerList::PutBefore(Node pos, std::vector<ILayerListCallBack*> const& run)
{
    // Null means past the end here, so the run goes behind the tail.
    if (!pos) {
        PutAfter(m_list.GetTailPosition(), run);
        return;
    }
    Node prev = pos;
    // When pos is the head this becomes null, which PutAfter takes as the head.
    m_list.GetPrev(prev);
    PutAfter(prev, run);
}

// Changes depth and parent while keeping the list sorted. The member gets a new sequence number
// even when both stay the same, so it then moves behind its siblings of equal depth.
void CLayerList::Reposition(ILayerListCallBack* member, int depth, ILayerListCallBack* parentEntry)
{
    if (!member->GetListData(0)) {
        member->ListSetDepth(depth);
        member->SetParentEntry(parentEntry);
        return;
    }
    int oldDepth = member->ListGetDepth();
    bool parentChanged = member->GetParentEntry() != parentEntry;
    Node before = nullptr, after = nullptr;
    // The run leaves the list before the values change, so the searches below compare only with
    // members outside it and the rest stays in order.
    std::vector<ILayerListCallBack*> run = TakeRun(member, before, after);
    member->ListSetDepth(depth);
    member->SetListData(1, NextSequence());
    if (parentChanged) {
        member->SetParentEntry(parentEntry);
        // A new parent can mean a place in either direction, so the whole list is searched from
        // the tail.
        Node pos = m_list.GetTailPosition();
        while (pos && Greater(*pos, member))
            m_list.GetPrev(pos);
        PutAfter(pos, run);
    } else if (depth < oldDepth) {
        // A smaller depth can only move the run towards the head, so the search starts at its old
        // neighbour there.
        Node pos = before;
        while (pos && Greater(*pos, member))
            m_list.GetPrev(pos);
        PutAfter(pos, run);
    } else {
        // Searches towards the tail. With siblings of depths 1, 2, 2, 4, changing the 1 to 2
        // passes both equals, whose numbers are older, and stops before the 4.
        Node pos = after;
        while (pos && !Greater(*pos, member))
            m_list.GetNext(pos);
        PutBefore(pos, run);
    }
}

void CLayerList::Remove(ILayerListCallBack* member)
{
    if (!member->GetListData(0))
        return;
    Node before = nullptr, after = nullptr;
    std::vector<ILayerListCallBack*> run = TakeRun(member, before, after);
    // Direct children in the run lose their parent entry, while deeper descendants keep theirs.
    // This is finished before the first Insert, whose comparisons climb the parent chains and must
    // not meet the removed member.
    for (ILayerListCallBack* m : run)
        if (m != member && m->GetParentEntry() == member) {
            m->SetParentEntry(nullptr);
            m->SetListData(0, 0);
            m->SetListData(1, 0);
        }
    // Inserted in run order, so the new sequence numbers keep the former order among equal depths.
    for (ILayerListCallBack* m : run)
        if (m != member)
            Insert(m);
    // With slot 0 at zero, a second Remove returns at once.
    member->SetListData(0, 0);
    member->SetListData(1, 0);
}

void CLayerList::UnlinkAll()
{
    // Clearing the slots first lets a layer destroyed later call Remove without reaching for a
    // node that is gone.
    for (ILayerListCallBack* m : m_list) {
        m->SetListData(0, 0);
        m->SetListData(1, 0);
    }
    m_list.RemoveAll();
}

// ------------------------------------------------------------------ layer

bool AttachChildLayer(IOBPaneLayer* child, IOBPaneLayer* parent)
{
    // A refused parent leaves the position and alpha links as they were; a null parent detaches
    // all three.
    if (!child || !child->SetParentLayer(parent))
        return false;
    child->GetPosLink()->SetParent(parent ? parent->GetPosVec() : nullptr);
    child->GetAlphaVec()->SetParent(parent ? parent->GetAlphaVec() : nullptr);
    return true;
}

COBGraphLayer::COBGraphLayer(int x, int y, int width, int height, int depth)
{
    if (COBGraph* g = COBGraph::Instance())
        m_list = g->GetLayerList();
    m_alpha = new COBGraphVector();
    m_red = new COBGraphVector();
    m_greenBlue = new COBGraphVector();
    m_pos = new COBGraphVector(x, y);
    m_size = new COBGraphVector(width, height);
    // The size hangs on the position, which is why width and height are read with GetLocalX and
    // GetLocalY.
    m_size->SetParent(m_pos);
    // Must be set before Insert, which sorts by it.
    m_depth = depth;
    // Alpha starts at 0, so Draw shows nothing until a colour or a canvas entry raises it.
    SetColor(0x00ffffffu);
    if (m_list)
        m_list->Insert(this);
}

COBGraphLayer::~COBGraphLayer()
{
    if (m_list)
        m_list->Remove(this);
}

void COBGraphLayer::SetListData(int index, std::uintptr_t value)
{
    (index == 0 ? m_node : m_sequence) = value;
}

std::uintptr_t COBGraphLayer::GetListData(int index)
{
    return index == 0 ? m_node : m_sequence;
}

// Spreads four channels over three vectors: 0x80ff4020 gives alpha 128, red 255 and the pair green
// 64, blue 32.
void COBGraphLayer::SetColor(std::uint32_t argb)
{
    m_alpha->SetXY(static_cast<int>(argb >> 24), 0);
    m_red->SetXY(static_cast<int>((argb >> 16) & 255), 0);
    m_greenBlue->SetXY(static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255));
}

bool COBGraphLayer::SetParentLayer(IOBPaneLayer* layer)
{
    if (layer == m_parent.get())
        return true;
    // Holds a reference so that the old parent outlives the assignment and can be put back.
    ZRef<IOBPaneLayer> old = m_parent;
    m_parent = layer;
    // Meeting this layer on the way up means the new parent is the layer itself or one of its
    // descendants; the loop is refused and the old parent restored.
    for (IOBPaneLayer* p = layer; p; p = p->GetParentLayer())
        if (p == this) {
            m_parent = old;
            return false;
        }
    ILayerListCallBack* entry = layer;
    if (m_list)
        m_list->Reposition(this, m_depth, entry);
    else
        m_parentEntry = entry;
    return true;
}

// Returns whether the layer's own flag changed, whatever its ancestors show.
bool COBGraphLayer::SetVisible(bool visible)
{
    if (m_visible == visible)
        return false;
    m_visible = visible;
    return true;
}

bool COBGraphLayer::IsVisible()
{
    return m_visible && (!m_parent || m_parent->IsVisible());
}

bool COBGraphLayer::IsSuppressed()
{
    return m_suppressed || (m_parent && m_parent->IsSuppressed());
}

void COBGraphLayer::SetDepth(int depth)
{
    // Goes through the list because depth decides the order; setting the same depth again brings
    // the layer behind its equals.
    if (m_list)
        m_list->Reposition(this, depth, m_parentEntry);
    else
        m_depth = depth;
}

void COBGraphLayer::SetClip(int left, int top, int right, int bottom)
{
    if (!m_clip)
        m_clip = new BND_ZRefCounted();
    m_clip->left = left;
    m_clip->top = top;
    m_clip->right = right;
    m_clip->bottom = bottom;
}

// A clip is stored relative to the layer and moves with it: 0, 0, 50, 20 at position (100, -30)
// becomes 100, -30, 150, -10. A layer's own clip replaces its parent's and is not intersected with
// it. Without one in the chain, the screen around the origin applies.
BND COBGraphLayer::GetClip()
{
    if (m_clip) {
        int x = m_pos->GetX(), y = m_pos->GetY();
        return {m_clip->left + x, m_clip->top + y, m_clip->right + x, m_clip->bottom + y};
    }
    if (m_parent)
        return m_parent->GetClip();
    return {-512, -384, 512, 384};
}

COBGraphCanvas* COBGraphLayer::GetCanvas()
{
    CANVASENTRY* head = m_canvases.GetHeadPosition();
    return head ? head->canvas.get() : nullptr;
}

// Exchanges canvases so that the anchor keeps its place and the scale is carried over. A layer 200
// wide showing a canvas 100 wide with anchor 50 gets one 60 wide with anchor 30: the new width is
// 120, the anchor moves from 100 to 60 within the layer, and the position moves right by 40. Zero
// widths and heights are tested before each division.
void COBGraphLayer::OnCanvasChange(COBGraphCanvas* oldCanvas, COBGraphCanvas* newCanvas)
{
    long long w = m_size->GetLocalX(), h = m_size->GetLocalY();
    long long wo = oldCanvas ? oldCanvas->GetWidth() : 0, ho = oldCanvas ? oldCanvas->GetHeight() : 0;
    long long wn = newCanvas ? newCanvas->GetWidth() : 0, hn = newCanvas ? newCanvas->GetHeight() : 0;
    long long ax = wo ? w * (oldCanvas ? oldCanvas->m_anchorX : 0) / wo : w / 2;
    long long ay = ho ? h * (oldCanvas ? oldCanvas->m_anchorY : 0) / ho : h / 2;
    long long nw, nh;
    if (!newCanvas || oldCanvas) {
        nw = wo ? w * wn / wo : wn;
        nh = ho ? h * hn / ho : hn;
    } else {
        // A first canvas fills the size the layer was given; a side of 0 takes the canvas's own.
        nw = w ? w : wn;
        nh = h ? h : hn;
    }
    long long bx = wn ? (newCanvas ? newCanvas->m_anchorX : 0) * nw / wn : nw / 2;
    long long by = hn ? (newCanvas ? newCanvas->m_anchorY : 0) * nh / hn : nh / 2;
    m_pos->MoveTo(m_pos->GetLocalX() + static_cast<int>(ax - bx), m_pos->GetLocalY() + static_cast<int>(ay - by), 0,
                  true);
    m_size->MoveTo(static_cast<int>(nw), static_cast<int>(nh), 0, true);
}

void COBGraphLayer::ClearCanvases()
{
    // Keeps the canvas alive past RemoveAll, since its size and anchor are still needed. The layer
    // shrinks to nothing at the anchor's place, where the next first canvas will put its own
    // anchor.
    ZRef<COBGraphCanvas> old = GetCanvas();
    m_canvases.RemoveAll();
    OnCanvasChange(old, nullptr);
}

// Applies the start values at once, then moves to the end values over the time left. A negative
// alpha or a zoom of 0 leaves that value alone, and without a duration the end values are not
// used.
void COBGraphLayer::BeginEntry(CANVASENTRY& e, std::uint32_t now)
{
    if (e.alphaFrom >= 0)
        m_alpha->SetXY(e.alphaFrom, 0);
    if (e.zoomFrom)
        Zoom(e.zoomFrom, 0);
    if (e.duration > 0) {
        // The difference stays right when the tick counter wraps. An entry begun late has less
        // time: switching at 1000 and begun at 1200, it goes straight to its end values.
        int left = static_cast<int>(e.switchTime - now);
        if (left < 0)
            left = 0;
        if (e.alphaTo >= 0)
            m_alpha->MoveTo(e.alphaTo, 0, left, true);
        if (e.zoomTo)
            Zoom(e.zoomTo, left);
    }
}

void COBGraphLayer::AddCanvas(COBGraphCanvas* canvas, int duration, bool repeat, int alphaFrom, int alphaTo,
                              int zoomFrom, int zoomTo)
{
    bool first = m_canvases.IsEmpty();
    std::uint32_t now = GetTickCount();
    CANVASENTRY e {canvas, duration, repeat, alphaFrom, alphaTo, zoomFrom, zoomTo, 0, ++m_entryIds};
    // Counts for the first entry only; StepSequence sets the time of later ones when they reach
    // the head.
    e.switchTime = now + static_cast<std::uint32_t>(duration > 0 ? duration : 0);
    if (e.switchTime == 0)
        e.switchTime = 1;
    CANVASENTRY* added = m_canvases.AddTail(e);
    if (first) {
        // Fits the layer to the canvas first, as a zoom in BeginEntry then replaces place and
        // size.
        OnCanvasChange(nullptr, canvas);
        BeginEntry(*added, now);
    }
}

void COBGraphLayer::StepSequence(std::uint32_t now)
{
    CANVASENTRY* head = m_canvases.GetHeadPosition();
    if (!head)
        return;
    std::uint32_t current = head->id;
    // Bounded: an entry of no duration stops the walk, and at most one pass
    // over the sequence is made per draw.
    for (int guard = m_canvases.GetCount() + 1; guard > 0; --guard) {
        head = m_canvases.GetHeadPosition();
        // The signed difference compares correctly across a wrap of the tick counter.
        if (head->duration <= 0 || static_cast<std::int32_t>(now - head->switchTime) < 0)
            break;
        if (head->alphaTo >= 0)
            m_alpha->SetXY(head->alphaTo, 0);
        // Zoom measures the head's canvas, so the end values are applied before the head is
        // removed.
        if (head->zoomTo)
            Zoom(head->zoomTo, 0);
        CANVASENTRY e = *head;
        std::uint32_t expired = e.switchTime;
        m_canvases.RemoveHead();
        // The last entry is put back even if it does not repeat, so the layer keeps its final
        // canvas.
        if (e.repeat || m_canvases.IsEmpty())
            m_canvases.AddTail(e);
        CANVASENTRY* next = m_canvases.GetHeadPosition();
        // Counts from when the last entry was due, not from now, so delays do not add up: due at
        // 1000 and noticed at 1030, an entry of 100 ms still ends at 1100.
        next->switchTime = expired + static_cast<std::uint32_t>(next->duration > 0 ? next->duration : 0);
        if (next->switchTime == 0)
            next->switchTime = 1;
    }
    // Only the entry reached is begun; those passed over just left their end values behind.
    if (m_canvases.GetHeadPosition()->id != current)
        BeginEntry(*m_canvases.GetHeadPosition(), now);
}

// Sets place and size for a zoom of p percent over d milliseconds, replacing the local position. A
// positive p grows about the canvas's centre, a negative one about its anchor. For width 100 and
// anchor 20, p = 200 gives x = -20 - 50 = -70, while p = -200 gives x = -40; the width is 200 in
// both.
void COBGraphLayer::Zoom(int p, int d)
{
    COBGraphCanvas* c = GetCanvas();
    if (p == 0 || !c)
        return;
    long long w = c->GetWidth(), h = c->GetHeight(), cx = c->m_anchorX, cy = c->m_anchorY;
    long long ap = p < 0 ? -p : p;
    long long tx, ty;
    if (p < 0) {
        tx = -cx * ap / 100;
        ty = -cy * ap / 100;
    } else {
        tx = -cx - (p - 100) * w / 200;
        ty = -cy - (p - 100) * h / 200;
    }
    m_pos->MoveTo(static_cast<int>(tx), static_cast<int>(ty), d, true);
    m_size->MoveTo(static_cast<int>(ap * w / 100), static_cast<int>(ap * h / 100), d, true);
}

void COBGraphLayer::Draw(SRenderContext& rc)
{
    if (m_canvases.IsEmpty() || !IsVisible() || IsSuppressed())
        return;
    // Hidden layers return before this, so their queue waits and catches up by at most about one
    // pass when shown again.
    StepSequence(GetTickCount());
    COBGraphCanvas* canvas = GetCanvas();
    if (!canvas || !canvas->HasTiles() || !rc.device)
        return;
    int alpha = m_alpha->GetX();
    if (alpha <= 0)
        return;
    alpha = std::min(alpha, 255);
    int r = m_red->GetX(), g = m_greenBlue->GetX(), b = m_greenBlue->GetY();
    // Mode bit 4 exempts the layer from the global colours, where 256 is neutral: 200 at a global
    // 128 becomes 100.
    if (!(m_mode & 4)) {
        r = r * rc.globalRed / 256;
        g = g * rc.globalGreen / 256;
        b = b * rc.globalBlue / 256;
    }
    // Without the limit a channel above 255 would spill into its neighbour when packed.
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    std::uint32_t colour = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(clamp(r)) << 16 |
                           static_cast<std::uint32_t>(clamp(g)) << 8 | static_cast<std::uint32_t>(clamp(b));

    // The vertex grid: tile corners of the canvas mapped onto the layer.
    int ox = m_pos->GetX(), oy = m_pos->GetY();
    int sx = m_size->GetLocalX(), sy = m_size->GetLocalY();
    int cw = canvas->GetWidth(), ch = canvas->GetHeight(), tw = canvas->GetTileWidth(), th = canvas->GetTileHeight();
    int key[8] = {ox, oy, sx, sy, cw, ch, tw, th};
    int cols = canvas->TilesPerRow() + 1, rows = canvas->TileRows() + 1;
    // The corners are computed again only when one of these eight values changes.
    if (!std::equal(key, key + 8, m_gridKey) || m_gridX.empty()) {
        std::copy(key, key + 8, m_gridKey);
        m_gridColumns = cols;
        m_gridX.assign(static_cast<size_t>(cols) * rows, 0);
        m_gridY.assign(static_cast<size_t>(cols) * rows, 0);
        m_gridBounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // The last tile is cut at the canvas's edge: width 300 with tiles of 256 has
                // corners at 0, 256 and 300, which a layer 600 wide stretches to 0, 512 and 600.
                long long px = std::min(static_cast<long long>(i) * tw, static_cast<long long>(cw));
                long long py = std::min(static_cast<long long>(j) * th, static_cast<long long>(ch));
                long long x = ox + (cw ? px * sx / cw : 0), y = oy + (ch ? py * sy / ch : 0);
                m_gridX[static_cast<size_t>(j) * cols + i] = static_cast<float>(x);
                m_gridY[static_cast<size_t>(j) * cols + i] = static_cast<float>(y);
                // Taken by minimum and maximum because a negative size mirrors the layer and
                // reverses the corners.
                m_gridBounds.left = std::min(m_gridBounds.left, static_cast<int>(x));
                m_gridBounds.right = std::max(m_gridBounds.right, static_cast<int>(x));
                m_gridBounds.top = std::min(m_gridBounds.top, static_cast<int>(y));
                m_gridBounds.bottom = std::max(m_gridBounds.bottom, static_cast<int>(y));
            }
    }
    auto misses = [&](int l, int t, int rr, int bb) {
        return rr <= rc.visibleLeft || l >= rc.visibleRight || bb <= rc.visibleTop || t >= rc.visibleBottom;
    };
    // A layer off the screen returns before the description, so its changes there leave no record.
    if (misses(m_gridBounds.left, m_gridBounds.top, m_gridBounds.right, m_gridBounds.bottom))
        return;

    BND clip = GetClip();
    // Point sampling only at the canvas's own size, mirrored or not, and at level 0; otherwise
    // linear.
    int filter = (std::abs(sx) == cw && std::abs(sy) == ch && canvas->GetLevel() == 0) ? 1 : 2;
    int blend = m_mode & ~4;
    if (blend < 1 || blend > 3)
        blend = 0;
    // What the layer may cover: its grid within its clip and the screen.
    int const coverLeft = std::max({m_gridBounds.left, clip.left, rc.visibleLeft});
    int const coverTop = std::max({m_gridBounds.top, clip.top, rc.visibleTop});
    int const coverRight = std::min({m_gridBounds.right, clip.right, rc.visibleRight});
    int const coverBottom = std::min({m_gridBounds.bottom, clip.bottom, rc.visibleBottom});
    if (rc.description) {
        // Going through 32 unsigned bits keeps a negative number from filling the upper half of
        // the word.
        auto word = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); };
        size_t const start = rc.description->size();
        rc.description->insert(rc.description->end(),
                               {reinterpret_cast<std::uintptr_t>(this), 0, word(coverLeft) << 32 | word(coverTop),
                                word(coverRight) << 32 | word(coverBottom), reinterpret_cast<std::uintptr_t>(canvas),
                                colour, word(ox) << 32 | word(oy), word(sx) << 32 | word(sy),
                                word(cw) << 32 | word(ch), word(tw) << 32 | word(th),
                                word(clip.left) << 32 | word(clip.top), word(clip.right) << 32 | word(clip.bottom),
                                word(filter) << 32 | word(blend)});
        // Each tile adds its texture and version, so new contents change the description even when
        // nothing moved.
        for (int j = 0; j + 1 < rows; ++j)
            for (int i = 0; i + 1 < cols; ++i) {
                COBGraphRawCanvas* tile = canvas->TileAt(i, j);
                COBGraphRawCanvasTex* tex = tile ? tile->AsTexture() : nullptr;
                rc.description->push_back(reinterpret_cast<std::uintptr_t>(tex));
                rc.description->push_back(tex ? tex->Version() : 0);
            }
        (*rc.description)[start + 1] = rc.description->size() - start;
    }
    if (rc.describeOnly)
        return;
    // Outside the part being drawn: nothing of it would reach the screen.
    if (rc.drawAreaSet && (coverRight <= rc.drawLeft || coverLeft >= rc.drawRight || coverBottom <= rc.drawTop ||
                           coverTop >= rc.drawBottom))
        return;

    // A point is kept where the plane's sum is not negative, here x - left, y - top, right - x and
    // bottom - y. The device thus cuts the tiles at the clip and their corners need no change.
    float planes[4][4] = {{1, 0, 0, static_cast<float>(-clip.left)},
                          {0, 1, 0, static_cast<float>(-clip.top)},
                          {-1, 0, 0, static_cast<float>(clip.right)},
                          {0, -1, 0, static_cast<float>(clip.bottom)}};
    for (DWORD i = 0; i < 4; ++i)
        rc.device->SetClipPlane(i, planes[i]);
    rc.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0xF);

    if (rc.filterState != filter) {
        DWORD f = filter == 1 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        rc.device->SetSamplerState(0, D3DSAMP_MINFILTER, f);
        rc.device->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
        rc.filterState = filter;
    }
    // The top bit makes mode 0 differ from the fresh state of 0, so the first layer does set its
    // blending.
    if (rc.blendState != (0x80000000u | static_cast<std::uint32_t>(blend))) {
        // Indexed by mode: 0 is ordinary alpha blending, 1 adds, 2 multiplies by the inverted
        // background, and 3 expects colours already multiplied by alpha.
        static DWORD const kSrc[4] = {D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE};
        static DWORD const kDst[4] = {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA};
        rc.device->SetRenderState(D3DRS_SRCBLEND, kSrc[blend]);
        rc.device->SetRenderState(D3DRS_DESTBLEND, kDst[blend]);
        rc.blendState = 0x80000000u | static_cast<std::uint32_t>(blend);
    }

    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            // Index a is the tile's top left corner in the grid and b2 the one a row below; rows
            // are cols entries apart.
            size_t a = static_cast<size_t>(j) * cols + i, b2 = a + cols;
            OBQuad q {{m_gridX[a], m_gridX[a + 1], m_gridX[b2], m_gridX[b2 + 1]},
                      {m_gridY[a], m_gridY[a + 1], m_gridY[b2], m_gridY[b2 + 1]}};
            float l = std::min({q.x[0], q.x[1], q.x[2], q.x[3]}), rr = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
            float t = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), bb = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
            if (misses(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(bb)))
                continue;
            COBGraphRawCanvas* tile = canvas->TileAt(i, j);
            if (COBGraphRawCanvasTex* tex = tile ? tile->AsTexture() : nullptr)
                tex->Draw(q, colour, rc);
        }
    // Left on, the planes would also cut whatever is drawn next.
    rc.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}
