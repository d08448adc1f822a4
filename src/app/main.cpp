// The desktop program. `y5 [--home DIR] [--screenshot FILE] [--tab N]`: the program folder is
// --home, else $Y5_HOME, else the per-user data folder. With --screenshot the program starts,
// logs in with the offered password, saves a picture of the main window (tab N, default the main
// menu) and ends; it needs a program folder that already has a corporation name and a data folder.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocalServer>
#include <QLocalSocket>
#include <QCryptographicHash>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "session/program_folder.h"
#include "session/session.h"
#include "shell/main_window.h"
#include "ui/enter_keys.h"
#include "ui/platform_texts.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace {

// One running copy per program folder: a second start asks the first to come to the front.
QString instanceName(const QString& home) {
  return QStringLiteral("y5-") +
         QString::fromLatin1(QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

bool activateRunningCopy(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(300)) return false;
  socket.write("activate");
  socket.waitForBytesWritten(300);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("y5"));
  QApplication::setApplicationDisplayName(QStringLiteral("社会福祉法人会計Y5"));
  y5::ui::LoadPlatformTranslations(app);
  y5::ui::EnterMovesOn::install(app);
  QCommandLineParser args;
  args.addHelpOption();
  QCommandLineOption homeOpt(QStringLiteral("home"), QStringLiteral("program folder"), QStringLiteral("DIR"));
  QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("save the main window and end"),
                             QStringLiteral("FILE"));
  QCommandLineOption tabOpt(QStringLiteral("tab"), QStringLiteral("tab for the screenshot (0-2)"), QStringLiteral("N"),
                            QStringLiteral("1"));
  args.addOptions({homeOpt, shotOpt, tabOpt});
  args.process(app);

  const std::filesystem::path home = args.isSet(homeOpt) ? std::filesystem::path(y5::ui::ss(args.value(homeOpt)))
                                                         : y5::session::DefaultProgramFolder();
  std::error_code ec;
  std::filesystem::create_directories(home, ec);
  const QString canonical = y5::ui::qs(std::filesystem::weakly_canonical(home, ec).string());
  const bool screenshot = args.isSet(shotOpt);

  std::unique_ptr<QLocalServer> server;
  if (!screenshot) {
    const QString name = instanceName(canonical);
    if (activateRunningCopy(name)) return 0;
    QLocalServer::removeServer(name);
    server = std::make_unique<QLocalServer>();
    server->listen(name);
  }

  try {
    y5::session::Session session(home);
    y5::app::MainWindow window(session);
    if (server) {
      QObject::connect(server.get(), &QLocalServer::newConnection, &window, [&] {
        while (QLocalSocket* c = server->nextPendingConnection()) c->deleteLater();
        window.showNormal();
        window.raise();
        window.activateWindow();
      });
    }
    if (screenshot) {
      window.resize(1000, 720);
      if (!window.startUp({.interactive = false, .password = std::nullopt})) {
        std::fprintf(stderr, "the program folder has no corporation name or data folder yet: %s\n",
                     home.string().c_str());
        return 1;
      }
      window.tabs()->setCurrentIndex(args.value(tabOpt).toInt());
      window.show();
      QApplication::processEvents();
      if (!window.grab().save(args.value(shotOpt))) {
        std::fprintf(stderr, "cannot write %s\n", y5::ui::ss(args.value(shotOpt)).c_str());
        return 1;
      }
      std::printf("%s\n", y5::ui::ss(QDir(args.value(shotOpt)).absolutePath()).c_str());
      return 0;
    }
    window.show();
    if (!window.startUp()) return 0;
    return app.exec();
  } catch (const std::exception& e) {
    y5::ui::QtAsk().error(e.what());
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
