#!/usr/bin/env bash
# Rewrites the paths of the client files that moved when the client's
# folders became one-way layers (the message handlers of ui/common and
# net/handlers into client/handlers, the list-row record into data/static)
# and the handlers' library name, in the given files or, without
# arguments, in every file git tracks under client/, tools/ and bench/.
# Safe to run again.
set -euo pipefail
handlers='cardmessages|clubmessages|deckmessages|eventmessages|fellowshipmessages|noticemessages|purchasemessages|rewardmessages|roommessages|safetylockmessage|usermessages|worldcupmessages|timebasedreward'
if [ "$#" -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files client tools bench)
  set -- "${files[@]}"
fi
sed -i -E \
  -e "s#client/ui/common/(${handlers})(\.h|\.cpp|_test\.cpp|_fuzz\.cpp)#client/handlers/\1\2#g" \
  -e 's#client/net/handlers/#client/handlers/#g' \
  -e 's#client/ui/controls/ctrldata\.h#client/data/static/ctrldata.h#g' \
  -e 's#ob2_client_net_handlers#ob2_client_handlers#g' \
  "$@"
