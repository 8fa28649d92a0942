#pragma once

#include "session/ActionContext.h"

// The page-mode sample tickets: composed in the printer's page memory, then printed and cut.
void printPageMode58mmTicket1(ActionContext& context);
void printPageMode58mmTicket2(ActionContext& context);
void printPageMode80mmTicket1(ActionContext& context);
