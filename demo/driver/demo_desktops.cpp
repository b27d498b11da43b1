// The one place that knows which desktops there are: their traits and their
// makers. A new desktop is a file of its own with its maker, and a line here.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "demo_desktop.h"

namespace tiledemo {

// Each desktop's maker, in the desktop's own file. Where this build lacks the
// backend a desktop looks and clicks through, CMake stands in a maker that
// says so (missing_desktops.cpp.in).
std::unique_ptr<TDemoDesktop> MakeX11Desktop(TDemoStage& stage);
std::unique_ptr<TDemoDesktop> MakeSwayDesktop(TDemoStage& stage);
std::unique_ptr<TDemoDesktop> MakeGnomeDesktop(TDemoStage& stage);
std::unique_ptr<TDemoDesktop> MakeKdeDesktop(TDemoStage& stage);
std::unique_ptr<TDemoDesktop> MakeWineDesktop(TDemoStage& stage);

namespace {

struct TDesktopEntry {
  TDesktopKind Kind;
  TDesktopTraits Traits;
  std::unique_ptr<TDemoDesktop> (*Make)(TDemoStage&);
  // --desktop chooses it by its name.
  bool Named;
};

// Name, on the X display, finds the board on Go, XWayland, hides the board,
// lays the player over the board, the hand's delay after a good move.
const std::array<TDesktopEntry, 5> Desktops{{
    {TDesktopKind::X11, {"x11", true, false, false, false, false, 0}, &MakeX11Desktop, true},
    {TDesktopKind::Sway, {"sway", false, true, true, true, true, 300}, &MakeSwayDesktop, true},
    {TDesktopKind::Gnome,
     {"gnome", false, true, false, false, false, 300},
     &MakeGnomeDesktop,
     true},
    {TDesktopKind::Kde, {"kde", false, true, false, false, false, 300}, &MakeKdeDesktop, true},
    {TDesktopKind::Windows,
     {"windows", true, false, false, false, false, 0},
     &MakeWineDesktop,
     false},
}};

const TDesktopEntry& Entry(TDesktopKind kind) {
  return *std::find_if(Desktops.begin(), Desktops.end(),
                       [kind](const TDesktopEntry& entry) { return entry.Kind == kind; });
}

}  // namespace

const TDesktopTraits& DesktopTraits(TDesktopKind kind) { return Entry(kind).Traits; }

std::optional<TDesktopKind> DesktopKindNamed(std::string_view name) {
  for (const TDesktopEntry& entry : Desktops)
    if (entry.Named && name == entry.Traits.Name) return entry.Kind;
  return std::nullopt;
}

std::string DesktopNamesWith(bool TDesktopTraits::*trait) {
  std::vector<std::string> names;
  for (const TDesktopEntry& entry : Desktops)
    if (entry.Named && (trait == nullptr || entry.Traits.*trait))
      names.push_back(entry.Traits.Name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

std::unique_ptr<TDemoDesktop> MakeDemoDesktop(TDesktopKind kind, TDemoStage& stage) {
  return Entry(kind).Make(stage);
}

}  // namespace tiledemo
