/*
 * Collects which listed feeds a submitted form ticks, comparing each "feed" value byte for byte
 * with the shared list. A POST body goes through Read into libmicrohttpd's post processor, whose
 * callback hands each value to OnValue in pieces. A GET query goes through ChosenInQuery, where
 * each value arrives whole. Chosen must come last: it flushes the parser, closes the value being
 * read and returns the ticked feeds in list order.
 */
#include "server/http/OpmlForm.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lentix::server {

namespace {

// What the library reads the body in; a URL longer than this arrives in pieces.
constexpr size_t kParserBuffer = 4096;

}  // namespace

OpmlForm::OpmlForm(std::shared_ptr<const std::vector<FeedRecord>> listed)
    : listed_(std::move(listed)), chosen_(listed_->size(), false) {
  for (const FeedRecord& feed : *listed_) {
    longest_ = std::max(longest_, feed.url.size());
  }
}

OpmlForm::OpmlForm(MHD_Connection* connection,
                   std::shared_ptr<const std::vector<FeedRecord>> listed)
    : OpmlForm(std::move(listed)) {
  parser_ = MHD_create_post_processor(
      connection, kParserBuffer,
      [](void* cls, MHD_ValueKind, const char* key, const char*, const char*, const char*,
         const char* data, uint64_t offset,
         size_t size) { return OnValue(cls, key, data, offset, size) != 0 ? MHD_YES : MHD_NO; },
      this);
  // The library gives no processor when it cannot parse the request's content type.
  if (parser_ == nullptr) {
    throw std::runtime_error("the OPML download expects a URL-encoded form");
  }
}

OpmlForm::~OpmlForm() {
  if (parser_ != nullptr) {
    MHD_destroy_post_processor(parser_);
  }
}

std::vector<FeedRecord> OpmlForm::ChosenInQuery(
    MHD_Connection* connection, std::shared_ptr<const std::vector<FeedRecord>> listed) {
  OpmlForm form(std::move(listed));
  MHD_get_connection_values(
      connection, MHD_GET_ARGUMENT_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
        if (value != nullptr) {
          // Query values arrive whole, so each is passed at offset 0 and closes the one before it;
          // an argument with no value is skipped.
          OnValue(cls, key, value, 0, std::strlen(value));
        }
        return MHD_YES;
      },
      &form);
  return form.Chosen();
}

size_t OpmlForm::BodyLimit() const {
  // Six bytes per feed for "feed=&". Two URLs of 20 and 30 bytes give 2*6 + 3*50 = 162, which is
  // then raised to kMinFormBodyBytes.
  constexpr size_t kPerFeed = sizeof "feed=&" - 1;
  constexpr size_t kPerUrlByte = 3;  // "%XX"
  size_t limit = 0;
  for (const FeedRecord& feed : *listed_) {
    limit += kPerFeed + kPerUrlByte * feed.url.size();
  }
  return std::max(limit, kMinFormBodyBytes);
}

bool OpmlForm::Read(const char* data, size_t size) {
  return MHD_post_process(parser_, data, size) == MHD_YES;
}

int OpmlForm::OnValue(void* cls, const char* key, const char* data, uint64_t offset, size_t size) {
  auto* form = static_cast<OpmlForm*>(cls);
  if (std::strcmp(key, "feed") != 0) {
    return 1;
  }
  // A value comes in pieces; its first piece ends the one before.
  if (offset == 0) {
    form->EndValue();
    form->reading_ = true;
  }
  // Example: with longest_ at 30, pieces of 20 and 15 bytes reach 35, so the value is dropped and
  // never compared.
  if (form->too_long_ || form->value_.size() + size > form->longest_) {
    form->too_long_ = true;  // no listed feed has it
  } else {
    form->value_.append(data, size);
  }
  return 1;
}

void OpmlForm::EndValue() {
  if (reading_ && !too_long_) {
    for (size_t i = 0; i < listed_->size(); ++i) {
      // Every equal entry is marked, and a URL ticked twice sets the same flag again.
      if ((*listed_)[i].url == value_) {
        chosen_[i] = true;
      }
    }
  }
  value_.clear();
  reading_ = false;
  too_long_ = false;
}

std::vector<FeedRecord> OpmlForm::Chosen() {
  if (parser_ != nullptr) {
    MHD_destroy_post_processor(parser_);  // hands over what it still holds
    parser_ = nullptr;
  }
  // Runs after the parser's last callback, so the final value is compared too.
  EndValue();
  std::vector<FeedRecord> chosen;
  for (size_t i = 0; i < listed_->size(); ++i) {
    if (chosen_[i]) {
      chosen.push_back((*listed_)[i]);
    }
  }
  return chosen;
}

}  // namespace lentix::server
