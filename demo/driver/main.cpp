// The demo driver's entry: reads the command line and plays one demo game.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "demo_options.h"
#include "demo_play.h"
#include "driver_error.h"
#include "interruption.h"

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
  try {
    tiledemo::InstallInterruptHandlers();
    return tiledemo::PlayDemo(std::get<tiledemo::TDemoOptions>(parsed), std::cout);
  } catch (const tiledemo::TDriverError& error) {
    std::cout << std::flush;
    std::cerr << "tileplayer_demo: " << error.what() << '\n';
    return 1;
  }
}
