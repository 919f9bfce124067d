# The zstd dictionary of replies, built into the program as a byte array.
set(reply_dictionary ${PROJECT_SOURCE_DIR}/net/ReplyDictionary.zdict)
set(reply_dictionary_cpp ${PROJECT_BINARY_DIR}/generated/ReplyDictionary.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${reply_dictionary})
file(READ ${reply_dictionary} reply_dictionary_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," reply_dictionary_hex "${reply_dictionary_hex}")
file(CONFIGURE OUTPUT ${reply_dictionary_cpp} CONTENT
  "#include <cstddef>\nnamespace lentix {\nextern const unsigned char kReplyDictionaryBytes[] = {@reply_dictionary_hex@};\nextern const std::size_t kReplyDictionarySize = sizeof(kReplyDictionaryBytes);\n}\n"
  @ONLY)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
lentix_core_library(net net/RequestUrl.cpp net/HttpResponseParser.cpp net/ReplyCodec.cpp
  ${reply_dictionary_cpp}
  DEPS lentix_core_common PkgConfig::ZSTD)
