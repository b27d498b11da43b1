// The demo driver's entry: reads the command line and plays one demo game.
#include <QCoreApplication>
#include <iostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "demo_options.h"
#include "demo_play.h"
#include "demo_stage.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tiledemo::TParsedDemoOptions parsed = tiledemo::ParseDemoOptions(arguments);
  if (const auto* error = std::get_if<tiledemo::TDemoOptionError>(&parsed)) {
    std::cerr << error->Message << '\n';
    return 2;
  }
  if (std::holds_alternative<tiledemo::TDemoHelp>(parsed)) {
    std::cout << tiledemo::DemoUsageText();
    return 0;
  }
  // The event loop carries both programs' output.
  QCoreApplication app(argc, argv);
  try {
    tiledemo::InstallInterruptHandlers();
    return tiledemo::PlayDemo(std::get<tiledemo::TDemoOptions>(parsed), std::cout);
  } catch (const std::runtime_error& error) {
    std::cout << std::flush;
    std::cerr << "tileplayer_demo: " << error.what() << '\n';
    return 1;
  }
}
