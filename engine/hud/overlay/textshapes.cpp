// Text shapes, their pools, the text texture cache and the general pool.
#include "engine/hud/overlay/textshapes.h"

#include "engine/render/pitch/draw2d.h"
#include "engine/render/textures/texturemanager.h"

#include <cstring>
#include <vector>

namespace RenderManager {

// Null counts as empty text. Setting the text the shape already has returns before Invalidate, so
// repeating a call with the same string does not mark the shape as changed.
void StringShape::SetText(const char* t)
{
    if (!t) t = "";
    if (text == t) return;
    text = InlineString(t);
    Invalidate();
}

void StringShape::SetPointSize(std::int32_t size)
{
    if (pointSize == size) return;
    pointSize = size;
    Invalidate();
}

void StringShape::ClearOptionA()
{
    if (optionA == 0) return;
    optionA = 0;
    Invalidate();
}

void StringShape::ClearOptionB()
{
    if (optionB == 0) return;
    optionB = 0;
    Invalidate();
}

// Destroys the old shapes first, so pointers handed out by Acquire earlier are dead after this. A
// count of zero or less leaves an empty pool, from which Acquire gives null.
void TextShapePool::Reset(std::int32_t n)
{
    shapes.reset();
    size = 0;
    if (n > 0) {
        shapes.reset(new StringShapeImpl[std::size_t(n)]);
        size = n;
    }
    next = 0;
    capacity = 512;
}

// A shape is in use while its pool pointer is set. `next` counts the shapes handed out and is also
// the first slot tried; if that slot is taken, the lowest free one is used. With next = 2, slot 2
// taken and slot 0 free, slot 0 is returned and next becomes 3. Callers must handle null.
StringShape* TextShapePool::Acquire(std::int32_t boxWidth, std::int32_t boxHeight)
{
    if (next >= size) return nullptr;
    StringShapeImpl* shape = &shapes[std::size_t(next)];
    if (shape->pool) {
        shape = nullptr;
        for (std::int32_t i = 0; i < size && !shape; ++i)
            if (!shapes[std::size_t(i)].pool) shape = &shapes[std::size_t(i)];
        if (!shape) return nullptr;
    }
    shape->pool = this;
    shape->boxWidth = boxWidth;
    shape->boxHeight = boxHeight;
    // A newly acquired shape counts as changed even if no setter alters it afterwards.
    shape->dirty = true;
    ++next;
    return shape;
}

StringShape* TextShapePool::AcquireText(std::int32_t pointSize, const char* text)
{
    StringShape* shape = Acquire(0, 0);
    if (!shape) return nullptr;
    // Acquire sets only the owner, box and dirty flag, so text, size and options are set here
    // rather than left as the slot held them.
    shape->SetText(text);
    shape->ClearOptionA();
    shape->SetPointSize(pointSize);
    shape->ClearOptionB();
    return shape;
}

// Tells whether a shape in use has changed since the last call, and clears the flags in doing so:
// a second call straight after returns false. Slots not in use are neither counted nor cleared.
bool TextShapePool::CollectDirty()
{
    if (size <= 0) return false;
    std::int32_t dirty = 0;
    for (std::int32_t i = 0; i < size; ++i)
        if (shapes[std::size_t(i)].pool && shapes[std::size_t(i)].dirty) ++dirty;
    if (dirty == 0) return false;
    for (std::int32_t i = 0; i < size; ++i)
        if (shapes[std::size_t(i)].pool) shapes[std::size_t(i)].dirty = false;
    return true;
}

void TextShapePool::Free()
{
    shapes.reset();
    size = 0;
    next = 0;
}

// --- Text texture cache --------------------------------------------------------

std::uint32_t TextTextureCache::Hash(const char* text)
{
    // The terminating zero is hashed too, which adds one more multiplication: "A" gives 65, then
    // 65 x 33 + 0 = 2145. Overflow wraps, as the type is unsigned.
    std::uint32_t h = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++p) {
        h = h * 33u + *p;
        if (*p == 0) break;
    }
    return h;
}

void TextTextureCache::Create()
{
    entries.reset(new Entry[kCapacity]);
    count = 0;
    capacity = kCapacity;
}

// Keeps the entries sorted by hash, which Find's binary search relies on. A new entry goes behind
// those of equal hash: 9 added to 5, 9, 9, 12 lands at index 3. Duplicates are not checked for,
// and Find returns the earliest. False means nothing was stored.
bool TextTextureCache::Add(const char* text, std::int32_t key0, std::int32_t key1, std::int32_t key2,
                           GWLAB::TextureBase* texture, std::int32_t width, std::int32_t height)
{
    if (!entries || count >= capacity) return false;
    const std::uint32_t h = Hash(text);
    std::int32_t at = 0;
    while (at < count && entries[std::size_t(at)].hash <= h) ++at;
    // Shifting from the back keeps each entry from being overwritten before it has moved.
    for (std::int32_t i = count; i > at; --i) entries[std::size_t(i)] = entries[std::size_t(i - 1)];
    entries[std::size_t(at)] = Entry{h, new Record{{key0, key1, key2}, texture, width, height, InlineString(text ? text : "")}};
    ++count;
    return true;
}

GWLAB::TextureBase* TextTextureCache::Find(const char* text, std::int32_t key0, std::int32_t key1, std::int32_t key2,
                                           std::int32_t* width, std::int32_t* height) const
{
    if (!entries || count <= 0) return nullptr;
    const std::uint32_t h = Hash(text);
    auto hashAt = [this](std::int32_t i) { return entries[std::size_t(i)].hash; };
    // While the search runs, the hash sought lies between those at low and high; outside that
    // range it stops with nothing found.
    std::int32_t low = 0, high = count - 1, found = -1;
    while (h >= hashAt(low)) {
        if (hashAt(high) < h) break;
        if (h == hashAt(low)) {
            found = low;
            break;
        }
        if (h == hashAt(high)) {
            found = high;
            break;
        }
        const std::int32_t step = (high - low) / 2;
        // Low and high are now neighbours and both have been compared. Going on would set mid to
        // low again and never end.
        if (step == 0) break;
        const std::int32_t mid = low + step;
        if (hashAt(mid) < h)
            low = mid;
        else
            high = mid;
    }
    // The search can land inside a run of equal hashes: for 9 in 5, 9, 9, 9, 12 it stops at index
    // 2, so found steps back to 1 before the run is scanned.
    if (found < 0) return nullptr;
    while (found > 0 && hashAt(found - 1) == h) --found;
    for (std::int32_t i = found; i < count && hashAt(i) == h; ++i) {
        const Record* r = entries[std::size_t(i)].record;
        // Different texts can share a hash, as "aB" and "b!" do (97 x 33 + 66 = 98 x 33 + 33 =
        // 3267), so the text is compared as well as the keys.
        if (r->keys[0] == key0 && r->keys[1] == key1 && r->keys[2] == key2 && r->text == (text ? text : "")) {
            if (width) *width = r->width;
            if (height) *height = r->height;
            return r->texture;
        }
    }
    return nullptr;
}

// The entries hold plain pointers, so the records are deleted here one by one, even when there is
// no texture manager to take the textures back. Afterwards Add refuses and Find gives null until
// Create is called.
void TextTextureCache::Release()
{
    if (!entries) return;
    GWLAB::TextureManager* manager = GWLAB::GetTextureManager();
    for (std::int32_t i = 0; i < count; ++i) {
        Record* r = entries[std::size_t(i)].record;
        if (r->texture && manager) manager->ReleaseTexture(r->texture);
        delete r;
    }
    entries.reset();
    count = 0;
    capacity = 0;
}

// --- General pool --------------------------------------------------------------

namespace {

struct GeneralTextShapes {
    TextShapePool pool;
    std::vector<QueuedText> queue;  // kTextQueueSize entries while set up
    std::int32_t queued = 0;
    std::unique_ptr<unsigned char[]> scratch;
    // Set by TextShapes_markDrawn and consumed by TextShapes_endFrame.
    bool shapesDrawn = false;
    QueuedTextDrawer drawer = nullptr;
    float screenWidth = 640.0f, screenHeight = 480.0f;
    bool wide = false;
};

GeneralTextShapes& TextShapesState()
{
    static GeneralTextShapes state;
    return state;
}

}  // namespace

// The drawer and the screen size are left alone, so they may be set before this call and survive a
// new one.
void TextShapes_init()
{
    GeneralTextShapes& s = TextShapesState();
    s.queue.assign(kTextQueueSize, QueuedText{});
    s.queued = 0;
    s.scratch.reset(new unsigned char[kTextScratchBytes]());
    s.shapesDrawn = false;
    s.pool.Reset(kTextShapePoolSize);
}

void TextShapes_resetLists()
{
    // Queued texts are dropped undrawn; shapes acquired from the pool stay in use.
    GeneralTextShapes& s = TextShapesState();
    s.queued = 0;
    s.shapesDrawn = false;
}

StringShape* TextShapes_acquireText(const char* text) { return TextShapesState().pool.AcquireText(14, text); }

StringShape* TextShapes_acquireBoxed(std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t pointSize)
{
    StringShape* shape = TextShapesState().pool.Acquire(boxWidth, boxHeight);
    if (!shape) return nullptr;
    shape->SetPointSize(pointSize);
    shape->ClearOptionA();
    return shape;
}

bool TextShapes_collectDirty() { return TextShapesState().pool.CollectDirty(); }

void TextShapes_endFrame()
{
    GeneralTextShapes& s = TextShapesState();
    // The dirty flags are cleared and the identity transform set before the queue is drawn, so the
    // queued texts do not start from a transform left by the shapes.
    if (s.shapesDrawn) {
        s.pool.CollectDirty();
        GWLAB::draw2d_setTransform(1, 0, 0, 0, 1, 0);
        s.shapesDrawn = false;
    }
    if (s.queued > 0) TextShapes_drawQueue();
}

void TextShapes_drawQueue()
{
    GeneralTextShapes& s = TextShapesState();
    // Scales from a 640 x 480 layout; wide screens narrow x by a quarter. A wide 1280 x 960 gives
    // sx = 2 x 0.75 = 1.5 and sy = 2.
    const float sx = s.screenWidth / 640.0f * (s.wide ? 0.75f : 1.0f);
    const float sy = s.screenHeight / 480.0f;
    for (std::int32_t i = 0; i < s.queued; ++i)
        if (s.drawer) s.drawer(s.queue[std::size_t(i)], sx, sy);
    // The queue empties even when no drawer is set.
    s.queued = 0;
}

void TextShapes_release()
{
    GeneralTextShapes& s = TextShapesState();
    s.pool.Free();
    s.scratch.reset();
    s.shapesDrawn = false;
    // With no entries left, TextShapes_queue returns false until the next init.
    s.queue.clear();
    s.queued = 0;
}

TextShapePool& TextShapes_generalPool() { return TextShapesState().pool; }

bool TextShapes_queue(float x, float y, std::uint32_t colour, const char* text)
{
    GeneralTextShapes& s = TextShapesState();
    // The limit is the queue's current size, so this also refuses before init.
    if (s.queued >= std::int32_t(s.queue.size())) return false;
    QueuedText& q = s.queue[std::size_t(s.queued++)];
    q.x = x, q.y = y, q.colour = colour;
    q.text = BasicInlineString<char, 128, 63>(text ? text : "");
    return true;
}

std::int32_t TextShapes_queued() { return TextShapesState().queued; }
void TextShapes_markDrawn() { TextShapesState().shapesDrawn = true; }
void TextShapes_setQueueDrawer(QueuedTextDrawer drawer) { TextShapesState().drawer = drawer; }

void TextShapes_setScreen(float width, float height, bool wide)
{
    GeneralTextShapes& s = TextShapesState();
    s.screenWidth = width, s.screenHeight = height, s.wide = wide;
}

}  // namespace RenderManager
