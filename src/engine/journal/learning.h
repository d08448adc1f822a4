#pragma once

#include <string>
#include <vector>

#include "session/session.h"

namespace y5::journal {

// The learning lists of the work folder: `WKTBL0` holds the accounts recently used on the debit
// side, `WKTBL1` for each debit account the credit accounts used with it. Rank 1 is the most
// recent; a list holds at most 21 rows.

// Gives the debit code rank 1 and moves the others down, keeping their order.
void LearnDebit(session::Session& s, const std::string& debit);
// The same for the credit code among the rows of the debit code.
void LearnCredit(session::Session& s, const std::string& debit, const std::string& credit);

// The codes in rank order (most recent first).
std::vector<std::string> LearntDebits(session::Session& s);
std::vector<std::string> LearntCredits(session::Session& s, const std::string& debit);

// Rank renumbering shared by the learning lists and the description box: `ranks` in their stored
// order with the chosen row's rank already set to 0; walking from the highest rank down numbers the
// rows n, n − 1 … 1, so the chosen row ends as 1. Returns the new ranks, index for index.
std::vector<int> Reranked(const std::vector<int>& ranks);

}  // namespace y5::journal
