// The match's chat lists and their locked views.
#include "engine/platform/notice/chatlists.h"

ChatLists& ChatLists::Get() {
  static ChatLists lists;
  return lists;
}

void ChatLists::Post(std::int32_t side, const std::u16string& text, std::uint32_t colour) {
  if (side != 0 && side != 1) return;
  std::lock_guard<std::mutex> hold(locks_[side]);
  ChatSideList& l = lists_[side];
  if (l.count == kChatLinesPerSide) {
    for (int i = 1; i < kChatLinesPerSide; ++i) l.lines[i - 1] = l.lines[i];
    --l.count;
  }
  std::size_t n = text.size() < 63 ? text.size() : 63;
  if (n == 63 && text[62] >= 0xD800 && text[62] <= 0xDBFF) n = 62;
  l.lines[l.count] = ChatLine{text.substr(0, n), colour & 0xffffffu, 0};
  ++l.count;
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

void ChatLists::Age() {
  for (int side = 0; side < 2; ++side) {
    std::lock_guard<std::mutex> hold(locks_[side]);
    for (int i = 0; i < lists_[side].count; ++i) ++lists_[side].lines[i].age;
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
  return View(&lists_[side], [lock](const ChatSideList*) { lock->unlock(); });
}
