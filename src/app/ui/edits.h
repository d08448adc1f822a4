#pragma once

#include <QLineEdit>
#include <optional>

#include "core/date.h"
#include "core/money.h"

namespace y5::ui {

// Amount box: whole yen, shown with thousands separators when it does not have the focus and
// typed without them. A "." is ignored; with slashThousands a "/" appends "000" (voucher entry).
class AmountEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit AmountEdit(QWidget* parent = nullptr);
  Money value() const;  // blank when empty
  void setValue(Money m);
  void setSlashThousands(bool on) { slashThousands_ = on; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showGrouped();
  bool slashThousands_ = false;
};

// Code box: a fixed number of digits or letters (account codes 5, sub-account codes 3).
class CodeEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CodeEdit(int length, QWidget* parent = nullptr);
};

// Date box: typed in western ("2025/4/1", "20250401") or era ("R7/4/1", "令和7年4月1日") form,
// shown in the session's date display mode.
class DateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);
  void setEraMode(bool era);
  // The typed date; nullopt when the text is empty or not a date (see isValidDate).
  std::optional<Date> date() const;
  bool isValidDate() const { return date().has_value(); }
  void setDate(const std::optional<Date>& d);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool era_ = false;
};

}  // namespace y5::ui
