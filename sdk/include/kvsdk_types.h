/**
 * @file kvsdk_types.h
 * The result codes and callback types of the Corvanta printer SDK, shared by its flat interface
 * (kvsdk.h, which includes this header) and its port layer. C11 and C++17.
 */
#ifndef KVSDK_TYPES_H
#define KVSDK_TYPES_H

#ifdef __cplusplus
#include <cstddef>
extern "C" {
#else
#include <stddef.h>
#include <uchar.h>
#endif

/** The negative results of transfers and queries; counts and values are never negative. */
enum KVResultCode {
    /** The call did what it was asked. */
    KV_SUCCESS = 0,
    /** Bad handle; port not open, not readable or not writable; the transport failed; the port
     * closed during a wait. */
    KV_ERROR_PORT = -1,
    /** The transport cannot write, or a request was written only partly. */
    KV_ERROR_WRITE = -2,
    /** The transport cannot read, or a read failed inside a request. */
    KV_ERROR_READ = -3,
    /** A request got no complete answer in time. */
    KV_ERROR_TIMEOUT = -4,
    /** Print-result query: the printer reported itself off-line. */
    KV_ERROR_PRINTER_OFFLINE = -102,
    /** Print-result query: the printer reported the job as failed (for example, no paper). */
    KV_ERROR_PRINT_FAILED = -103,
    /** Identity check: no valid answer. */
    KV_ERROR_UNKNOWN_PRINTER = -104,
    /** Text as a picture, refused before anything is sent: the text is not UTF-8 (or NULL). */
    KV_ERROR_TEXT_NOT_UTF8 = -105,
    /** Text as a picture: the font size is outside 8-200 pixels. */
    KV_ERROR_FONT_SIZE = -106,
    /** Text as a picture: the paper width is outside 1-4096 dots or narrower than one character
     *  of the text. */
    KV_ERROR_PAPER_WIDTH = -107,
    /** Text as a picture: the alignment is not 0, 1 or 2. */
    KV_ERROR_ALIGNMENT = -108,
    /** Text as a picture: the picture would be longer than 65535 dots. */
    KV_ERROR_TEXT_TOO_LONG = -109,
    /** Text as a picture: no font at all is installed. */
    KV_ERROR_NO_FONT = -110
};

/** Bytes the port received or wrote; count > 0. */
typedef void (*KVIOBytesCallback)(const unsigned char* bytes, int count, void* user);
/** The port was closed, by Port_Close or because the connection failed. */
typedef void (*KVIOClosedCallback)(void* user);

/** @name Network printer answers */
/** @{ */
/** A network printer answered a discovery query: the local address the query went out from
 * (NULL when it went out unbound), the printer's hardware address "00-26-AB-12-34-56", its IPv4
 * address "192.168.1.50" and its name (its IP address when it gave none). The texts are valid
 * only during the call. The W form gives them as UTF-16. */
typedef void (*KVNetPrinterCallback)(const char* localAddress, const char* macAddress,
                                     const char* ipAddress, const char* name, void* user);
typedef void (*KVNetPrinterCallbackW)(const char16_t* localAddress, const char16_t* macAddress,
                                      const char16_t* ipAddress, const char16_t* name, void* user);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* KVSDK_TYPES_H */
