#pragma once

#include <atomic>
#include <cstdint>

#include "KVLabelPrinter.h"
#include "KVPosPrinter.h"
#include "transports/bluetooth/KVBleBaseIO_posix.h"
#include "transports/bluetooth/KVBtSppBaseIO_posix.h"
#include "transports/bluetooth/KVBtSppServerSocket_posix.h"
#include "transports/device/KVComIO_posix.h"
#include "transports/device/KVLptIO_posix.h"
#include "transports/device/KVUsbBaseOnVidPidIO_posix.h"
#include "transports/device/KVUsbIO_posix.h"
#include "transports/local/KVFileIO.h"
#include "transports/local/KVMemoryIO.h"
#include "transports/network/KVTcpClientIO_posix.h"
#include "transports/network/KVUdpClientIO_posix.h"
#include "transports/spooler/KVPrnIO_posix.h"

// The object behind a flat-API handle: one port of every kind, of which the opening function
// opens exactly one (the current port), the two printers, both writing to the current port, and
// the print-result sequence. Owned by HandleRegistry; destroyed by its last Release after the
// port was closed. Destroying it does not close the port.
// A struct because the public header declares it as the opaque `struct KVPrinterHandle`.
struct KVPrinterHandle {
  public:
    KVPrinterHandle() = default;
    KVPrinterHandle(const KVPrinterHandle&) = delete;
    KVPrinterHandle& operator=(const KVPrinterHandle&) = delete;

    // Makes `port` (one of the port members below) the current port of both printers.
    void UseCurrentPort(KVIO* port);
    KVIO* CurrentPort() const { return currentPort_; }
    // The memory port when it is the current port, otherwise null.
    KVMemoryIO* CurrentMemoryPort();

    KVMemoryIO memoryPort;
    KVFileIO filePort;
    KVComIO_posix serialPort;
    KVUsbIO_posix usbPort;
    KVLptIO_posix parallelPort;
    KVPrnIO_posix printerQueuePort;
    KVTcpClientIO_posix tcpPort;
    KVUdpClientIO_posix udpPort;  // no opening function uses it; discovery has its own
    KVUsbBaseOnVidPidIO_posix usbByIdPort;
    KVBtSppBaseIO_posix bluetoothSerialPort;
    KVBtSppServerSocket_posix bluetoothSerialListener;
    KVBleBaseIO_posix bluetoothLePort;
    KVPosPrinter posPrinter;
    KVLabelPrinter labelPrinter;

    // The settings the receipt printer remembers, taken at one instant.
    KVPrintSettings Settings() const { return posPrinter.Settings(); }
    // The next number of the handle's print-result sequence: 1, 2, 3 … (wrapping), each number
    // given out once however many threads ask.
    uint32_t NextPrintResultSequence() { return ++printResultCounter_; }

  private:
    KVIO* currentPort_ = nullptr;
    std::atomic<uint32_t> printResultCounter_{0};
};
