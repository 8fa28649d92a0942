#pragma once

#include <kvsdk.h>
#include <pappl/pappl.h>

// Every kind of SDK port as a PAPPL device scheme ("corvanta-tcp", "corvanta-com", ...): PAPPL
// opens, writes, reads and asks the status of a printer through the SDK, and the device list it
// shows comes from the SDK's port lists and its network printer search.
namespace SdkDeviceSchemes {

// Once, before the system is created.
void Register();

// The SDK handle behind a device PAPPL opened through one of these schemes, else NULL.
KVPrinterHandle* HandleOf(pappl_device_t* device, const char* deviceUri);

// The time a status or print-result exchange may take.
constexpr unsigned kQueryTimeoutMs = 3000;

}  // namespace SdkDeviceSchemes
