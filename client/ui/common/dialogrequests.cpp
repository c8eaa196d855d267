// The registry of the screens' dialog openers.
#include "client/ui/common/dialogrequests.h"

#include <map>
#include <utility>

namespace {
std::map<std::string, std::function<void(const SDialogRequest&)>>& DialogOpeners()
{
    static std::map<std::string, std::function<void(const SDialogRequest&)>> openers;
    return openers;
}
} // namespace

void RegisterDialogOpener(std::string const& name, std::function<void(const SDialogRequest&)> opener)
{
    if (opener)
        DialogOpeners()[name] = std::move(opener);
    else
        DialogOpeners().erase(name);
}

bool OpenRegisteredDialog(const SDialogRequest& request)
{
    auto found = DialogOpeners().find(request.name);
    if (found == DialogOpeners().end())
        return false;
    // A copy: the opener may register again while it runs.
    const auto opener = found->second;
    opener(request);
    return true;
}
