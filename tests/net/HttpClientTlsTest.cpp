/*
 * Checks that the client speaks TLS to a TestHttpServer given a self-signed TlsIdentity, and
 * refuses it when the certificate is not trusted. The fixture saves the process-wide default
 * QSslConfiguration at construction and restores it in TearDown, so trust added by one test does
 * not carry into the next.
 */
#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QSslConfiguration>

#include "ClientRun.h"
#include "support/TestHttpServer.h"

namespace lentix::test {
namespace {

class HttpClientTls : public testing::Test {
 protected:
  void TearDown() override { QSslConfiguration::setDefaultConfiguration(saved_); }

  // Trusts the test certificate for the sockets made from now on, as a system store would.
  void Trust(const TlsIdentity& identity) {
    // Starting from the saved configuration, not the current default, adds only this certificate
    // even if Trust is called again.
    QSslConfiguration configuration = saved_;
    configuration.addCaCertificate(
        QSslCertificate(QByteArray::fromStdString(identity.certificatePem)));
    QSslConfiguration::setDefaultConfiguration(configuration);
  }

  const QSslConfiguration saved_ = QSslConfiguration::defaultConfiguration();
  // Each test gets a fresh identity, made when the fixture is constructed.
  const TlsIdentity identity_ = MakeSelfSignedIdentity();
};

TEST_F(HttpClientTls, SpeaksTlsToAnHttpsAddress) {
  Trust(identity_);
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength("secret")), identity_);
  TLHTTPClientComponent client;
  ClientEvents events(client);
  SendTo(client, server.Address() + "core.php?x");
  ASSERT_TRUE(events.WaitForEnd());
  EXPECT_EQ(events.Order(), (QStringList{"headers", "input", "done"}))
      << events.Errors().join("\n").toStdString();
  EXPECT_EQ(events.Body(), "secret");
  ASSERT_EQ(server.Requests().size(), 1u);
  // The request bytes are the same as over plain HTTP.
  EXPECT_EQ(server.Requests()[0], "GET /core.php?x HTTP/1.1\r\nHost: 127.0.0.1:" +
                                      std::to_string(server.Port()) + "\r\n\r\n");
}

// Without Trust the handshake fails before any request reaches the server, and the only event is
// an error naming the certificate.
TEST_F(HttpClientTls, RefusesAnUntrustedCertificate) {
  TestHttpServer server(ScriptedReply::Whole(ReplyWithLength("secret")), identity_);
  TLHTTPClientComponent client;
  ClientEvents events(client);
  SendTo(client, server.Address() + "core.php?x");
  ASSERT_TRUE(events.WaitForEnd());
  ASSERT_EQ(events.Order(), QStringList{"error"});
  EXPECT_TRUE(events.Errors()[0].contains("certificate")) << events.Errors()[0].toStdString();
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace lentix::test
