#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/service/ServerStats.h"

struct MHD_Connection;
struct MHD_PostProcessor;

namespace lentix::server {

// The least OpmlForm::BodyLimit: room for a form shown before the list of feeds changed.
inline constexpr size_t kMinFormBodyBytes = 64 << 10;

// The feeds ticked on the manager page, read from its URL-encoded form body as the body arrives.
// The form may tick every listed feed, far more than a request target holds; the reading keeps
// one URL at a time, and no more of it than the longest listed URL; the list itself is shared.
class OpmlForm {
 public:
  // Reads the form of `connection`'s request against `listed`. Throws std::runtime_error when
  // the body is no URL-encoded form.
  OpmlForm(MHD_Connection* connection, std::shared_ptr<const std::vector<FeedRecord>> listed);
  // The listed feeds ticked in the query of `connection`'s request target, in the list's order:
  // the same form sent with GET.
  static std::vector<FeedRecord> ChosenInQuery(
      MHD_Connection* connection, std::shared_ptr<const std::vector<FeedRecord>> listed);
  ~OpmlForm();
  OpmlForm(const OpmlForm&) = delete;
  OpmlForm& operator=(const OpmlForm&) = delete;

  // The largest body a form of the listed feeds can have: every one ticked, each URL
  // percent-encoded in full; at least kMinFormBodyBytes.
  size_t BodyLimit() const;
  // The next piece of the body; false when it is no form.
  bool Read(const char* data, size_t size);
  // The listed feeds the form ticked, in the list's order; call once, after the whole body.
  std::vector<FeedRecord> Chosen();

 private:
  explicit OpmlForm(std::shared_ptr<const std::vector<FeedRecord>> listed);
  static int OnValue(void* cls, const char* key, const char* data, uint64_t offset, size_t size);
  void EndValue();

  MHD_PostProcessor* parser_ = nullptr;
  std::shared_ptr<const std::vector<FeedRecord>> listed_;
  std::vector<bool> chosen_;
  size_t longest_ = 0;
  std::string value_;  // the ticked URL being read
  bool reading_ = false;
  bool too_long_ = false;
};

}  // namespace lentix::server
