#include "ui/qt/error_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

namespace ui::qt {

native::ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text,
                                    const std::string& copyText) {
  const QString title = QString::fromStdString(caption);
  QString body = QString::fromStdString(text);
  body.replace(u'\r', u'\n');

  QMessageBox box(QMessageBox::Critical, title, body, QMessageBox::Ok | QMessageBox::Cancel);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  // Also the answer when the box is closed by its frame.
  box.setEscapeButton(QMessageBox::Cancel);
  // No parent: it blocks every window of the program, not one.
  box.setWindowModality(Qt::ApplicationModal);

  // Qt's box copies itself on Windows only.
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box, [&] {
    QGuiApplication::clipboard()->setText(QString::fromStdString(copyText));
  });

  return box.exec() == QMessageBox::Ok ? native::ErrorBoxAnswer::Ok : native::ErrorBoxAnswer::Other;
}

}  // namespace ui::qt
