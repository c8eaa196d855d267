// The match's chat lists and their locked views.
#include "engine/platform/notice/chatlists.h"

#include "platform/base/utf.h"

ChatLists& ChatLists::Get() {
  static ChatLists lists;
  return lists;
}

// A side other than 0 or 1 is ignored.
void ChatLists::Post(std::int32_t side, const std::u16string& text, std::uint32_t colour, bool permanent) {
  if (side != 0 && side != 1) return;
  std::lock_guard<std::mutex> hold(locks_[side]);
  ChatSideList& l = lists_[side];
  if (l.count == kChatLinesPerSide) {
    for (int i = 1; i < kChatLinesPerSide; ++i) l.lines[i - 1] = l.lines[i];
    --l.count;
    // After the shift, lines[0] is the line that was second. Lines with 10 ticks or fewer left
    // keep what they have.
    std::int32_t& oldest = l.lines[0].life;
    if (oldest == kPermanentLine || oldest > kChatLineShortLife) oldest = kChatLineShortLife;
  }
  l.lines[l.count] = ChatLine{text, colour, permanent ? kPermanentLine : kChatLineLife, 0};
  ++l.count;
}

void ChatLists::Add(std::int32_t side, std::string_view utf8, std::uint32_t colour, bool permanent) {
  Post(side, platform::Utf8ToUtf16(utf8), colour, permanent);
}

void ChatLists::DropOldest(std::int32_t side) {
  if (side != 0 && side != 1) return;
  std::lock_guard<std::mutex> hold(locks_[side]);
  ChatSideList& l = lists_[side];
  if (l.count == 0) return;
  for (int i = 1; i < l.count; ++i) l.lines[i - 1] = l.lines[i];
  --l.count;
  l.lines[l.count] = ChatLine();
}

// The caller must hold the side's lock. Survivors are packed towards the front in their order.
void ChatLists::AgeLocked(ChatSideList& l) {
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < l.count; ++i) {
    ChatLine& line = l.lines[i];
    if (line.life != kPermanentLine) {
      // A line on its last tick goes now instead of being stored with 0, so a life of 450 is seen
      // in 449 views.
      if (line.life <= 1) continue;
      --line.life;
    }
    ++line.age;
    if (kept != i) l.lines[kept] = line;
    ++kept;
  }
  // Resets the vacated slots so that no old text stays behind the count.
  for (std::int32_t i = kept; i < l.count; ++i) l.lines[i] = ChatLine();
  l.count = kept;
}

// Locks the sides in turn, so it waits while a view of either is held.
void ChatLists::Age() {
  for (int side = 0; side < 2; ++side) {
    std::lock_guard<std::mutex> hold(locks_[side]);
    AgeLocked(lists_[side]);
  }
}

void ChatLists::Clear() {
  for (int side = 0; side < 2; ++side) {
    std::lock_guard<std::mutex> hold(locks_[side]);
    lists_[side] = ChatSideList();
  }
}

ChatLists::View ChatLists::Lock(std::int32_t side) {
  if (side != 0 && side != 1) return nullptr;
  std::mutex* lock = &locks_[side];
  lock->lock();
  AgeLocked(lists_[side]);
  // The deleter frees nothing, as the list belongs to this object; it just unlocks. The last copy
  // must therefore be dropped on the thread that called Lock, and that thread must not post to,
  // age or clear the same side before then.
  return View(&lists_[side], [lock](const ChatSideList*) { lock->unlock(); });
}
