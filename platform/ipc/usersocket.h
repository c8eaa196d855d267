#pragma once
// What the user's own local sockets share: the folder made the user's own
// (mode 0700), the peer's uid check and the socket address of a path.
#include <string>
#include <sys/un.h>

namespace platform {

// The folder, made with mode 0700 when missing; false when it is a link,
// another user's or open to others.
bool OwnSocketFolder(std::string const& path);
// The connected peer runs as this process's effective user.
bool SocketPeerIsThisUser(int fd);
// False when the path is empty or too long for a socket address.
bool SocketAddressOf(std::string const& path, sockaddr_un& a);
// $XDG_RUNTIME_DIR, else /tmp.
std::string UserRuntimeFolder();

}  // namespace platform
