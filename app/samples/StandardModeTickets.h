#pragma once

#include "kvsdk.h"

// The standard-mode sample tickets of the "PrintTicket" category. The four receipts are composed
// on a memory port and sent in one write (ComposedSending); the double QR and PDF417 samples
// print directly. Every one ends with the printer's flush.
void printStandard58mmTicket1(KVPrinterHandle* handle);
void printStandard58mmTicket2(KVPrinterHandle* handle);
void printStandard80mmTicket1(KVPrinterHandle* handle);
void printStandard80mmTicket2(KVPrinterHandle* handle);
void printStandardDoubleQRCode(KVPrinterHandle* handle);
void printStandardPDF417Code(KVPrinterHandle* handle);
