#pragma once

#include "OwedAnswers.h"
#include "port/KVIO.h"

// Requests that the printer answers. The caller's time-out is the deadline of the whole exchange,
// requests and answers, to the millisecond. Results: a value >= 0, or a KVResultCode of the
// public header (KV_ERROR_PORT also when the port closes during the wait; KV_ERROR_READ for
// an answer that cannot be the query's), or the port's own write error passed through.
//
// Only answers to requests a query sent are taken: whatever came before its request is dropped,
// and so are the answers `owed` says earlier queries on the handle gave up on (a printer answers
// in order, so they come before this query's own); the query adds the answers it gives up on.

// The four real-time status bytes, the first received in the low byte; KV_ERROR_READ when one
// lacks the fixed bits of a status byte, KV_ERROR_PORT on any other failure.
int QueryPrinterStatus(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed);
// 0 once the printer has worked through everything sent before the request; KV_ERROR_READ when
// the answer lacks the fixed bits of a paper sensor status.
int QueryPrinterBufferEmpty(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed);
// 0 when the printer reports the job before the request, numbered `sequence` (0-9), printed.
// A silent printer is asked for its real-time status; a status byte is believed only as the
// answer to such a request.
int QueryPrintResult(KVIO* port, unsigned int timeoutMs, unsigned int sequence, OwedAnswers& owed);
// 0 when the printer answers the identity exchange correctly.
int CheckPrinter(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed);

// The six answer bytes a printer gives for the four identity digits ('0'-'9').
void IdentityAnswer(const unsigned char digits[4], unsigned char answer[6]);
