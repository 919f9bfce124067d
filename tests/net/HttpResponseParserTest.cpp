/*
 * Tests HttpResponseParser on whole replies: status line, head, and a body framed by
 * Content-Length, chunked coding or connection close. Parse feeds a reply in fixed steps, appends
 * what each Feed returns as body, calls FinishOnClose when the case closes, and turns an
 * HttpProtocolError into its message. Status and completeness are read afterwards on either path.
 * Each case runs whole, byte by byte and in 7-byte pieces, so the result must not depend on where
 * reads split. Two last tests check header lookup and progress part way through a reply.
 */
#include "net/HttpResponseParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace lentix::test {

namespace {

struct ParseCase {
  const char* name;
  std::string reply;
  bool closeAtEnd;  // the server closes the connection after these bytes
  int status;
  std::string body;
  std::string error;  // part of the expected error message; empty when the reply is sound
};

// What the parser produced; status and complete are read even after an error was thrown.
struct Outcome {
  int status = 0;
  std::string body;
  bool complete = false;
  std::string error;
};

// Feeds the reply in pieces of `step` bytes.
Outcome Parse(const ParseCase& c, std::size_t step) {
  HttpResponseParser parser;
  Outcome outcome;
  try {
    for (std::size_t at = 0; at < c.reply.size(); at += step) {
      // substr clamps at the end of the reply, so the last piece may be shorter than step.
      outcome.body += parser.Feed(std::string_view(c.reply).substr(at, step));
    }
    // Only close-framed and truncated cases close the connection; the others must complete from
    // their bytes alone.
    if (c.closeAtEnd) {
      parser.FinishOnClose();
    }
  } catch (const HttpProtocolError& e) {
    outcome.error = e.what();
  }
  outcome.status = parser.StatusCode();
  outcome.complete = parser.Complete();
  return outcome;
}

class ResponseParsing : public testing::TestWithParam<std::tuple<ParseCase, std::size_t>> {};

TEST_P(ResponseParsing, FramesTheBody) {
  const auto& [c, step] = GetParam();
  const Outcome outcome = Parse(c, step);
  // An error case only checks that the message contains the expected part and that the reply is
  // not complete; status and body are not compared.
  if (c.error.empty()) {
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.body, c.body);
  } else {
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << "error: " << outcome.error;
    EXPECT_FALSE(outcome.complete);
  }
}

const std::string kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string kOk = "HTTP/1.1 200 OK\r\n";

// In bytes_after_the_end_ignored Feed returns only the 5 framed bytes. "000000000000000A" is 16
// digits with value 10, matching its 10-byte chunk, while 17 digits fail even for the value 1. A
// 304 or 204 frames no body whatever its Content-Length says.
const ParseCase kCases[] = {
    {"length", kOk + "Content-Length: 5\r\n\r\nhello", false, 200, "hello", ""},
    {"bytes_after_the_end_ignored", kOk + "Content-Length: 5\r\n\r\nhelloHTTP/1.1", false, 200,
     "hello", ""},
    {"empty_body", kOk + "Content-Length: 0\r\n\r\n", false, 200, "", ""},
    {"chunks_extensions_trailers",
     kChunked + "5;name=value\r\nhello\r\n6 ; x=\"y\"\r\n world\r\n0\r\nX-Sum: 1\r\nX-B: 2\r\n\r\n",
     false, 200, "hello world", ""},
    {"sixteen_hex_digits_upper_case", kChunked + "000000000000000A\r\n0123456789\r\n0\r\n\r\n",
     false, 200, "0123456789", ""},
    {"coding_name_any_case",
     "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false, 200, "ok",
     ""},
    {"until_close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nbody\r\nmore", true, 200, "body\r\nmore",
     ""},
    {"bare_line_feeds", "HTTP/1.1 404 Not Found\nContent-Length: 2\n\nhi", false, 404, "hi", ""},
    {"no_reason_phrase", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nx", false, 200, "x", ""},
    {"interim_replies_skipped",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + kOk +
         "Content-Length: 2\r\n\r\nhi",
     false, 200, "hi", ""},
    {"no_content_has_no_body", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, "", ""},
    {"not_modified_has_no_body", "HTTP/1.1 304 Not Modified\r\n\r\n", false, 304, "", ""},
    // Its Content-Length is that of the reply it stands for; what follows is no part of it.
    {"not_modified_length_frames_nothing",
     "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\nhello", false, 304, "", ""},
    {"no_content_length_frames_nothing",
     "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", false, 204, "", ""},

    {"chunk_size_of_17_digits", kChunked + "00000000000000001\r\nx\r\n0\r\n\r\n", false, 0, "",
     "more than 16 hex digits"},
    {"chunk_size_with_junk", kChunked + "123x\r\n", false, 0, "", "bad chunk size \"123x\""},
    {"chunk_size_missing", kChunked + "\r\n", false, 0, "", "bad chunk size"},
    {"chunk_size_negative", kChunked + "-5\r\n", false, 0, "", "bad chunk size"},
    {"chunk_longer_than_its_size", kChunked + "5\r\nhelloX\r\n0\r\n\r\n", false, 0, "",
     "longer than its chunk size"},
    {"chunk_size_line_unbounded", kChunked + "5;" + std::string(5000, 'x'), false, 0, "",
     "chunk size line longer than"},
    {"length_with_junk", kOk + "Content-Length: 123x\r\n\r\n", false, 0, "",
     "bad Content-Length \"123x\""},
    {"length_negative", kOk + "Content-Length: -5\r\n\r\n", false, 0, "", "bad Content-Length"},
    {"length_empty", kOk + "Content-Length:\r\n\r\n", false, 0, "", "bad Content-Length"},
    {"length_too_large", kOk + "Content-Length: 99999999999999999999\r\n\r\n", false, 0, "",
     "bad Content-Length"},
    {"length_list", kOk + "Content-Length: 5, 5\r\n\r\nhello", false, 0, "", "bad Content-Length"},
    {"length_duplicated", kOk + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello", false, 0, "",
     "duplicated Content-Length"},
    {"length_and_chunked", kOk + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", false,
     0, "", "both Content-Length and Transfer-Encoding"},
    {"other_transfer_coding", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n", false, 0, "",
     "unsupported transfer coding \"gzip, chunked\""},
    {"head_unbounded", kOk + "X-Big: " + std::string(70000, 'a') + "\r\n\r\n", false, 0, "",
     "reply head longer than 65536 bytes"},
    {"many_header_lines",
     kOk +
         [] {
           // 12000 lines of 6 bytes make 72000 bytes, over the 65536-byte head limit though each
           // line is short.
           std::string lines;
           for (int i = 0; i < 12000; ++i) {
             lines += "X: y\r\n";
           }
           return lines;
         }() +
         "\r\n",
     false, 0, "", "reply head longer than"},
    {"not_http", "ICY 200 OK\r\n\r\n", false, 0, "", "bad status line \"ICY 200 OK\""},
    {"other_version", "HTTP/2 200 OK\r\n\r\n", false, 0, "", "bad status line"},
    {"short_status_code", "HTTP/1.1 20 OK\r\n\r\n", false, 0, "", "bad status line"},
    {"field_without_colon", kOk + "Content-Length 5\r\n\r\n", false, 0, "", "bad header field"},
    {"blank_before_colon", kOk + "Content-Length : 5\r\n\r\nhello", false, 0, "",
     "bad header field"},
    {"bare_carriage_return", kOk + "X: a\rContent-Length: 0\r\n\r\n", false, 0, "",
     "control character"},
    {"fold_before_any_field", kOk + " folded\r\n\r\n", false, 0, "", "continuation line"},
    {"switching_protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, 0, "",
     "switched protocols"},
    {"closed_without_reply", "", true, 0, "", "without a reply"},
    {"closed_in_head", kOk + "Content-Le", true, 0, "", "inside the reply head"},
    {"closed_in_body", kOk + "Content-Length: 5\r\n\r\nhe", true, 0, "", "after 2 of 5 body bytes"},
    {"closed_in_chunks", kChunked + "5\r\nhello\r\n", true, 0, "", "before the last chunk"},
    {"closed_in_trailers", kChunked + "0\r\nX: 1\r\n", true, 0, "", "before the last chunk"},
};

// Steps of 1 << 20 (1048576 bytes) exceed every reply here, so that run feeds each reply in one
// piece.
INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, ResponseParsing,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(std::size_t{1 << 20}, std::size_t{1},
                                                          std::size_t{7})),
                         [](const auto& info) {
                           // Names each instance by case and step, for example length_bytewise.
                           const std::size_t step = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (step == 1   ? "_bytewise"
                                   : step == 7 ? "_by7"
                                               : "_whole");
                         });

// Header trims blanks around a value ("  12 " gives "12"), joins a folded line with one space,
// gives an empty string for a present empty field and nullopt for a missing name. A name with a
// trailing CR matches nothing.
TEST(HttpResponseParser, AnswersHeadersByNameInAnyCase) {
  HttpResponseParser parser;
  parser.Feed(
      "HTTP/1.1 200 OK\r\ncontent-length:  12 \r\nX-Folded: a\r\n \t b\r\nX-Empty:\r\n\r\n");
  ASSERT_TRUE(parser.HeadComplete());
  EXPECT_EQ(parser.Header("Content-Length"), "12");
  EXPECT_EQ(parser.ContentLength(), 12u);
  EXPECT_EQ(parser.Header("x-folded"), "a b");
  EXPECT_EQ(parser.Header("X-Empty"), "");
  EXPECT_EQ(parser.Header("X-Missing"), std::nullopt);
  EXPECT_EQ(parser.Header("Content-Length\r"), std::nullopt);
}

// Feeding all but the final LF leaves the head open and returns no body; the LF completes the
// head, and body bytes in the same piece come back at once. With Content-Length 3, Complete turns
// true only when the third byte arrives.
TEST(HttpResponseParser, TellsWhenTheHeadIsComplete) {
  HttpResponseParser parser;
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n";
  EXPECT_EQ(parser.Feed(reply.substr(0, reply.size() - 1)), "");
  EXPECT_FALSE(parser.HeadComplete());
  EXPECT_EQ(parser.Feed("\nab"), "ab");
  EXPECT_TRUE(parser.HeadComplete());
  EXPECT_FALSE(parser.Complete());
  EXPECT_EQ(parser.BodyBytesReceived(), 2u);
  EXPECT_EQ(parser.Feed("c"), "c");
  EXPECT_TRUE(parser.Complete());
}

}  // namespace

}  // namespace lentix::test
