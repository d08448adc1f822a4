// The voucher maintenance commands that move lines: code change, division change, voucher load.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "history/history.h"
#include "journal/renumber.h"
#include "journal/voucher_moves.h"
#include "store/csv_exchange.h"
#include "store/sqlite.h"

namespace y5::cli {

namespace {

// Line ends as a terminal shows them.
std::string Lines(std::string_view t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      out += '\n';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

// Prints the questions and notices of a command on stdout and keeps its refusal for stderr; every
// question is answered Yes only with --yes, so that a run without it shows the counts and changes
// nothing.
class ToolAsk : public SilentAsk {
 public:
  explicit ToolAsk(bool yes) : yes_(yes) {}
  std::string refusal;

  void info(std::string_view t) override { std::printf("%s\n", Lines(t).c_str()); }
  void warn(std::string_view t) override { refusal = Lines(t); }
  void error(std::string_view t) override { refusal = Lines(t); }
  bool yesNo(std::string_view t, Tone) override {
    std::printf("%s\n", Lines(t).c_str());
    return yes_;
  }
  Answer yesNoCancel(std::string_view t, Tone) override {
    std::printf("%s\n", Lines(t).c_str());
    return yes_ ? Answer::Yes : Answer::No;
  }

 private:
  bool yes_;
};

int Finish(const journal::MoveOutcome& out, const ToolAsk& ask) {
  if (out.kind != journal::MoveOutcome::Kind::Refused) return 0;
  std::fprintf(stderr, "%s\n", ask.refusal.c_str());
  return 1;
}

std::optional<int> OptionalDivision(const Args& args, const std::string& name) {
  if (!args.get(name)) return std::nullopt;
  return args.integer(name, 0, session::kMaxDivision);
}

// --from and --to together or neither.
void Period(const Args& args, std::optional<Date>& from, std::optional<Date>& to) {
  from = args.optionalDate("from");
  to = args.optionalDate("to");
  if (from.has_value() != to.has_value()) throw UsageError("--from and --to go together");
}

}  // namespace

// "伝票の科目コードの付替": the map file is read into the work folder's code map as "CSV入力" does
// (a row per old code), then "変換実行" runs with the given scope.
int RunVoucherRecode(const Args& args) {
  const std::filesystem::path map = args.require("map");
  journal::CodeChange change;
  if (auto account = args.get("sub-account")) {
    change.subCodes = true;
    change.account = *account;
  }
  change.division = OptionalDivision(args, "division");
  Period(args, change.from, change.to);
  if (!std::filesystem::is_regular_file(map))
    throw std::runtime_error("ファイル【" + map.string() + "】が見つかりません。");
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  journal::ResetCodeMap(s);
  store::ImportCsv(s.store(), map, {store::Folder::Work, journal::CodeMapTable().name, {}, {}, {}}, 1);
  ToolAsk ask(args.get("yes").has_value());
  return Finish(journal::ChangeCodes(s, ask, change), ask);
}

// "伝票の部門一括変更", then what closing the screen after a change does: the renumbering in the
// year's numbering mode. Both in one transaction.
int RunVoucherMoveDivision(const Args& args) {
  journal::DivisionMove move;
  move.firstNumber = args.require("from");
  move.lastNumber = args.require("to");
  move.source = OptionalDivision(args, "source");
  move.target = args.integer("target", 0, session::kMaxDivision);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  move.renumberMode = s.numberingMode;
  ToolAsk ask(args.get("yes").has_value());
  history::Change tx(s, history::Act::DivisionMove);
  const journal::MoveOutcome out = journal::MoveDivision(s, ask, move);
  if (out.done()) {
    tx.setAct(history::Act::Renumbering);
    if (auto r = journal::RenumberVouchers(s, move.renumberMode)) {
      std::fprintf(stderr, "%s\n", Lines(journal::MsgRenumberRefused(*r, "部門変更の実行")).c_str());
      return 1;
    }
    tx.commit();
  }
  return Finish(out, ask);
}

// "伝票の読込" from another data folder of this edition (nothing is stored in settings row 220).
int RunVoucherLoad(const Args& args) {
  journal::VoucherLoad load;
  load.folder = args.require("folder");
  load.from = args.date("from");
  load.to = args.date("to");
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  ToolAsk ask(args.get("yes").has_value());
  return Finish(journal::LoadVouchers(s, ask, load), ask);
}

// `voucher-tool VERB`: the verb picks the command and its options; --home may stand before it.
int RunVoucherToolMoves(const std::vector<std::string>& argv) {
  struct Verb {
    const char* name;
    const char* usage;
    std::vector<std::string> options;
    int (*run)(const Args&);
  };
  static const std::vector<Verb> verbs = {
      {"recode",
       "y5cli voucher-tool [--home DIR] recode --map FILE [--sub-account CODE] [--division N] [--from D --to "
       "D] "
       "[--yes]",
       {"home", "map", "sub-account", "division", "from", "to"},
       RunVoucherRecode},
      {"move-division",
       "y5cli voucher-tool [--home DIR] move-division --from N --to N [--source D] --target D [--yes]",
       {"home", "from", "to", "source", "target"},
       RunVoucherMoveDivision},
      {"load",
       "y5cli voucher-tool [--home DIR] load --folder DIR --from D --to D [--yes]",
       {"home", "folder", "from", "to"},
       RunVoucherLoad},
  };
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (argv[i] == "--home") {
      ++i;
      continue;
    }
    for (const Verb& v : verbs) {
      if (argv[i] != v.name) continue;
      std::vector<std::string> rest(argv.begin(), argv.begin() + static_cast<std::ptrdiff_t>(i));
      rest.insert(rest.end(), argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
      try {
        return v.run(Args(rest, v.options, {"yes"}));
      } catch (const UsageError& e) {
        std::fprintf(stderr, "%s\nusage: %s\n", e.what(), v.usage);
        return 2;
      }
    }
    break;
  }
  std::fprintf(stderr, "usage:\n");
  for (const Verb& v : verbs) std::fprintf(stderr, "  %s\n", v.usage);
  return 2;
}

}  // namespace y5::cli
