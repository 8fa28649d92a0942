#pragma once

#include <pappl/pappl.h>

// The drivers receipt-80mm and receipt-58mm: what PAPPL advertises for a printer of either model
// and the callbacks that print its jobs (raster through the SDK, raw printer bytes unchanged).
namespace ReceiptDriver {

// The MIME type of jobs that are printer bytes already.
constexpr const char* kRawFormat = "application/vnd.escpos";

// Hands PAPPL the drivers; once, before printers are created or loaded.
void Install(pappl_system_t* system);

// Asks an idle printer's status and shows it as its printer-state-reasons; a printer busy with a
// job is left alone (the job asks for itself). PAPPL's timer callback form: true keeps it going.
bool PollIdlePrinters(pappl_system_t* system, void* unused);

}  // namespace ReceiptDriver
