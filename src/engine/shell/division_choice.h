#pragma once

#include <string>

#include "session/session.h"

namespace y5::shell {

// Why a division cannot be chosen, or empty when it can: a subtotal row (row kind 2 or more), or,
// with access codes enforced, a login text other than the plain decimal digits of the division's
// access code. Every division choice of the program (the main menu and the screens' own division
// boxes) applies it.
std::string DivisionRefusal(const session::Session& s, int division);

}  // namespace y5::shell
