#include "kde_entry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "desktop_error.h"
#include "quoted_name.h"

namespace tileplayer {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Characters a shell takes unquoted: anything else is quoted.
bool PlainInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("/._-+,@=:~", c) != nullptr;
}

}  // namespace

std::string RunningProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

std::string KdeEntryText(const std::string& program) {
  if (program.empty() || program.front() != '/')
    throw TDesktopError("cannot name \"" + program + "\" in a desktop entry: not an absolute path");
  // KWin reads Exec as Qt splits a command line: words apart at blanks, double
  // quotes around a word with blanks, a double quote inside as three, and no
  // backslash escapes; beneath that, the desktop file's own string escapes.
  // (The desktop entry format's backslash quoting, which KWin does not read,
  // differs only for paths holding a double quote, $, ` or \.)
  bool quoted = false;
  std::string word;
  for (const char c : program) {
    switch (c) {
      case '\n':
      case '\r':
        throw TDesktopError("cannot name \"" + program +
                            "\" in a desktop entry: KWin cannot match a path that breaks lines; "
                            "move tileplayer to another folder");
      case '\\':
        word += "\\\\";
        break;
      case '\t':
        word += "\\t";
        quoted = true;
        break;
      case ' ':
        word += c;
        quoted = true;
        break;
      case '"':
        word += "\"\"\"";
        quoted = true;
        break;
      default:
        word += c;
    }
  }
  const std::string exec = quoted ? '"' + word + '"' : word;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=tileplayer\n"
         "Comment=Plays the colour-tile game shown on the screen\n"
         "Exec=" +
         exec +
         "\n"
         "NoDisplay=true\n"
         "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n"
         "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
}

std::string UserApplicationsFolder() {
  std::string data = Environment("XDG_DATA_HOME");
  // The base directory rule: a relative XDG_DATA_HOME counts as unset.
  if (data.empty() || data.front() != '/') {
    const std::string home = Environment("HOME");
    if (home.empty())
      throw TDesktopError(
          "cannot find this user's applications folder: neither XDG_DATA_HOME "
          "nor HOME is set");
    data = home + "/.local/share";
  }
  return data + "/applications";
}

std::string WriteKdeEntry() {
  const std::string program = RunningProgram();
  if (program.empty())
    throw TDesktopError("cannot find the path of the running tileplayer in /proc/self/exe");
  if (program.ends_with(" (deleted)"))
    throw TDesktopError(
        "the running tileplayer was replaced on disk after it started; start "
        "the new one with " +
        std::string(AuthorizeKdeOption));
  const std::string text = KdeEntryText(program);
  const std::filesystem::path folder = UserApplicationsFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw TDesktopError("cannot make the folder \"" + folder.string() + "\": " + error.message());
  // Written beside the entry and renamed over it, so that KWin, which may
  // read the folder at any moment, never sees half an entry.
  const std::filesystem::path path = folder / KdeEntryFileName;
  const std::filesystem::path partial = folder / (std::string(KdeEntryFileName) + ".partial");
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      const int cause = errno;
      std::filesystem::remove(partial, error);
      throw TDesktopError("cannot write \"" + partial.string() + "\": " + std::strerror(cause));
    }
  }
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw TDesktopError("cannot write \"" + path.string() + "\": " + error.message());
  }
  return path.string();
}

std::string AuthorizeKdeCommand() {
  std::string program = RunningProgram();
  if (program.empty() || program.ends_with(" (deleted)")) program = "tileplayer";
  // A plain path reads best as it is; any other is quoted for a shell.
  const bool plain = std::all_of(program.begin(), program.end(), PlainInShell);
  return (plain ? program : QuotedName(program)) + " " + AuthorizeKdeOption;
}

}  // namespace tileplayer
