#pragma once
// The match's chat message pool: per side the last five chat lines (wide
// text, ARGB colour, the ticks of life left or kPermanentLine, and the ticks
// shown so far, which the HUD fades in by), written by the chat manager and
// read by the HUD through a locked view that holds the side's lock until its
// last copy is dropped. Taking the view ages the list by one tick.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

constexpr int kChatLinesPerSide = 5;
// A chat line's life in ticks (views taken) and the mark of one that never
// expires.
constexpr std::int32_t kChatLineLife = 450;
constexpr std::int32_t kPermanentLine = -2;
// What is left of the new oldest line's life when a sixth line pushes the
// oldest out.
constexpr std::int32_t kChatLineShortLife = 10;

struct ChatLine {
  std::u16string text;
  std::uint32_t colour = 0xffffffff;  // ARGB
  std::int32_t life = kChatLineLife;
  std::int32_t age = 0;  // ticks shown
};

struct ChatSideList {
  ChatLine lines[kChatLinesPerSide];
  std::int32_t count = 0;  // oldest first
};

class ChatLists {
 public:
  static ChatLists& Get();
  // A new line at the end (the whole text, as given). A full list drops its
  // oldest line and shortens the new oldest to at most kChatLineShortLife
  // ticks (a permanent one too).
  void Post(std::int32_t side, const std::u16string& text, std::uint32_t colour, bool permanent = false);
  // The same for UTF-8 text; invalid bytes become U+FFFD.
  void Add(std::int32_t side, std::string_view utf8, std::uint32_t colour, bool permanent = false);
  // The oldest line leaves at once.
  void DropOldest(std::int32_t side);
  // Both lists one tick older, as taking their views makes them.
  void Age();
  void Clear();

  // The locked view of one side's list, aged by one tick; the lock is left
  // when the last copy goes.
  using View = std::shared_ptr<const ChatSideList>;
  View Lock(std::int32_t side);

 private:
  ChatLists() = default;
  void AgeLocked(ChatSideList& l);
  std::mutex locks_[2];
  ChatSideList lists_[2];
};
