#pragma once

#include <string>

// The data of a GS1-128 or GS1 DataBar Expanded barcode as printers take it, turned into the
// application identifiers in square brackets that the symbol encoder reads ("[01]09501101530003").
// The data is the identifiers' digits and their fields: "(", ")" and spaces only shape the
// readable line and are dropped; "{1" (FNC1) ends a field of variable length; "{(", "{)", "{*"
// and "{{" are those characters themselves; "{3" and "{4" (FNC3, FNC4) belong to GS1-128 only;
// in GS1-128 a "*" stands for the mod-10 check digit of the field's digits before it.
namespace Gs1Data {

// The bracketed form, or "" with the reason in `error`.
std::string Bracketed(const std::string& data, bool gs1128, std::string* error);

}  // namespace Gs1Data
