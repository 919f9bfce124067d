#pragma once
#include <string>
#include <vector>

namespace lentix::server {

// A feed at one stage of the conversion. The stage is part of the type, so text of one kind can
// never be passed where another is meant: HTML source is not plain text, and neither is the
// markup written for the reader.
template <typename Stage>
struct ItemOf {
  std::string title;
  std::string description;
  std::string link;
};

template <typename Stage>
struct FeedOf {
  std::string title;
  std::vector<ItemOf<Stage>> items;
};

// As the publisher wrote it: titles and descriptions are HTML source.
struct Markup;
using MarkupItem = ItemOf<Markup>;
using MarkupFeed = FeedOf<Markup>;

// As the reader must show it: titles and descriptions are plain text.
struct PlainText;
using TextItem = ItemOf<PlainText>;
using TextFeed = FeedOf<PlainText>;

}  // namespace lentix::server
