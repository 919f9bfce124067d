/*
 * Presents a FeedItemList as a flat Qt list model. items_ is a reference, so the list must outlive
 * the model.
 */
#include "reading/FeedItemListModel.h"

#include "feeds/FeedItemList.h"

namespace lentix {

FeedItemListModel::FeedItemListModel(const FeedItemList& items, QObject* parent)
    : QAbstractListModel(parent), items_(items) {}

int FeedItemListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would be a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(items_.Count());
}

QVariant FeedItemListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  return QString::fromStdString(items_.TitleAt(static_cast<std::size_t>(index.row())));
}

}  // namespace lentix
