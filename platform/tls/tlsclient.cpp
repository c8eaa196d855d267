// The TLS client session on OpenSSL with two memory BIOs: the caller feeds
// the input BIO and drains the output BIO.
#include "platform/tls/tlsclient.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <climits>
#include <cstring>

namespace platform {

struct TlsClient {
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  BIO* in = nullptr;   // owned by ssl
  BIO* out = nullptr;  // owned by ssl
  bool ended = false;
};

TlsClient* TlsClientCreate(const char* host, const char* caFile) {
  auto* c = new TlsClient;
  c->ctx = SSL_CTX_new(TLS_client_method());
  bool ok = c->ctx != nullptr;
  if (ok) {
    SSL_CTX_set_min_proto_version(c->ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(c->ctx, SSL_VERIFY_PEER, nullptr);
    ok = SSL_CTX_set_default_verify_paths(c->ctx) == 1;
    if (ok && caFile && *caFile) ok = SSL_CTX_load_verify_locations(c->ctx, caFile, nullptr) == 1;
  }
  if (ok) {
    c->ssl = SSL_new(c->ctx);
    c->in = BIO_new(BIO_s_mem());
    c->out = BIO_new(BIO_s_mem());
    ok = c->ssl && c->in && c->out;
  }
  if (ok) {
    // An empty input is "try again" until the caller says the input ended.
    BIO_set_mem_eof_return(c->in, -1);
    SSL_set_bio(c->ssl, c->in, c->out);
    SSL_set_connect_state(c->ssl);
    SSL_set_hostflags(c->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    in_addr dotted{};
    const char* name = host ? host : "";
    if (inet_pton(AF_INET, name, &dotted) == 1) {
      ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(c->ssl), name) == 1;
    } else {
      ok = SSL_set1_host(c->ssl, name) == 1 && SSL_set_tlsext_host_name(c->ssl, name) == 1;
    }
  } else {
    // Not attached to a session yet: freed here.
    if (c->in) BIO_free(c->in);
    if (c->out) BIO_free(c->out);
    c->in = c->out = nullptr;
  }
  ERR_clear_error();
  if (!ok) {
    TlsClientDestroy(c);
    return nullptr;
  }
  return c;
}

void TlsClientDestroy(TlsClient* c) {
  if (!c) return;
  if (c->ssl) SSL_free(c->ssl);  // frees both BIOs
  if (c->ctx) SSL_CTX_free(c->ctx);
  delete c;
}

void TlsClientPutInput(TlsClient* c, const void* bytes, int length) {
  if (length > 0) BIO_write(c->in, bytes, length);
}

void TlsClientInputEnded(TlsClient* c) {
  c->ended = true;
  BIO_set_mem_eof_return(c->in, 0);
}

int TlsClientInputPending(TlsClient* c) { return int(BIO_ctrl_pending(c->in)); }

int TlsClientTakeOutput(TlsClient* c, void* buffer, int size) {
  if (size <= 0 || BIO_ctrl_pending(c->out) == 0) return 0;
  const int n = BIO_read(c->out, buffer, size);
  return n > 0 ? n : 0;
}

int TlsClientOutputPending(TlsClient* c) { return int(BIO_ctrl_pending(c->out)); }

int TlsClientHandshake(TlsClient* c) {
  ERR_clear_error();
  const int r = SSL_do_handshake(c->ssl);
  if (r == 1) return kTlsDone;
  const int e = SSL_get_error(c->ssl, r);
  ERR_clear_error();
  if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) && !c->ended) return kTlsMore;
  return SSL_get_verify_result(c->ssl) != X509_V_OK ? kTlsRejected : kTlsFailed;
}

int TlsClientRead(TlsClient* c, void* buffer, int size) {
  if (size <= 0) return kTlsMore;
  ERR_clear_error();
  const int r = SSL_read(c->ssl, buffer, size);
  if (r > 0) return r;
  const int e = SSL_get_error(c->ssl, r);
  ERR_clear_error();
  if (e == SSL_ERROR_ZERO_RETURN) return kTlsClosed;
  if (e == SSL_ERROR_WANT_READ && !c->ended) return kTlsMore;
  // The connection ended without close_notify: closed as far as the data
  // goes (what came is all there is).
  if (c->ended && BIO_ctrl_pending(c->in) == 0) return kTlsClosed;
  return kTlsFailed;
}

int TlsClientWrite(TlsClient* c, const void* bytes, int length) {
  if (length <= 0) return 0;
  ERR_clear_error();
  const int r = SSL_write(c->ssl, bytes, length);
  ERR_clear_error();
  return r > 0 ? r : kTlsFailed;
}

int TlsClientPeerCertificate(TlsClient* c, void* buffer, int size) {
  X509* cert = SSL_get1_peer_certificate(c->ssl);
  if (!cert) return -1;
  const int n = i2d_X509(cert, nullptr);
  if (n > 0 && n <= size && buffer) {
    auto* p = static_cast<unsigned char*>(buffer);
    i2d_X509(cert, &p);
  }
  X509_free(cert);
  return n > 0 ? n : -1;
}

const char* TlsClientProtocol(TlsClient* c) {
  return c && SSL_is_init_finished(c->ssl) ? SSL_get_version(c->ssl) : "";
}

}  // namespace platform
