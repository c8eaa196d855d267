#pragma once
// Text shapes: the HUD's unit of on-screen text (a short string, a point
// size, a layout box and a dirty flag telling the text drawing code to lay
// out and render again), handed out by pools that live for a match scene
// and are reset whole; the text texture cache keyed by the text and three
// caller values; and the engine's general pool with its small text queue.
// Render thread only.
#include "engine/platform/util/strings.h"

#include <cstdint>
#include <memory>

namespace GWLAB {
class TextureBase;
}

namespace RenderManager {

class TextShapePool;

class StringShape {
public:
    StringShape() = default;
    StringShape(const StringShape&) = delete;
    StringShape& operator=(const StringShape&) = delete;
    virtual ~StringShape() = default;
    virtual void Invalidate() = 0;

    // Each invalidates only when it changes something; null is the empty text.
    void SetText(const char* text);
    void SetText(const InlineString& text) { SetText(text.c_str()); }
    void SetPointSize(std::int32_t size);
    void ClearOptionA();
    void ClearOptionB();

    InlineString text;
    std::int32_t optionA = 0;
    std::int32_t pointSize = 0;
    std::int32_t optionB = 0;
    std::int32_t layoutWidth = 0, layoutHeight = 0;
    float layout[4] = {};
    TextShapePool* pool = nullptr;  // the pool holding it; none while free
    bool dirty = true;
    std::int32_t words[2] = {};
    std::int32_t boxWidth = 0, boxHeight = 0;
};

class StringShapeImpl : public StringShape {
public:
    void Invalidate() override
    {
        dirty = true;
        layoutWidth = layoutHeight = 0;
    }
};

class TextShapePool {
public:
    void Reset(std::int32_t n);
    // None when the pool is exhausted.
    StringShape* Acquire(std::int32_t boxWidth, std::int32_t boxHeight);
    StringShape* AcquireText(std::int32_t pointSize, const char* text);
    // True when some held shape was dirty; then every held shape is clean.
    bool CollectDirty();
    void Free();

    std::int32_t size = 0;
    std::int32_t capacity = 0;
    std::int32_t next = 0;
    std::unique_ptr<StringShapeImpl[]> shapes;
};

class TextTextureCache {
public:
    static constexpr std::int32_t kCapacity = 100;
    struct Record {
        std::int32_t keys[3];
        GWLAB::TextureBase* texture;
        std::int32_t width, height;
        // Kept so that two texts of one hash and the same keys are not taken
        // for each other.
        InlineString text;
    };
    struct Entry {
        std::uint32_t hash;
        Record* record;
    };

    // h = h * 33 + c over the text's bytes and its terminating zero.
    static std::uint32_t Hash(const char* text);

    void Create();
    // False (the record dropped) when the cache is full.
    bool Add(const char* text, std::int32_t key0, std::int32_t key1, std::int32_t key2, GWLAB::TextureBase* texture,
             std::int32_t width, std::int32_t height);
    GWLAB::TextureBase* Find(const char* text, std::int32_t key0, std::int32_t key1, std::int32_t key2,
                             std::int32_t* width, std::int32_t* height) const;
    // Returns every texture to the texture manager and frees the records.
    void Release();
    void ReleaseIfPresent()
    {
        if (entries) Release();
    }
    bool Exists() const { return entries != nullptr; }

    std::unique_ptr<Entry[]> entries;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};

// --- The general pool --------------------------------------------------------
constexpr std::int32_t kTextShapePoolSize = 140;
constexpr std::int32_t kTextQueueSize = 16;
constexpr std::int32_t kTextScratchBytes = 2688;

struct QueuedText {
    float x = 0, y = 0;
    std::uint32_t colour = 0;
    std::int32_t word = 0;
    BasicInlineString<char, 128, 63> text;
};

void TextShapes_init();
// Empties the two lists the end of a HUD frame draws: the queued texts and
// the shapes drawn this frame.
void TextShapes_resetLists();
StringShape* TextShapes_acquireText(const char* text);
StringShape* TextShapes_acquireBoxed(std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t pointSize);
bool TextShapes_collectDirty();
void TextShapes_endFrame();
void TextShapes_drawQueue();
void TextShapes_release();
TextShapePool& TextShapes_generalPool();
// Queues a text drawn at the end of the HUD frame; false when the queue is full.
bool TextShapes_queue(float x, float y, std::uint32_t colour, const char* text);
std::int32_t TextShapes_queued();
void TextShapes_markDrawn();

// How queued texts reach the screen (the HUD's text drawing sets it).
using QueuedTextDrawer = void (*)(const QueuedText& text, float scaleX, float scaleY);
void TextShapes_setQueueDrawer(QueuedTextDrawer drawer);
// The screen size the queue scales by (640 x 480 until set).
void TextShapes_setScreen(float width, float height, bool wide);

}  // namespace RenderManager
