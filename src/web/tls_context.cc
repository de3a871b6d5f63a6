// LoadTlsContext (see web/tls_context.h).
#include "web/tls_context.h"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/buffer.hpp>
#include <boost/system/system_error.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tarnway::web {
namespace {

namespace ssl = boost::asio::ssl;

// PEM files are a few kilobytes; anything this large is not one.
constexpr std::streamsize kMaxPemSize = 1 << 20;

// Reads the whole file, or sets error to why not. Reading it here, rather
// than handing the name to OpenSSL, gives the plain errno text for the
// common mistakes (wrong name, wrong permissions).
bool readPem(const std::string& what, const std::string& path, std::string& out,
             std::string& error) {
  // A failed open need not set errno, so it is cleared first; otherwise the message could blame an
  // error left by some earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("TLS {} file {}: {}", what, path,
                        errno != 0 ? std::strerror(errno) : "cannot open");
    return false;
  }
  std::ostringstream buf;
  char chunk[4096];
  // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
  // test. A file of 5000 bytes gives 4096, then 904 with the stream failed, then 0, which ends the
  // loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    buf.write(chunk, in.gcount());
    // Checked after each chunk, so an oversized file or an endless device is given up at most one
    // chunk past the limit. Exactly 1048576 bytes still pass.
    if (buf.tellp() > kMaxPemSize) {
      error =
          fmt::format("TLS {} file {}: too large for a PEM file", what, path);
      return false;
    }
  }
  if (in.bad()) {
    error = fmt::format("TLS {} file {}: read error", what, path);
    return false;
  }
  out = buf.str();
  if (out.empty()) {
    error = fmt::format("TLS {} file {}: empty", what, path);
    return false;
  }
  return true;
}

// Falls back to what() when the error code has no text, so the parentheses in the messages below
// are not left empty.
std::string sslReason(const boost::system::system_error& e) {
  std::string reason = e.code().message();
  return reason.empty() ? e.what() : reason;
}

}  // namespace

std::string DataPath(std::string_view path, std::string_view data_dir) {
  // With data_dir "data" or "data/", "cert.pem" becomes "data/cert.pem"; "/etc/cert.pem" stays as
  // it is, and so does any path when data_dir is empty.
  if (path.starts_with('/') || data_dir.empty()) return std::string(path);
  std::string joined(data_dir);
  if (!joined.ends_with('/')) joined.push_back('/');
  joined.append(path);
  return joined;
}

TlsLoad LoadTlsContext(std::string_view cert, std::string_view key,
                       std::string_view data_dir) {
  TlsLoad result;
  if (cert.empty() || key.empty()) {
    result.error = "TLS certificate or key file not set (TLS.Cert, TLS.Key)";
    return result;
  }
  std::string cert_path = DataPath(cert, data_dir);
  std::string key_path = DataPath(key, data_dir);
  std::string cert_pem, key_pem;
  // The certificate is read first and a failure stops there, so error describes one file even when
  // both are bad.
  if (!readPem("certificate", cert_path, cert_pem, result.error) ||
      !readPem("key", key_path, key_pem, result.error)) {
    return result;
  }

  // The context stays local until every check has passed; an early return therefore leaves
  // result.context null with error set.
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_server);
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                   ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
  // A client that offers no secure renegotiation is not worth the risk, and
  // compression leaks secrets (CRIME).
  SSL_CTX_set_options(ctx->native_handle(),
                      SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);

  try {
    // The certificate has to go in before the key: OpenSSL compares a new key with the certificate
    // already loaded, and the handler below relies on that to tell a mismatch from an unreadable
    // key.
    ctx->use_certificate_chain(
        boost::asio::buffer(cert_pem.data(), cert_pem.size()));
  } catch (const boost::system::system_error& e) {
    result.error = fmt::format(
        "TLS certificate file {}: not a PEM certificate "
        "({})",
        cert_path, sslReason(e));
    return result;
  }
  try {
    ctx->use_private_key(boost::asio::buffer(key_pem.data(), key_pem.size()),
                         ssl::context::pem);
  } catch (const boost::system::system_error& e) {
    // OpenSSL checks the key against the certificate as it takes it.
    if (ERR_GET_REASON(static_cast<unsigned long>(e.code().value())) ==
        X509_R_KEY_VALUES_MISMATCH) {
      result.error = fmt::format(
          "TLS key file {} does not match certificate {}", key_path, cert_path);
      return result;
    }
    result.error = fmt::format("TLS key file {}: not a PEM private key ({})",
                               key_path, sslReason(e));
    return result;
  }
  if (SSL_CTX_check_private_key(ctx->native_handle()) != 1) {
    // OpenSSL keeps its error queue per thread. Entries left here could be taken for the failure
    // of a later, unrelated TLS call on this thread.
    ERR_clear_error();
    result.error = fmt::format("TLS key file {} does not match certificate {}",
                               key_path, cert_path);
    return result;
  }
  ERR_clear_error();
  result.context = std::move(ctx);
  return result;
}

}  // namespace tarnway::web
