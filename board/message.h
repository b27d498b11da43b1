// The one condition the program reports to the user: no move was found.
#pragma once

#include <string>

namespace tileplayer {

// A modal message to the user.
class TMessage {
 public:
  virtual ~TMessage() = default;
  // Shows `text` and returns once the user has closed it.
  virtual void Show(const std::string& text) = 0;
};

}  // namespace tileplayer
