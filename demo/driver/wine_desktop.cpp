// The Windows builds of both programs under Wine, on the X display in
// $DISPLAY: as on X, but Wine draws the windows' frames itself, with no title
// bar a window manager could be asked to drag by, so the player lays itself on
// the board (--find, which the Windows builds imply).
#include <QDir>
#include <QFileInfo>

#include "driver_error.h"
#include "form_layout.h"
#include "x11_desktop.h"

namespace tiledemo {

namespace {

class TWineDesktop final : public TX11Desktop {
 public:
  using TX11Desktop::TX11Desktop;

  void StartSession() override {
    TX11Desktop::StartSession();
    FHands->SetDrawnFrame({tileplayer::Form1Layout.Width, tileplayer::Form1Layout.Height});
  }

 protected:
  TClientLaunch Launch(const std::string& name, const QStringList& arguments) const override {
    const QString program = QDir(QString::fromStdString(FStage.Options().WindowsPrograms))
                                .absoluteFilePath(QString::fromStdString(name) + ".exe");
    if (!QFileInfo(program).isFile())
      throw TDriverError("cannot find the Windows program " + program.toStdString() +
                         "; build it with cmake/build-windows-programs.sh");
    return {QStringLiteral("wine"), QStringList{program} + arguments,
            QProcessEnvironment::systemEnvironment()};
  }
  // Wine runs a program in a process of its own, not in the one the demo
  // started.
  pid_t WindowOwner() const override { return 0; }
};

}  // namespace

std::unique_ptr<TDemoDesktop> MakeWineDesktop(TDemoStage& stage) {
  return std::make_unique<TWineDesktop>(stage);
}

}  // namespace tiledemo
