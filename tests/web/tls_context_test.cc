/*
 * Checks how a certificate and key become a TLS context, using real PEM files made by the openssl
 * command for each fixture test. LoadTlsContext returns either a context with an empty error or no
 * context with a message, and the tests look at both sides of that result. DataPath, which places
 * relative names under the data directory, is tested on plain strings.
 */
#include "web/tls_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testing/temp_dir.h"
#include "web/test_cert.h"

namespace tarnway::web {
namespace {

using ::testing::HasSubstr;

class TlsContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() keeps the test body from running, so a machine without a working
    // openssl command gets this message and not a string of misleading ones.
    ASSERT_TRUE(
        MakeTestCertificate(dir_.Join("cert.pem"), dir_.Join("key.pem")))
        << "the openssl command could not make a certificate";
  }
  ::tarnway::testing::TempDir dir_{"tarnway-web"};
};

TEST_F(TlsContextTest, LoadsRelativeToTheDataDirectory) {
  TlsLoad got = LoadTlsContext("cert.pem", "key.pem", dir_.Path());
  ASSERT_TRUE(got.context) << got.error;
  EXPECT_EQ(got.error, "");
  // The floor is read back from the OpenSSL context itself, so no handshake is needed to see that
  // versions below TLS 1.2 are off.
  EXPECT_EQ(SSL_CTX_get_min_proto_version(got.context->native_handle()),
            TLS1_2_VERSION);
}

TEST_F(TlsContextTest, LoadsAbsolutePaths) {
  // The data directory does not exist, so loading can succeed only if absolute paths leave it out.
  TlsLoad got = LoadTlsContext(dir_.Join("cert.pem"), dir_.Join("key.pem"),
                               "/nonexistent-data-dir");
  EXPECT_TRUE(got.context) << got.error;
}

TEST_F(TlsContextTest, EachFaultIsOneClearLine) {
  dir_.WriteFile("garbage.pem", "not a certificate\n");
  dir_.WriteFile("empty.pem", "");
  // A second valid pair: other-key.pem is a good key by itself, so the one fault left in its row
  // is that it belongs to another certificate.
  ASSERT_TRUE(
      MakeTestCertificate(dir_.Join("other.pem"), dir_.Join("other-key.pem")));
  struct {
    const char* cert;
    const char* key;
    // A std::string and not a const char*, because the messages contain the temporary directory,
    // known only at run time.
    std::string error;
  } cases[] = {
      {"missing.pem", "key.pem",
       "TLS certificate file " + dir_.Join("missing.pem") +
           ": No such file or directory"},
      {"cert.pem", "missing.pem",
       "TLS key file " + dir_.Join("missing.pem") +
           ": No such file or directory"},
      {"empty.pem", "key.pem",
       "TLS certificate file " + dir_.Join("empty.pem") + ": empty"},
      {"garbage.pem", "key.pem",
       "TLS certificate file " + dir_.Join("garbage.pem") +
           ": not a PEM certificate"},
      {"cert.pem", "garbage.pem",
       "TLS key file " + dir_.Join("garbage.pem") + ": not a PEM private key"},
      // The certificate where the key should be.
      {"cert.pem", "cert.pem",
       "TLS key file " + dir_.Join("cert.pem") + ": not a PEM private key"},
      {"cert.pem", "other-key.pem",
       "TLS key file " + dir_.Join("other-key.pem") +
           " does not match certificate " + dir_.Join("cert.pem")},
      {"", "key.pem",
       "TLS certificate or key file not set (TLS.Cert, TLS.Key)"},
      {".", "key.pem",
       "TLS certificate file " + dir_.Path() + "/." + ": read error"},
  };
  for (const auto& c : cases) {
    TlsLoad got = LoadTlsContext(c.cert, c.key, dir_.Path());
    EXPECT_FALSE(got.context) << c.cert << " " << c.key;
    EXPECT_THAT(got.error, HasSubstr(c.error)) << c.cert << " " << c.key;
    // The message must fit one log line, so text taken from the system or from OpenSSL may not
    // bring a line break with it.
    EXPECT_EQ(got.error.find('\n'), std::string::npos) << got.error;
  }
}

TEST_F(TlsContextTest, UnreadableKeyNamesTheReason) {
  // Root passes permission checks, so mode 0 would not stop the read and the test could not see
  // the error.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
  ASSERT_EQ(::chmod(dir_.Join("key.pem").c_str(), 0), 0);
  TlsLoad got = LoadTlsContext("cert.pem", "key.pem", dir_.Path());
  EXPECT_FALSE(got.context);
  EXPECT_THAT(got.error, HasSubstr("Permission denied"));
}

TEST(DataPathTest, RelativeUnderTheDataDirectory) {
  EXPECT_EQ(DataPath("cert.pem", "/srv/data"), "/srv/data/cert.pem");
  // A slash at the end of the directory is not doubled; an empty directory, below, leaves the name
  // unchanged and adds no leading slash.
  EXPECT_EQ(DataPath("tls/cert.pem", "/srv/data/"), "/srv/data/tls/cert.pem");
  EXPECT_EQ(DataPath("/etc/cert.pem", "/srv/data"), "/etc/cert.pem");
  EXPECT_EQ(DataPath("cert.pem", ""), "cert.pem");
}

}  // namespace
}  // namespace tarnway::web
