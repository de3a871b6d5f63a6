// Makes a self-signed certificate and its key for the TLS tests of the web
// package, with the openssl command, and the server context that serves
// them.
#ifndef TARNWAY_TESTS_WEB_TEST_CERT_H_
#define TARNWAY_TESTS_WEB_TEST_CERT_H_

#include <cstdlib>
#include <memory>
#include <string>

#include "testing/temp_dir.h"
#include "web/tls_context.h"

namespace tarnway::web {

// True when cert and key (paths) were written.
inline bool MakeTestCertificate(const std::string& cert,
                                const std::string& key) {
  std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
      "-nodes -days 2 -subj /CN=localhost -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A server context with a fresh certificate written into dir (cert.pem,
// key.pem); null, with the reason in *error, when it cannot be made.
inline std::shared_ptr<boost::asio::ssl::context> TestTlsContext(
    const ::tarnway::testing::TempDir& dir, std::string* error) {
  if (!MakeTestCertificate(dir.Join("cert.pem"), dir.Join("key.pem"))) {
    *error = "the openssl command could not make a certificate";
    return nullptr;
  }
  TlsLoad tls = LoadTlsContext("cert.pem", "key.pem", dir.Path());
  *error = tls.error;
  return tls.context;
}

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_TEST_CERT_H_
