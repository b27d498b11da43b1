// The loader's choice of backend, on environments and backend tables of the
// test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "backend_loader.h"
#include "desktop_error.h"

namespace tileplayer {
namespace {

// What each fake backend's StartProblem() says, by name ("" when it can
// serve), and how often it was asked; each test sets what it needs.
std::map<std::string, std::string> Problems;
std::map<std::string, int> ProblemAsked;

// A backend that is nothing but its name and its problem.
template <const char* Label>
class TNamedBackend final : public TBackend {
 public:
  const char* Name() const override { return Label; }
  const char* ToolkitPlatform() const override { return "offscreen"; }
  std::string ConnectionLostText() const override { return {}; }
  std::string StartProblem() const override {
    ++ProblemAsked[Label];
    const auto found = Problems.find(Label);
    return found == Problems.end() ? std::string() : found->second;
  }
  std::unique_ptr<TScreenSource> CreateScreen() const override { return nullptr; }
  std::unique_ptr<TMouse> CreateMouse() const override { return nullptr; }
  std::optional<TPoint> ClientOrigin(const TNativeWindow&) const override { return {}; }
  std::optional<bool> IsShown(const TNativeWindow&) const override { return {}; }
  void Sync(void*) const override {}
};

constexpr char X11Name[] = "x11";
constexpr char WlrootsName[] = "wlroots";
constexpr char GnomeName[] = "gnome";
constexpr char Win32Name[] = "win32";
template <const char* Label>
std::unique_ptr<TBackend> Make() {
  return std::make_unique<TNamedBackend<Label>>();
}

// The table of a build with X11 only.
const TBackendEntry X11Only[] = {{"x11", TSessionType::X11, &Make<X11Name>},
                                 {"wlroots", TSessionType::Wayland, nullptr},
                                 {"gnome", TSessionType::Wayland, nullptr}};
// A build that also has a Wayland backend.
const TBackendEntry WithWayland[] = {{"x11", TSessionType::X11, &Make<X11Name>},
                                     {"wlroots", TSessionType::Wayland, &Make<WlrootsName>},
                                     {"gnome", TSessionType::Wayland, nullptr}};
// A build with two Wayland backends.
const TBackendEntry TwoWayland[] = {{"x11", TSessionType::X11, &Make<X11Name>},
                                    {"wlroots", TSessionType::Wayland, &Make<WlrootsName>},
                                    {"gnome", TSessionType::Wayland, &Make<GnomeName>}};
// A build with Wayland backends only.
const TBackendEntry WaylandOnly[] = {{"x11", TSessionType::X11, nullptr},
                                     {"wlroots", TSessionType::Wayland, &Make<WlrootsName>},
                                     {"gnome", TSessionType::Wayland, nullptr}};

// A build for Windows: the Windows backend alone.
const TBackendEntry Win32Only[] = {{"x11", TSessionType::X11, nullptr},
                                   {"wlroots", TSessionType::Wayland, nullptr},
                                   {"gnome", TSessionType::Wayland, nullptr},
                                   {"win32", TSessionType::Windows, &Make<Win32Name>}};
// No build has both, but the loader must not let an X or Wayland session's
// variables, which Wine passes through, lead away from the Windows backend.
const TBackendEntry X11AndWin32[] = {{"x11", TSessionType::X11, &Make<X11Name>},
                                     {"wlroots", TSessionType::Wayland, &Make<WlrootsName>},
                                     {"win32", TSessionType::Windows, &Make<Win32Name>}};

using TVariables = std::map<std::string, std::string>;

TEnvironment From(const TVariables& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// Returns the chosen backend's name, or the error's text after "error: ".
std::string Choice(const TVariables& variables, std::span<const TBackendEntry> backends) {
  try {
    return LoadBackend(From(variables), backends)->Name();
  } catch (const TDesktopError& error) {
    return std::string("error: ") + error.what();
  }
}

class BackendLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Problems.clear();
    ProblemAsked.clear();
  }
};

TEST_F(BackendLoaderTest, ChoosesBySessionType) {
  struct TCase {
    const char* Label;
    TVariables Variables;
    std::span<const TBackendEntry> Backends;
    std::string Expected;
  };
  const TCase cases[] = {
      {"X session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, X11Only, "x11"},
      // The X11 backend's own start-up check then names what is missing.
      {"nothing set", {}, X11Only, "x11"},
      {"empty variables count as unset",
       {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}},
       X11Only,
       "x11"},
      {"Wayland with XWayland",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       X11Only,
       "x11"},
      {"Wayland backend preferred on Wayland",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       WithWayland,
       "wlroots"},
      {"session type alone says Wayland",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       WithWayland,
       "wlroots"},
      {"X session in a build with Wayland", {{"DISPLAY", ":0"}}, WithWayland, "x11"},
      {"forced beats the session",
       {{"TILEPLAYER_BACKEND", "x11"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       WithWayland,
       "x11"},
      {"Windows build", {}, Win32Only, "win32"},
      {"Windows build under Wine on an X session", {{"DISPLAY", ":0"}}, Win32Only, "win32"},
      {"Windows build under Wine on a Wayland session",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}},
       Win32Only,
       "win32"},
      {"Windows backend before the session's",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       X11AndWin32,
       "win32"},
      {"forced beats Windows", {{"TILEPLAYER_BACKEND", "x11"}}, X11AndWin32, "x11"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Choice(c.Variables, c.Backends), c.Expected) << c.Label;
}

TEST_F(BackendLoaderTest, WaylandWithoutXWaylandSaysWhatWouldPlay) {
  // Not XWayland: it shows the X11 backend only black.
  for (const TVariables& variables : {TVariables{{"WAYLAND_DISPLAY", "wayland-0"}},
                                      TVariables{{"XDG_SESSION_TYPE", "wayland"}}}) {
    const std::string text = Choice(variables, X11Only);
    EXPECT_EQ(text,
              "error: this is a Wayland session, and this build has no Wayland backend (it has "
              "x11); the X11 backend reads only black through XWayland: play in an X11 session "
              "instead, or a build with the wlroots or gnome backend");
  }
}

TEST_F(BackendLoaderTest, ForcedBackendMustBeKnownAndBuilt) {
  EXPECT_EQ(Choice({{"TILEPLAYER_BACKEND", "mir"}}, X11Only),
            "error: TILEPLAYER_BACKEND='mir' names no backend; choose x11, wlroots or gnome "
            "(this build has x11)");
  EXPECT_EQ(Choice({{"TILEPLAYER_BACKEND", "gnome"}, {"DISPLAY", ":0"}}, WithWayland),
            "error: TILEPLAYER_BACKEND='gnome' names a backend this build leaves out; it has "
            "x11 or wlroots");
  // Names are exact: no case folding, no trimming.
  EXPECT_EQ(Choice({{"TILEPLAYER_BACKEND", "X11"}}, X11Only).rfind("error: ", 0), 0u);
  // Whatever the value holds, it is quoted as a shell reads it back, on one line.
  EXPECT_EQ(Choice({{"TILEPLAYER_BACKEND", "x11\nfoo"}}, X11Only),
            "error: TILEPLAYER_BACKEND=$'x11\\nfoo' names no backend; choose x11, wlroots or "
            "gnome (this build has x11)");
  EXPECT_EQ(Choice({{"TILEPLAYER_BACKEND", "x11 it's"}}, X11Only)
                .rfind(R"(error: TILEPLAYER_BACKEND='x11 it'\''s' names no backend)", 0),
            0u);
}

TEST_F(BackendLoaderTest, BuildWithoutAnyBackendSaysSo) {
  const TBackendEntry none[] = {{"x11", TSessionType::X11, nullptr}};
  EXPECT_EQ(Choice({{"DISPLAY", ":0"}}, none),
            "error: this build has no backend for an X11 session (it has none)");
}

constexpr char WlrootsMissing[] =
    "the Wayland compositor on \"wayland-0\" offers no wlr-screencopy-unstable-v1";
constexpr char GnomeMissing[] = "the compositor is not GNOME Shell";
// All that a Wayland session no Wayland backend can serve is told to do.
constexpr char X11SessionInstead[] =
    "; the X11 backend reads only black through XWayland: play in an X11 session instead";

TEST_F(BackendLoaderTest, AWaylandBackendServesOnlyACompositorItCanReach) {
  struct TCase {
    const char* Label;
    TVariables Variables;
    std::span<const TBackendEntry> Backends;
    std::map<std::string, std::string> Problems;
    std::string Expected;
  };
  const TVariables wayland{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};
  const TCase cases[] = {
      {"the first that can serve wins", wayland, TwoWayland, {}, "wlroots"},
      {"the next is asked when the first cannot serve",
       wayland,
       TwoWayland,
       {{"wlroots", WlrootsMissing}},
       "gnome"},
      {"none can serve: each one's problem, and what would play instead",
       wayland,
       TwoWayland,
       {{"wlroots", WlrootsMissing}, {"gnome", GnomeMissing}},
       std::string("error: this is a Wayland session, and no Wayland backend can play on it "
                   "(wlroots: ") +
           WlrootsMissing + "; gnome: " + GnomeMissing + ")" + X11SessionInstead},
      // Not taken without being asked: XWayland would show it only black.
      {"the one built cannot serve",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       WithWayland,
       {{"wlroots", WlrootsMissing}},
       std::string("error: this is a Wayland session, and no Wayland backend can play on it "
                   "(wlroots: ") +
           WlrootsMissing + ")" + X11SessionInstead},
      {"none can serve, and no XWayland either",
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       WithWayland,
       {{"wlroots", WlrootsMissing}},
       std::string("error: this is a Wayland session, and no Wayland backend can play on it "
                   "(wlroots: ") +
           WlrootsMissing + ")" + X11SessionInstead},
      {"no X11 backend to offer instead",
       wayland,
       WaylandOnly,
       {{"wlroots", WlrootsMissing}},
       std::string("error: this is a Wayland session, and no Wayland backend can play on it "
                   "(wlroots: ") +
           WlrootsMissing + ")"},
      {"forced, it is not asked",
       {{"TILEPLAYER_BACKEND", "wlroots"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       WithWayland,
       {{"wlroots", WlrootsMissing}},
       "wlroots"},
      {"an X session never asks a Wayland backend",
       {{"DISPLAY", ":0"}},
       TwoWayland,
       {{"wlroots", WlrootsMissing}},
       "x11"},
  };
  for (const TCase& c : cases) {
    Problems = c.Problems;
    EXPECT_EQ(Choice(c.Variables, c.Backends), c.Expected) << c.Label;
  }
  // Only the sessions that are Wayland ones, and not forced, asked anyone.
  EXPECT_EQ(ProblemAsked["wlroots"], 6);
  EXPECT_EQ(ProblemAsked["gnome"], 2);
  EXPECT_EQ(ProblemAsked["x11"], 0);
}

TEST_F(BackendLoaderTest, TableComesFromTheBuild) {
  // What CMake built (the X11 backend wherever its libraries are, the Win32
  // one on Windows); every backend the program knows is listed, built or not.
  std::string built;
  std::map<std::string, bool> listed;
  for (const TBackendEntry& entry : KnownBackends()) {
    listed[entry.Name] = entry.Make != nullptr;
    if (entry.Make != nullptr) built += (built.empty() ? "" : ",") + std::string(entry.Name);
  }
  EXPECT_EQ(built, TILEPLAYER_TEST_BUILT_BACKENDS);
  EXPECT_EQ(listed.size(), 5u);
  for (const char* name : {"x11", "wlroots", "gnome", "kwin", "win32"})
    EXPECT_TRUE(listed.contains(name)) << name;
  ASSERT_FALSE(built.empty());
  const std::string first = built.substr(0, built.find(','));
  EXPECT_EQ(LoadBackend(From({{"TILEPLAYER_BACKEND", first.c_str()}}))->Name(), first);
}

TEST_F(BackendLoaderTest, BuildForWindowsChoosesItsOwnBackend) {
  if (std::string(TILEPLAYER_TEST_BUILT_BACKENDS).find("win32") == std::string::npos)
    GTEST_SKIP() << "this build has no Windows backend";
  // The process's own environment, which under Wine holds the host's DISPLAY,
  // but no forced choice.
  const TEnvironment own = [](const char* name) -> const char* {
    return std::string_view(name) == "TILEPLAYER_BACKEND" ? nullptr : std::getenv(name);
  };
  EXPECT_STREQ(LoadBackend(own)->Name(), "win32");
}

}  // namespace
}  // namespace tileplayer
