#pragma once
#include <QAbstractListModel>

namespace lentix {

class FeedItemList;

// Shows the item list to the reading screen's title list: one row per entry, its title text.
class FeedItemListModel : public QAbstractListModel {
 public:
  FeedItemListModel(const FeedItemList& items, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The list is about to change / has changed: the view drops and rereads its rows.
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }

 private:
  const FeedItemList& items_;
};

}  // namespace lentix
