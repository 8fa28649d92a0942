#pragma once

#include "session/ActionContext.h"

// The label samples: one label page each, printed once, then a beep.
void printLabel48x30Utf8(ActionContext& context);
void printLabel55x30(ActionContext& context);
void printLabel76x50(ActionContext& context);
void printLabel76x130(ActionContext& context);
