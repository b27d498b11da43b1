// The program's modal messages.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

#include "message.h"

namespace tileplayer {

// Returns the title of the program's messages: the executable's file name up to
// its first dot, with every character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Returns a modal box with `text`, no icon and one OK button that Enter and Esc
// both press, captioned with the application title.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text);

// Shows each message in a box made by MakeMessageBox, centred on the screen.
class TMessageBox final : public TMessage {
 public:
  void Show(const std::string& text) override;
};

// Shows an error that ended a run, captioned with the application title.
void ShowErrorBox(const QString& text);

}  // namespace tileplayer
