/*
 * Drives TLHTTPClientComponent against a local scripted TestHttpServer and checks what it writes
 * and which events it raises. ClientWire compares the exact request bytes for server paths and
 * feed URLs joined by BuildRequestUrl. ClientFraming runs replies framed by length, by chunks or
 * by connection close, sent whole or in timed pieces, and broken ones. For each it checks the
 * event order, the body, the Content-Length seen at the head and the error text. The remaining
 * tests cover a refused connection, a host with CR LF, Disconnect on a stalled reply, a request
 * that replaces a running one, and headers before any reply.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ClientRun.h"
#include "net/RequestUrl.h"
#include "support/TestHttpServer.h"

namespace lentix::test {
namespace {

// The event order of a sound reply: one headers, one collapsed run of input, one done.
const QStringList kSound = {"headers", "input", "done"};

struct WireCase {
  std::string serverPath;  // after "http://127.0.0.1:<port>"
  std::string feedUrl;
  std::string requestLine;
};

class ClientWire : public testing::TestWithParam<WireCase> {};

TEST_P(ClientWire, SendsExactlyTheRequestBytes) {
  const WireCase& c = GetParam();
  // The reply's two-byte body does not matter here; only the request side is compared.
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength("ok")));
  TLHTTPClientComponent client;
  ClientEvents events(client);
  SendTo(client, BuildRequestUrl("http://127.0.0.1:" + std::to_string(server.Port()) + c.serverPath,
                                 c.feedUrl));
  ASSERT_TRUE(events.WaitForEnd());
  EXPECT_EQ(events.Order(), kSound) << events.Errors().join("\n").toStdString();
  ASSERT_EQ(server.Requests().size(), 1u);
  // The request must be the request line, a Host header carrying the server's port, and the empty
  // line that ends the head, with no other header.
  EXPECT_EQ(server.Requests()[0],
            c.requestLine + "\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n\r\n");
}

// In the third and fifth cases spaces, CR and LF are percent-encoded (%20, %0D, %0A), so the feed
// address stays on the request line; the '?', '&' and '#' of the fourth case pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    ServerAndFeedAddresses, ClientWire,
    testing::Values(
        WireCase{"", "http://f.example/rss", "GET /core.php?http://f.example/rss HTTP/1.1"},
        WireCase{"/lentix/", "http://f.example/rss",
                 "GET /lentix/core.php?http://f.example/rss HTTP/1.1"},
        WireCase{"/", "http://f.example/my feed.xml",
                 "GET /core.php?http://f.example/my%20feed.xml HTTP/1.1"},
        WireCase{"/", "http://f.example/r?a=1&b=2#top",
                 "GET /core.php?http://f.example/r?a=1&b=2#top HTTP/1.1"},
        WireCase{"/", "http://f.example/\r\nHost: evil.example\r\n\r\nGET /",
                 "GET /core.php?http://f.example/%0D%0AHost:%20evil.example%0D%0A%0D%0AGET%20/ "
                 "HTTP/1.1"}));

struct FramingCase {
  const char* name;
  ScriptedReply reply;
  QStringList order;  // the events, consecutive input blocks counted once
  QByteArray body;
  QString contentLength;
  QString error;  // part of the error message
};

class ClientFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(ClientFraming, DeliversTheBodyThenOneEnd) {
  const FramingCase& c = GetParam();
  TestHttpServer server(c.reply);
  TLHTTPClientComponent client;
  ClientEvents events(client);
  // The Address result ends in a slash, as the expected "GET /core.php?x" in the TLS test shows.
  SendTo(client, server.Address() + "core.php?x");
  ASSERT_TRUE(events.WaitForEnd());
  EXPECT_EQ(events.Order(), c.order) << events.Errors().join("\n").toStdString();
  EXPECT_EQ(events.Body(), c.body);
  EXPECT_EQ(events.ContentLengthAtHead(), c.contentLength);
  // An empty error field leaves the message unchecked; the order column already says whether an
  // error came.
  if (!c.error.isEmpty()) {
    ASSERT_EQ(events.Errors().size(), 1);
    EXPECT_TRUE(events.Errors()[0].contains(c.error)) << events.Errors()[0].toStdString();
  }
}

// 5000 bytes, more than the 700- and 1000-byte pieces some cases send, so the body arrives over
// several reads.
const std::string kBody(5000, 'z');
// A head promising 100 bytes; the cases that use it send only 3, so the reply ends short of its
// length.
const std::string kCutHead = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";

// In bad_length the head itself fails, so no headers event comes and Content-Length stays empty;
// in bad_chunk_size the head is sound, so headers comes first and then the error. The reset case
// leaves the error text unchecked. Each instance is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Replies, ClientFraming,
    testing::Values(
        FramingCase{"length", ScriptedReply::Whole(ReplyWithLength(kBody)), kSound,
                    QByteArray::fromStdString(kBody), "5000", ""},
        FramingCase{"length_in_pieces", ScriptedReply::Pieces(ReplyWithLength(kBody), 700, 1ms),
                    kSound, QByteArray::fromStdString(kBody), "5000", ""},
        // The server keeps the connection open: the length alone ends the body.
        FramingCase{"length_then_stall",
                    ScriptedReply::Whole(ReplyWithLength("hello"), ReplyEnd::Stall), kSound,
                    "hello", "5", ""},
        FramingCase{"chunked", ScriptedReply::Pieces(ChunkedReply({"hel", "l", "o"}), 3, 1ms),
                    kSound, "hello", "", ""},
        FramingCase{"chunked_then_stall",
                    ScriptedReply::Whole(ChunkedReply({"hello"}), ReplyEnd::Stall), kSound, "hello",
                    "", ""},
        FramingCase{"until_close", ScriptedReply::Pieces(ReplyUntilClose(kBody), 1000, 1ms), kSound,
                    QByteArray::fromStdString(kBody), "", ""},
        FramingCase{"empty_until_close",
                    ScriptedReply::Whole(ReplyUntilClose("")),
                    {"headers", "done"},
                    "",
                    "",
                    ""},
        FramingCase{"reset_mid_body",
                    ScriptedReply::Whole(kCutHead + "abc", ReplyEnd::Reset),
                    {"headers", "input", "error"},
                    "abc",
                    "100",
                    ""},
        FramingCase{"closed_mid_body",
                    ScriptedReply::Whole(kCutHead + "abc"),
                    {"headers", "input", "error"},
                    "abc",
                    "100",
                    "after 3 of 100 body bytes"},
        FramingCase{"closed_mid_chunks",
                    ScriptedReply::Whole("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "5\r\nhello\r\n"),
                    {"headers", "input", "error"},
                    "hello",
                    "",
                    "before the last chunk"},
        FramingCase{"bad_length",
                    ScriptedReply::Whole("HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nhello"),
                    {"error"},
                    "",
                    "",
                    "bad Content-Length \"12x\""},
        FramingCase{"bad_chunk_size",
                    ScriptedReply::Whole("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "00000000000000001\r\nx\r\n0\r\n\r\n"),
                    {"headers", "error"},
                    "",
                    "",
                    "more than 16 hex digits"},
        FramingCase{"no_reply", ScriptedReply::Whole(""), {"error"}, "", "", "without a reply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, ReportsARefusedConnection) {
  TLHTTPClientComponent client;
  ClientEvents events(client);
  // The message must say the connection was refused and name the port number.
  const int port = RefusedPort();
  SendTo(client, "http://127.0.0.1:" + std::to_string(port) + "/core.php?x");
  ASSERT_TRUE(events.WaitForEnd());
  ASSERT_EQ(events.Order(), QStringList{"error"});
  EXPECT_TRUE(events.Errors()[0].contains("refused", Qt::CaseInsensitive));
  EXPECT_TRUE(events.Errors()[0].contains(QString::number(port)));
}

TEST(HttpClient, ReportsAHostThatCannotGoOnTheWireThroughTheLoop) {
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength("ok")));
  TLHTTPClientComponent client;
  ClientEvents events(client);
  // CR LF in the host would start a new header line; the client must report it as an error and the
  // server must receive no request.
  client.SetHost("127.0.0.1\r\nX-Evil: 1");
  client.SetURI("/core.php?x");
  client.SetPort(server.Port());
  client.SendRequest();
  // The error arrives later through the event loop, never synchronously, so nothing is recorded
  // while SendRequest returns.
  EXPECT_TRUE(events.Order().isEmpty());  // never from inside SendRequest
  ASSERT_TRUE(events.WaitForEnd());
  ASSERT_EQ(events.Order(), QStringList{"error"});
  EXPECT_TRUE(events.Errors()[0].contains("host")) << events.Errors()[0].toStdString();
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClient, DisconnectEndsAStalledReplyWithoutFurtherEvents) {
  // The server sends 3 of 100 promised bytes and keeps the connection open, so the reply never
  // ends by itself.
  TestHttpServer server(ScriptedReply::Whole(kCutHead + "abc", ReplyEnd::Stall));
  TLHTTPClientComponent client;
  ClientEvents events(client);
  // No timeout of its own: the reply waits until the program gives up on it.
  QObject::connect(&client, &TLHTTPClientComponent::input, &client,
                   &TLHTTPClientComponent::Disconnect);
  SendTo(client, server.Address() + "core.php?x");
  ASSERT_TRUE(events.WaitForInput());
  // Once the server sees the close, processEvents delivers any queued signal; the order must still
  // hold no done and no error.
  ASSERT_TRUE(server.WaitForClientCloses(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(events.Order(), (QStringList{"headers", "input"}));
}

TEST(HttpClient, ANewRequestDropsTheOneStillRunning) {
  TestHttpServer server({ScriptedReply::Whole(kCutHead + "old", ReplyEnd::Stall),
                         ScriptedReply::Whole(ReplyWithLength("new"))});
  TLHTTPClientComponent client;
  ClientEvents events(client);
  SendTo(client, server.Address() + "core.php?first");
  ASSERT_TRUE(events.WaitForInput());
  SendTo(client, server.Address() + "core.php?second");
  ASSERT_TRUE(events.WaitForEnd());
  // The first request's headers and input stay recorded, but the dropped request raises no error
  // and only the second ends, with done.
  EXPECT_EQ(events.Order(), (QStringList{"headers", "input", "headers", "input", "done"}));
  EXPECT_EQ(events.Body(), "oldnew");
  EXPECT_TRUE(server.WaitForClientCloses(1));
  // Headers come from the latest reply, and the lookup ignores the name's case.
  EXPECT_EQ(client.ResponseHeader("content-length"), "3");
}

TEST(HttpClient, HasNoHeadersBeforeAReply) {
  TLHTTPClientComponent client;
  // Before any reply, a header lookup gives an empty string.
  EXPECT_EQ(client.ResponseHeader("Content-Length"), "");
}

}  // namespace
}  // namespace lentix::test
