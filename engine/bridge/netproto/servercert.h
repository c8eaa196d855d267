#pragma once
// The server certificate record, read from a certificate's DER encoding
// with every read kept inside the certificate. The secure stream fills it
// for callers that read it; whether a server is trusted is decided by the
// TLS layer's chain and host checks, not from this record.
#include <cstdint>

constexpr int kCertName = 32;  // 31 characters and a NUL; longer values are cut

// Name fields in the order of the identifier codes 1-6.
enum ServerCertName { kCertCountry, kCertState, kCertLocality, kCertOrganisation, kCertUnit, kCertCommonName };

// Codes of the object identifier table.
enum ServerCertOid {
  kOidCountry = 1,
  kOidState,
  kOidLocality,
  kOidOrganisation,
  kOidUnit,
  kOidCommonName,
  kOidRsaEncryption,
  kOidMd5WithRsa,
  kOidSha1WithRsa,
};

struct ServerCertInfo {
  char issuer[6][kCertName];
  char subject[6][kCertName];
  char validFrom[kCertName], validTo[kCertName];  // the UTCTime texts as sent
  int serialLength;                               // 0-32
  std::uint8_t serial[32];
  int signatureAlgorithm;  // a code
  int signatureLength;     // 0-128
  std::uint8_t signature[128];
  int keyAlgorithm;  // a code
  int keyLength;     // 0-255, without the bit string's count byte
  std::uint8_t key[255];
  int modulusLength;  // a leading zero byte dropped
  std::uint8_t modulus[129];
  int exponentLength;
  std::uint8_t exponent[129];
};

// The code of the identifier table that the DER identifier (its contents)
// starts with, 0 for none.
int ServerCertOidCode(const std::uint8_t* oid, int length);
// 0 with the record filled; -1 when the certificate does not parse or
// breaks a limit of the record (the record is then cleared).
int ServerCertParse(const std::uint8_t* der, int length, ServerCertInfo* out);
