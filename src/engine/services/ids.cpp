/*
 * Makes random GUIDs and converts bytes to and from gzip and Base64, all in memory. NewGuid and
 * the Base64 pair first pass through one shared, once-only start of libsodium, so callers need no
 * set-up call; the gzip pair uses a zlib stream that lives only within the call. Input that a
 * decoder cannot accept comes back as nullopt, while a failure to start libsodium or to compress
 * throws.
 */
#include "engine/services/ids.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace tolva::ids {

namespace {
// A throw leaves the flag unset, so the next caller tries again. sodium_init returns 1 when it has
// already run, so only a negative result is a failure.
void InitSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("the secure random source is not available");
  });
}
}  // namespace

std::string NewGuid() {
  InitSodium();
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits and forces the top two to 10: 0xFF becomes 0xBF, so this group starts
  // with 8, 9, a or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the RFC variant
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

bool IsGuid(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

std::string GzipCompress(std::string_view data) {
  z_stream z{};
  // 15 is the largest window; adding 16 selects the gzip wrapper instead of the zlib one.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: cannot start compression");
  // The single Z_FINISH call below has no second buffer to go on with, so the worst-case size is
  // reserved first.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("gzip: compression did not finish");
  return out;
}

std::optional<std::string> GzipDecompress(std::string_view gz, size_t maxSize) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  std::string out;
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    size_t got = sizeof buf - z.avail_out;
    // Tested before appending, so `out` stays within maxSize; the error code ends the loop and
    // fails the `whole` test.
    if (out.size() + got > maxSize)
      rc = Z_BUF_ERROR;
    else
      out.append(buf, got);
    if (rc == Z_OK && got == 0 && z.avail_in == 0) rc = Z_BUF_ERROR;  // cut short: no more input to make progress
  }
  bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  InitSodium();
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  InitSodium();
  if (text.size() % 4 != 0) return std::nullopt;
  // Four characters carry at most three bytes: "TQ==" gets room for 3, and `len` then cuts it to
  // 1.
  std::string out(text.size() / 4 * 3, '\0');
  size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

}  // namespace tolva::ids
