#pragma once
// The one centred text line the match flow shows: its text, kind (0 shows
// nothing), ARGB colour and screen position. One per process, zeroed until
// set.
#include <cstdint>
#include <string>

class OnScreenMessage {
 public:
  static OnScreenMessage& Instance();
  // With a text: stores it, the kind and the colour, and answers true.
  // Without: an empty text and kind 0, and false.
  bool Set(const char* text, std::int32_t kind, std::uint32_t colour);
  void SetPosition(float x, float y);
  void Clear();

  const std::string& Text() const { return text_; }
  std::int32_t Kind() const { return kind_; }
  std::uint32_t Colour() const { return colour_; }
  float X() const { return x_; }
  float Y() const { return y_; }

 private:
  OnScreenMessage() = default;
  std::string text_;
  std::int32_t kind_ = 0;
  std::uint32_t colour_ = 0;
  float x_ = 0, y_ = 0;
};
