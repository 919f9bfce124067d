#include "app/DesktopDevice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLayout>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "app/ScreenHelpers.h"
#include "app/WorkArea.h"

namespace lentix {

namespace {

// "name\0pattern\0...\0" as Qt's "name (pattern);;..." filter.
QString QtFilter(const QString& filters) {
  const QStringList parts = filters.split(QChar(u'\0'), Qt::SkipEmptyParts);
  QStringList qtFilters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    // Qt reads the patterns from the parentheses; a name that already shows them is kept as is.
    if (!name.contains(QLatin1Char('('))) {
      name += QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    }
    qtFilters << name;
  }
  return qtFilters.join(QStringLiteral(";;"));
}

// Qt's file dialog asks for more than 600 pixels; on a pocket screen its buttons would lie
// off-screen. Without the places panel it fits the work area, over the screen that opened it.
void FitToWorkArea(QFileDialog& dialog, const QWidget* owner) {
  if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) {
    places->hide();
  }
  dialog.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  dialog.setMinimumSize(0, 0);
  const QSize wanted = dialog.sizeHint();
  dialog.resize(std::min(wanted.width(), WorkAreaWidth()),
                std::min(wanted.height(), WorkAreaHeight()));
  if (owner != nullptr) {
    dialog.move(owner->geometry().topLeft());
  }
}

class Desktop final : public DeviceServices {
 public:
  int ConnectToNetwork(int /*timeoutMs*/) override { return 0; }
  void cmdWinexec(const QString& address) override {
    // Opened by the desktop's handler for the address: no shell sees the text.
    QDesktopServices::openUrl(QUrl(address.left(kCmdWinexecMaxChars)));
  }
  QString myOpenSaveDialog(int /*mode*/, const QString& initial, const QString& filters,
                           const QString& /*defaultExtension*/) override {
    const FocusReturn focusReturn;
    QWidget* owner = QApplication::activeWindow();
    QFileDialog dialog(owner, QString(), initial, QtFilter(filters));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    FitToWorkArea(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return QStringLiteral("CANCEL");
    }
    return dialog.selectedFiles().constFirst();
  }
};

}  // namespace

DeviceServices& DesktopDevice() {
  static Desktop desktop;
  return desktop;
}

}  // namespace lentix
