/*
 * Three line-edit boxes for amounts, codes and dates. AmountEdit shows bare digits while it has
 * the focus and grouped figures otherwise, and value() strips commas first, so both forms read
 * back the same. CodeEdit is sized to its character count. DateEdit parses whatever was typed
 * through the text module and rewrites it in western or era form when it loses the focus or the
 * mode changes.
 */
#include "ui/edits.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "text/era_date.h"
#include "text/number_format.h"
#include "ui/qt_text.h"

namespace y5::ui {

// ---- AmountEdit ------------------------------------------------------------------------------

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight);
  // An optional minus sign, then up to 17 digits or commas. Commas count toward the 17, so
  // "1,234,567" already uses 9 of them.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]{0,17}")), this));
}

Money AmountEdit::value() const {
  QString t = text();
  // Commas are removed so "1,234" parses as 1234. Text that does not parse gives a
  // default-constructed Money.
  t.remove(QLatin1Char(','));
  auto m = Money::parse(ss(t));
  return m ? *m : Money();
}

void AmountEdit::setValue(Money m) {
  // Whole yen is written without separators. It is grouped only when the box is not being typed
  // in, so the cursor is never disturbed mid-entry.
  setText(qs(m.isBlank() ? std::string() : std::to_string(m.wholeYen())));
  if (!hasFocus()) showGrouped();
}

void AmountEdit::showGrouped() {
  Money m = value();
  // The text is re-read through value(), so grouped or ungrouped text both work. Blank text is
  // left untouched.
  if (!m.isBlank()) setText(qs(text::FormatFloat("#,0", m)));
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
  if (event->text() == QStringLiteral(".")) return;  // no decimals in yen
  // A "/" inserts "000" at the cursor, so typing "12/" gives 12000.
  if (slashThousands_ && event->text() == QStringLiteral("/")) {
    insert(QStringLiteral("000"));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AmountEdit::focusInEvent(QFocusEvent* event) {
  QString t = text();
  // Separators are dropped on entry so the user edits raw digits.
  t.remove(QLatin1Char(','));
  setText(t);
  QLineEdit::focusInEvent(event);
}

void AmountEdit::focusOutEvent(QFocusEvent* event) {
  showGrouped();
  QLineEdit::focusOutEvent(event);
}

// ---- CodeEdit --------------------------------------------------------------------------------

CodeEdit::CodeEdit(int length, QWidget* parent) : QLineEdit(parent) {
  setMaxLength(length);
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z#]*")), this));
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The width fits length + 2 digits plus a 12 px margin. For example, a length of 5 gives 7 digit
  // widths + 12.
  setFixedWidth(digit * (length + 2) + 12);
}

// ---- DateEdit --------------------------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(16);
  setPlaceholderText(QStringLiteral("例）　1999/04/01"));
}

void DateEdit::setEraMode(bool era) {
  // The date is read before era_ changes, while the text is still in the old form. It is then
  // redrawn in the new form. Empty or invalid text stays as typed.
  auto d = date();
  era_ = era;
  if (d) setDate(d);
}

std::optional<Date> DateEdit::date() const { return text::ParseDateText(ss(text())); }

void DateEdit::setDate(const std::optional<Date>& d) {
  if (!d) {
    clear();
    return;
  }
  setText(qs(text::FormatDateTime(era_ ? "gee/mm/dd" : "yyyy/mm/dd", *d)));
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
  if (auto d = date()) setDate(d);  // typed forms settle into the display form
  QLineEdit::focusOutEvent(event);
}

}  // namespace y5::ui
