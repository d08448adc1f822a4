#include <QApplication>
#include <QLabel>

// The desktop program. Its main window arrives with the shell; until then it shows the title.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel title(QStringLiteral("社会福祉法人会計Y5"));
  title.show();
  return app.exec();
}
