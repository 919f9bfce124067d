#include "app/EmbeddedImages.h"

#include <QDir>
#include <QHash>
#include <stdexcept>

// Resources of a static library are registered only when something asks for them (the macro
// must be used outside any namespace).
static void RegisterImages() { Q_INIT_RESOURCE(images); }

namespace lentix {

namespace {

// Lower-case name -> resource path, built once from the embedded folder.
const QHash<QString, QString>& Index() {
  static const QHash<QString, QString> kIndex = [] {
    RegisterImages();
    QHash<QString, QString> result;
    const QDir folder(QStringLiteral(":/images"));
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
      result.insert(file.completeBaseName().toLower(), file.filePath());
    }
    return result;
  }();
  return kIndex;
}

}  // namespace

QPixmap EmbeddedImage(const QString& name) {
  const auto found = Index().constFind(name.toLower());
  if (found == Index().constEnd()) {
    throw std::runtime_error("no embedded image named \"" + name.toStdString() + "\"");
  }
  QPixmap image(found.value());
  if (image.isNull()) {
    throw std::runtime_error("embedded image \"" + name.toStdString() + "\" cannot be decoded");
  }
  return image;
}

}  // namespace lentix
