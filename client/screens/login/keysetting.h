#pragma once
// The key assignment lists of the controls options (keyboard keys, the
// mouse scheme's keyboard keys, pad buttons) and the level gauge they and
// the volume settings use. A row waits for a key after its capture button
// is checked, blinking its key name, and binds the next key (or pad
// button) to its action in the live options; a key bound elsewhere in the
// same set trades places with the row's old key.
#include "client/ui/controls/inrctrl.h"
#include "client/ui/panes/pane.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <string>

class CRawBtnCtrl;
class CTxtCtrl;

// The key-name blink of a waiting row ("flck").
constexpr std::int32_t kKeyBlinkTimer = PaneTimerId("flck");
constexpr int kKeyBlinkMs = 300;
// The gauge's buttons play this effect.
constexpr int kGaugeSound = 1;
// The gauge tells its owner of a user change with this notification.
constexpr int kGaugeChanged = NK_MENU_COMMAND;

// Children of a key list, a row and the gauge.
enum : int { kKeyListRows = 0, kKeyListGauge = 1 };
enum : int { kKeyRowLabel = 0, kKeyRowName = 1, kKeyRowCapture = 2 };
enum : int { kGaugeMarks = 0, kGaugeMinus = 1, kGaugePlus = 2 };

// The device a list binds for.
enum EKeyDevice : int { kKeyboardDevice = 0, kMouseDevice = 1, kPadDevice = 2 };

// The rows a list may hold, and the mouse list's split: rows 0 to 5 are the
// fixed mouse actions, 6 to 13 bind keyboard keys.
constexpr int kKeyListMaxRows = 17;
constexpr int kMouseFixedRows = 6;
constexpr int kMouseKeyRowsEnd = 14;

const char16_t kUnusableKeyText[] = u"사용할 수 없는 키입니다.";

class PGuage : public CInrCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    // Refreshes; with notify the owner hears of it (kGaugeChanged).
    void SetValue(int value, int notify);
    int Value() const { return m_value; }
    int Maximum() const { return m_maximum; }

private:
    std::int32_t m_maximum = 0;
    std::int32_t m_value = 0;
};

// The variant (0 Original, 1 New) the live options choose for a device.
int CurrentKeyVariant(EKeyDevice device);

// A row that binds one action of one set.
class CKeyRowBase : public CInrCtrl {
public:
    CKeyRowBase(EKeyDevice device, int row, int variant) : m_device(device), m_row(row), m_variant(variant) {}
    int OnKeyDown(SInputEvent& e) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t checked) override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnClose() override;

    int Row() const { return m_row; }
    int Variant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }
    EKeyDevice Device() const { return m_device; }
    bool IsWaiting() const;
    // Unchecks the capture button with notification, which ends the wait.
    void EndWait();

private:
    void StartWait();
    void StopWait();
    // Binds the key or refuses it; the wait ends either way.
    void Bind(int key);

    EKeyDevice m_device;
    int m_row;
    int m_variant;
    bool m_padOpened = false;
};

template <int N>
class PKeyItem : public CKeyRowBase {
public:
    PKeyItem(int row, int variant) : CKeyRowBase(static_cast<EKeyDevice>(N), row, variant) {}
};

// A fixed mouse action: its label only (and a second text the mouse page
// fills for two rows).
class PMouseItem : public CInrCtrl {
public:
    PMouseItem(int row, int variant) : m_row(row), m_variant(variant) {}
    void OnUpdate() override;
    int Row() const { return m_row; }
    void SetVariant(int variant) { m_variant = variant; }

private:
    int m_row;
    int m_variant;
};

class CKeyListBase : public CInrCtrl {
public:
    explicit CKeyListBase(EKeyDevice device) : m_device(device) {}
    int OnCreateChild(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    PGuage* Gauge();
    CPane* RowAt(int row);

    // The pad list's gauge is drawn this much above its layout place.
    static constexpr int kPadGaugeRaise = 9;

private:
    EKeyDevice m_device;
    std::optional<std::pair<int, int>> m_gaugeHome;
};

template <int N>
class PKeySetting : public CKeyListBase {
public:
    PKeySetting() : CKeyListBase(static_cast<EKeyDevice>(N)) {}
};

// The key a key-down binds: the left/right and numeric-pad keys as the key
// names know them, from the event's scan code; else its virtual-key code.
int BindableKeyOf(SInputEvent const& e);
