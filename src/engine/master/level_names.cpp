#include "master/level_names.h"

#include <fmt/format.h>

#include "text/strings.h"

namespace y5::master {

TFanc::TFanc(session::Session& s, store::Folder folder) : s_(s), folder_(folder) {
  reload();
}

void TFanc::reload() {
  accounts_.clear();
  funds_.clear();
  store::Store& st = s_.store();
  auto a = s_.db().prepare(fmt::format(R"(SELECT "code", "科目名", "FlgA", "FlgE" FROM {} ORDER BY "code")",
                                       st.table(folder_, "kamoku")));
  while (a.step()) accounts_.push_back({a.getText(0), 0, a.getText(1), a.getFlag(2), a.getFlag(3)});
  auto f =
      s_.db().prepare(fmt::format(R"(SELECT "code", "SNo", "科目名", "FlgA", "FlgE" FROM {} ORDER BY "SNo")",
                                  st.table(folder_, "kamoku2")));
  while (f.step()) funds_.push_back({f.getText(0), f.getInt(1), f.getText(2), f.getFlag(3), f.getFlag(4)});
}

LevelNames TFanc::walk(const std::vector<Row>& rows, std::size_t at) {
  LevelNames n;
  n.found = true;
  // A block total, a grand total, a difference or a caption closes the section above: names
  // beyond it belong to another part of the statement.
  auto sectionEnd = [](const Row& r) { return r.flgA && *r.flgA >= 4; };
  // Up to the account: the minor name on the way, the account name ends this walk.
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(at);
  for (; i >= 0; --i) {
    const Row& r = rows[static_cast<std::size_t>(i)];
    if (sectionEnd(r)) return n;
    const bool minor = flagIs(r.flgE, "1");
    if (minor && n.minor.empty()) n.minor = text::StripSpaces(r.name);
    if ((flagIs(r.flgA, "0") && !minor) || flagIs(r.flgA, "1")) {
      n.account = text::StripSpaces(r.name);
      break;
    }
  }
  // Further up: the middle class, then the major class ends the walk.
  for (--i; i >= 0; --i) {
    const Row& r = rows[static_cast<std::size_t>(i)];
    if (sectionEnd(r)) break;
    if (flagIs(r.flgA, "2") && n.middle.empty()) n.middle = text::StripSpaces(r.name);
    if (flagIs(r.flgA, "3")) {
      n.major = text::StripSpaces(r.name);
      break;
    }
  }
  return n;
}

LevelNames TFanc::account(std::string_view code) const {
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].code == code) return walk(accounts_, i);
  }
  return {};
}

LevelNames TFanc::fund(std::int64_t sno) const {
  for (std::size_t i = 0; i < funds_.size(); ++i) {
    if (funds_[i].sno == sno) return walk(funds_, i);
  }
  return {};
}

}  // namespace y5::master
