// Gunzip reads what a worker sent, so a member's own claims cannot make it allocate: memory grows
// with the data actually decoded, up to the caller's bound.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "server/reply/Gzip.h"
#include "server/worker/Sanitizers.h"

namespace lentix::test {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

enum class Ended { Returned, Refused, OutOfMemory, Other };

// Runs `decode` in a child process whose address space may grow by `room` at most: how it ended.
Ended WithAddressSpaceRoom(size_t room, const std::function<void()>& decode) {
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t limit = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + room;
    const rlimit address_space{limit, limit};
    setrlimit(RLIMIT_AS, &address_space);
    try {
      decode();
      _exit(static_cast<int>(Ended::Returned));
    } catch (const std::bad_alloc&) {
      _exit(static_cast<int>(Ended::OutOfMemory));
    } catch (const std::length_error&) {
      _exit(static_cast<int>(Ended::OutOfMemory));
    } catch (const std::runtime_error&) {
      _exit(static_cast<int>(Ended::Refused));
    } catch (...) {
      _exit(static_cast<int>(Ended::Other));
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<Ended>(WEXITSTATUS(status)) : Ended::Other;
}

std::string Incompressible(size_t size) {
  std::string bytes(size, '\0');
  uint64_t state = 88172645463325252u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// A gzip member made quickly, for data too large for the reply's own level.
std::string QuickGzip(std::string_view data) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::string out(libdeflate_gzip_compress_bound(compressor, data.size()), '\0');
  out.resize(
      libdeflate_gzip_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// The member with its trailer's size replaced by `claimed`.
std::string WithClaimedSize(std::string member, uint32_t claimed) {
  for (size_t i = 0; i < 4; ++i) {
    member[member.size() - 4 + i] = static_cast<char>(claimed >> (8 * i));
  }
  return member;
}

TEST(GzipTest, ReadsBackWhatItWroteWhateverTheRatio) {
  for (const std::string& data :
       {std::string(), std::string("a"), Incompressible(300'000), std::string(kMiB, 'x')}) {
    SCOPED_TRACE(data.size());
    EXPECT_EQ(server::GzipDecompress(server::GzipCompress(data)), data);
    EXPECT_EQ(server::GzipDecompress(server::GzipCompress(data), data.size()), data);
  }
}

TEST(GzipTest, RefusesDataPastTheBoundAndTrailingBytes) {
  const std::string data(200'000, 'y');
  const std::string member = server::GzipCompress(data);
  EXPECT_THROW(server::GzipDecompress(member, data.size() - 1), std::runtime_error);
  EXPECT_THROW(server::GzipDecompress(member + "extra"), std::runtime_error);
  EXPECT_THROW(server::GzipDecompress(member + member), std::runtime_error);
}

// A trailer claiming 1 GiB on 1.1 MB, and 64 MiB of zeros: each is refused within
// a few times the member's size, or the caller's bound, of memory.
TEST(GzipTest, ALyingTrailerOrABombGrowsMemoryOnlyAsFarAsTheBound) {
  if (server::kSanitizedBuild) {
    GTEST_SKIP() << "sanitizer runtimes need more address space than any limit could leave";
  }
  const std::string lying =
      WithClaimedSize(QuickGzip(Incompressible(1'100'000)), uint32_t{1} << 30);
  const std::string bomb = QuickGzip(std::string(64 * kMiB, '\0'));
  const struct {
    const char* name;
    std::function<void()> decode;
  } cases[] = {
      {"lying trailer", [&] { server::GzipDecompress(lying); }},
      {"bomb past its bound", [&] { server::GzipDecompress(bomb, 16 * kMiB); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithAddressSpaceRoom(128 * kMiB, c.decode), Ended::Refused);
  }
}

}  // namespace
}  // namespace lentix::test
