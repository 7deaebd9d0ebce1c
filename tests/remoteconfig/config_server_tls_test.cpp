// The configuration server over HTTPS, with a certificate made for the test, and the game's client
// that checks it.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

#include "platform/remoteconfig/RemoteConfigClient.h"
#include "server/ConfigServer.h"
#include "tests/support/Process.h"

namespace pc::test {
namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files beside a config.
bool WriteCertificate(const std::string& certFile, const std::string& keyFile) {
  // Both objects are held by smart pointers with OpenSSL's own free functions, so the early
  // returns below release them.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) return false;
  // The field counts from zero: 2 means X.509 version 3, the version that allows the extensions
  // added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  // Valid from now for 3600 seconds, which is ample for one test run.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // The issuer is the certificate's own subject, which together with signing by its own key makes
  // it self-signed.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The client connects to an IP address, so the address must stand in the alternative names as an
  // IP entry. CA:TRUE lets the certificate act as its own authority when a client is given it as
  // trusted.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // The certificate takes a copy of the extension, so the original still has to be freed here.
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes after every field and extension is set, because the signature covers them; a
  // later change would make it invalid.
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return false;
  FILE* c = std::fopen(certFile.c_str(), "w");
  FILE* k = std::fopen(keyFile.c_str(), "w");
  // The null cipher writes the key without a passphrase. Nothing is written unless both files
  // opened, and whichever did open is closed below.
  const bool ok = c && k && PEM_write_X509(c, cert.get()) && PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  return ok;
}

TEST(ConfigServerTls, ServesHttpsToAClientThatTrustsItsCertificateOnly) {
  TempDir dir;
  const std::string cert = dir.Path() + "/cert.pem", key = dir.Path() + "/key.pem";
  ASSERT_TRUE(WriteCertificate(cert, key));
  configserver::ServerOptions options;
  options.config = dir.Write("config.json", R"({"Android_Banner": "over-tls"})");
  options.secret = "tls-secret";
  options.tlsCert = cert;
  options.tlsKey = key;
  options.log = [](const std::string&) {};
  std::string error;
  auto server = configserver::ConfigServer::Create(options, error);
  ASSERT_TRUE(server) << error;
  ASSERT_TRUE(server->Bind(error)) << error;
  server->ServeInBackground();
  const std::string url = "https://127.0.0.1:" + std::to_string(server->Port());

  // This client is given the server's own certificate as the one to trust, so signing in and
  // fetching both pass the check.
  auto trusting = remoteconfig::RemoteConfigClient::ForServer(url, cert);
  ASSERT_TRUE(trusting->SignInAnonymously(error)) << error;
  remoteconfig::ConfigValues values;
  ASSERT_TRUE(trusting->Fetch(values, error)) << error;
  EXPECT_EQ(values, (remoteconfig::ConfigValues{{"Android_Banner", std::string("over-tls")}}));

  auto stranger = remoteconfig::RemoteConfigClient::ForServer(url);  // the system's certificates only
  // No authority known to the system signed the certificate, so the connection is refused and even
  // the first step, signing in, fails.
  EXPECT_FALSE(stranger->SignInAnonymously(error));
}

}  // namespace
}  // namespace pc::test
