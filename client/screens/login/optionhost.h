#pragma once
// What the options screen and its pages reach outside their panes: the
// client's boxes, the feature switches, the edition, the monitor, the
// portal account and the input method; tests put their own in place.
#include <string>

class IOptionScreenHost {
public:
    virtual ~IOptionScreenHost() = default;
    // The client's message box of a kind (1 OK, 3 OK and Cancel); true
    // when its first button ended it.
    virtual bool ShowBox(std::u16string const& text, int kind);
    virtual bool IsFeatureOn(int feature);
    virtual int Nation();
    // The desktop's size as the system reports it.
    virtual void MonitorSize(int& width, int& height);
    virtual std::u16string PortalAccount();
    // The main window's input-method conversion mode; the keyboard and
    // mouse pages hold it at 0 while they are shown.
    virtual unsigned ConversionMode();
    virtual void SetConversionMode(unsigned mode);
};
IOptionScreenHost& GetOptionScreenHost();
// Null restores the program's.
void SetOptionScreenHost(IOptionScreenHost* host);
