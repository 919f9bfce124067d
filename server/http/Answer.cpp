/*
 * Turns an Answer into a libmicrohttpd response, taking the body from the cached reply, the shared
 * page, the open file or the text body, in that order of preference. A shared body is sent from
 * its own memory. A heap-allocated shared_ptr given as the free callback's argument keeps that
 * memory alive until the library frees the response. Two helpers build plain-text answers ending
 * in a newline.
 */
#include "server/http/Answer.h"

namespace lentix::server {

namespace {

// Deleting this copy of the shared_ptr drops the response's own reference to the owner.
template <typename Owner>
void FreeShared(void* cls) {
  delete static_cast<std::shared_ptr<const Owner>*>(cls);
}

// A response sending `bytes` in place, which `owner` keeps alive until the library is done.
template <typename Owner>
MHD_Response* SharedResponse(const std::shared_ptr<const Owner>& owner, const std::string& bytes,
                             uint64_t* bytes_out) {
  // If the response cannot be created, the library never calls the callback, so the copy is
  // deleted here.
  auto* keep = new std::shared_ptr<const Owner>(owner);
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      bytes.size(), const_cast<char*>(bytes.data()), &FreeShared<Owner>, keep);
  if (response == nullptr) {
    delete keep;
  }
  *bytes_out = bytes.size();
  return response;
}

}  // namespace

// The outcome's status and headers come from HeadOf; the cause becomes the body.
Answer OutcomeAnswer(ServiceOutcome outcome, const std::string& cause) {
  OutcomeHead head = HeadOf(outcome);
  Answer answer;
  answer.status = head.status;
  answer.body = cause + "\n";
  answer.headers = std::move(head.headers);
  return answer;
}

Answer TextAnswer(unsigned status, const std::string& text) {
  Answer answer;
  answer.status = status;
  answer.body = text + "\n";
  // Sets no-store on every such answer.
  answer.headers.emplace_back(MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  return answer;
}

MHD_Response* MakeResponse(Answer& answer, uint64_t* bytes_out) {
  MHD_Response* response;
  if (answer.reply) {
    response = SharedResponse(answer.reply, answer.reply->gzip, bytes_out);
  } else if (answer.page) {
    response = SharedResponse(answer.page, *answer.page, bytes_out);
  } else if (answer.file) {
    // libmicrohttpd closes the descriptor when it destroys the response.
    response = MHD_create_response_from_fd(answer.file->size, answer.file->fd);
    *bytes_out = answer.file->size;
  } else {
    // MUST_COPY lets the Answer and its body string be destroyed as soon as this call returns.
    response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                               MHD_RESPMEM_MUST_COPY);
    *bytes_out = answer.body.size();
  }
  // bytes_out is already set even when this returns null.
  if (response == nullptr) {
    return nullptr;
  }
  if (answer.content_type != nullptr) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type);
  }
  for (const auto& [name, value] : answer.headers) {
    MHD_add_response_header(response, name, value.c_str());
  }
  return response;
}

}  // namespace lentix::server
