// The match flow's centred text line.
#include "engine/platform/notice/onscreenmessage.h"

OnScreenMessage& OnScreenMessage::Instance() {
  static OnScreenMessage message;
  return message;
}

bool OnScreenMessage::Set(const char* text, std::int32_t kind, std::uint32_t colour) {
  if (!text) {
    text_.clear();
    kind_ = 0;
    return false;
  }
  text_ = text;
  kind_ = kind;
  colour_ = colour;
  return true;
}

void OnScreenMessage::SetPosition(float x, float y) {
  x_ = x;
  y_ = y;
}

void OnScreenMessage::Clear() { *this = OnScreenMessage(); }
