#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "session/session.h"

namespace y5::master {

// Where each division's data goes: map[old] = new, a permutation of 1..20 (0 stays 0).
using DivisionMap = std::array<int, session::kDivisionCount>;

DivisionMap IdentityMap();
// "部門移動": divisions x and y trade places.
DivisionMap SwapMap(int x, int y);
// "部門挿入" at division a: a..19 move up by one and the former 20 arrives at a.
DivisionMap InsertMap(int a);
// "部門削除" of division n: n+1..20 move down by one and the emptied n ends at 20.
DivisionMap DeleteMap(int n);

// Per-division voucher numbers would put the lines of two different vouchers under one number.
class VoucherNumberCollision : public std::runtime_error {
 public:
  explicit VoucherNumberCollision(std::int64_t sno);
  std::int64_t sno;
};

// The voucher number a line would have with per-division numbering if it belonged to `division`:
// (SNo mod 10000) + division × 10000 for divisions above 0; other lines keep their number.
std::int64_t DivisionVoucherNumber(std::int64_t sno, int division);

// Moves every division's data to its new number in one transaction: the masters (Mkamoku,
// Mkamoku2, Mhojokamoku by B_ID), the voucher lines (by FlgT), the BUMON fields Bumonmei, Path,
// F1, F2, F3, F4, the chart's per-division columns (allocation ratios A01..A20, display selection
// B01..B20) and the loan details (kariire.bumon). With per-division numbering (data head PM1 = 1) every
// voucher line then takes the number of its division. A renumbering that would bring lines of two different
// old numbers under one new number is found before anything is written and throws VoucherNumberCollision;
// nothing changes. The divisions' footnote files follow them (DivisionFileMove): renamed out of the
// way first, given their new names after the commit, put back when the move fails. Called outside
// any transaction of the caller's, since the files are placed when this one commits.
void MoveDivisionData(session::Session& s, const DivisionMap& map);

// `RowMove`: divisions x and y trade all their data.
inline void RowMove(session::Session& s, int x, int y) {
  MoveDivisionData(s, SwapMap(x, y));
}

// "部門削除" of division n (1..20): its name and class are cleared, its masters and voucher lines
// deleted, and the following divisions move down by one. One transaction; the division's footnote
// files are removed after it commits, the following divisions' files move down with them.
void DeleteDivision(session::Session& s, int n);

}  // namespace y5::master
