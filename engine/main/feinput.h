#pragma once
// The front end's input routing, once per rendered frame while vector-UI
// screens are active: the pointer and its button, typed keys, the menu
// buttons of up to four controllers on six device slots, the analog sticks
// and the side-selection pushes become events of the vector-UI runtime; the
// system cursor is clipped to the window or released.
#include <cstdint>

constexpr std::int32_t kFeMovieWidth = 1600;
constexpr std::int32_t kFeMovieWideWidth = 1920;
constexpr std::int32_t kFeMovieHeight = 1200;
constexpr std::int32_t kFeHiddenOffset = 5000;
constexpr std::int32_t kFeStickRest = 5;
constexpr std::int32_t kFeStickLeft = 501;
constexpr std::int32_t kFeStickRight = 502;
constexpr std::int32_t kFeNoKey = 66;
constexpr int kFeSlots = 6;
constexpr int kFeUsers = 4;

// Source codes attached to key events.
enum : std::int32_t {
  kFeSourceKeyboard = 0,
  kFeSourceMouse = 1,
  kFeSourceSide0 = 103,
  kFeSourceSide1 = 104,
  kFeSourceCurrentUser = 105,
  kFeSourceUser0 = 106,
  kFeSourceSide0Online = 107,
  kFeSourceSide1Online = 108,
  kFeSourceOtherKeyboard = 109,
};

// Device kinds of the records.
enum : std::int32_t { kFeDevicePad = 1, kFeDeviceMouseKeyboard = 2 };

struct FeStick {
  float x, y;
  std::int32_t slot, code;
};

// What the routing reads each frame.
class FeInputSource {
 public:
  virtual ~FeInputSource() = default;
  virtual std::int32_t CurrentUser() { return 4; }
  virtual std::int32_t LocalPlayer() { return 0; }
  // The online connection's two mode queries (its seventh and eighth).
  virtual bool ModeQuery7() { return false; }
  virtual bool ModeQuery8() { return false; }
  virtual bool OnlineMatch() { return false; }
  virtual bool FrontEndFlag() { return false; }
  virtual bool MenuOpen() { return false; }
  virtual bool MenuSecondFlag() { return false; }
  virtual std::int32_t MenuSide() { return 2; }
  virtual std::int32_t UserSide(std::int32_t /*user*/) { return 2; }
  // The pointer record of a user (the spare record for 4 and above).
  virtual std::int32_t PointerKind(std::int32_t /*user*/) { return 0; }
  virtual std::int32_t PointerX(std::int32_t /*user*/) { return 0; }
  virtual std::int32_t PointerY(std::int32_t /*user*/) { return 0; }
  virtual bool PointerButton(std::int32_t /*user*/) { return false; }
  virtual void ClientSize(std::int32_t* w, std::int32_t* h) { *w = 800, *h = 600; }
  virtual void DisplaySize(std::int32_t* w, std::int32_t* h) { *w = 800, *h = 600; }
  virtual void ClientOrigin(std::int32_t* x, std::int32_t* y) { *x = *y = 0; }
  virtual void MovieOrigin(std::int32_t* x, std::int32_t* y) { *x = *y = 0; }
  // The first newly pressed key slot of the user's keyboard; 66 none.
  virtual std::int32_t FirstNewKey(std::int32_t /*user*/) { return kFeNoKey; }
  // A slot's device: its kind and the analog value of direction k.
  virtual std::int32_t SlotDeviceKind(std::int32_t /*slot*/) { return 0; }
  virtual std::int32_t AnalogValue(std::int32_t /*slot*/, std::int32_t /*k*/) { return 0; }
  // The menu pad state of (slot, user), read once per frame before its
  // buttons are asked: a button newly pressed (with the input layer's
  // auto-repeat) or released.
  virtual void ReadPads(std::int32_t /*slot*/, std::int32_t /*user*/) {}
  virtual bool ButtonPressed(std::int32_t /*slot*/, std::int32_t /*user*/, std::int32_t /*button*/) { return false; }
  virtual bool ButtonReleased(std::int32_t /*slot*/, std::int32_t /*user*/, std::int32_t /*button*/) { return false; }
  // The side table: the side of (user, slot) and its slot kind; the device
  // kind of that record; the local player's slot mark and its slot kinds.
  virtual std::int32_t Side(std::int32_t /*user*/, std::int32_t /*slot*/) { return 2; }
  virtual std::int32_t SlotKind(std::int32_t /*user*/, std::int32_t /*slot*/) { return 0; }
  virtual std::int32_t RecordKind(std::int32_t /*user*/, std::int32_t /*slot*/) { return 0; }
  virtual std::int32_t LocalSlotMark() { return -1; }
};

// Where the events go: the vector-UI runtime and the cursor clip.
class FeInputSink {
 public:
  virtual ~FeInputSink() = default;
  virtual void Pointer(std::int32_t x, std::int32_t y);
  virtual void Key(std::int32_t code, bool released, std::int32_t source);
  virtual void Stick(const FeStick& s);
  virtual void ReleaseClip();
  virtual void ClipTo(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
};

void FEINPUT_setSource(FeInputSource* source);  // null: the stand-in
void FEINPUT_setSink(FeInputSink* sink);        // null: the runtime's
// Forgets what was sent (a new front end, tests).
void FEINPUT_reset();

std::int32_t FEINPUT_routeFrame();
bool FEINPUT_readStick(std::int32_t slot, std::int32_t code, FeStick* out);
std::int32_t FEINPUT_activeSlots(std::int32_t out[kFeSlots]);
// The user that last pushed towards side 0, and towards the other side.
std::int32_t FEINPUT_lastSidePusher(std::int32_t side);

// The engine's own source: the input frame's device records, the package
// marshaller's menu filters and first keys, the controller slot tables, the
// window and the loop's flags.
class MAIN_FeInputSource : public FeInputSource {
 public:
  std::int32_t CurrentUser() override;
  std::int32_t LocalPlayer() override;
  bool ModeQuery7() override;
  bool ModeQuery8() override;
  bool OnlineMatch() override;
  bool FrontEndFlag() override;
  bool MenuOpen() override;
  bool MenuSecondFlag() override;
  std::int32_t MenuSide() override;
  std::int32_t UserSide(std::int32_t user) override;
  std::int32_t PointerKind(std::int32_t user) override;
  std::int32_t PointerX(std::int32_t user) override;
  std::int32_t PointerY(std::int32_t user) override;
  bool PointerButton(std::int32_t user) override;
  void ClientSize(std::int32_t* w, std::int32_t* h) override;
  void DisplaySize(std::int32_t* w, std::int32_t* h) override;
  void ClientOrigin(std::int32_t* x, std::int32_t* y) override;
  void MovieOrigin(std::int32_t* x, std::int32_t* y) override;
  std::int32_t FirstNewKey(std::int32_t user) override;
  std::int32_t SlotDeviceKind(std::int32_t slot) override;
  std::int32_t AnalogValue(std::int32_t slot, std::int32_t k) override;
  void ReadPads(std::int32_t slot, std::int32_t user) override;
  bool ButtonPressed(std::int32_t slot, std::int32_t user, std::int32_t button) override;
  bool ButtonReleased(std::int32_t slot, std::int32_t user, std::int32_t button) override;
  std::int32_t Side(std::int32_t user, std::int32_t slot) override;
  std::int32_t SlotKind(std::int32_t user, std::int32_t slot) override;
  std::int32_t RecordKind(std::int32_t user, std::int32_t slot) override;

 private:
  std::uint8_t pressed_[34] = {};
  std::uint8_t released_[34] = {};
};
