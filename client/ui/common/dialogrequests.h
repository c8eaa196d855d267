#pragma once
// The screens' dialogs by name: a message handler or a shared service
// asks for a dialog with the values and texts it passes, and the screen
// that owns the dialog registers its opener when its subsystem starts, so
// that the asker needs none of the screen's code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A dialog asked for by its name.
struct SDialogRequest
{
    std::string name;
    std::vector<std::int64_t> values;
    std::vector<std::u16string> texts;
};

// An empty opener removes the name.
void RegisterDialogOpener(std::string const& name, std::function<void(const SDialogRequest&)> opener);
// Opens the request's registered dialog; false when none is registered.
bool OpenRegisteredDialog(const SDialogRequest& request);
