#pragma once
#include <string>

namespace lentix::server {

// The decoder loads a character-set module (iconv's gconv) the first time a feed names its
// charset: those are the only files a worker reads once it has read a publisher's byte.

// Leaves this process, and any it could start, reading files in the module folder alone and
// nothing else of the file system (Landlock). Empty when that is in force, else why not.
std::string ConfineFilesToCharsetModules();

// For a kernel without Landlock: loads the modules of the charsets feeds are written in, kept
// loaded for the worker's life, so that it can decode them with no file opened later.
void LoadCommonCharsetModules();

}  // namespace lentix::server
