#pragma once
// Locks that test processes take against each other: held by the process
// that took it until that process ends, seen by every other process, of
// any user, on the machine.
#include <string>

// Takes the lock `name` in the shared folder `folder` (under the system's
// temporary folder, made open to every user when missing) and holds it
// until this process ends. False when another process holds it, or when a
// lock file there cannot be opened (it may be another user's). True when
// there is no shared folder at all: nothing can then be held against
// anyone.
bool HoldProcessLock(std::string const& folder, std::string const& name);

// Whether this process runs as the superuser (it may then take another
// user's identity).
bool RunsAsSuperUser();

// In a child: takes the identity of the unprivileged user and group
// "nobody" (65534) for good; false when it cannot.
bool BecomeNobody();
