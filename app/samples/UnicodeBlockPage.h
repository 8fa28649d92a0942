#pragma once

#include <QByteArray>
#include <optional>

#include "session/ActionContext.h"

// A Unicode block's test page: the header "[0xFIRST-0xLAST]", then every character of the block
// in UTF-8, sixteen to a row (one aligned group each), a feed and a half cut. Composed on a
// 1 MiB memory port; nothing when the port cannot be made or the page does not fit it.
std::optional<QByteArray> composeUnicodeBlockPage(char32_t first, char32_t last);

// Composes the page and sends it in one write with a time-out that grows with its length,
// warning "Write failed" when it cannot be composed or is written short; then flushes.
void printUnicodeBlockPage(ActionContext& context, char32_t first, char32_t last);
