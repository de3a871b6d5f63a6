// The server's TLS settings as an Asio ssl::context: TLS 1.2 and later only,
// the certificate chain and private key from PEM files. Loaded once at
// start-up; the context is then shared, read-only, by every TLS listener and
// connection (OpenSSL makes concurrent handshakes on one context safe).
#ifndef TARNWAY_WEB_TLS_CONTEXT_H_
#define TARNWAY_WEB_TLS_CONTEXT_H_

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace tarnway::web {

// What LoadTlsContext gives: a ready context, or none and one line saying
// what is wrong ("TLS certificate file data/cert.pem: No such file or
// directory").
struct TlsLoad {
  std::shared_ptr<boost::asio::ssl::context> context;
  std::string error;
};

// path as it is when absolute, otherwise under data_dir.
std::string DataPath(std::string_view path, std::string_view data_dir);

// Reads the certificate chain (cert) and the private key (key), PEM, both
// relative to data_dir unless absolute, and checks that they belong
// together. Never throws.
TlsLoad LoadTlsContext(std::string_view cert, std::string_view key,
                       std::string_view data_dir);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_TLS_CONTEXT_H_
