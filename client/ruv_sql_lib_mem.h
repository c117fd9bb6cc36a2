/* Flat C interface of the ruv_sql_lib_mem shared library.
   Compiles as C and as C++; every function here is exported, nothing else is.

   Per thread: connect_to_server, then any number of exec (each result read through the
   accessors and released with del_datas), then exit_to_server. A datas and a val are
   opaque; a val pointer and a column name stay valid until their datas is released.
   The text from as_str is a malloc'ed copy that the caller releases with free. */
#ifndef RUV_SQL_LIB_MEM_H
#define RUV_SQL_LIB_MEM_H

#include <errno.h>
#include <stdbool.h>
#include <stdint.h>

#if defined(RUV_BUILDING_LIB)
#define RUV_API __attribute__((visibility("default")))
#else
#define RUV_API
#endif

#ifdef __cplusplus
namespace kk {
struct datas;
struct val;
}
typedef kk::datas datas;
typedef kk::val val;
extern "C" {
#else
typedef struct datas datas;
typedef struct val val;
#endif

/* Why a connection call failed. After connect_to_server or exec fails, errno on the calling
   thread holds the cause, set by the call itself on every failure path (never left over from
   an earlier call); after a success it is 0. The library's own causes: */
/* The server answered with a failure status: the login or the statement was refused. After
   exec the connection stays open. */
#define RUV_E_REFUSED EACCES
/* exec or exit_to_server without a connection: nothing was sent. */
#define RUV_E_NO_CONN ENOTCONN
/* The server closed the connection: the end of the stream before a whole reply, or a send
   to a peer that had closed. */
#define RUV_E_CLOSED EPIPE
/* The answer could not be read: a zero or impossible length, bytes beyond the reply frame in
   the read that completes it, bytes already waiting when a request is about to be sent, a
   status or body that does not decode. */
#define RUV_E_BAD_REPLY EPROTO
/* The connection was made but the login got no answer within the connect time-out. */
#define RUV_E_NO_ANSWER ETIME
/* Besides these: EINVAL for bad arguments (a negative length, a host that connect_to_server
   does not take, a user or password too long for the frame; nothing is sent), ETIMEDOUT when the
   connect does not complete within the connect time-out (10 s; the login's answer is waited
   for as long again), ENOMEM when memory runs out, and anything else is the system's own
   error of the failing call (socket, connect, send, recv, poll) as it gave it (ECONNREFUSED,
   ECONNRESET, ...).
   After exec fails with anything but RUV_E_REFUSED, RUV_E_NO_CONN or EINVAL the library has
   dropped the connection (closed its socket): whether the server received or carried out
   the statement is unknown. After connect_to_server fails there is no connection. When
   another thread shuts the library's socket down while a call waits on it, the call fails
   with RUV_E_CLOSED or the system's error. */

/* Connection of the calling thread. host: an IPv4 address in dotted decimal, exactly: four
   numbers of 0 to 255 written in decimal digits without a leading zero (0 itself is one),
   joined by single dots, with nothing before or after ("127.0.0.1", "0.0.0.0").
   255.255.255.255, host names and every other form fail with EINVAL before anything is sent:
   "127.1", "0x7f000001", "010.0.0.1" (not octal, not 10.0.0.1 either), " 127.0.0.1",
   "127.0.0.1 junk". user, password: NUL-terminated UTF-8, null meaning empty. Failures print
   one line on standard output. */
RUV_API bool connect_to_server(const char* host, uint16_t port, const char* user, const char* password);
/* One statement of len bytes (a null text sends an empty one): its result set, or null when
   the server answered FAIL or the exchange failed. */
RUV_API datas* exec(const char* text, int32_t len);
/* Logout and close; always true. errno: 0 when the logout went out, else why not
   (RUV_E_NO_CONN without a connection). */
RUV_API bool exit_to_server(void);

/* Result sets. A null d counts as empty. */
RUV_API void del_datas(datas* d);
RUV_API uint64_t rows_of(const datas* d);
RUV_API uint64_t cols_of(const datas* d);
/* The server's row id of a row; 0 when d is null or row is out of range. */
RUV_API uint64_t sid_of(const datas* d, uint64_t row);
/* The name's bytes (NUL-terminated, but *len_out is authoritative); null with *len_out
   untouched when d is null or col is out of range. */
RUV_API const char* col_name(uint32_t* len_out, const datas* d, int32_t col);
/* The value cell; null when d is null or row or col is out of range. */
RUV_API val* at(uint64_t row, uint64_t col, const datas* d);

/* Value cells: v must come from at(). */
RUV_API uint32_t val_size(const val* v);  /* byte width 1, 2, 4 or 8 */
RUV_API int32_t val_type(const val* v);   /* 0 integer, 1 float, 2 text, 3 date, 4 time, 5 datetime, -1 otherwise */
RUV_API bool val_sign(const val* v);      /* 0 signed, 1 otherwise */
RUV_API int8_t as_int8(const val* v);
RUV_API int16_t as_int16(const val* v);
RUV_API int32_t as_int32(const val* v);
RUV_API int64_t as_int64(const val* v);
RUV_API uint8_t as_uint8(const val* v);
RUV_API uint16_t as_uint16(const val* v);
RUV_API uint32_t as_uint32(const val* v);
RUV_API uint64_t as_uint64(const val* v);
RUV_API float as_float(const val* v);
RUV_API double as_double(const val* v);
/* *out = a malloc'ed copy of the text bytes (no terminator; a 0-byte block for an empty text
   or a cell without text), *len_out = its length. v null: nothing written. A null cell:
   *out = null, *len_out = 0. */
RUV_API void as_str(char** out, uint64_t* len_out, const val* v);
RUV_API void as_date(uint32_t* year, uint32_t* month, uint32_t* day, const val* v);
RUV_API void as_time(uint32_t* hour, uint32_t* minute, uint32_t* second, uint32_t* nanosecond, const val* v);
RUV_API void as_datetime(uint32_t* year, uint32_t* month, uint32_t* day, uint32_t* hour, uint32_t* minute,
                         uint32_t* second, uint32_t* nanosecond, const val* v);

/* The result set as a text table on standard output; null: nothing. */
RUV_API void print(const datas* d);

/* Statement analysis with the library's own SQL grammar, without a server. text holds len
   bytes (no terminator needed); a null text, a negative len and a text holding a NUL byte
   before len (a length past the end of a C string) are refused (false, null). The
   grammar must accept the whole text as one statement; the statement's kind is not checked.
   Not for two threads at once. */
/* True when an edited result of the statement may be written back: no group, project,
   recompute, rename or filter post-operation. */
RUV_API bool can_update(const char* text, int32_t len);
/* The where clause: a pointer into text and *len_out = its length (0 when the statement has
   none: the pointer is where it would start), or null with *len_out untouched. */
RUV_API const char* extract_where_from_update(const char* text, int32_t len, uint32_t* len_out);
/* The first table name, likewise. */
RUV_API const char* extract_tab_name_from_update(const char* text, int32_t len, uint32_t* len_out);

#ifdef __cplusplus
}
#endif

#endif
