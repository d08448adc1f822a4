/*
 * Decides whether a division index may be chosen: returns the refusal message, or an empty string
 * when it may. Indexes outside the division range are never refused here.
 */
#include "shell/division_choice.h"

#include "shell/messages.h"

namespace y5::shell {

std::string DivisionRefusal(const session::Session& s, int division) {
  if (division < 0 || division >= session::kDivisionCount) return {};
  const auto i = static_cast<std::size_t>(division);
  if (s.rowKind[i] >= 2) return msg::kSubtotalRow;
  if (s.accessCodesEnforced == 1 && std::to_string(s.accessCode[i]) != s.loginPassword) return msg::kNoPermission;
  return {};
}

}  // namespace y5::shell
