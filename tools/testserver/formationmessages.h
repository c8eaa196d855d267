#pragma once
// The server's side of the team formation screen: its team-edit requests
// (68 with sub-codes 2, 3, 4, 9, 22, 23, 26 and 27) answered with the
// team-edit reply (64) of the same sub-code, read field by field apart from
// the client's packet code; the screen's opening (287) is answered with a
// training report (341), a training return (286) with its confirmation
// (340), and the hint record (284) is logged. Requests it cannot read are
// logged and passed on.
#include <optional>

#include "tools/testserver/testserver.h"
#include "tools/testserver/wire.h"

namespace ob2test {

// The reply 64 for a team-edit request body (game kind, apply, sub-code,
// then the sub-code's fields); none for sub-codes not answered here or a
// body too short for its sub-code.
std::optional<OutMessage> AnswerFormationEdit(const Bytes& fields, std::string& what);

Responder WithFormationMessages(Responder inner);

}  // namespace ob2test
