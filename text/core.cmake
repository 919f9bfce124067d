# The text rules both programs share: the reader's HTML to text (tokenizer, text cleaning, the
# character and entity tables, the reference rule) and the UTF-8 helpers. It links nothing of
# either program.
lentix_core_library(text
  text/ByteScan.cpp
  text/CharTable.cpp
  text/EntityTable.cpp
  text/HTMLParam.cpp
  text/HTMLParser.cpp
  text/HTMLTag.cpp
  text/HTMLText.cpp
  text/HtmlToText.cpp
  text/PendingBytes.cpp
  text/TextArena.cpp
  text/TextCleaning.cpp
  text/Utf8.cpp)
