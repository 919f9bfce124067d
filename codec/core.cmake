# The codec of replies to readers that announce what they hold (zstd, and the dictionary built
# into both programs). Both the reader and the server link it; it links nothing of either.
set(reply_dictionary ${PROJECT_SOURCE_DIR}/codec/ReplyDictionary.zdict)
set(reply_dictionary_cpp ${PROJECT_BINARY_DIR}/generated/ReplyDictionary.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${reply_dictionary})
file(READ ${reply_dictionary} reply_dictionary_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," reply_dictionary_hex "${reply_dictionary_hex}")
file(CONFIGURE OUTPUT ${reply_dictionary_cpp} CONTENT
  "#include <cstddef>\nnamespace lentix {\nextern const unsigned char kReplyDictionaryBytes[] = {@reply_dictionary_hex@};\nextern const std::size_t kReplyDictionarySize = sizeof(kReplyDictionaryBytes);\n}\n"
  @ONLY)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
lentix_core_library(codec codec/ReplyCodec.cpp codec/Sha256.cpp codec/Z85.cpp ${reply_dictionary_cpp} DEPS PkgConfig::ZSTD)
