/*
 * Settles on a folder, creates it with any missing parents and returns its path; one error_code is
 * shared by the path and creation steps and tested once at the end.
 */
#include "shots_folder.h"

#include <ctime>
#include <system_error>

#include "driver_error.h"

namespace tiledemo {

namespace {

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::filesystem::path MakeShotsFolder(const std::optional<std::string>& chosen) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path folder;
  if (chosen) {
    folder = fs::absolute(*chosen, error);
    // A chosen folder may exist already: that is no error here, and its files stay.
    if (!error) fs::create_directories(folder, error);
  } else {
    // Two demos started in the same second get folders of their own.
    const fs::path base = fs::absolute("demo-output", error) / TimeStamp();
    folder = base;
    // The first free name wins: with the plain name and "-2" taken, the loop stops at "-3".
    for (int n = 2; !error && fs::exists(folder); ++n)
      folder = base.string() + "-" + std::to_string(n);
    if (!error) fs::create_directories(folder, error);
  }
  if (error)
    throw TDriverError("cannot create the screenshot folder " + folder.string() + ": " +
                       error.message());
  return folder;
}

}  // namespace tiledemo
