#include "device/Device.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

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

class DesktopDevice final : public DeviceServices {
 public:
  int ConnectToNetwork(int /*timeoutMs*/) override { return 0; }
  void cmdWinexec(const QString& address) override {
    // Opened by the desktop's handler for the address: no shell sees the text.
    QDesktopServices::openUrl(QUrl(address.left(kCmdWinexecMaxChars)));
  }
  QString myOpenSaveDialog(int /*mode*/, const QString& initial, const QString& filters,
                           const QString& /*defaultExtension*/) override {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                      initial, QtFilter(filters));
    return path.isEmpty() ? QStringLiteral("CANCEL") : path;
  }
};

DeviceServices*& Installed() {
  static DeviceServices* installed = nullptr;
  return installed;
}

}  // namespace

DeviceServices& CurrentDevice() {
  static DesktopDevice desktop;
  return Installed() != nullptr ? *Installed() : desktop;
}

void SetDevice(DeviceServices* device) { Installed() = device; }
