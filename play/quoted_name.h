// Names and values the user gave, in message lines.
#pragma once

#include <string>
#include <string_view>

namespace tileplayer {

// Returns the bytes of `name` quoted as a POSIX shell would read them back: in
// single quotes, or as $'...' with C escapes when the name holds control
// characters or bytes that are not UTF-8, so that no name can break or garble
// the line it is written on.
std::string QuotedName(std::string_view name);

}  // namespace tileplayer
