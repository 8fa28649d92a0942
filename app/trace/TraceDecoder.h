#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <deque>
#include <mutex>

#include "ExchangeExplainer.h"
#include "session/ReceivedBytes.h"
#include "trace/TraceBytes.h"
#include "trace/TraceRow.h"

// Turns the bytes of both directions into trace rows, on a thread of its own (never the window's
// or the action thread): the session's bytes come in queued, one signal per block the port wrote
// or read, and the rows go out in batches at most every kBatchMs, so the window takes a few
// large inserts however fast the bytes come. One batch at a time is on its way: the next goes
// only once the window has taken the last (batchTaken), so batches never pile up in front of a
// busy window. Each row keeps every byte it stands for, up to `maxBytes` for one row. Rows
// waiting for their batch are bounded like the trace itself, by count and by bytes: past either
// bound the oldest go, and the next batch says how many.
class TraceDecoder : public QObject {
    Q_OBJECT

  public:
    static constexpr int kBatchMs = 100;
    // After this long without a received byte, bytes held for an answer that never came whole
    // are shown as they are.
    static constexpr int kReceivedPauseMs = 500;

    explicit TraceDecoder(int maxRows, qint64 maxBytes = kTraceMaxBytes);

    // Slots for queued calls from the window's thread.
    void onBytesSent(const QByteArray& bytes);
    void onBytesReceived(const QByteArray& bytes);
    // A new connection: offsets restart and nothing held from the last one is kept.
    void onConnectionStarted();
    // The share of the received bytes the next onBytesReceived still to come decodes (see
    // ReceivedBytes), given before its bytes are queued: let go once they are decoded, so that
    // a printer waits for the trace rather than the bytes piling up in the trace's queue. Any
    // thread.
    void expectReceived(ReceivedBytes::Hold hold);
    // The window took the last batch: the next may go. Any thread.
    void batchTaken() { batchOnItsWay_ = false; }

  signals:
    // The newest rows since the last batch, and how many older ones the bound dropped before
    // they were sent.
    void rowsDecoded(TraceRows rows, qint64 dropped);
    // The newest automatic status block among the bytes of one onBytesReceived (the ones
    // before it are history: the rows keep them). Told also while the trace keeps no rows
    // (`maxRows` 0): the status row reads its blocks here.
    void automaticStatusRead(QByteArray block);

  private:
    void add(const ExplainedItem& item, TraceBytes& bytes, qint64 now);
    void onBatchTimer();
    void onReceivedPause();

    const int maxRows_;
    const qint64 maxBytes_;
    ExchangeExplainer explainer_;
    TraceBytes sentBytes_;
    TraceBytes receivedBytes_;
    std::deque<TraceRow> pending_;
    QByteArray newestBlock_;
    qint64 pendingBytes_ = 0;
    qint64 dropped_ = 0;
    QTimer batchTimer_;
    QTimer receivedPauseTimer_;
    std::atomic<bool> batchOnItsWay_{false};
    std::mutex holdsMutex_;
    std::deque<ReceivedBytes::Hold> holds_;
};
