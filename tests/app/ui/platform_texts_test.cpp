#include "ui/platform_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "fixtures/screenshots.h"

namespace y5::ui {
namespace {

TEST(PlatformTexts, ThePlatformsDialogsSpeakJapanese) {
  ASSERT_TRUE(LoadPlatformTranslations(*qApp)) << "Qt's Japanese translations are not installed";
  QMessageBox box(QMessageBox::Question, QStringLiteral("y5"), QStringLiteral("?"),
                  QMessageBox::Save | QMessageBox::Cancel | QMessageBox::Close);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "キャンセル");
  EXPECT_EQ(box.button(QMessageBox::Close)->text().toStdString(), "閉じる");
  // The save dialog of "エクセル出力" (the platform's own widgets on a desktop without a portal).
  QFileDialog files(nullptr, QStringLiteral("エクセル出力"));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptSave);
  QStringList labels;
  for (QLabel* l : files.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):")))
      << labels.join(QStringLiteral(" | ")).toStdString();
  testing::SaveScreenshot(files, QStringLiteral("save-dialog"));

  // The other widget tests keep the platform's own texts.
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

}  // namespace
}  // namespace y5::ui
