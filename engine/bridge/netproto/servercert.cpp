// The certificate reader: DER elements of a tag byte and a short or long
// (at most 4 bytes) length, each checked against what is left of its
// enclosing element before it is used.
#include "engine/bridge/netproto/servercert.h"

#include <cstring>

namespace scert {

struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
};

struct Element {
  int tag;
  const std::uint8_t* start;  // the tag byte
  const std::uint8_t* body;
  int length;
  Reader Inside() const { return {body, body + length}; }
  int Encoded() const { return int(body + length - start); }
};

// Reads one element header and moves past the whole element.
bool Next(Reader* r, Element* e) {
  if (r->end - r->p < 2) return false;
  e->start = r->p;
  e->tag = r->p[0];
  const std::uint8_t first = r->p[1];
  const std::uint8_t* q = r->p + 2;
  std::uint32_t length = first;
  if (first & 0x80) {
    const int n = first & 0x7F;
    if (n < 1 || n > 4 || r->end - q < n) return false;
    length = 0;
    for (int i = 0; i < n; ++i) length = length << 8 | q[i];
    q += n;
  }
  if (length > std::uint32_t(r->end - q)) return false;
  e->body = q;
  e->length = int(length);
  r->p = q + length;
  return true;
}

bool Expect(Reader* r, int tag, Element* e) { return Next(r, e) && e->tag == tag; }

constexpr int kSequence = 0x30, kSet = 0x31, kInteger = 0x02, kBitString = 0x03, kOid = 0x06;
constexpr int kPrintable = 19, kT61 = 20, kUtcTime = 23;

void CopyName(char* out, const Element& e) {
  const int n = e.length < kCertName - 1 ? e.length : kCertName - 1;
  std::memcpy(out, e.body, std::size_t(n));
  out[n] = '\0';
}

// A name: SETs and SEQUENCEs are entered, an identifier sets the field and
// a PrintableString or T61String fills it; anything else is passed over.
bool WalkName(Reader name, char fields[6][kCertName]) {
  int code = 0;
  while (name.p < name.end) {
    Element e;
    if (!Next(&name, &e)) return false;
    if (e.tag == kSet || e.tag == kSequence) {
      name.p = e.body;  // enter it
    } else if (e.tag == kOid) {
      code = ServerCertOidCode(e.body, e.length);
    } else if ((e.tag == kPrintable || e.tag == kT61) && code >= kOidCountry && code <= kOidCommonName) {
      CopyName(fields[code - 1], e);
    }
  }
  return true;
}

// An algorithm SEQUENCE: its identifier's code (0 when unknown).
bool Algorithm(Reader* r, int* code) {
  Element seq, oid;
  if (!Expect(r, kSequence, &seq)) return false;
  Reader in = seq.Inside();
  if (!Expect(&in, kOid, &oid)) return false;
  *code = ServerCertOidCode(oid.body, oid.length);
  return true;
}

// An INTEGER of lo to hi bytes, stored without one leading zero byte.
bool Integer(Reader* r, int lo, int hi, std::uint8_t* out, int* length) {
  Element e;
  if (!Expect(r, kInteger, &e) || e.length < lo || e.length > hi) return false;
  const std::uint8_t* b = e.body;
  int n = e.length;
  if (n > 1 && b[0] == 0) ++b, --n;
  std::memcpy(out, b, std::size_t(n));
  *length = n;
  return true;
}

bool Parse(const std::uint8_t* der, int length, ServerCertInfo* c) {
  Reader all{der, der + length};
  Element cert, tbs, e;
  if (!Expect(&all, kSequence, &cert)) return false;
  Reader in = cert.Inside();
  if (!Expect(&in, kSequence, &tbs)) return false;
  Reader t = tbs.Inside();
  if (!Next(&t, &e)) return false;
  if (e.tag != kInteger && !Next(&t, &e)) return false;  // the version goes by
  if (e.tag != kInteger || e.length > 32) return false;
  std::memcpy(c->serial, e.body, std::size_t(e.length));
  c->serialLength = e.length;
  int code = 0;
  if (!Algorithm(&t, &code) || code == 0) return false;
  if (!Expect(&t, kSequence, &e) || !WalkName(e.Inside(), c->issuer)) return false;
  Element validity, from, to;
  if (!Expect(&t, kSequence, &validity)) return false;
  Reader v = validity.Inside();
  if (!Expect(&v, kUtcTime, &from) || !Expect(&v, kUtcTime, &to)) return false;
  CopyName(c->validFrom, from);
  CopyName(c->validTo, to);
  if (!Expect(&t, kSequence, &e) || !WalkName(e.Inside(), c->subject)) return false;
  Element keyInfo, bits;
  if (!Expect(&t, kSequence, &keyInfo)) return false;
  Reader k = keyInfo.Inside();
  if (!Algorithm(&k, &c->keyAlgorithm)) return false;
  if (!Expect(&k, kBitString, &bits) || bits.length < 1 || bits.length > 256) return false;
  c->keyLength = bits.length - 1;
  std::memcpy(c->key, bits.body + 1, std::size_t(c->keyLength));
  if (!Algorithm(&in, &c->signatureAlgorithm) || c->signatureAlgorithm == 0) return false;
  Element sig;
  if (!Expect(&in, kBitString, &sig) || sig.length < 1 || sig.length > 129) return false;
  c->signatureLength = sig.length - 1;
  std::memcpy(c->signature, sig.body + 1, std::size_t(c->signatureLength));
  if (c->keyAlgorithm != kOidRsaEncryption) return false;
  Reader key{c->key, c->key + c->keyLength};
  Element rsa;
  if (!Expect(&key, kSequence, &rsa)) return false;
  Reader numbers = rsa.Inside();
  if (!Integer(&numbers, 4, 129, c->modulus, &c->modulusLength)) return false;
  if (!Integer(&numbers, 1, 129, c->exponent, &c->exponentLength)) return false;
  // The RSA operation takes exponents of at most 32 bits.
  return c->exponentLength <= 4;
}

struct Oid {
  int code;
  std::uint8_t bytes[9];
  int length;
};
constexpr Oid kOids[] = {
    {kOidCountry, {0x55, 0x04, 0x06}, 3},
    {kOidState, {0x55, 0x04, 0x08}, 3},
    {kOidLocality, {0x55, 0x04, 0x07}, 3},
    {kOidOrganisation, {0x55, 0x04, 0x0A}, 3},
    {kOidUnit, {0x55, 0x04, 0x0B}, 3},
    {kOidCommonName, {0x55, 0x04, 0x03}, 3},
    {kOidRsaEncryption, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01}, 9},
    {kOidMd5WithRsa, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x04}, 9},
    {kOidSha1WithRsa, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05}, 9},
};

}  // namespace scert

int ServerCertOidCode(const std::uint8_t* oid, int length) {
  for (const scert::Oid& o : scert::kOids)
    if (length >= o.length && std::memcmp(oid, o.bytes, std::size_t(o.length)) == 0) return o.code;
  return 0;
}

int ServerCertParse(const std::uint8_t* der, int length, ServerCertInfo* out) {
  std::memset(out, 0, sizeof *out);
  if (!der || length < 0) return -1;
  if (scert::Parse(der, length, out)) return 0;
  std::memset(out, 0, sizeof *out);
  return -1;
}
