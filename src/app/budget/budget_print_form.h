/*
 * Declares the two budget print dialogs. Each keeps its radio groups, group boxes and size boxes
 * in arrays indexed by its Group and Box enums, and typed accessors hand out a given widget by
 * enum value; the last member of each enum is the count that sizes the arrays.
 */
#pragma once

#include <QDialog>
#include <array>

#include "budget/budget_print.h"
#include "core/ask.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DateEdit;
}  // namespace y5::ui

namespace y5::app {

// `TyosanPForm`: this or next year's budget statement with the options of settings row 203; the
// options go back to the row when the window closes.
class BudgetPrintForm : public QDialog {
  Q_OBJECT
 public:
  // Order matches the defs passed to AddGroups in the constructor; kGroups is 7.
  enum Group { Statement, ZeroRows, MajorZero, MinorRows, Remarks, PageNumbers, Shading, kGroups };
  // Order matches the rows of the size grid; kBoxes is 4.
  enum Box { RowHeight, NameFont, FirstPage, AmountFont, kBoxes };
  BudgetPrintForm(budget::BudgetPrintDialog& controller, Ask& ask, QWidget* parent = nullptr);

  // at() checks bounds, so passing kGroups throws std::out_of_range rather than reading past the
  // array.
  QButtonGroup* group(Group g) const { return groups_.at(static_cast<std::size_t>(g)); }
  QGroupBox* groupBox(Group g) const { return boxes_.at(static_cast<std::size_t>(g)); }
  QLineEdit* edit(Box b) const { return edits_.at(static_cast<std::size_t>(b)); }
  QPushButton* printA() const { return printA_; }
  QPushButton* printB() const { return printB_; }

  void done(int result) override;

 private:
  void showVisibility();
  void print(bool buttonB);

  budget::BudgetPrintDialog& controller_;
  Ask& ask_;
  std::array<QButtonGroup*, kGroups> groups_{};
  std::array<QGroupBox*, kGroups> boxes_{};
  std::array<QLineEdit*, kBoxes> edits_{};
  QPushButton* printA_;
  QPushButton* printB_;
  // Set by the first done(), so the controller is closed only once.
  bool closed_ = false;
};

// `Tyosansyo2` ("補正予算書"): one revision statement with the options of settings row 204.
class RevisionPrintForm : public QDialog {
  Q_OBJECT
 public:
  // Like BudgetPrintForm's groups but with DatePrinted between Remarks and PageNumbers; kGroups is
  // 8.
  enum Group {
    Revision,
    ZeroRows,
    MajorZero,
    MinorRows,
    Remarks,
    DatePrinted,
    PageNumbers,
    Shading,
    kGroups
  };
  // Order differs from BudgetPrintForm::Box; the labels in the constructor follow this one.
  enum Box { RowHeight, AmountFont, NameFont, FirstPage, kBoxes };
  RevisionPrintForm(budget::RevisionPrintDialog& controller, Ask& ask, bool eraDates,
                    QWidget* parent = nullptr);

  QButtonGroup* group(Group g) const { return groups_.at(static_cast<std::size_t>(g)); }
  QGroupBox* groupBox(Group g) const { return boxes_.at(static_cast<std::size_t>(g)); }
  QLineEdit* edit(Box b) const { return edits_.at(static_cast<std::size_t>(b)); }
  ui::DateEdit* printDate() const { return date_; }
  QPushButton* runButton() const { return run_; }

  void done(int result) override;

 private:
  void run();

  budget::RevisionPrintDialog& controller_;
  Ask& ask_;
  std::array<QButtonGroup*, kGroups> groups_{};
  std::array<QGroupBox*, kGroups> boxes_{};
  std::array<QLineEdit*, kBoxes> edits_{};
  ui::DateEdit* date_;
  QPushButton* run_;
  bool closed_ = false;
};

}  // namespace y5::app
