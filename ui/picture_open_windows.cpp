/*
 * Checks the path's kind before touching `file`, so a missing path or a directory leaves it
 * unopened and unnamed.
 */
#include "picture_open.h"

#include <QFileInfo>

namespace tileplayer {

// Names are UTF-8 here, as ProgramArguments gives them.
std::string OpenPictureFile(const std::string& name, QFile& file) {
  const QString path = QString::fromUtf8(name);
  const QFileInfo info(path);
  if (!info.exists()) return "No such file or directory";
  if (info.isDir()) return "it is a directory";
  if (!info.isFile()) return "not a regular file";
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString().toStdString();
  // An empty string means success, with `file` open for the caller.
  return {};
}

}  // namespace tileplayer
