#pragma once
// The match's chat lists: per side the last five chat lines (wide text, RGB
// colour, an age in frames), written by the session's network side and read
// by the HUD through a locked view that holds the side's lock until its last
// copy is dropped.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

constexpr int kChatLinesPerSide = 5;

struct ChatLine {
  std::u16string text;
  std::uint32_t colour = 0xffffff;  // RGB
  std::int32_t age = 0;
};

struct ChatSideList {
  ChatLine lines[kChatLinesPerSide];
  std::int32_t count = 0;  // oldest first
};

class ChatLists {
 public:
  static ChatLists& Get();
  // A new line at the end; the oldest leaves a full list. Texts are cut at
  // 63 characters (never inside a surrogate pair).
  void Post(std::int32_t side, const std::u16string& text, std::uint32_t colour);
  // The oldest line leaves (its time on screen is over).
  void DropOldest(std::int32_t side);
  // Every line one frame older.
  void Age();
  void Clear();

  // The locked view of one side's list; the lock is left when the last
  // copy goes.
  using View = std::shared_ptr<const ChatSideList>;
  View Lock(std::int32_t side);

 private:
  ChatLists() = default;
  std::mutex locks_[2];
  ChatSideList lists_[2];
};
