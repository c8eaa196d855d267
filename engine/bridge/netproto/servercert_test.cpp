// The certificate record against what the openssl tool reads from the same
// certificates, and the limits and malformed encodings that reject one.
#include "engine/bridge/netproto/servercert.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/bridge/netproto/netcrypt.h"
#include "platform/testing/netservers.h"

namespace {

using netprototest::Hex;
using netprototest::Shell;

int Parse(const std::string& der, ServerCertInfo* c) {
  return ServerCertParse(reinterpret_cast<const std::uint8_t*>(der.data()), int(der.size()), c);
}

// "CN=a,OU=b,..." as openssl prints a name.
std::map<std::string, std::string> NameOf(const std::string& pem, const char* which) {
  std::string line = Shell(std::string("openssl x509 -noout -nameopt RFC2253 -") + which + " -in " + pem);
  line = line.substr(line.find('=') + 1);
  std::map<std::string, std::string> out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t comma = line.find(',', at), eq = line.find('=', at);
    if (comma == std::string::npos) comma = line.find('\n', at);
    out[line.substr(at, eq - at)] = line.substr(eq + 1, comma - eq - 1);
    at = comma + 1;
  }
  return out;
}

TEST(ServerCert, FieldsAgreeWithOpenssl) {
  netprototest::Certs certs;
  ASSERT_TRUE(certs.Root("root", "/C=US/ST=Root State/O=Test Org/OU=Roots/CN=Test Root", 1024, "sha1"));
  ASSERT_TRUE(certs.Issue("leaf", "root", "/C=US/ST=Some State/L=Town/O=Org/OU=Unit/CN=localhost", "leaf", 1024, "sha1"));
  const std::string der = certs.Der("leaf"), pem = certs.Pem("leaf");
  ServerCertInfo c;
  ASSERT_EQ(Parse(der, &c), 0);

  const char* keys[6] = {"C", "ST", "L", "O", "OU", "CN"};
  auto subject = NameOf(pem, "subject"), issuer = NameOf(pem, "issuer");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(c.subject[i], subject[keys[i]]) << keys[i];
    EXPECT_EQ(c.issuer[i], issuer[keys[i]]) << keys[i];
  }
  EXPECT_STREQ(c.issuer[kCertLocality], "");

  const std::string serial = Shell("openssl x509 -noout -serial -in " + pem);
  EXPECT_EQ("serial=" + Hex(c.serial, std::size_t(c.serialLength)) + "\n",
            "serial=" + std::string(netprototest::Hex(netprototest::FromHex(serial.substr(7)).data(),
                                                      netprototest::FromHex(serial.substr(7)).size())) +
                "\n");
  const std::string asn = Shell("openssl asn1parse -in " + pem + " | grep UTCTIME");
  EXPECT_NE(asn.find(std::string(":") + c.validFrom), std::string::npos) << asn;
  EXPECT_NE(asn.find(std::string(":") + c.validTo), std::string::npos) << asn;

  const std::string modulus = Shell("openssl x509 -noout -modulus -in " + pem);
  EXPECT_EQ(c.modulusLength, 128);
  EXPECT_EQ(modulus, "Modulus=" + [&] {
    std::string h = Hex(c.modulus, std::size_t(c.modulusLength));
    for (char& ch : h) ch = char(std::toupper(ch));
    return h;
  }() + "\n");
  EXPECT_EQ(Hex(c.exponent, std::size_t(c.exponentLength)), "010001");
  EXPECT_EQ(c.keyAlgorithm, kOidRsaEncryption);
  EXPECT_EQ(c.signatureAlgorithm, kOidSha1WithRsa);

  // The signature opens with the root's key to a type 1 block holding the
  // SHA-1 of the whole signed part (tag and length included).
  ServerCertInfo root;
  ASSERT_EQ(Parse(certs.Der("root"), &root), 0);
  ASSERT_EQ(c.signatureLength, root.modulusLength);
  const auto* d = reinterpret_cast<const std::uint8_t*>(der.data());
  const int outer = (d[1] & 0x80) ? 2 + (d[1] & 0x7F) : 2;
  const int tbsHeader = (d[outer + 1] & 0x80) ? 2 + (d[outer + 1] & 0x7F) : 2;
  int tbsLength = 0;
  for (int i = 0; i < (d[outer + 1] & 0x7F); ++i) tbsLength = tbsLength << 8 | d[outer + 2 + i];
  Sha1Context sha;
  Sha1Init(&sha);
  Sha1Update(&sha, d + outer, tbsHeader + tbsLength);
  std::uint8_t digest[20];
  Sha1Final(&sha, digest, 20);
  RsaContext rsa;
  ASSERT_EQ(RsaSetKey(&rsa, root.modulus, root.modulusLength, root.exponent, root.exponentLength), 0);
  std::memcpy(rsa.block, c.signature, std::size_t(c.signatureLength));
  ASSERT_EQ(RsaCompute(&rsa), 0);
  const std::string block = Hex(rsa.block, 128);
  EXPECT_EQ(block.substr(0, 4), "0001");
  EXPECT_EQ(block.substr(block.size() - 40), Hex(digest, 20));
}

TEST(ServerCert, NamesAreCutAndOtherStringKindsPassedOver) {
  netprototest::Certs certs;
  ASSERT_TRUE(certs.Root("root", "/C=US/CN=Root", 1024, "md5"));
  const std::string longName(40, 'n');
  ASSERT_TRUE(certs.Issue("leaf", "root", "/O=Org/CN=" + longName, "plainleaf", 1024, "md5"));
  ServerCertInfo c;
  ASSERT_EQ(Parse(certs.Der("leaf"), &c), 0);
  EXPECT_EQ(std::string(c.subject[kCertCommonName]), std::string(31, 'n'));
  EXPECT_EQ(c.signatureAlgorithm, kOidMd5WithRsa);
  // A UTF8String name (a character outside the printable ones) is passed over.
  ASSERT_TRUE(certs.Run("openssl req -x509 -newkey rsa:1024 -nodes -keyout " + (certs.dir / "u.key") + " -out " +
                        (certs.dir / "u.pem") + " -days 1 -sha1 -utf8 -subj '/O=Caf\xc3\xa9/CN=plain'"));
  ASSERT_EQ(Parse(certs.Der("u"), &c), 0);
  EXPECT_STREQ(c.subject[kCertOrganisation], "");
}

// Each of these breaks a limit of the record or the encoding.
TEST(ServerCert, LimitsRejectTheCertificate) {
  netprototest::Certs certs;
  ASSERT_TRUE(certs.Root("root", "/CN=Root", 1024, "sha1"));
  ASSERT_TRUE(certs.Issue("m1024", "root", "/CN=a", "plainleaf", 1024, "sha1"));
  ASSERT_TRUE(certs.Issue("m1040", "root", "/CN=b", "plainleaf", 1040, "sha1"));
  ASSERT_TRUE(certs.Issue("e5", "root", "/CN=c", "plainleaf", 1024, "sha1", "", "",
                          "-pkeyopt rsa_keygen_pubexp:4294967297"));
  ASSERT_TRUE(certs.Issue("e4", "root", "/CN=d", "plainleaf", 1024, "sha1", "", "",
                          "-pkeyopt rsa_keygen_pubexp:4294967291"));
  ASSERT_TRUE(certs.Issue("sha256", "root", "/CN=e", "plainleaf", 1024, "sha256"));
  netprototest::WriteFile(certs.dir / "serial", "7F" + std::string(62, '0') + "\n");
  ASSERT_TRUE(certs.Issue("s32", "root", "/CN=f", "plainleaf", 1024, "sha1"));
  netprototest::WriteFile(certs.dir / "serial", "7F" + std::string(64, '0') + "\n");
  ASSERT_TRUE(certs.Issue("s33", "root", "/CN=g", "plainleaf", 1024, "sha1"));
  struct Case {
    const char* name;
    int result;
  } cases[] = {
      {"m1024", 0},   // a 129-byte modulus integer (its leading zero)
      {"m1040", -1},  // 131 bytes
      {"e4", 0},      // a 32-bit exponent
      {"e5", -1},     // 33 bits
      {"sha256", -1},  // a signature algorithm outside the table
      {"s32", 0},     // a 32-byte serial
      {"s33", -1},
  };
  for (const Case& c : cases) {
    ServerCertInfo info;
    EXPECT_EQ(Parse(certs.Der(c.name), &info), c.result) << c.name;
    if (c.result < 0) {
      EXPECT_EQ(info.modulusLength, 0) << c.name;
    }
  }
}

TEST(ServerCert, MalformedEncodingsStayInsideTheCertificate) {
  netprototest::Certs certs;
  ASSERT_TRUE(certs.Root("root", "/C=US/O=Org/CN=Root", 1024, "sha1"));
  const std::string der = certs.Der("root");
  ServerCertInfo c;
  ASSERT_EQ(Parse(der, &c), 0);
  // Every cut of the certificate, copied to a buffer of exactly its size
  // (AddressSanitizer sees a read past it).
  for (std::size_t cut = 0; cut < der.size(); ++cut) {
    std::vector<std::uint8_t> part(der.begin(), der.begin() + long(cut));
    EXPECT_EQ(ServerCertParse(part.data(), int(cut), &c), -1) << cut;
  }
  struct Case {
    const char* what;
    int at;
    std::uint8_t value;
  } cases[] = {
      {"a long form of 5 bytes", 1, 0x85},
      {"an indefinite length", 1, 0x80},
      {"the signed part longer than the certificate", 5, 0xFF},
      {"no SEQUENCE", 0, 0x31},
  };
  for (const Case& k : cases) {
    std::string bad = der;
    bad[std::size_t(k.at)] = char(k.value);
    EXPECT_EQ(Parse(bad, &c), -1) << k.what;
  }
  // Every single byte changed to 0xFF: parsed or refused, never read past.
  for (std::size_t i = 0; i < der.size(); ++i) {
    std::vector<std::uint8_t> bad(der.begin(), der.end());
    bad[i] = 0xFF;
    ServerCertParse(bad.data(), int(bad.size()), &c);
  }
}

}  // namespace
