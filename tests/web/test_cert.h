// Makes a self-signed certificate and its key for the TLS tests of the web
// package, with the openssl command.
#ifndef TARNWAY_TESTS_WEB_TEST_CERT_H_
#define TARNWAY_TESTS_WEB_TEST_CERT_H_

#include <cstdlib>
#include <string>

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

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_TEST_CERT_H_
