/*
 * Looks for a program beside the running executable, found through the /proc/self/exe link, so
 * neither the current folder nor PATH matters.
 */
#include "sibling_programs.h"

#include <unistd.h>

#include <system_error>

#include "driver_error.h"

namespace tiledemo {

std::filesystem::path SiblingProgram(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    throw TDriverError("cannot tell where tileplayer_demo lies (/proc/self/exe): " +
                       error.message());
  const std::filesystem::path program = self.parent_path() / name;
  // X_OK asks for the right to execute, so a file that exists without it is refused too.
  if (access(program.c_str(), X_OK) != 0)
    throw TDriverError("cannot find the program " + name + " next to tileplayer_demo (looked for " +
                       program.string() + "); build the whole project first");
  return program;
}

}  // namespace tiledemo
