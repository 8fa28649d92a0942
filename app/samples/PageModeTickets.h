#pragma once

#include "kvsdk.h"

// The page-mode sample tickets: composed in the printer's page memory, then printed and cut.
void printPageMode58mmTicket1(KVPrinterHandle* handle);
void printPageMode58mmTicket2(KVPrinterHandle* handle);
void printPageMode80mmTicket1(KVPrinterHandle* handle);
