#pragma once

#include <pappl/pappl.h>

// The drivers receipt-80mm and receipt-58mm: what PAPPL advertises for a printer of either model
// and the callbacks that print its jobs (raster through the SDK, raw printer bytes unchanged).
namespace ReceiptDriver {

// The MIME type of jobs that are printer bytes already.
constexpr const char* kRawFormat = "application/vnd.escpos";

// Hands PAPPL the drivers; once, before printers are created or loaded.
void Install(pappl_system_t* system);

}  // namespace ReceiptDriver
