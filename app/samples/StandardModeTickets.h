#pragma once

#include "session/ActionContext.h"

// The standard-mode sample tickets of the "PrintTicket" category. The four receipts are composed
// on a memory port and sent in one write (ComposedSending); the double QR and PDF417 samples
// print directly. Every one ends with the printer's flush. The picture ticket asks for its
// picture and the PDF417 sample for its text before their steps are made (PDF417: none when the
// dialog is cancelled or left empty).
void printStandard58mmTicket1(ActionContext& context);
ActionSteps printStandard58mmTicket2();
void printStandard80mmTicket1(ActionContext& context);
void printStandard80mmTicket2(ActionContext& context);
void printStandardDoubleQRCode(ActionContext& context);
ActionSteps printStandardPDF417Code();
