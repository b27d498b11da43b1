#include "picture_open.h"

#include <QFileInfo>

namespace tileplayer {

// The name comes from the command line in the system's code page.
std::string OpenPictureFile(const std::string& name, QFile& file) {
  const QString path = QString::fromLocal8Bit(name);
  const QFileInfo info(path);
  if (!info.exists()) return "No such file or directory";
  if (info.isDir()) return "it is a directory";
  if (!info.isFile()) return "not a regular file";
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString().toStdString();
  return {};
}

}  // namespace tileplayer
