// The calling thread's connection with the database server: login, one statement at a
// time, logout. Failures are printed as one line on standard output and reported as
// false or null. A connection belongs to the thread that opened it.
// Stray frames: the protocol has no request numbers, so only where the bytes stand is
// checked. Detected: bytes after a reply frame in the read that completes it, and bytes
// already waiting when a request is about to be sent; either fails the call with
// "login failed(reply out of step)." or "exec failed(reply out of step)." (errno
// RUV_E_BAD_REPLY) and drops the socket. Not detected: a frame that arrives after the next
// request went out is read as that request's reply; from a server slower than the client a
// late frame shifts the answers, each call getting the one before's, until the stream falls
// out of step or the connection is made again.
// Every failure leaves its cause in errno (see client/ruv_sql_lib_mem.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "client/datas.h"

namespace kk::client {

bool connect_to_server(const char* host, uint16_t port, const char* user, const char* password);
// The caller owns the result (release with free_datas and delete).
datas* exec(const char* text, int32_t len);
bool exit_to_server();

// How long connect waits for the server (10 s unless a test changes it); this thread only.
// The login's reply is waited for as long again, counted from its send; a statement's reply
// without bound (a shutdown of the socket by another thread ends the wait: exec fails).
void set_connect_timeout_ms(int ms);
int connect_timeout_ms();
// Closes the calling thread's socket without a logout (a call that failed unexpectedly).
void drop_connection();
// Whether the calling thread holds a socket (for tests).
bool has_socket();
// The calling thread's socket descriptor, -1 when it holds none (for tests; not exported).
int socket_fd();

}  // namespace kk::client
