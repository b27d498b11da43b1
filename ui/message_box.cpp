/*
 * Builds modal boxes captioned from the running executable's name and blocks in exec() until they
 * are dismissed. Both display functions get their box from MakeMessageBox and centre it last,
 * because its size depends on the text and icon already set. The box is destroyed when the display
 * function returns.
 */
#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace tileplayer {

namespace {

QString CurrentTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }

// A box as narrow as "找不到！" leaves no room for its caption, which the window
// manager then cuts to nothing; a spacer under the text keeps it readable.
void MakeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
  // A new row past the last one, spanning all columns, widens the whole box; the grid owns the
  // spacer.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

void CenterOnScreen(QMessageBox& box) {
  box.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    box.move(screen->geometry().center() - box.rect().center());
  }
}

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  // "TilePlayer.v2.exe" gives "TilePlayer" here and "Tileplayer" below; a name without a dot stays
  // whole, and ".exe" gives an empty title.
  const QString stem =
      name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
  if (stem.isEmpty()) return stem;
  return stem.left(1) + stem.mid(1).toLower();
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(QMessageBox::NoIcon);
  box->setWindowTitle(CurrentTitle());
  box->setText(text);
  box->setStandardButtons(QMessageBox::Ok);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  box->setWindowModality(Qt::ApplicationModal);
  // Measures the caption, so the window title must already be set.
  MakeRoomForTitle(*box);
  return box;
}

void TMessageBox::Show(const std::string& text) {
  auto box = MakeMessageBox(QString::fromStdString(text));
  CenterOnScreen(*box);
  box->exec();
}

void ShowErrorBox(const QString& text) {
  auto box = MakeMessageBox(text);
  box->setIcon(QMessageBox::Critical);
  CenterOnScreen(*box);
  box->exec();
}

}  // namespace tileplayer
