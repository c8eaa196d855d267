// The relay server's receive path: one relay group per client endpoint,
// forwarding each client's datagrams to the endpoints its own connect
// requests named.
#include "peerwire/comm/comm.h"

#include "platform/base/clocks.h"

#include <cstdio>
#include <string>

namespace {
// Users are known per channel: the same name in two matches is two users.
std::string UserKey(std::uint32_t channelId, const char* name) {
  return std::to_string(channelId) + ":" + (name != nullptr ? name : "");
}
}  // namespace

HRESULT SSComm::OnRelayDatagram(SSSocket*, SSAddress source, const std::uint8_t* data, DWORD bytes) {
  if (data == nullptr || bytes < kSSHeaderSize) return SS_FAIL;
  SSPacketHeader h;
  SSReadHeader(data, bytes, h);
  const DWORD now = timeGetTime();
  {
    // Found or made, stamped and used under one hold of the lock: the host's
    // clean-up of idle groups runs on another thread.
    SSAutoLock guard(relayGroupLock_);
    SSRelayGroup* group = FindRelayGroup(source);
    if (group == nullptr) {
      if (relayGroups_.size() >= maxRelayGroups_) {
        // Full: make room from idle groups, else refuse.
        CleanupRelayGroupsAt(relayGroupExpiry_, now);
        if (relayGroups_.size() >= maxRelayGroups_) return SS_FAIL;
      }
      group = CreateRelayGroup(source, h.channelId);
    } else {
      group->channelId = h.channelId;
    }
    if (group == nullptr) return SS_FAIL;
    group->time = now;
    if (h.command != SSPROTO_CMD_ADDUSER) group->Forward(data, static_cast<int>(bytes));
  }
  const std::uint8_t* p = data + kSSHeaderSize;
  const std::size_t len = bytes - kSSHeaderSize;
  if (h.command == SSPROTO_CMD_CONNECT_REQUEST || h.command == SSPROTO_CMD_CONNECT_RESPONSE ||
      h.command == SSPROTO_CMD_ADDUSER)
    WriteLog(false, "Recv [%s] from [%s:%d]", SSCommandName(h.command), source.GetText(), source.GetPort());

  switch (h.command) {
    case SSPROTO_CMD_ADDUSER:
    case SSPROTO_CMD_CONNECT_REQUEST:
    case SSPROTO_CMD_CONNECT_RESPONSE: {
      char from[34] = {};
      SSConnectRecord r;
      if (h.command == SSPROTO_CMD_ADDUSER) {
        if (!SSParseName(p, len, from)) return S_OK;
      } else {
        if (!SSParseConnect(p, len, r)) return S_OK;
        std::snprintf(from, sizeof from, "%s", r.fromName);
      }
      const std::string key = UserKey(h.channelId, from);
      SSAddress old;
      bool rekey = false;
      {
        SSAutoLock guard(userLock_);
        // When a user's endpoint was last heard from: its group's activity,
        // or the user's own last datagram when it has no group. The group
        // lock is held while the group is read (user lock first).
        SSAutoLock groups(relayGroupLock_);
        auto lastHeard = [&](const std::string& k, const SSAddress& endpoint) {
          SSRelayGroup* g = FindRelayGroup(endpoint);
          return g != nullptr ? g->time.load() : userSeen_[k];
        };
        auto it = users_.find(key);
        if (it == users_.end()) {
          if (users_.size() >= maxRelayGroups_) {
            // Full: make room from users quiet for the group expiry, else refuse.
            for (auto u = users_.begin(); u != users_.end();) {
              const DWORD last = lastHeard(u->first, u->second);
              if (now - last > relayGroupExpiry_ && static_cast<std::int32_t>(now - last) > 0) {
                WriteLog(true, "Expire UserId [%s]", u->first.c_str());
                userSeen_.erase(u->first);
                u = users_.erase(u);
              } else {
                ++u;
              }
            }
            if (users_.size() >= maxRelayGroups_) return S_OK;
          }
          users_[key] = source;
          userSeen_[key] = now;
          WriteLog(true, "AddUser UserId [%s] Link [%s:%d]", key.c_str(), source.GetText(), source.GetPort());
        } else if (!it->second.SameEndpoint(source)) {
          // Another endpoint claims a known user: taken over only once the
          // old endpoint has been silent for the relay time-out.
          const DWORD last = lastHeard(key, it->second);
          if (now - last <= relayTimeout_ && static_cast<std::int32_t>(now - last) >= 0) return S_OK;
          old = it->second;
          it->second = source;
          userSeen_[key] = now;
          rekey = true;
        } else {
          userSeen_[key] = now;
        }
      }
      if (h.command == SSPROTO_CMD_ADDUSER) {
        if (rekey) {
          SSAutoLock guard(relayGroupLock_);
          DestroyRelayGroup(source);
          ChangeRelayGroupAddress(old, source);
        }
        return S_OK;
      }
      // The named user's endpoint, looked up before the relay-group lock is
      // taken: the user lock comes first wherever both are held.
      SSAddress to;
      bool found = false;
      if (h.command == SSPROTO_CMD_CONNECT_REQUEST) {
        SSAutoLock users(userLock_);
        auto it = users_.find(UserKey(h.channelId, r.toName));
        found = it != users_.end();
        if (found) to = it->second;
      }
      SSAutoLock guard(relayGroupLock_);
      SSRelayGroup* target = FindRelayGroup(source);
      if (rekey) {
        std::printf("Change relaygroup Id [%s] [%s:%d] -> [%s:%d]\n", from, old.GetText(), old.GetPort(),
                    source.GetText(), source.GetPort());
        WriteLog(false, "Change relaygroup Id [%s] [%s:%d] -> [%s:%d]", from, old.GetText(), old.GetPort(),
                 source.GetText(), source.GetPort());
        DestroyRelayGroup(source);
        if (ChangeRelayGroupAddress(old, source) != S_OK) {
          // The old endpoint had no group: the new one starts afresh.
          target = nullptr;
        } else {
          target = FindRelayGroup(source);
          if (target == nullptr) return SS_FAIL;
          target->time = now;
          target->Forward(data, static_cast<int>(bytes));
        }
        if (target == nullptr) return SS_FAIL;
      }
      if (h.command == SSPROTO_CMD_CONNECT_REQUEST && target != nullptr && target->member != nullptr) {
        if (found) {
          WriteLog(false, "Add LinkAddrTo [%s] [%s:%d] -> [%s] [%s:%d]", from, source.GetText(), source.GetPort(),
                   r.toName, to.GetText(), to.GetPort());
          target->member->RegisterLinkAddr(to);
        } else {
          WriteLog(true, "Add LinkAddrTo Failed [%s] [%s:%d] -> [%s]", from, source.GetText(), source.GetPort(),
                   r.toName);
        }
      }
      return S_OK;
    }
    case SSPROTO_CMD_EXIT: {
      char name[34];
      if (SSParseName(p, len, name)) {
        const std::string key = UserKey(h.channelId, name);
        bool known = false;
        {
          SSAutoLock guard(userLock_);
          auto it = users_.find(key);
          // Only the user's own endpoint may sign it off.
          known = it != users_.end() && it->second.SameEndpoint(source);
          if (known) {
            WriteLog(true, "RemoveUser UserId [%s] Link [%s:%d]", key.c_str(), it->second.GetText(),
                     it->second.GetPort());
            users_.erase(it);
            userSeen_.erase(key);
          }
        }
        if (known) UnregisterLinkInChannel(h.channelId, source);
      }
      DestroyRelayGroup(source);
      return S_OK;
    }
    default:
      return S_OK;
  }
}
