#include "ReceiptModel.h"

namespace {

// The fixed lengths people print on receipt rolls: a ticket, a short and a long receipt, a label
// cut from the roll; a page sent at another length is trimmed to its content anyway.
std::vector<std::string> RollMedia(int widthMm) {
    const std::string width = std::to_string(widthMm);
    std::vector<std::string> media = {"roll_min_" + width + "x25mm",
                                      "roll_max_" + width + "x2000mm"};
    for (int length : {80, 100, 150, 200, 297}) {
        const std::string size = width + "x" + std::to_string(length) + "mm";
        media.push_back("om_receipt-" + size + "_" + size);
    }
    return media;
}

std::vector<ReceiptModel> MakeModels() {
    return {
        {"receipt-80mm", "Receipt printer, 80 mm roll (576 dots)", 576, 8000, 400, RollMedia(80),
         "om_receipt-80x200mm_80x200mm"},
        {"receipt-58mm", "Receipt printer, 58 mm roll (384 dots)", 384, 5800, 500, RollMedia(58),
         "om_receipt-58x200mm_58x200mm"},
    };
}

}  // namespace

const std::vector<ReceiptModel>& ReceiptModel::All() {
    static const std::vector<ReceiptModel> models = MakeModels();
    return models;
}

const ReceiptModel& ReceiptModel::Default() {
    return All().front();
}

const ReceiptModel* ReceiptModel::Find(const std::string& driverName) {
    for (const ReceiptModel& model : All())
        if (driverName == model.driverName) return &model;
    return nullptr;
}
