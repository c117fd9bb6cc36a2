/*
 * Checks a remote server for a newer program version over TCP. check_update_at resolves the
 * endpoint's host to one IPv4 address and connects within the endpoint's limit. It then sends five
 * little-endian u32 fields packed by put and reads a 20-byte reply that get decodes. judge_update
 * turns that result into a verdict, and update_server holds the shared endpoint, built from the
 * macros on first call.
 */
#include "app/update_check.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/socket.h"
#include "platform/tcp_connect.h"
#include "query/local_file.h"

#ifndef RUV_UPDATE_HOST
#define RUV_UPDATE_HOST "update.ruv-mdb.invalid"
#endif
#ifndef RUV_UPDATE_PORT
#define RUV_UPDATE_PORT 13556
#endif

namespace plat = kk::platform;
using kk::u32;

update_endpoint& update_server() {
  // Built on first call; connect_seconds and receive_ms keep the struct's defaults until a caller
  // changes them through the returned reference.
  static update_endpoint e{RUV_UPDATE_HOST, RUV_UPDATE_PORT};
  return e;
}

namespace {

constexpr std::array<u32, 256> crc_table = [] {
  std::array<u32, 256> t{};
  for (u32 i = 0; i < 256; ++i) {
    u32 c = i;
    // Entry i is byte i after eight rounds of the reflected polynomial, so crc32_of needs one
    // lookup per input byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

// Least significant byte first: 0x01020304 is written as 04 03 02 01, and get reads it back.
void put(unsigned char* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
u32 get(const unsigned char* p) {
  return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// The first IPv4 address of the name as dotted text; "" when it does not resolve.
std::string resolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // An empty host gives "" without a lookup; only the first result is used when the name has
  // several addresses.
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[INET_ADDRSTRLEN] = "";
  const auto* a = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

const char* error_now() { return plat::error_text(errno); }

// Reads exactly n bytes before the deadline; false on close, error or time-out.
bool recv_exact(int s, unsigned char* p, std::size_t n, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  // One deadline for the whole read, so a reply arriving in many small pieces still fails once
  // timeout_ms has passed in all.
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  while (n > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{s, POLLIN, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(left));
    // After a signal the wait is retried with the remaining time computed afresh from the
    // deadline.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const std::ptrdiff_t got = plat::recv_some(s, p, n);
    if (got < 1) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

u32 crc32_of(const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  u32 c = 0xFFFFFFFFu;
  // Example: no bytes give ~0xFFFFFFFF, which is 0; the nine bytes "123456789" give 0xCBF43926.
  for (std::size_t i = 0; i < n; ++i) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

kk::u32 file_crc32(const char* path) {
  const kk::adt::string::string bytes = read_file(path);
  return crc32_of(bytes.data, bytes.size);
}

int tcp_connect_timeout(const char* ip, const kk::u16* port, u32 seconds) {
  if (!port) return -1;
  // Capped at ten minutes: 3 s gives 3000 ms, and 1000 s gives 600000 ms, which also keeps the
  // product within int.
  const int timeout_ms = seconds > 600 ? 600000 : static_cast<int>(seconds) * 1000;
  return plat::connect_tcp(ip, *port, timeout_ms, 524288, [](const char* option, int err) {
    std::printf("setsockopt %s with error info %s!\n", option, plat::error_text(err));
  });
}

u32 check_update(const update_request* req, update_reply* out) { return check_update_at(update_server(), req, out); }

u32 check_update_at(const update_endpoint& e, const update_request* req, update_reply* out) {
  const std::string ip = resolve(e.host);
  const int s = tcp_connect_timeout(ip.c_str(), &e.port, e.connect_seconds);
  if (s < 0) {
    std::printf("connect error!\n");
    std::fflush(stdout);
    return 0;
  }
  unsigned char bytes[20];
  put(bytes, req->code);
  put(bytes + 4, req->major);
  put(bytes + 8, req->minor);
  put(bytes + 12, req->patch);
  put(bytes + 16, req->crc);
  if (!plat::send_all(s, bytes, sizeof bytes)) {
    std::printf("send error %s\n", error_now());
    std::fflush(stdout);
    plat::close_socket(s);
    return 0;
  }
  unsigned char reply[20];
  const bool whole = recv_exact(s, reply, sizeof reply, e.receive_ms);
  // Closed before the result is checked, so each path after a successful connect releases the
  // socket; out is written only when all 20 bytes arrived.
  plat::close_socket(s);
  if (!whole) return 0;
  // Only the first 16 reply bytes are decoded. A return of 1 says nothing of the reply's code,
  // which judge_update checks.
  out->code = get(reply);
  out->major = get(reply + 4);
  out->minor = get(reply + 8);
  out->patch = get(reply + 12);
  return 1;
}

update_verdict judge_update(u32 checked, const update_reply& r, const update_request& ours) {
  if (checked == 0 || r.code != 100) return update_verdict::failed;
  // Major, then minor, then patch decide: against the default 0.2.2, a reply of 0.3.0 is newer,
  // while 0.2.2 or 0.1.9 counts as latest.
  const bool newer = r.major > ours.major || (r.major == ours.major && r.minor > ours.minor) ||
                     (r.major == ours.major && r.minor == ours.minor && r.patch > ours.patch);
  return newer ? update_verdict::newer : update_verdict::latest;
}
