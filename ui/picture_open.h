// Opening a picture file named on the command line, on this system's terms.
#pragma once

#include <QFile>
#include <string>

namespace tileplayer {

// Opens the regular file named by `name` for reading into `file`. Returns an
// empty string, or why it cannot be read: it is missing, a directory, or not a
// regular file (a fifo, a device), which is never waited on.
std::string OpenPictureFile(const std::string& name, QFile& file);

}  // namespace tileplayer
