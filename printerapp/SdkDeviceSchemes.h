#pragma once

#include <kvsdk.h>
#include <pappl/pappl.h>

#include <string>

// Every kind of SDK port as a PAPPL device scheme ("corvanta-tcp", "corvanta-com", ...): PAPPL
// opens, writes, reads and asks the status of a printer through the SDK, and the device list it
// shows comes from the SDK's port lists and its network printer search.
namespace SdkDeviceSchemes {

// What a device opened through these schemes holds.
struct SdkDevice {
    KVPrinterHandle* handle = nullptr;
    std::string portName;
    // Whether the port carries the printer's answers back (TCP, serial, USB); a file, a
    // parallel port or a CUPS queue takes bytes only, so nothing is ever asked through it.
    bool answers = false;
};

// Once, before the system is created.
void Register();

// The device of ours behind a PAPPL device, else NULL (a device of PAPPL's own schemes).
SdkDevice* DeviceOf(pappl_device_t* device, const char* deviceUri);

// Opens the device's port afresh, as after a printer was switched off and on; false (the old
// handle kept) when it does not open.
bool Reopen(SdkDevice* device);

// The time a status or identity exchange may take; a print-result query waits longer, for the
// printer to print everything before it.
// The IEEE 1284 device id every device of ours gives PAPPL.
constexpr const char* kDeviceId = "MFG:Corvanta;MDL:Receipt Printer;CMD:ESC/POS;";
constexpr unsigned kQueryTimeoutMs = 3000;
constexpr unsigned kPrintResultTimeoutMs = 30000;

}  // namespace SdkDeviceSchemes
