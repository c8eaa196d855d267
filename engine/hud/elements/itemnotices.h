#pragma once
// Item notices: one small image per item of the local user's team, waiting
// in a row under the top-left corner, dropping and sliding to the right
// edge when its item is triggered, rising into the top row there (one
// notice at a time) and leaving when the item expires; notices that meet
// move around each other. The coordinator keeps the four apart. Positions
// are in the 640 x 480 HUD layout. Render thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/textures/sprites.h"

struct ItemRecord;

namespace ItemNotices {

struct ItemNotice;

class IItemCoordinator {
 public:
  virtual ~IItemCoordinator() = default;
  virtual float ClampVertical(const ItemNotice& n, float dy) = 0;
  virtual float ClampHorizontal(const ItemNotice& n, float dx) = 0;
  virtual void PushParked(const ItemNotice& n) = 0;
  virtual void MarkSlideIn(const ItemNotice& n) = 0;
  virtual bool TryAcquireRow() = 0;
  virtual void ReleaseRow() = 0;
};

enum : std::int32_t { kNone = 0, kWaiting = 1, kMoving = 2, kParked = 3 };
enum : std::int32_t { kDrop = 0, kSlide = 1, kWaitRow = 2, kRise = 3 };

struct ItemNotice {
  GWLAB::ImageSprite* image = nullptr;
  const ItemRecord* item = nullptr;
  IItemCoordinator* coordinator = nullptr;
  std::int32_t state = kNone;
  float x = -1, y = -1;
  std::int32_t phase = kDrop;
  std::int32_t slideIn = 0;
  std::int32_t blinkDirection = 1;
  std::int32_t index = 0;
  float blinkStart = 0;
  std::int32_t alpha = 256;

  void Update(bool force);
};

// The item's display flags: blinking (by default the record's nearly-done
// byte), and holding the blink at its end (the match's item record carries
// no hold flag, so by default none holds). A notice's image is the shape
// file its item's name text names (".fsh" added without an extension).
using ItemFlag = bool (*)(const ItemRecord& item);
void SetFlagSources(ItemFlag blink, ItemFlag hold);
// The timer (seconds) the blink reads; null: the engine's timer.
void SetClock(float (*seconds)());

class ItemsRenderer final : public IItemCoordinator {
 public:
  float ClampVertical(const ItemNotice& n, float dy) override;
  float ClampHorizontal(const ItemNotice& n, float dx) override;
  void PushParked(const ItemNotice& n) override;
  void MarkSlideIn(const ItemNotice& n) override;
  bool TryAcquireRow() override;
  void ReleaseRow() override { row = false; }
  ItemNotice notices[4];
  bool row = false;
};
ItemsRenderer& Renderer();

// The images of the items by the hash of their names: a sorted array of up
// to four entries.
std::uint32_t NameHash(const char* name);
class ItemImageCache {
 public:
  struct Entry {
    std::uint32_t hash = 0;
    std::unique_ptr<GWLAB::ImageSprite> image;
  };
  // Takes the image only when it succeeds (false: full).
  bool Insert(const char* name, std::unique_ptr<GWLAB::ImageSprite>&& image);
  const Entry* Find(const char* name) const;
  bool Contains(const char* name) const { return Find(name) != nullptr; }
  std::int32_t Search(std::int32_t low, std::uint32_t hash, std::int32_t high) const;
  std::int32_t Count() const { return count_; }
  const Entry& At(std::int32_t i) const { return entries_[i]; }

 private:
  Entry entries_[4];
  std::int32_t count_ = 0;
};

// Loads the notices of a team's four items; true when some notice waits.
bool Load(const ItemRecord* items);
// The HUD's part: at its load, in a match set up with items, the notices
// of the local user's side (0 or 1) when the local controller is one of
// the match's users; per frame while the scoreboard shows.
void HudLoad(std::int32_t localController, std::int32_t localSide);
void HudFrame();
void Update(bool force);
bool AnyMoving();
// Each notice's image at its place with its blink alpha, in the 640 x 480
// transform.
void Draw();
void Free();

}  // namespace ItemNotices
