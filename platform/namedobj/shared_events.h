#pragma once
// Named events shared by the processes of one user: their state lives in a
// small shared-memory table per user (and per object name space, which
// tests move with OB2_OBJECT_NAMESPACE). A process that waits is woken by
// a watcher thread of its own that sleeps on the table's change counter.
// An event lives while a live process holds it: a name whose holders have
// all ended is created afresh, with the new creator's settings.
#include "platform/base/kernel_object.h"

#include <memory>
#include <string>

namespace platform {

// The event of that name, attached for this process: created with manual
// and initial when no live process holds it (*existed false), else the
// existing one (*existed true, manual and initial ignored). Null when the
// shared table cannot be used or the name does not fit it; the caller then
// keeps the event within the process.
std::shared_ptr<KernelObject> CreateSharedEvent(const std::u16string& name, bool manual, bool initial, bool* existed);
// The event of that name when a live process holds it, else null.
std::shared_ptr<KernelObject> OpenSharedEvent(const std::u16string& name);
// Sets or resets a shared event; call with the kernel lock held.
void SetSharedEvent(KernelObject& event, bool state);

// Held around a wait's look at the states of shared objects, so that
// taking an auto-reset event is one step with finding it set.
void LockSharedObjects();
void UnlockSharedObjects();

bool UsePrivateObjectNamespaceImpl();
void EndPrivateObjectNamespaceImpl();

}  // namespace platform
