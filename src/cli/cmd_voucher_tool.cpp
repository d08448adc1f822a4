#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "journal/voucher_tools.h"

namespace y5::cli {

namespace {

using journal::Touched;

// Answers every question with Yes (the command line said --yes) and keeps the last text shown.
class YesAsk : public RecordingAsk {
 public:
  bool yesNo(std::string_view, Tone) override { return true; }
  Answer yesNoCancel(std::string_view, Tone) override { return Answer::Yes; }
};

// One maintenance command: how it counts and how it runs, both over the same options.
struct Verb {
  const char* name;
  const char* usage;
  std::vector<std::string> options;
  std::optional<Touched> (*count)(session::Session&, Ask&, const Args&);
  bool (*run)(session::Session&, Ask&, const Args&);
};

journal::BulkTax bulkTax(const Args& a) {
  const std::string action = a.require("action");
  journal::BulkTax in;
  if (action == "set") {
    in.action = journal::TaxAction::Set;
  } else if (action == "clear") {
    in.action = journal::TaxAction::Clear;
  } else if (action == "clear-all") {
    in.action = journal::TaxAction::ClearAll;
  } else {
    throw UsageError("--action must be set, clear or clear-all");
  }
  in.from = a.require("from");
  in.to = a.require("to");
  if (in.action != journal::TaxAction::ClearAll) {
    in.lo = a.require("lo");
    in.hi = a.require("hi");
  }
  return in;
}

const std::vector<Verb>& verbs() {
  static const std::vector<Verb> list = {
      {"renumber",
       "renumber --mode 0|1",
       {"mode"},
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::CountRenumber(s, ask, a.integer("mode", 0, 1));
       },
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::RenumberByDate(s, ask, a.integer("mode", 0, 1));
       }},
      {"rebuild-learning",
       "rebuild-learning",
       {},
       [](session::Session& s, Ask& ask, const Args&) { return journal::CountLearningRebuild(s, ask); },
       [](session::Session& s, Ask& ask, const Args&) { return journal::RebuildLearning(s, ask); }},
      {"delete",
       "delete --from N --to N",
       {"from", "to"},
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::CountRangeDelete(s, ask, a.require("from"), a.require("to"));
       },
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::DeleteRange(s, ask, a.require("from"), a.require("to"));
       }},
      {"remove-subcodes",
       "remove-subcodes --account CODE",
       {"account"},
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::CountSubCodeRemoval(s, ask, a.require("account"));
       },
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::RemoveSubCodes(s, ask, a.require("account"));
       }},
      {"set-tax",
       "set-tax --action set|clear|clear-all --from D --to D --lo N --hi N",
       {"action", "from", "to", "lo", "hi"},
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::CountBulkSetTax(s, ask, bulkTax(a));
       },
       [](session::Session& s, Ask& ask, const Args& a) { return journal::BulkSetTax(s, ask, bulkTax(a)); }},
      {"replace-tax",
       "replace-tax --old X --new Y",
       {"old", "new"},
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::CountTaxReplace(s, ask, a.require("old"), a.require("new"));
       },
       [](session::Session& s, Ask& ask, const Args& a) {
         return journal::ReplaceTax(s, ask, a.require("old"), a.require("new"));
       }},
  };
  return list;
}

void printTouched(const Touched& t) {
  std::printf("vouchers,lines\n%lld,%lld\n", static_cast<long long>(t.vouchers),
              static_cast<long long>(t.lines));
}

std::string verbList() {
  std::string list = "VERB and its options, one of:";
  for (const Verb& v : verbs()) list += std::string("\n  ") + v.usage;
  list += "\n  recode --map FILE [--sub-account CODE] [--division N] [--from D --to D]";
  list += "\n  move-division --from N --to N [--source D] --target D";
  list += "\n  load --folder DIR --from D --to D";
  return list;
}

}  // namespace

// The maintenance commands of "補助作業" without the window. Without --yes a command prints the
// vouchers and lines its question names and changes nothing; with it the command runs as if Yes
// had been answered and prints the same counts. A refusal prints the screen's message (exit 1).
int RunVoucherTool(const std::vector<std::string>& words) {
  // The verb is the first word that is neither an option nor an option's value.
  std::optional<std::string> name;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].rfind("--", 0) == 0) {
      rest.push_back(words[i]);
      if (words[i] != "--yes" && i + 1 < words.size()) rest.push_back(words[++i]);
    } else if (!name) {
      name = words[i];
    } else {
      throw UsageError("unexpected argument: " + words[i]);
    }
  }
  if (!name) throw UsageError("missing VERB\n" + verbList());
  const Verb* verb = nullptr;
  for (const Verb& v : verbs()) {
    if (*name == v.name) verb = &v;
  }
  if (!verb) {
    // The commands that move lines (code change, division change, load) print their questions.
    for (const char* moving : {"recode", "move-division", "load"}) {
      if (*name == moving) return RunVoucherToolMoves(words);
    }
    throw UsageError("unknown VERB: " + *name + "\n" + verbList());
  }
  std::vector<std::string> known = verb->options;
  known.push_back("home");
  const Args args(rest, known, {"yes"});
  const bool yes = args.get("yes").has_value();

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  YesAsk ask;
  const std::optional<Touched> touched = verb->count(s, ask, args);
  if (!touched) throw std::runtime_error(ask.last);
  if (!yes) {
    printTouched(*touched);
    return 0;
  }
  if (!verb->run(s, ask, args)) throw std::runtime_error(ask.last);
  printTouched(*touched);
  return 0;
}

}  // namespace y5::cli
