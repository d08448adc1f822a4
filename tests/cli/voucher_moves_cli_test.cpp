#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/files.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using y5::testing::FileBytes;
using y5::testing::Quoted;
using y5::testing::RunCli;

std::int64_t Count(const std::filesystem::path& db, const std::string& where) {
  y5::store::Database d(db, y5::store::Database::Access::ReadOnly);
  return std::get<std::int64_t>(d.scalar(R"(SELECT COUNT(*) FROM "denpyou1" WHERE )" + where));
}

TEST(VoucherMovesCli, RecodeMoveAndLoadAskFirstAndChangeOnlyWithYes) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("demo" + home + " --data data --vouchers 300").code, 0);
  const auto db = dir / "home" / "data" / "data.sqlite3";
  const std::string totals =
      "totals" + home + " --division 2 --from 2025-04-01 --to 2026-03-31 --table kamoku";
  const std::string before = RunCli(totals, false).out;
  ASSERT_FALSE(before.empty());

  // A swap of two debit codes and back: the totals are those of before.
  const auto map = dir / "swap.csv";
  std::ofstream(map, std::ios::binary)
      << "\"OldCode\",\"NewCode\"\r\n\"50040\",\"50070\"\r\n\"50070\",\"50040\"\r\n";
  const std::string bytes = FileBytes(db);
  auto r = RunCli("voucher-tool" + home + " recode --map " + Quoted(map), false);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("科目コードの変更を行います。\n（対象：伝票", 0), 0u) << r.out;
  EXPECT_TRUE(FileBytes(db) == bytes);  // no --yes: nothing changed
  const auto swapped = Count(db, R"("Lcode" = '50040')");
  ASSERT_EQ(RunCli("voucher-tool" + home + " recode --map " + Quoted(map) + " --yes").code, 0);
  EXPECT_EQ(Count(db, R"("Lcode" = '50070')"), swapped);
  ASSERT_EQ(RunCli("voucher-tool" + home + " recode --map " + Quoted(map) + " --yes").code, 0);
  EXPECT_EQ(RunCli(totals, false).out, before);

  // A map row without a new code is refused with the screen's message.
  std::ofstream(map, std::ios::binary) << "\"OldCode\",\"NewCode\"\r\n\"50040\",\"\"\r\n";
  r = RunCli("voucher-tool" + home + " recode --map " + Quoted(map) + " --yes");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("空欄の行があります"), std::string::npos) << r.out;

  // Moving division 2's first three vouchers to division 3 renumbers the year: division 3 then
  // holds them among its own, numbered from 30001 without a gap.
  const auto moved = Count(db, R"("FlgT" = 2 AND "SNo" BETWEEN 20001 AND 20003)");
  const auto third = Count(db, R"("FlgT" = 3)");
  ASSERT_EQ(RunCli("voucher-tool" + home + " move-division --from 20001 --to 20003 --target 3 --yes").code,
            0);
  EXPECT_EQ(Count(db, R"("FlgT" = 3)"), third + moved);
  EXPECT_EQ(Count(db, R"("FlgT" = 3 AND "SNo" NOT BETWEEN 30001 AND 39999)"), 0);
  EXPECT_EQ(RunCli("voucher-tool" + home + " move-division --from x --to 3 --target 3 --yes").code, 1);
  EXPECT_EQ(RunCli("voucher-tool" + home + " move-division --from 1 --to 3 --yes").code, 2);

  // Loading April from a copy of the folder appends its lines once more; the folder itself is refused.
  std::filesystem::copy(dir / "home" / "data", dir / "copy");
  const auto april = Count(db, R"("hizuke" BETWEEN '2025-04-01' AND '2025-04-30')");
  const auto all = Count(db, "1");
  r = RunCli("voucher-tool" + home + " load --folder " + Quoted(dir / "copy") +
             " --from 2025-04-01 --to 2025-04-30 --yes");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(std::to_string(april) + "件の仕訳の読み込みが完了しました。"), std::string::npos)
      << r.out;
  EXPECT_EQ(Count(db, "1"), all + april);
  r = RunCli("voucher-tool" + home + " load --folder data --from 2025-04-01 --to 2025-04-30 --yes");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("現在のデータフォルダからは読み込めません。"), std::string::npos) << r.out;
}

}  // namespace
