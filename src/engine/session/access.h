#pragma once

#include "core/ask.h"
#include "session/session.h"

namespace y5::session {

inline constexpr const char* kMsgRestrictedSession = "閲覧専用のパスワードでログインしていますので、変更できません。";

// Every controller action that writes data calls this first: a view-only session is refused in
// the engine, whatever the screen's buttons show. Shows the message and returns false when refused.
inline bool RequireFullSession(const Session& s, Ask& ask) {
  if (!s.restricted) return true;
  ask.warn(kMsgRestrictedSession);
  return false;
}

}  // namespace y5::session
