// The program entry: the player's window, or the offline analyzer.
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyzer.h"
#include "console_text.h"
#include "desktop_error.h"
#include "desktop_services.h"
#include "kde_entry.h"
#include "main_window.h"
#include "native_window.h"
#include "platform_check.h"
#include "qt_exit_guard.h"
#include "quoted_name.h"

namespace {

constexpr const char* Usage =
    "Usage: tileplayer [--fast] [--find-board]\n"
    "                                       open the player's window; --fast checks\n"
    "                                       \"Play fast\" in the picture area's menu,\n"
    "                                       --find-board lays the window over the\n"
    "                                       game on the screen, as Ctrl+F does\n"
    "       tileplayer --authorize-kde      let KDE Plasma's compositor, KWin, show\n"
    "                                       this program the screen and take its\n"
    "                                       clicks: writes a desktop entry for it\n"
    "       tileplayer --analyze [--at X,Y] PICTURE...\n"
    "                                       print what the player reads in pictures;\n"
    "                                       in one larger than 400 x 400 it finds the\n"
    "                                       board, or takes it with its corner at X,Y\n"
    "       tileplayer --version            print the program's name and version\n"
    "\n"
    "Open the game, press Ctrl+F in the window (or choose \"Find the board\" from\n"
    "the picture area's menu) to lay it over the game, then press Go. The window\n"
    "can also be laid by hand, its markers on the tile centres. Moving the mouse\n"
    "during a run stops it. A run waits 2.5 s after each move; a fast one only\n"
    "until the game has changed the board and it has settled.\n";

int RunAnalyzer(int argc, char** argv) {
  // The names' bytes, not Qt's text of them: a name that is not UTF-8 would
  // not survive the round trip. Taken before Qt may strip any of its options.
  std::vector<std::string> files = tileplayer::ProgramArguments(argc, argv);
  files.erase(files.begin());
  std::optional<tileplayer::TBoardCorner> at;
  if (!files.empty() && files.front() == "--at") {
    if (files.size() >= 2) at = tileplayer::ParseBoardCorner(files[1]);
    if (!at) {
      std::cerr << "tileplayer: --at needs the board's corner as X,Y, such as --at 120,80"
                << (files.size() >= 2 ? "; got " + tileplayer::QuotedName(files[1]) : std::string())
                << '\n'
                << Usage;
      return 2;
    }
    files.erase(files.begin(), files.begin() + 2);
  }
  QCoreApplication app(argc, argv);
  if (files.empty()) {
    std::cerr << "tileplayer: --analyze needs at least one picture file\n" << Usage;
    return 2;
  }
  return tileplayer::Analyze(files, std::cout, std::cerr, at);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Writes the one line a player that cannot start here leaves the user with.
int CannotStart(const std::string& problem) {
  std::cerr << "tileplayer: " << problem
            << ". `tileplayer --analyze PICTURE...` works without it.\n";
  return 1;
}

// Finds the board once the window has shown itself: a window not yet on the
// screen cannot be taken out of the way, nor brought back, in a known place.
void FindBoardOnceShown(tileplayer::TForm1& form) {
  auto* poll = new QTimer(&form);
  auto waitedMs = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, waitedMs] {
    constexpr int PatienceMs = 5000;
    const QWindow* window = form.windowHandle();
    *waitedMs += poll->interval();
    if (!(window != nullptr && window->isExposed()) && *waitedMs < PatienceMs) return;
    poll->stop();
    poll->deleteLater();
    form.FindBoard1Click();
  });
  poll->start(20);
}

// What the player's command line asks for.
struct TPlayerOptions {
  bool FindBoard = false;
  bool Fast = false;
};

int RunPlayer(int argc, char** argv, const TPlayerOptions& options) {
  std::shared_ptr<const tileplayer::TBackend> backend;
  try {
    backend = tileplayer::LoadDesktopBackend();
  } catch (const tileplayer::TDesktopError& error) {
    return CannotStart(error.what());
  }
  // The window runs on the window system the backend reads and clicks, unless
  // a platform was chosen on purpose.
  const bool platformsGiven = !Environment("QT_QPA_PLATFORM").empty();
  if (!platformsGiven) qputenv("QT_QPA_PLATFORM", backend->ToolkitPlatform());
  const tileplayer::TPlatformChoice choice{Environment("QT_QPA_PLATFORM"), platformsGiven,
                                           Environment("TILEPLAYER_BACKEND")};
  const std::string problem = tileplayer::PlatformProblem(choice, *backend);
  if (!problem.empty()) {
    std::cerr << problem << '\n';
    return 1;
  }
  // What the check above cannot foresee (a platform Qt lacks, a server gone
  // meanwhile) still ends in one line.
  tileplayer::TQtExitGuard guard(tileplayer::QtStartFailureLine(choice, backend->Name()));
  QApplication app(argc, argv);
  guard.Started();
  void* const connection = tileplayer::ToolkitConnection();
  tileplayer::TLostConnectionWatch watch(
      [backend, connection] { return backend->ConnectionBroken(connection); },
      backend->ConnectionLostText());
  try {
    tileplayer::TForm1 form(tileplayer::MakeDesktopServices(backend));
    form.PlayFast1->setChecked(options.Fast);
    form.show();
    if (options.FindBoard) FindBoardOnceShown(form);
    return QApplication::exec();
  } catch (const tileplayer::TDesktopError& error) {
    std::cerr << "tileplayer: " << error.what() << '\n';
    return 1;
  }
}

// Writes the desktop entry by which KWin authorises this executable.
int AuthorizeKde() {
  try {
    const std::string path = tileplayer::WriteKdeEntry();
    std::cout << "tileplayer: wrote " << path << "; KWin now lets " << tileplayer::RunningProgram()
              << " read the screen and click. Start tileplayer again to play.\n";
    return 0;
  } catch (const tileplayer::TDesktopError& error) {
    std::cerr << "tileplayer: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  tileplayer::UseUtf8Console();
  if (argc >= 2 && std::strcmp(argv[1], "--analyze") == 0) return RunAnalyzer(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], tileplayer::AuthorizeKdeOption) == 0) {
    if (argc > 2) {
      std::cerr << "tileplayer: unknown option " << argv[2] << '\n' << Usage;
      return 2;
    }
    return AuthorizeKde();
  }
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << Usage;
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    if (argc > 2) {
      std::cerr << "tileplayer: unknown option " << argv[2] << '\n' << Usage;
      return 2;
    }
    std::cout << "tileplayer " TILEPLAYER_VERSION "\n";
    return 0;
  }
  TPlayerOptions options;
  for (int i = 1; i < argc; ++i) {
    bool* option = std::strcmp(argv[i], "--find-board") == 0 ? &options.FindBoard
                   : std::strcmp(argv[i], "--fast") == 0     ? &options.Fast
                                                             : nullptr;
    if (option == nullptr || *option) {
      std::cerr << "tileplayer: " << (option == nullptr ? "unknown" : "repeated") << " option "
                << argv[i] << '\n'
                << Usage;
      return 2;
    }
    *option = true;
  }
  return RunPlayer(argc, argv, options);
}
