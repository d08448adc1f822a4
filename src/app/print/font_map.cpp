/*
 * Maps a layout's font name to an installed family and builds QFonts for layout fonts. Resolve
 * tries the name itself, then Japanese faces of the same style, then faces of the other style,
 * then any Japanese family. If all of those fail it keeps the name. MapFamily caches each result
 * for the life of the process.
 */
#include "print/font_map.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace y5::print {
namespace {

// The style is judged from the name alone: ゴシック, Gothic or Sans means gothic, anything else
// mincho.
bool IsGothic(const QString& family) {
  return family.contains(QStringLiteral("ゴシック")) ||
         family.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
         family.contains(QStringLiteral("Sans"), Qt::CaseInsensitive);
}

// Returns the first candidate in list order that is installed, ignoring case, or empty when none
// is.
QString FirstInstalled(const QStringList& candidates, const QStringList& installed) {
  for (const auto& c : candidates) {
    if (installed.contains(c, Qt::CaseInsensitive)) return c;
  }
  return {};
}

QString Resolve(const QString& wanted) {
  const QStringList installed = QFontDatabase::families();
  if (installed.contains(wanted, Qt::CaseInsensitive)) return wanted;
  const QStringList mincho = {QStringLiteral("IPAexMincho"), QStringLiteral("IPAMincho"),
                              QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Yu Mincho")};
  const QStringList gothic = {QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Yu Gothic")};
  QString found = FirstInstalled(IsGothic(wanted) ? gothic : mincho, installed);
  // For example, if the gothic face isn't installed and only IPAexMincho is, a gothic name
  // resolves to IPAexMincho.
  if (found.isEmpty()) found = FirstInstalled(IsGothic(wanted) ? mincho : gothic, installed);
  if (found.isEmpty()) {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty()) found = japanese.front();
  }
  // With no Japanese family at all, the requested name is returned and the choice is left to
  // QFont's own matching.
  return found.isEmpty() ? wanted : found;
}

}  // namespace

QString MapFamily(const std::string& family) {
  // Looked up once per name: the font database is slow to query and pages repeat a few names.
  static QHash<QString, QString> cache;
  const QString wanted = QString::fromStdString(family);
  auto it = cache.find(wanted);
  if (it == cache.end()) it = cache.insert(wanted, Resolve(wanted));
  return it.value();
}

QFont ToQFont(const report::Font& font) {
  QFont f(MapFamily(font.family));
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  // Prefers outline faces over bitmap ones.
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

}  // namespace y5::print
