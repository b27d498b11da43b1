// A script of the program's own run inside KWin, loaded through KWin's
// /Scripting on the session bus: no dialog asks the user about it.
#pragma once

#include <QString>
#include <string>

namespace tileplayer {

class TSessionBus;

// The script, loaded and running for the life of the object.
class TKwinScript {
 public:
  // Writes `text` (KWin's JavaScript) to a file of the runtime folder, has KWin
  // load it as `name` through `bus`, which must outlive this object, and run
  // it. Throws TDesktopError naming `purpose` (e.g. "tileplayer's pointer
  // script") and what KWin refused.
  TKwinScript(TSessionBus& bus, const QString& name, const QString& text,
              const std::string& purpose);
  // Unloads the script and removes its file.
  ~TKwinScript();
  TKwinScript(const TKwinScript&) = delete;
  TKwinScript& operator=(const TKwinScript&) = delete;

 private:
  // Unloads the script if it is loaded, and removes its file if written.
  void Close();

  TSessionBus& FBus;
  QString FName;
  std::string FPath;
  bool FLoaded = false;
};

}  // namespace tileplayer
