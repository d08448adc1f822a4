#include "ui/division_selector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "fixtures/session_fixture.h"

namespace y5::ui {
namespace {

// A second choice arriving while the first is still handled (the screen's work repaints the
// window and keys typed ahead come in) is ignored; the screen once replaced its grid inside the
// handler that was replacing it and used the freed one.
TEST(DivisionSelector, AChoiceWhileTheLastIsHandledIsIgnored) {
  testing::SessionFixture f;
  DivisionSelector box(f.session());
  std::array<std::string, session::kDivisionCount> names{};
  names[1] = "法人本部";
  names[3] = "保育所";
  box.setItems(names);
  box.setDivision(1);
  std::vector<int> chosen;
  QObject::connect(&box, &DivisionSelector::divisionChosen, [&](int d) {
    chosen.push_back(d);
    if (chosen.size() == 1) emit box.activated(box.findData(1));
  });
  emit box.activated(box.findData(3));
  EXPECT_EQ(chosen, std::vector<int>{3});
  EXPECT_EQ(box.division(), 3);
  // Once the handler is done the box takes choices again.
  emit box.activated(box.findData(1));
  EXPECT_EQ(chosen, (std::vector<int>{3, 1}));
}

}  // namespace
}  // namespace y5::ui
