#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace tileplayer {

namespace {

QString CurrentTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }

void CentreOnScreen(QMessageBox& box) {
  box.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    box.move(screen->geometry().center() - box.rect().center());
  }
}

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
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
  return box;
}

void TMessageBox::Show(const std::string& text) {
  auto box = MakeMessageBox(QString::fromStdString(text));
  CentreOnScreen(*box);
  box->exec();
}

void ShowErrorBox(const QString& text) {
  auto box = MakeMessageBox(text);
  box->setIcon(QMessageBox::Critical);
  CentreOnScreen(*box);
  box->exec();
}

}  // namespace tileplayer
