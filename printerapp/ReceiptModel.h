#pragma once

#include <string>
#include <vector>

// The receipt printers the application drives: the paper they take and the dots their head has.
// Printers print 203 dots an inch; the head covers the middle of the roll, so the page a client
// draws is the roll's width with the unprintable edges as margins.
struct ReceiptModel {
    static constexpr int kDotsPerInch = 203;

    const char* driverName;
    const char* description;
    int headDots;
    // Roll width and the unprintable edge on either side, in hundredths of millimetres.
    int rollWidth;
    int sideMargin;
    // PWG media names: the roll's range of lengths first, then the fixed lengths offered.
    std::vector<std::string> media;
    // The media a new printer starts with.
    std::string defaultMedia;

    static const std::vector<ReceiptModel>& All();
    static const ReceiptModel& Default();
    // NULL for a name no model has.
    static const ReceiptModel* Find(const std::string& driverName);
};
