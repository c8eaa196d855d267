// The item notices and their coordinator.
#include "engine/hud/elements/itemnotices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/sys/timer.h"
#include "engine/render/frame/sgrview.h"
#include "engine/sim/match/manage/items.h"

namespace ItemNotices {
namespace {

// Animates up to four item notices across the top of the screen. A notice waits near the left
// margin, drops when its item becomes active, slides right, waits for its turn to rise, then parks
// at the right until the item is spent. HudLoad fills the notices from the local side's items,
// HudFrame moves and draws them, and Free clears them. The notices steer around each other through
// the shared renderer, which also holds the claim that lets one rise at a time. They point at item
// records and images owned elsewhere, so both must outlive them.
ItemFlag g_blink = nullptr, g_hold = nullptr;
bool g_hudLoaded = false;
float (*g_seconds)() = nullptr;
std::unique_ptr<ItemImageCache> g_cache;
// Images a full cache refused, kept for their notices.
std::unique_ptr<GWLAB::ImageSprite> g_uncached[4];

// Without a source, a notice blinks while its item is nearly done and no blink is held.
bool NoticeBlinks(const ItemRecord& r) { return g_blink ? g_blink(r) : r.nearlyDone != 0; }
bool NoticeHolds(const ItemRecord& r) { return g_hold ? g_hold(r) : false; }
float NoticeSeconds() {
  if (g_seconds) return g_seconds();
  const std::int32_t rate = TIMER_getrate();
  return rate > 0 ? float(TIMER_getcount()) / float(rate) : 0.0f;
}

const HudLayout& NoticeLayout() { return HUD_layout(); }

}  // namespace

void SetFlagSources(ItemFlag blink, ItemFlag hold) { g_blink = blink, g_hold = hold; }
void SetClock(float (*seconds)()) { g_seconds = seconds; }

ItemsRenderer& Renderer() {
  static ItemsRenderer r;
  return r;
}

// One step per call, so speeds are distances per update and not per second. Movement comes first
// and blinking after it. An item spent while its notice is still moving is handled only once the
// notice has parked.
void ItemNotice::Update(bool force) {
  if (state == kNone || !item) return;
  const HudLayout& l = NoticeLayout();
  const float right = l.marginRight - 16.0f;
  switch (state) {
    case kWaiting:
      // An x of -1 means not placed yet. Each index stands 24 further right, so index 2 starts at
      // marginLeft + 76.
      if (x == -1.0f) x = float(index * 24) + l.marginLeft + 28.0f, y = l.marginTop + 2.0f;
      if (item->state == ITEM_ACTIVE) state = kMoving, phase = kDrop;
      break;
    case kMoving:
      if (phase == kDrop) {
        // The clamp shortens the step when another notice is in the way. Unhindered, the fall from
        // marginTop + 2 to + 33 takes eight updates, the last one cut to land exactly.
        y += coordinator->ClampVertical(*this, 4.0f);
        if (y >= l.marginTop + 33.0f) y = l.marginTop + 33.0f, phase = kSlide;
      } else if (phase == kSlide) {
        x += coordinator->ClampHorizontal(*this, 15.0f);
        if (x >= right) x = right, phase = kWaitRow;
      } else if (phase == kWaitRow) {
        // The claim is kept for the whole rise and given back on reaching the top.
        if (coordinator->TryAcquireRow()) phase = kRise;
      } else {
        const float dy = coordinator->ClampVertical(*this, -4.0f);
        y += dy;
        if (y <= l.marginTop) {
          y = l.marginTop;
          state = kParked;
          slideIn = 0;
          coordinator->ReleaseRow();
        } else if (dy == 0.0f) {
          // The rise is blocked by a parked notice above, so the parked ones are nudged left until
          // the column is free.
          coordinator->PushParked(*this);
        }
      }
      break;
    case kParked:
      if (item->state == ITEM_SPENT) {
        // Must run while this notice's x still marks the gap. With the state then at none, the
        // clamps ignore it and its neighbours can move in.
        coordinator->MarkSlideIn(*this);
        state = kNone;
        return;
      }
      if (slideIn == 1) {
        const float dx = coordinator->ClampHorizontal(*this, 2.0f);
        x = std::min(x + dx, right);
        if (x >= right || dx == 0.0f) slideIn = 0;
      }
      break;
    default:
      break;
  }
  // A waiting notice blinks only when the caller forces it.
  if (state == kWaiting && !force) return;
  if (!NoticeBlinks(*item)) {
    blinkStart = 0;
    return;
  }
  const float now = NoticeSeconds();
  if (blinkStart == 0) blinkStart = now;
  const float e = now - blinkStart;
  if (e <= 1.0f) {
    // Half a second into a fade gives 128 in either direction. A full fade-in reaches 256, which
    // Draw cuts to 255.
    alpha = blinkDirection == 1 ? std::int32_t(e * 256.0f) : std::int32_t(256.0f - e * 256.0f);
    return;
  }
  // While held, the alpha stays where the last fade left it.
  if (NoticeHolds(*item)) return;
  blinkDirection = -blinkDirection;
  // Carries the fraction of a second into the next fade: at e = 1.25 the new fade starts 0.25 in,
  // so uneven frame times do not make the blink drift.
  blinkStart = now - (e - std::floor(e));
}

// Only notices less than 18 apart sideways count. A rise stops 19 below the one above: from y 50
// under one at 30, a step of -4 becomes -1. If they are already closer, the step becomes 0 and
// never turns back. The 19 lies just outside the 18 band of the horizontal clamp, so stacked
// notices do not block each other sideways.
float ItemsRenderer::ClampVertical(const ItemNotice& n, float dy) {
  for (const ItemNotice& o : notices) {
    if (&o == &n || o.state <= kNone) continue;
    const float ox = float(std::int32_t(o.x)), oy = float(std::int32_t(o.y));
    if (!(ox - 18.0f < n.x && n.x < ox + 18.0f)) continue;
    if (dy < 0 && n.y > oy) {
      dy = std::max(dy, oy + 19.0f - n.y);
      if (dy >= 0) dy = 0;
    } else if (dy > 0 && n.y < oy) {
      dy = std::min(dy, oy - n.y - 19.0f);
      if (dy <= 0) dy = 0;
    }
  }
  return dy;
}

float ItemsRenderer::ClampHorizontal(const ItemNotice& n, float dx) {
  for (const ItemNotice& o : notices) {
    if (&o == &n || o.state <= kNone) continue;
    const float ox = float(std::int32_t(o.x)), oy = float(std::int32_t(o.y));
    if (!(oy - 18.0f <= n.y && n.y <= oy + 18.0f)) continue;
    if (dx < 0 && ox < n.x) {
      dx = std::max(dx, ox + 18.0f - n.x);
      if (dx >= 0) dx = 0;
    } else if (dx >= 0 && n.x < ox) {
      dx = std::min(dx, ox - n.x - 18.0f);
      if (dx <= 0) dx = 0;
    }
  }
  return dx;
}

// Notices that are sliding in are left out, or they would be pulled both ways.
void ItemsRenderer::PushParked(const ItemNotice& n) {
  for (ItemNotice& o : notices)
    if (&o != &n && o.state == kParked && o.slideIn == 0) o.x += ClampHorizontal(o, -2.0f);
}

void ItemsRenderer::MarkSlideIn(const ItemNotice& n) {
  for (ItemNotice& o : notices)
    if (&o != &n && o.state == kParked && o.x < n.x) o.slideIn = 1;
}

bool ItemsRenderer::TryAcquireRow() {
  if (row) return false;
  row = true;
  return true;
}

// The terminating zero is hashed too, so "A" gives 65 * 33 + 0 = 2145. Overflow wraps, as unsigned
// arithmetic does.
std::uint32_t NameHash(const char* name) {
  std::uint32_t h = 0;
  for (const char* p = name;; ++p) {
    h = h * 33u + static_cast<unsigned char>(*p);
    if (!*p) break;
  }
  return h;
}

bool ItemImageCache::Insert(const char* name, std::unique_ptr<GWLAB::ImageSprite>&& image) {
  // Returns before the image is moved from, so the caller still owns it; Load relies on this to
  // keep the image itself.
  if (count_ >= 4) return false;
  const std::uint32_t h = NameHash(name);
  std::int32_t p = 0;
  while (p < count_ && entries_[p].hash <= h) {
    if (entries_[p].hash == h) {
      entries_[p].image = std::move(image);
      return true;
    }
    ++p;
  }
  // Shifts from the end down, so no entry is overwritten before it has moved. The entries stay in
  // ascending hash order, which Search needs.
  for (std::int32_t i = count_; i > p; --i) entries_[i] = std::move(entries_[i - 1]);
  entries_[p].hash = h;
  entries_[p].image = std::move(image);
  ++count_;
  return true;
}

// Binary search with both bounds inclusive. With hashes 10, 20, 30, 40 and a search for 30, low
// moves to 1, high to 2, and the match at high returns 2. Both ends are tested before halving, so
// neighbouring bounds without a match end the search.
std::int32_t ItemImageCache::Search(std::int32_t low, std::uint32_t hash, std::int32_t high) const {
  if (count_ == 0 || low < 0 || high >= count_ || low > high) return -1;
  while (hash >= entries_[low].hash) {
    if (entries_[high].hash < hash) return -1;
    if (entries_[low].hash == hash) return low;
    if (entries_[high].hash == hash) return high;
    std::int32_t mid = (high - low) / 2;
    if (mid == 0) return -1;
    mid += low;
    if (entries_[mid].hash < hash)
      low = mid;
    else
      high = mid;
  }
  return -1;
}

const ItemImageCache::Entry* ItemImageCache::Find(const char* name) const {
  const std::uint32_t h = NameHash(name);
  std::int32_t i = Search(0, h, count_ - 1);
  if (i < 0) return nullptr;
  while (i > 0 && entries_[i - 1].hash == h) --i;
  return &entries_[i];
}

bool Load(const ItemRecord* items) {
  ItemsRenderer& r = Renderer();
  r.row = false;
  g_cache = std::make_unique<ItemImageCache>();
  for (auto& image : g_uncached) image.reset();
  bool any = false;
  for (std::int32_t n = 0; n < 4; ++n) {
    ItemNotice& notice = r.notices[n];
    notice = ItemNotice();
    notice.index = n;
    notice.coordinator = &r;
    if (!items) continue;
    const ItemRecord& item = items[n];
    // Keeps the address, so the item array must stay in place until Free or the next Load.
    notice.item = &item;
    // The item's name text is its image's shape file.
    const std::string name(item.name, strnlen(item.name, sizeof item.name));
    if (name.empty() || item.state == 0) continue;
    // Items with the same name share one image.
    const ItemImageCache::Entry* e = g_cache->Find(name.c_str());
    GWLAB::ImageSprite* image = e ? e->image.get() : nullptr;
    if (!image) {
      std::string file = name;
      // Only the file name gets the extension; the cache key stays the bare name.
      if (file.find('.') == std::string::npos) file += ".fsh";
      auto loaded = std::make_unique<GWLAB::ImageSprite>();
      loaded->SetImage(file.c_str(), nullptr);
      image = loaded.get();
      // A full cache refuses the image; the notice keeps it all the same.
      if (!g_cache->Insert(name.c_str(), std::move(loaded))) g_uncached[n] = std::move(loaded);
    }
    notice.image = image;
    notice.state = kWaiting;
    any = true;
  }
  return any;
}

void Update(bool force) {
  for (ItemNotice& n : Renderer().notices) n.Update(force);
}

bool AnyMoving() {
  for (const ItemNotice& n : Renderer().notices)
    if (n.state == kMoving) return true;
  return false;
}

void Draw() {
  // Notices are placed in the 640 x 480 layout; the HUD draws in its
  // 1600 x 1200 screen, 2.5 times as large.
  constexpr float kLayoutToHud = HudVirtualHeight / 480.0f;
  for (ItemNotice& n : Renderer().notices) {
    if (n.state == kNone || !n.image || n.x < 0) continue;
    const std::int32_t a = n.alpha > 255 ? 255 : n.alpha < 0 ? 0 : n.alpha;
    // Set right before each draw, because notices sharing an image can have different alphas.
    n.image->SetAlpha(float(a) / 255.0f);
    RMHUD::HUD_drawAt(*n.image, "itemNotice", n.x * kLayoutToHud, n.y * kLayoutToHud);
  }
}

void HudLoad(std::int32_t localController, std::int32_t localSide) {
  const ItemSetup& setup = ITEM_setup();
  g_hudLoaded = setup.enabled && localController >= 0 && localController < setup.userCount &&
                (localSide == 0 || localSide == 1);
  // Load runs only when the checks above pass. The switch ends up true only if at least one notice
  // was set up.
  ITEM_hudSwitch() = g_hudLoaded && Load(ITEM_list(localSide));
}

void HudFrame() {
  if (!g_hudLoaded) return;
  // A moving notice keeps the waiting ones blinking even when the switch is off.
  Update(ITEM_hudSwitch() || AnyMoving());
  Draw();
}

void Free() {
  g_hudLoaded = false;
  ITEM_hudSwitch() = false;
  g_cache.reset();
  for (auto& image : g_uncached) image.reset();
  // The notices are reset along with the images, as their image pointers would otherwise dangle.
  for (ItemNotice& n : Renderer().notices) n = ItemNotice();
}

}  // namespace ItemNotices
