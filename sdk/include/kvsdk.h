/**
 * @file kvsdk.h
 * The flat C interface of the Corvanta printer SDK.
 *
 * @par Conventions
 *  - Every function has C linkage and never throws. This header compiles as C11 and as C++17.
 *  - A port is opened by a Port_Open* function, which returns an opaque handle, or NULL on
 *    failure; Port_GetLastErrorText() then says why. Every later call takes that handle until
 *    Port_Close(). A NULL, closed or unknown handle makes a function return its failure value:
 *    0 for functions that report success as 1, -1 for byte counts, NULL for pointers.
 *  - A handle is a token, not an address: its value names one opening for the life of the
 *    process and is never handed out again, so a call through a closed handle fails whatever
 *    ports have been opened since; it never reaches another printer.
 *  - Byte counts are int. Negative results are the codes of enum KVResultCode (kvsdk_types.h).
 *  - Time-outs are unsigned milliseconds.
 *  - Narrow text is in the user's locale (UTF-8 on a normal Linux desktop); wide text is
 *    NUL-terminated UTF-16 in char16_t units.
 *  - Any thread may call any function. Two calls on one handle from two threads both run; their
 *    bytes may interleave. A handle closed on one thread stays valid for calls already running on
 *    others until they return.
 *  - Callbacks are plain function pointers with a user pointer, called on the SDK's threads: the
 *    read callback on the port's reader thread, the closed callback on whichever thread closed
 *    the port (see Port_SetClosedCallback for a port that closed before). A callback must
 *    return quickly and must not close its own handle when it runs on
 *    the reader or close thread. The SDK never owns the buffers or the user pointers given to it;
 *    the bytes handed to a callback are valid only during the call.
 *  - Diagnostics: the library writes a few diagnostic lines (the "Ticket Result" line of each
 *    print-result query, a port's closing, receive and conversion errors) to standard output,
 *    some to standard error. KVSDK_DIAGNOSTICS=off in the environment silences them all;
 *    KVSDK_DIAGNOSTICS=stderr sends them all to standard error; case and surrounding spaces do
 *    not matter. It is read once, at the first line; any other value is named once on standard
 *    error and leaves the lines where they usually go.
 */
#ifndef KVSDK_H
#define KVSDK_H

/** Marks the functions the shared library exports: their symbols are visible while the SDK
 * itself is built (everything else in it is hidden), and it is empty for the programs that
 * include this header. */
#if defined(KVSDK_BUILDING)
#define KVSDK_API __attribute__((visibility("default")))
#else
#define KVSDK_API
#endif

#include "kvsdk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The opaque object behind every open port. */
typedef struct KVPrinterHandle KVPrinterHandle;

/**
 * @defgroup opening Opening ports
 * At most 100 ports may be open at once in a process, memory ports included. Past that every
 * Port_Open* returns NULL (the port it reached is closed again at once: a TCP printer sees a
 * connection that ends) and Port_GetLastErrorText() says "Too many open ports: at most 100 can be
 * open at once"; each Port_Close frees a place.
 * @{
 */

/** A port that collects written bytes in memory, up to `capacity` bytes (all-or-nothing writes,
 * never readable). Used to compose documents before sending them elsewhere. The capacity is at
 * most INT_MAX bytes, so that Port_GetMemoryLength can report it. */
KVSDK_API KVPrinterHandle* Port_OpenMemory(unsigned int capacity);

/** @name TCP */
/** @{ */
/** A network printer over TCP: `address` is dotted IPv4 or a host name. The name lookup and the
 * connect together give up after `timeoutMs` (0: when the system does); a name the resolver has
 * not answered by then fails with "The name NAME did not resolve in time". A lookup left behind
 * that way runs on until the resolver gives up (on a thread of its own): an open of the same name
 * meanwhile waits for that lookup instead of starting another, and while 16 lookups nobody waits
 * for still run, an open by another name fails at once with "The name NAME was not looked up: 16
 * earlier lookups still wait for the name server". TCP keep-alive probes the connection after a
 * minute of silence. The From form connects from the given local address (NULL or "": any). */
KVSDK_API KVPrinterHandle* Port_OpenTcp(const char* address, unsigned short port,
                                        unsigned int timeoutMs);
KVSDK_API KVPrinterHandle* Port_OpenTcpFrom(const char* address, unsigned short port,
                                            const char* localAddress, unsigned int timeoutMs);
/** @} */

/** A serial printer: `name` is a device path ("/dev/ttyUSB0") or a name below /dev ("ttyS0").
 * Data bits 5-8 (other codes: 8); parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits
 * 0 one, 1 one and a half, 2 two; flow control 0 none, 1 XON/XOFF, 2 RTS/CTS. Any baud rate
 * the adapter can make works (for example 256000 or 1500000). 4 data bits and DSR flow control
 * (code 3) are refused: Linux cannot give them. */
KVSDK_API KVPrinterHandle* Port_OpenCom(const char* name, int baudRate, int dataBits, int parity,
                                        int stopBits, int flowControl);
/** @name USB */
/** @{ */
/** A USB printer by device path ("/dev/usb/lp0"), or by the id text Port_EnumUsbVidPid lists
 * ("VID:0x04B8,PID:0x0202", exactly 21 characters; the first printer with those ids opens). */
KVSDK_API KVPrinterHandle* Port_OpenUsb(const char* path);
KVSDK_API KVPrinterHandle* Port_OpenUsbVidPid(const char* idText);
/** @} */
/** A parallel printer by device path ("/dev/lp0"). It only sends: Port_Read gives -1. */
KVSDK_API KVPrinterHandle* Port_OpenLpt(const char* path);
/** A CUPS printer queue: the bytes go out as raw jobs titled "PrinterIO"; Port_Flush ends the
 * current job (it prints) and starts the next, and Port_Close ends the last. The print server
 * is the one libcups is set up for (CUPS_SERVER). Sends only: Port_Read gives -1. */
KVSDK_API KVPrinterHandle* Port_OpenPrn(const char* queue);
/** A file that receives the bytes, created or emptied. Sends only. */
KVSDK_API KVPrinterHandle* Port_OpenFile(const char* path);

/** @name Bluetooth */
/** @{ */
/** Bluetooth has no transport on this platform: these return NULL. Port_AcceptBtSpp would write
 * the connecting device's address (18 bytes of room) and leaves the buffer alone here. */
KVSDK_API KVPrinterHandle* Port_OpenBtSpp(const char* address);
KVSDK_API KVPrinterHandle* Port_AcceptBtSpp(unsigned int timeoutMs, char* addressOut);
KVSDK_API KVPrinterHandle* Port_OpenBle(const char* address);
/** @} */

/** @name Port names */
/** @{ */
/**
 * @brief The kinds of port a port name names.
 *
 * A port name is one text, `KIND:TARGET[:NUMBER]`, the form a person types to name a printer
 * (the tool's `--port` takes it). The kind before the first colon is matched in any case:
 *  - `tcp:HOST[:PORT]`: a network printer; HOST is dotted IPv4 or a host name, PORT 1 to 65535,
 *    default 9100. The port is the number after the last colon, so an IPv6 literal is not taken
 *    apart (this transport is IPv4 only).
 *  - `com:DEVICE[:BAUD]`: a serial printer; DEVICE a path ("/dev/ttyUSB0") or a name below /dev
 *    ("ttyS0"); BAUD 1 to 4000000, default 115200; always 8 data bits, no parity, one stop bit and
 *    no flow control (Port_OpenCom gives other line settings).
 *  - `usb:PATH`: a USB printer by device path ("/dev/usb/lp0"), or by the id text the USB id list
 *    gives ("usb:VID:0x04B8,PID:0x0202"), which opens the first printer with those ids.
 *  - `usbid:VID:PID`: the first USB printer with these ids, one to four hex digits each with or
 *    without "0x" ("usbid:04B8:0202"), or the id text ("usbid:VID:0x04B8,PID:0x0202").
 *  - `lpt:PATH`: a parallel printer by device path ("/dev/lp0").
 *  - `file:PATH`: a file that receives the bytes, created or emptied; the path may hold colons.
 *  - `prn:QUEUE`: a CUPS printer queue, as `lpstat -p` names it.
 *
 * A name is at most 4095 bytes, in the locale's encoding, and holds no control bytes (0x00-0x1F,
 * 0x7F). Bluetooth ports have no name: open them with Port_OpenBtSpp, Port_AcceptBtSpp and
 * Port_OpenBle.
 */
typedef enum KVPortKind {
    KV_PORT_TCP = 1,    /**< `tcp:HOST[:PORT]` */
    KV_PORT_COM = 2,    /**< `com:DEVICE[:BAUD]` */
    KV_PORT_USB = 3,    /**< `usb:PATH` (a device path or an id text) */
    KV_PORT_USB_ID = 4, /**< `usbid:VID:PID` */
    KV_PORT_LPT = 5,    /**< `lpt:PATH` */
    KV_PORT_FILE = 6,   /**< `file:PATH` */
    KV_PORT_PRN = 7     /**< `prn:QUEUE` */
} KVPortKind;

/** @brief A port name taken apart by Port_ParseName. */
typedef struct KVPortNameParts {
    /** The kind of port, a KVPortKind. */
    int kind;
    /** Where the target (host, device, path, queue or ids, as the name writes them) starts in
     *  the name, and how many bytes it has: name[targetStart] to name[targetStart + targetLength
     *  - 1]. */
    size_t targetStart;
    /** How many bytes the target has, from targetStart. */
    size_t targetLength;
    /** The TCP port or the baud rate, the default when the name gives none; 0 for other kinds. */
    unsigned int number;
    /** 1 when the printer is chosen by its USB ids (usbid:, or usb: with a text starting
     *  "VID:"), else 0. */
    int byUsbIds;
    /** 1 when vendorId and productId hold the ids; 0 for a usb: id text that is not of the form
     *  "VID:0x04B8,PID:0x0202" (opening it fails and says so) and for ports not chosen by ids. */
    int usbIdsKnown;
    /** The USB vendor id, when usbIdsKnown. */
    unsigned int vendorId;
    /** The USB product id, when usbIdsKnown. */
    unsigned int productId;
    /** What the open puts before the target to make the device path: "/dev/" for a com: DEVICE
     *  without a directory, "" otherwise. A static text, never freed. */
    const char* devicePrefix;
} KVPortNameParts;

/**
 * @brief Opens the port a port name names (see KVPortKind for the forms and their defaults).
 * @param name The port name, NUL-terminated.
 * @param timeoutMs For `tcp:`, the time the name lookup and the connect have together, as in
 *        Port_OpenTcp (0: as long as the system takes); the other kinds open without waiting.
 * @return The handle, as the Port_Open* function of the kind gives it (Port_OpenTcp, Port_OpenCom
 *         with 8 data bits, no parity, one stop bit and no flow control, Port_OpenUsb,
 *         Port_OpenUsbVidPid, Port_OpenLpt, Port_OpenFile or Port_OpenPrn), or NULL:
 *         Port_GetLastErrorText() then says why, for a malformed name the same reason
 *         Port_DescribeName gives.
 */
KVSDK_API KVPrinterHandle* Port_OpenByName(const char* name, unsigned int timeoutMs);

/**
 * @brief Says in plain words which port a port name names, or what is wrong with it.
 *
 * The description reads like "TCP port 9100 on 127.0.0.1" or "serial port /dev/ttyUSB0 at 115200
 * baud, 8 data bits, no parity, one stop bit, no flow control"; the reason like "\"tcp:host:0\"
 * ends with no usable port number: a TCP port is 1 to 65535". Nothing is opened or looked up.
 * @param name The port name, NUL-terminated; NULL is malformed.
 * @param buffer Receives the text and a NUL. When the text is longer than `size - 1` bytes it is
 *        cut to fit, never inside a UTF-8 sequence, and still ends with a NUL. May be NULL.
 * @param size The buffer's size in bytes; with 0 (or a NULL buffer) nothing is written.
 * @return The length of the whole description in bytes, without its NUL, whether or not it fit
 *         (so a result of `size` or more means it was cut); for a malformed name the length of
 *         the whole reason, negated. Never 0: a first call with a NULL buffer tells the size to
 *         allocate (the absolute value plus one). -1 with nothing written only when the library
 *         runs out of memory.
 */
KVSDK_API int Port_DescribeName(const char* name, char* buffer, size_t size);

/**
 * @brief Takes a port name apart, as Port_OpenByName reads it.
 * @param name The port name, NUL-terminated.
 * @param parts Receives the parts; left alone when the name is malformed. Must not be NULL.
 * @return 1 when the name names a port; 0 when it is malformed (or NULL), and Port_DescribeName
 *         says why.
 */
KVSDK_API int Port_ParseName(const char* name, KVPortNameParts* parts);

/** @} */

/** Why the last Port_Open* call on this thread failed, for example
 * "Permission denied: /dev/usb/lp0"; empty after a successful open. Valid until the next
 * Port_Open* call on this thread. */
KVSDK_API const char* Port_GetLastErrorText(void);

/** @} */

/**
 * @defgroup listing Listing ports
 * Each writes the ports found as UTF-16 texts, each followed by a NUL, with one more NUL after
 * the last; `size` is the buffer's size in bytes. Entries that do not fit are skipped. Returns
 * the number stored; `required` (may be NULL) receives the bytes all entries would need, so a
 * first call with a NULL buffer and size 0 tells how much to allocate. Printer queues are listed
 * by their CUPS names. Serial ports are listed
 * as "/dev/ttyS0", "/dev/ttyUSB0" ...; parallel ports as "/dev/lp0"; USB printers as
 * "/dev/usb/lp0", or by id as "VID:0x04B8,PID:0x0202". The lists are read from sysfs below
 * $KVSDK_ROOT (default "/").
 * @{
 */

/** The CUPS printer queues, by their CUPS names. */
KVSDK_API int Port_EnumPrn(char16_t* buffer, unsigned int size, unsigned int* required);
/** The serial ports: "/dev/ttyS0", "/dev/ttyUSB0" ... */
KVSDK_API int Port_EnumCom(char16_t* buffer, unsigned int size, unsigned int* required);
/** The parallel ports: "/dev/lp0" ... */
KVSDK_API int Port_EnumLpt(char16_t* buffer, unsigned int size, unsigned int* required);
/** The USB printers by device path: "/dev/usb/lp0" ... */
KVSDK_API int Port_EnumUsb(char16_t* buffer, unsigned int size, unsigned int* required);
/** The USB printers by id: "VID:0x04B8,PID:0x0202" ..., the texts Port_OpenUsbVidPid takes. */
KVSDK_API int Port_EnumUsbVidPid(char16_t* buffer, unsigned int size, unsigned int* required);

/** @} */

/**
 * @defgroup discovery Finding network printers
 * Printers on the local networks and on this machine that answer the discovery query.
 * @{
 */

/** @name Discovery */
/** @{ */
/** Broadcasts a query on UDP port 3289 from each of this machine's IPv4 addresses, then asks
 * 127.0.0.1 directly (printers on this machine), repeating it every second without answers, for
 * up to `timeoutMs` per address; calls `callback` on the
 * calling thread for every answer (a printer answering twice is reported twice). Blocks until
 * done. Another thread may end it early by setting *cancel to non-zero with an atomic store
 * (C11 atomic_store, or __atomic_store_n); it is read before every send and receive, so the
 * search ends within about a second. `cancel` may be NULL. The W form hands the callback UTF-16
 * texts. */
KVSDK_API void Port_DiscoverNetPrinters(unsigned int timeoutMs, const volatile int* cancel,
                                        KVNetPrinterCallback callback, void* user);
KVSDK_API void Port_DiscoverNetPrintersW(unsigned int timeoutMs, const volatile int* cancel,
                                         KVNetPrinterCallbackW callback, void* user);
/** @} */

/** @} */

/**
 * @defgroup handle Working on an open handle
 * Writing, reading, callbacks and memory ports, on a handle a Port_Open* function gave.
 * @{
 */

/** Closes the port (the closed callback fires if it was open) and ends the handle. A write or
 * read running on another thread ends promptly with its failure value. Closing a handle again,
 * also from its own closed callback, does nothing more. */
KVSDK_API void Port_Close(KVPrinterHandle* handle);

/** One write attempt; returns the bytes written (maybe fewer than count) or a negative code.
 * A NULL `bytes` with a positive count, or a negative count, gives -1. */
KVSDK_API int Port_Write(KVPrinterHandle* handle, const unsigned char* bytes, int count,
                         unsigned int timeoutMs);

/** Reads received bytes, waiting up to the time-out (rounded up to whole seconds) for `count`
 * bytes; returns the bytes read (0 if none came) or a negative code. A NULL `buffer` with a
 * positive count, or a negative count, gives -1. */
KVSDK_API int Port_Read(KVPrinterHandle* handle, unsigned char* buffer, int count,
                        unsigned int timeoutMs);

/** Discards every received byte not yet read. */
KVSDK_API void Port_SkipAvailable(KVPrinterHandle* handle);
/** Discards up to `count` received bytes not yet read, oldest first; never waits. */
KVSDK_API void Port_Skip(KVPrinterHandle* handle, unsigned int count);

/** Hands output the transport holds back to the device (printer queues). */
KVSDK_API void Port_Flush(KVPrinterHandle* handle);

/** How many written bytes the port took but have not left this machine yet: a TCP port's send
 * queue (bytes not yet sent or not yet acknowledged by the printer, SIOCOUTQ), a serial line's
 * driver output queue (TIOCOUTQ). Written bytes minus this figure is what the printer has.
 * 0 where a port cannot tell (USB, parallel, printer queues, files, memory); -1 for a bad handle.
 * Any thread, any time; never waits. A TCP port keeps its send queue to a few tens of KB, so
 * this figure stays small there. */
KVSDK_API int Port_GetUnsentByteCount(KVPrinterHandle* handle);
/** Drops the written bytes that have not left this machine, where the port can do so without
 * breaking what follows: a serial line empties its driver's output queue (the cancel of a job).
 * Returns how many bytes were dropped: 0 where a port cannot drop them (a TCP stream must stay
 * in order, so its queued bytes still go out), -1 for a bad handle. Any thread; never waits.
 * Call it after the writes it cancels have returned: bytes of a write still running go out. */
KVSDK_API int Port_DiscardUnsent(KVPrinterHandle* handle);

/** @name Read and closed callbacks */
/** @{ */
/** Sets the callback told of received bytes (Port_SetReadCallback) or of the port's close
 * (Port_SetClosedCallback). Returns 1, or 0 for a bad handle. A NULL callback turns the
 * notification off.
 *
 * Nothing received is lost to a read callback set late: the first one set on a handle is first
 * given, on the calling thread before Port_SetReadCallback returns, the bytes that arrived since
 * the open and were not taken by Port_Read or Port_Skip (a printer's greeting, a reply already
 * streaming), then every later byte in order on the reader thread, whether or not anything
 * calls Port_Read.
 *
 * Port_Read and Port_Skip take from the last 16383 received bytes the handle keeps. While a read
 * callback is set, bytes the callback already had give way to new ones once 16383 wait unread:
 * Port_Read on such a handle then gets the most recent bytes, and the older ones it did not take
 * in time are gone for it (never for the callback). Bytes that came while no callback was set
 * never give way, and on a handle without a read callback no received byte is ever dropped: with
 * 16383 bytes unread, the handle takes nothing more from the connection until Port_Read or
 * Port_Skip makes room.
 *
 * The closed callback is never missed: when the port has already closed (a printer that hangs
 * up right after accepting the connection may be gone before the open returns) and no closed
 * callback was told, setting one calls it at once, on the calling thread, before
 * Port_SetClosedCallback returns; set while the close is still under way, it is called by the
 * closing thread. Either way it is called once per close. */
KVSDK_API int Port_SetReadCallback(KVPrinterHandle* handle, KVIOBytesCallback callback, void* user);
KVSDK_API int Port_SetClosedCallback(KVPrinterHandle* handle, KVIOClosedCallback callback,
                                     void* user);
/** @} */

/** The write observer: `observer` is given every block of bytes the port writes, as it went out
 * (a short write gives only the bytes the port took; a failed write gives nothing), in the order
 * they went out, whichever call wrote them: Port_Write, the Pos_ and Label_ commands, the
 * requests of the queries. It is called on the thread that wrote, after the bytes went out and
 * before that call returns; the bytes are valid only during the call. Calls never overlap, even
 * when two threads write on one handle. A NULL observer turns it off; setting another replaces
 * it. Either returns only after a call under way on another thread has ended, and no call starts
 * after that: then `user` may be freed. The observer must return quickly and must not set the
 * observer of its own handle or close it. It stays set until it is turned off or the handle is
 * closed (Pos_ResetPrinter and the like are bytes like any other); after Port_Close returns it is
 * not called again unless a write on another thread was still running, so turn it off before
 * Port_Close when `user` goes away with the port. A port without an observer costs nothing
 * extra. Returns 1, or 0 for a NULL, closed or unknown handle. */
KVSDK_API int Port_SetWriteObserver(KVPrinterHandle* handle, KVIOBytesCallback observer,
                                    void* user);

/** @name Memory ports */
/** @{ */
/** What a memory port holds: Port_ClearMemory empties it, Port_GetMemoryData and
 * Port_GetMemoryLength give its bytes. Memory ports only; other handles are left alone, give NULL
 * and 0. The data pointer stays valid until the handle is closed: copy what you need before
 * Port_Close. */
KVSDK_API void Port_ClearMemory(KVPrinterHandle* handle);
KVSDK_API const unsigned char* Port_GetMemoryData(KVPrinterHandle* handle);
KVSDK_API int Port_GetMemoryLength(KVPrinterHandle* handle);
/** @} */

/** @} */

/**
 * @defgroup commands Receipt printer: commands
 * Each returns 1 when the port took the whole command and 0 otherwise (bad handle, closed port,
 * short or failed write; bytes that went out stay sent). One-byte parameters take the low
 * 8 bits, two-byte parameters the low 16 bits, sent little-endian; nothing is range-checked.
 * @{
 */

/** @name Initialisation and double-byte text
 * Send Pos_SetMultiByteMode and Pos_SetMultiByteEncoding (0 before GBK text, 1 before UTF-8
 * text) before converted text. */
/** @{ */
/** Initialises the printer: its settings return to those it starts with. */
KVSDK_API int Pos_ResetPrinter(KVPrinterHandle* handle);
/** Prints the printer's own self-test page. */
KVSDK_API int Pos_PrintSelfTestPage(KVPrinterHandle* handle);
/** Turns the double-byte character mode on. */
KVSDK_API int Pos_SetMultiByteMode(KVPrinterHandle* handle);
/** Selects the double-byte encoding: 0 GBK, 1 UTF-8. */
KVSDK_API int Pos_SetMultiByteEncoding(KVPrinterHandle* handle, int encoding);
/** @} */

/** @name Feeding and cutting */
/** @{ */
/** Prints what the printer holds and feeds `lines` lines. */
KVSDK_API int Pos_FeedLine(KVPrinterHandle* handle, int lines);
/** Prints what the printer holds and feeds `dots` dot rows. */
KVSDK_API int Pos_FeedDot(KVPrinterHandle* handle, int dots);
/** A full cut of the paper. */
KVSDK_API int Pos_FullCutPaper(KVPrinterHandle* handle);
/** A half cut: the paper stays joined at a point. */
KVSDK_API int Pos_HalfCutPaper(KVPrinterHandle* handle);
/** Feeds the paper to the cutter, then makes a half cut. */
KVSDK_API int Pos_FeedAndHalfCutPaper(KVPrinterHandle* handle);
/** A full cut of black-mark paper. */
KVSDK_API int Pos_FullCutBlackMarkPaper(KVPrinterHandle* handle);
/** A half cut of black-mark paper. */
KVSDK_API int Pos_HalfCutBlackMarkPaper(KVPrinterHandle* handle);
/** @} */

/** @name Position and line layout */
/** @{ */
/** Aligns the lines that follow. Alignment: 0 left, 1 centre, 2 right. */
KVSDK_API int Pos_SetAlignment(KVPrinterHandle* handle, int alignment);
/** Sets the left margin in dots. */
KVSDK_API int Pos_SetLeftMargin(KVPrinterHandle* handle, int dots);
/** Moves the print position to `dots` from the start of the line. */
KVSDK_API int Pos_SetHorizontalAbsolutePrintPosition(KVPrinterHandle* handle, int dots);
/** Sets the line spacing in dots. */
KVSDK_API int Pos_SetTextLineHeight(KVPrinterHandle* handle, int dots);
/** Sets the horizontal and vertical motion units. */
KVSDK_API int Pos_SetMotionUnit(KVPrinterHandle* handle, int horizontal, int vertical);
/** @} */

/** @name Character size and style
 * Multiples are 0-based (0 = normal) and use their low 3 bits. Underline is sent for
 * single-byte and then double-byte characters as two writes; the result is the second write's.
 */
/** @{ */
/** Sets the character width and height multiples (0-based, low 3 bits of each). */
KVSDK_API int Pos_SetTextScale(KVPrinterHandle* handle, int widthMultiple, int heightMultiple);
/** Turns bold on (non-zero) or off (0). */
KVSDK_API int Pos_SetTextBold(KVPrinterHandle* handle, int bold);
/** Sets underline for single-byte and then double-byte characters, as two writes; the result is
 * the second write's. */
KVSDK_API int Pos_SetTextUnderline(KVPrinterHandle* handle, int underline);
/** Sets the space right of each single-byte character in dots. */
KVSDK_API int Pos_SetAsciiTextCharRightSpacing(KVPrinterHandle* handle, int dots);
/** Sets the spaces left and right of each double-byte character in dots. */
KVSDK_API int Pos_SetKanjiTextCharSpacing(KVPrinterHandle* handle, int leftDots, int rightDots);
/** @} */

/** @name Drawer and buzzer */
/** @{ */
/** Sends a pulse to the cash drawer's connector pin `pin`, on and off for the times given. */
KVSDK_API int Pos_KickOutDrawer(KVPrinterHandle* handle, int pin, int onTime, int offTime);
/** Beeps `count` times. The beep's duration goes out in whole 100 ms units (truncated). */
KVSDK_API int Pos_Beep(KVPrinterHandle* handle, int count, int durationMs);
/** @} */

/** @name Print mechanism */
/** @{ */
/** Sets the print density. */
KVSDK_API int Pos_SetPrintDensity(KVPrinterHandle* handle, int density);
/** Sets the print speed in millimetres a second. */
KVSDK_API int Pos_SetPrintSpeed(KVPrinterHandle* handle, int millimetresPerSecond);
/** Heat: dots heated at once (in groups of 8), heating and cooling times in microseconds (in
 * units of 10 us). */
KVSDK_API int Pos_SetPrintHeatPara(KVPrinterHandle* handle, int heatDots, int heatOnTimeUs,
                                   int heatOffTimeUs);
/** @} */

/** @name Black-mark paper
 * Positions are signed offsets in dots from the mark. */
/** @{ */
/** Turns black-mark mode on. */
KVSDK_API int Pos_EnableBlackMarkMode(KVPrinterHandle* handle);
/** Turns black-mark mode off. */
KVSDK_API int Pos_DisableBlackMarkMode(KVPrinterHandle* handle);
/** Sets how far the printer feeds looking for the mark, in millimetres. */
KVSDK_API int Pos_SetBlackMarkFindLength(KVPrinterHandle* handle, int millimetres);
/** Feeds the paper to the next black mark. */
KVSDK_API int Pos_FindBlackMark(KVPrinterHandle* handle);
/** Sets where printing starts, a signed offset in dots from the mark. */
KVSDK_API int Pos_SetBlackMarkPaperPrintPosition(KVPrinterHandle* handle, int offsetDots);
/** Sets where the paper is cut, a signed offset in dots from the mark. */
KVSDK_API int Pos_SetBlackMarkPaperCutPosition(KVPrinterHandle* handle, int offsetDots);
/** @} */

/** @name Rules and stored images */
/** @{ */
/** A horizontal line is one dot row from x1 to x2, printed `count` times (count below 1 fails
 * and writes nothing). */
KVSDK_API int Pos_PrintHorizontalLine(KVPrinterHandle* handle, int x1, int x2, int count);
/** Segments: one dot row of `count` segments (count taken modulo 256) from starts[i] to
 * ends[i]. */
KVSDK_API int Pos_PrintHorizontalLineSegments(KVPrinterHandle* handle, int count, const int* starts,
                                              const int* ends);
/** Prints the image the printer stores as number `number`. */
KVSDK_API int Pos_PrintNVImage(KVPrinterHandle* handle, int number);
/** @} */

/** @} */

/**
 * @defgroup codes Receipt printer: barcodes and 2D codes
 * Barcode types: 65 UPC-A, 66 UPC-E, 67 EAN-13, 68 EAN-8, 69 Code 39, 70 ITF, 71 Codabar,
 * 72 Code 93, 73 Code 128. Readable text position: 0 none, 1 above, 2 below, 3 both; font 0 A,
 * otherwise B. Error-correction levels are 1-4 (L, M, Q, H). Data is sent without its NUL.
 * Barcode data over 255 bytes, and 2D data over 65532 bytes, would be misread by the printer and
 * fails without writing. Each returns 1 or 0 as the commands do.
 * @{
 */

/** Sets the width of a barcode's narrowest bar in dots. */
KVSDK_API int Pos_SetBarcodeUnitWidth(KVPrinterHandle* handle, int dots);
/** Sets the barcode's height in dots. */
KVSDK_API int Pos_SetBarcodeHeight(KVPrinterHandle* handle, int dots);
/** Where the readable text goes: 0 none, 1 above, 2 below, 3 both. */
KVSDK_API int Pos_SetBarcodeReadableTextPosition(KVPrinterHandle* handle, int position);
/** The readable text's font: 0 A, otherwise B. */
KVSDK_API int Pos_SetBarcodeReadableTextFontType(KVPrinterHandle* handle, int font);
/** Prints a barcode of `type` (65-73) with `data`. */
KVSDK_API int Pos_PrintBarcode(KVPrinterHandle* handle, int type, const char* data);
/** Prints a QR code of modules `moduleSize` dots wide, error correction `level` (1-4). */
KVSDK_API int Pos_PrintQRCode(KVPrinterHandle* handle, int moduleSize, int level, const char* data);
/** Prints a QR code of the given version and level. The text is sent as UTF-8. */
KVSDK_API int Pos_PrintQRCodeByVersion(KVPrinterHandle* handle, int version, int level,
                                       const char16_t* data);
/** Two QR codes side by side, at x1 and x2 dots, sharing the module size. */
KVSDK_API int Pos_PrintDoubleQRCode(KVPrinterHandle* handle, int moduleSize, int x1, int version1,
                                    int level1, const char* data1, int x2, int version2, int level2,
                                    const char* data2);
/** Prints a PDF417 symbol of the given columns, rows, module width, row height and level. */
KVSDK_API int Pos_PrintPDF417Code(KVPrinterHandle* handle, int columns, int rows, int moduleWidth,
                                  int rowHeight, int level, int options, const char* data);

/** @} */

/**
 * @defgroup images Receipt printer: images
 * An image is `height` rows of `width` pixels, `bytesPerLine` bytes apart (`dataLength` is not
 * used). Pixel types: 1 one bit per pixel, most significant bit leftmost, 1 = black; 2 the same
 * with the least significant bit leftmost; 3 grey bytes (0 black, 255 white); 4 RGB; 5 BGR;
 * 6 ARGB; 7 RGBA; 8 ABGR; 9 BGRA (alpha ignored: composite on white first). Methods turn grey
 * into dots: 0 ordered dither, 1 threshold at the mean, 2 error diffusion. Raster compression:
 * 0 standard bands of `bandRows` rows, 1 run-length rows, 2 JBIG bands (1-255 rows). A picture
 * whose sizes do not fit the command's fields fails without writing. Each returns 1 or 0 as the
 * commands do.
 * @{
 */

/** Prints the picture as raster bands in the compression asked for. */
KVSDK_API int Pos_PrintRasterImage(KVPrinterHandle* handle, const unsigned char* data,
                                   int dataLength, int width, int height, int bytesPerLine,
                                   int bandRows, int pixelType, int method, int compression);
/** Prints the picture through the printer's graphics buffer. */
KVSDK_API int Pos_PrintGraphicsImage(KVPrinterHandle* handle, const unsigned char* data,
                                     int dataLength, int width, int height, int bytesPerLine,
                                     int pixelType, int method);
/** The top 24 rows as a 24-dot bit image, with no line feed after it. */
KVSDK_API int Pos_PrintBitImage(KVPrinterHandle* handle, const unsigned char* data, int dataLength,
                                int width, int height, int bytesPerLine, int pixelType, int method);
/** Stores the top-left 24 x 24 dots (threshold at the mean) as the user-defined double-byte
 * character c1 c2, for example 0xFE 0xA1; printing its code then prints it. */
KVSDK_API int Pos_PrintUserKanjiImage(KVPrinterHandle* handle, int c1, int c2,
                                      const unsigned char* data, int dataLength, int width,
                                      int height, int bytesPerLine, int pixelType);

/** @} */

/**
 * @defgroup text Receipt printer: text
 * The bytes of `text` up to its NUL go out as given, with no line end added. The wide forms
 * convert to GBK or UTF-8 first; a character the encoding lacks, or an unpaired surrogate, makes
 * the call return 0 without writing anything.
 * @{
 */

/** Sends the text's bytes as they are. */
KVSDK_API int Pos_PrintText(KVPrinterHandle* handle, const char* text);
/** Sends the text converted to GBK. */
KVSDK_API int Pos_PrintTextInGBK(KVPrinterHandle* handle, const char16_t* text);
/** Sends the text converted to UTF-8. */
KVSDK_API int Pos_PrintTextInUTF8(KVPrinterHandle* handle, const char16_t* text);

/// Prints text in any script as a picture, laid out here rather than by the printer's fonts,
/// so that joined scripts (Arabic, Persian), right-to-left text (Hebrew), scripts whose letters
/// reorder and stack (Thai, Khmer, Devanagari, Tamil, Bengali) and CJK print on any printer.
///
/// Layout: each line feed (LF, CR LF or CR) starts a paragraph; a paragraph runs in the
/// direction of its first strong letter (Unicode bidirectional algorithm), so digits and Latin
/// words keep their order inside Arabic or Hebrew. Letters are shaped (joined forms,
/// ligatures, marks) with the font that has them: the family's own font first, then its script
/// companions ("Noto Sans" -> "Noto Sans Arabic", "Noto Sans Thai" ...), then whatever
/// fontconfig sorts after it. Lines break where the Unicode line-breaking rules allow (between
/// words; in Thai, Khmer and the like by dictionary) at `paperWidthDots`; only a word longer
/// than a whole line is broken between its letters. Spaces at the end of a line are dropped, a
/// tab counts as a space. Each line stands as tall as the largest font on it needs.
///
/// The picture is exactly `paperWidthDots` wide, black from half a dot's coverage on, and goes
/// out as one raster image: run-length compressed rows once Pos_CheckPrinter proved the printer
/// one of ours on this handle, otherwise the standard raster command every printer takes. It
/// uses the bulk time-out. Any thread may call it; calls that lay out text take turns.
///
/// @param handle          an open port
/// @param utf8Text        NUL-terminated UTF-8; an empty text prints nothing and gives 1
/// @param fontFamily      a fontconfig family name; NULL or "" means "Noto Sans", whose
///                        companions cover the scripts of the Noto fonts; an unknown family
///                        falls back as fontconfig decides
/// @param fontPixelSize   the font's size in dots, 8-200 (24 is a printer's usual text size)
/// @param paperWidthDots  the printable width, 1-4096 (576 on 80 mm paper, 384 on 58 mm)
/// @param alignment       0 the paragraph's start (left, or right for a right-to-left
///                        paragraph), 1 centre, 2 the paragraph's end
/// @return 1 when the port took the whole picture; 0 for a bad handle or a failed write; a
///         negative code, with nothing sent and Port_GetLastErrorText() saying why (until the next
///         Port_Open* or Pos_PrintTextAsImage call on this thread), when the arguments are refused:
///         KV_ERROR_TEXT_NOT_UTF8, KV_ERROR_FONT_SIZE, KV_ERROR_PAPER_WIDTH (also when one
///         character is wider than the paper), KV_ERROR_ALIGNMENT, KV_ERROR_TEXT_TOO_LONG (a
///         picture over 65535 dots long) or KV_ERROR_NO_FONT. Test for 1, not for non-zero.
KVSDK_API int Pos_PrintTextAsImage(KVPrinterHandle* handle, const char* utf8Text,
                                   const char* fontFamily, int fontPixelSize, int paperWidthDots,
                                   int alignment);

/** @} */

/**
 * @defgroup queries Receipt printer: queries
 * Each writes a request and waits for the answer, blocking the caller; `timeoutMs` is the deadline
 * of the whole exchange. Results: a value >= 0, or a KVResultCode (KV_ERROR_PORT also when the
 * port closes during the wait), or the port's own write error passed through. An answer that
 * cannot be the query's (a status byte always has bits 1 and 4 set and bits 0 and 7 clear; the
 * buffer query's answer bits 4 and 7 clear) gives KV_ERROR_READ, never success.
 *
 * Only answers to requests a query sent are taken: bytes received before its request are
 * dropped, and so are answers still owed to an earlier query on the handle that gave up (a
 * printer answers in order, so they come first; the handle counts up to 8 of them). After such a
 * query the next status query may wait up to 0.2 s longer for its answer, and the next buffer or
 * print-result query may drop its first answer if an owed one never comes. A lone byte can only
 * be checked by its fixed bits: the buffer query's answer has two, so one stray byte in four
 * (noise on the line) passes for it.
 * @{
 */

/** The four real-time status bytes, the first received in the low byte: printer status, off-line
 * cause, error cause, paper sensors; never negative. KV_ERROR_READ for bytes that are not status
 * bytes, -1 on any other failure. */
KVSDK_API int Pos_QueryPrinterStatus(KVPrinterHandle* handle, unsigned int timeoutMs);
/** 0 once the printer has worked through everything sent before; the request is repeated each
 * second without an answer. */
KVSDK_API int Pos_QueryPrinterBufferEmpty(KVPrinterHandle* handle, unsigned int timeoutMs);
/** 0 when the job sent before printed. Each call numbers its request with the handle's next
 * sequence number (1, 2, ... 9, 0, 1 ...). A printer silent for a second, and one still silent
 * 0.25 s before the deadline, is asked for its real-time status (10 04 01); a status byte is
 * believed only as the answer to that request, and KV_ERROR_PRINTER_OFFLINE is its off-line bit. */
KVSDK_API int Pos_QueryPrintResult(KVPrinterHandle* handle, unsigned int timeoutMs);
/** 0 when the printer proves to be one of ours, KV_ERROR_UNKNOWN_PRINTER when it does not. The
 * exchange:
 *  - request, 20 bytes: 1F 28 49 0F 00, the ASCII text "CORVANTA-ID", four random ASCII digits
 *    d0 d1 d2 d3;
 *  - answer, 8 bytes: the marks 49 44 ("ID"), then a0 a1 a2 a3 = the ASCII digits 9 - d0 ...
 *    9 - d3, a4 = a0 XOR a1 XOR a2 XOR a3, a5 = (a0 + a1 + a2 + a3 + a4) modulo 256.
 *
 * For digits "1234" the answer is 49 44 38 37 36 35 0C E6. */
KVSDK_API int Pos_CheckPrinter(KVPrinterHandle* handle, unsigned int timeoutMs);

/** @} */

/**
 * @defgroup page Page mode
 * The printer composes a page in its memory and prints it with Page_PrintPage. Page_EnterPageMode
 * selects page mode with the motion units and the page area, and resets direction, text and
 * barcode settings. Positions x and y are dots, or -1 (start of the area), -2 (centred), -3
 * (flush with the end): the object's size comes from the remembered settings (text scale,
 * barcode unit, height and readable text) and its data. Directions 1 and 3 are rotated: the
 * area's height runs across. Each drawing call sends the position, then the object; if one fails
 * it returns 0 and what went out before stays sent. Rectangle colours: 1 black, 0 white.
 * @{
 */

/** Selects page mode with the motion units and the page area; resets direction, text and
 * barcode settings. */
KVSDK_API int Page_EnterPageMode(KVPrinterHandle* handle, int horizontalUnit, int verticalUnit,
                                 int x, int y, int width, int height);
/** Sets the page area. */
KVSDK_API int Page_SetPageArea(KVPrinterHandle* handle, int x, int y, int width, int height);
/** Sets the print direction; 1 and 3 are rotated, the area's height running across. */
KVSDK_API int Page_SetPageDrawDirection(KVPrinterHandle* handle, int direction);
/** Sets the vertical print position, `dots` from the start of the page area. */
KVSDK_API int Page_SetVerticalAbsolutePrintPosition(KVPrinterHandle* handle, int dots);
/** Prints the page composed so far. */
KVSDK_API int Page_PrintPage(KVPrinterHandle* handle);
/** Returns to standard mode. */
KVSDK_API int Page_ExitPageMode(KVPrinterHandle* handle);
/** A filled rectangle; colour 1 black, 0 white. */
KVSDK_API int Page_DrawRect(KVPrinterHandle* handle, int x, int y, int width, int height,
                            int colour);
/** A frame `borderWidth` dots thick: the rectangle, then its inside in the other colour. */
KVSDK_API int Page_DrawBox(KVPrinterHandle* handle, int x, int y, int width, int height,
                           int borderWidth, int colour);
/** Text at a position, its bytes as they are. */
KVSDK_API int Page_DrawText(KVPrinterHandle* handle, int x, int y, const char* text);
/** Text at a position, converted to GBK. */
KVSDK_API int Page_DrawTextInGBK(KVPrinterHandle* handle, int x, int y, const char16_t* text);
/** Text at a position, converted to UTF-8. */
KVSDK_API int Page_DrawTextInUTF8(KVPrinterHandle* handle, int x, int y, const char16_t* text);
/** A barcode at a position, of the types Pos_PrintBarcode takes. */
KVSDK_API int Page_DrawBarcode(KVPrinterHandle* handle, int x, int y, int type, const char* data);
/** A QR code at a position. */
KVSDK_API int Page_DrawQRCode(KVPrinterHandle* handle, int x, int y, int moduleSize, int level,
                              const char* data);
/** A picture at a position, in the pixel types and methods of the images. */
KVSDK_API int Page_DrawImage(KVPrinterHandle* handle, int x, int y, const unsigned char* data,
                             int dataLength, int width, int height, int bytesPerLine, int pixelType,
                             int method);

/** @} */

/**
 * @defgroup label Label printer
 * A label page: Label_PageBegin with its size, text, barcodes and images at dot positions,
 * Label_PageEnd, Label_PagePrint. Before converted text, send Pos_SetMultiByteMode and
 * Pos_SetMultiByteEncoding (0 GBK, 1 UTF-8). Label barcode types: 0 UPC-A, 1 UPC-E, 2 EAN-13,
 * 3 EAN-8, 4 Code 39, 5 ITF, 6 Codabar, 7 Code 93, 8 Code 128. Options are the printer's; send 0.
 * The enable, disable, calibrate and feed commands drive the label mode of receipt printers.
 * Each returns 1 or 0 as the receipt printer's commands do.
 * @{
 */

/** Turns a receipt printer's label mode on. */
KVSDK_API int Label_EnableLabelMode(KVPrinterHandle* handle);
/** Turns a receipt printer's label mode off. */
KVSDK_API int Label_DisableLabelMode(KVPrinterHandle* handle);
/** Calibrates the printer to its labels. */
KVSDK_API int Label_CalibrateLabel(KVPrinterHandle* handle);
/** Feeds to the start of the next label. */
KVSDK_API int Label_FeedLabel(KVPrinterHandle* handle);
/** Begins a label page of the given size. */
KVSDK_API int Label_PageBegin(KVPrinterHandle* handle, int x, int y, int width, int height,
                              int option);
/** Ends the label page. */
KVSDK_API int Label_PageEnd(KVPrinterHandle* handle);
/** Prints the label page `copies` times. */
KVSDK_API int Label_PagePrint(KVPrinterHandle* handle, int copies);
/** Text at a dot position, `fontHeight` dots high, converted to GBK. */
KVSDK_API int Label_DrawTextInGBK(KVPrinterHandle* handle, int x, int y, int fontHeight, int option,
                                  const char16_t* text);
/** Text at a dot position, `fontHeight` dots high, converted to UTF-8. */
KVSDK_API int Label_DrawTextInUTF8(KVPrinterHandle* handle, int x, int y, int fontHeight,
                                   int option, const char16_t* text);
/** A barcode of a label type (0-8) at a dot position. */
KVSDK_API int Label_DrawBarcode(KVPrinterHandle* handle, int x, int y, int type, int height,
                                int unitWidth, int option, const char* data);
/** A picture at a dot position, in the pixel types and methods of the images. */
KVSDK_API int Label_DrawImage(KVPrinterHandle* handle, int x, int y, const unsigned char* data,
                              int dataLength, int width, int height, int bytesPerLine,
                              int pixelType, int method);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* KVSDK_H */
