#include "ui/qt/error_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

namespace ui::native::qt {
namespace {

// What Ctrl+C in a Windows message box puts on the clipboard, which Qt does
// only on Windows.
QString CopyText(const QString& caption, const QString& text) {
  const QString rule = QStringLiteral("---------------------------\n");
  return rule + caption + u'\n' + rule + text + u'\n' + rule + QStringLiteral("OK   Cancel\n") +
         rule;
}

}  // namespace

ErrorBoxAnswer ShowErrorBox(const std::string& caption, const std::string& text) {
  const QString title = QString::fromStdString(caption);
  QString body = QString::fromStdString(text);
  body.replace(u'\r', u'\n');

  QMessageBox box(QMessageBox::Critical, title, body, QMessageBox::Ok | QMessageBox::Cancel);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  // Also the answer when the box is closed by its frame.
  box.setEscapeButton(QMessageBox::Cancel);

  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box,
                   [&] { QGuiApplication::clipboard()->setText(CopyText(title, body)); });

  return box.exec() == QMessageBox::Ok ? ErrorBoxAnswer::Ok : ErrorBoxAnswer::Other;
}

}  // namespace ui::native::qt
