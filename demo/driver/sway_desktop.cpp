#include "sway_desktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <chrono>
#include <string>

namespace tiledemo {

namespace {

using TSteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds PlacePatience(3000);
constexpr milliseconds Poll(20);

// Finds the view of process `pid` among `node` and the nodes below it.
std::optional<TSwayWindow> FindIn(const QJsonObject& node, long long pid) {
  if (node.value("pid").toInteger(-1) == pid && node.value("visible").toBool()) {
    const QJsonObject rect = node.value("rect").toObject();
    const QJsonObject inside = node.value("window_rect").toObject();
    const TPoint container{rect.value("x").toInt(), rect.value("y").toInt()};
    return TSwayWindow{
        node.value("id").toInteger(),
        pid,
        container,
        {container.X + inside.value("x").toInt(), container.Y + inside.value("y").toInt()},
        inside.value("width").toInt(),
        inside.value("height").toInt()};
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue child : node.value(children).toArray())
      if (auto found = FindIn(child.toObject(), pid)) return found;
  return std::nullopt;
}

}  // namespace

TSwayDesktop::TSwayDesktop(TSwaySession& session)
    : FSession(session), FHands(OpenWlrootsHands(session.WaylandSocket())) {}

TSwayDesktop::~TSwayDesktop() = default;

int TSwayDesktop::ScreenWidth() { return FHands->ScreenWidth(); }
int TSwayDesktop::ScreenHeight() { return FHands->ScreenHeight(); }
void TSwayDesktop::ClickAt(TPoint where) { FHands->ClickAt(where); }
void TSwayDesktop::MoveTo(TPoint where) { FHands->MoveTo(where); }
void TSwayDesktop::SaveScreenshot(const std::filesystem::path& file) {
  FHands->SaveScreenshot(file);
}

std::optional<TSwayWindow> TSwayDesktop::FindWindow(long long pid) const {
  const QJsonDocument tree = QJsonDocument::fromJson(FSession.Swaymsg({"-r", "-t", "get_tree"}));
  return FindIn(tree.object(), pid);
}

TSwayWindow TSwayDesktop::Place(const TSwayWindow& window, TPoint target) {
  const QString criteria = QStringLiteral("[con_id=%1] ").arg(window.ConId);
  FSession.Swaymsg({criteria + "floating enable"});
  TSwayWindow now = window;
  const auto deadline = TSteadyClock::now() + PlacePatience;
  for (;;) {
    if (const auto found = FindWindow(window.Pid)) now = *found;
    if (now.Origin == target || TSteadyClock::now() >= deadline) return now;
    // sway moves the container; its contents lie inside it by the border, if any.
    const TPoint container{target.X - (now.Origin.X - now.Container.X),
                           target.Y - (now.Origin.Y - now.Container.Y)};
    FSession.Swaymsg(
        {criteria +
         QStringLiteral("move absolute position %1 %2").arg(container.X).arg(container.Y)});
    QThread::msleep(static_cast<unsigned long>(Poll.count()));
  }
}

}  // namespace tiledemo
