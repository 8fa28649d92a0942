/*
 * Builds a fixed sample receipt as a cJSON tree and returns its text. Small helpers make one entry
 * each, with a type, a content and properties, and jsonSampleText appends them to the items array
 * in ticket order. Attached entries belong to the root, whose smart pointer frees the whole tree
 * when the function returns.
 */
#include "tabs/JsonSample.h"

#include <cjson/cJSON.h>

#include <memory>

namespace {

constexpr int kMenuNameColumns = 18;

// Counts UTF-16 units from U+2E80 up as two columns, so 海鲜汤 takes 6.
int displayColumns(const QString& text) {
    int columns = 0;
    for (const QChar c : text) columns += c.unicode() >= 0x2E80 ? 2 : 1;
    return columns;
}

// Takes over content and properties: once attached they are freed with the object, so callers must
// not delete them or attach them elsewhere.
cJSON* item(const char* type, cJSON* content, cJSON* properties) {
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "itemType", type);
    cJSON_AddItemToObject(object, "itemContent", content);
    cJSON_AddItemToObject(object, "itemProp", properties);
    return object;
}

cJSON* scaledProperties(const char* align, int mulW, int mulH) {
    cJSON* properties = cJSON_CreateObject();
    cJSON_AddStringToObject(properties, "align", align);
    cJSON_AddNumberToObject(properties, "mulW", mulW);
    cJSON_AddNumberToObject(properties, "mulH", mulH);
    return properties;
}

// cJSON copies the string, so the temporary UTF-8 buffer may vanish after the call.
cJSON* text(const QString& content, const char* align, int mulW, int mulH) {
    return item("text", cJSON_CreateString(content.toUtf8().constData()),
                scaledProperties(align, mulW, mulH));
}

cJSON* logo(int number) {
    return item("logo", cJSON_CreateNumber(number), scaledProperties("center", 1, 1));
}

cJSON* code128(const char* data) {
    cJSON* properties = cJSON_CreateObject();
    cJSON_AddStringToObject(properties, "align", "center");
    cJSON_AddStringToObject(properties, "barType", "128");
    cJSON_AddStringToObject(properties, "barHri", "down");
    cJSON_AddNumberToObject(properties, "barW", 2);
    cJSON_AddNumberToObject(properties, "barH", 60);
    return item("barcode", cJSON_CreateString(data), properties);
}

cJSON* qrCode(const QString& data) {
    cJSON* properties = cJSON_CreateObject();
    cJSON_AddStringToObject(properties, "align", "center");
    cJSON_AddStringToObject(properties, "barType", "QR");
    cJSON_AddNumberToObject(properties, "barW", 4);
    return item("barcode", cJSON_CreateString(data.toUtf8().constData()), properties);
}

}  // namespace

QString menuLine(const QString& dish, int amount) {
    // 海鲜汤 fills 6 columns and gets 12 spaces; a dish wider than 18 columns gets none and pushes
    // the figures to the right.
    const QString padding(qMax(0, kMenuNameColumns - displayColumns(dish)), ' ');
    return dish + padding + " 1" + QString(" %1").arg(amount, 3) + QString(" %1").arg(amount, 3);
}

std::optional<QString> jsonSampleText() {
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_CreateObject(), cJSON_Delete);
    if (!root) return std::nullopt;
    cJSON* items = cJSON_AddArrayToObject(root.get(), "items");
    const auto add = [items](cJSON* entry) { cJSON_AddItemToArray(items, entry); };
    add(logo(1));
    add(text("结账单\n", "center", 2, 2));
    add(text("服务台：一楼大厅\n收银员：小王\n桌号：A08\n流水号：120#1\n2020-12-07 15:39\n", "left",
             1, 1));
    const std::pair<const char*, int> menu[] = {
        {"海鲜汤", 78},   {"宫保鸡丁", 58},  {"水煮鱼", 88},   {"回锅肉", 68},
        {"糖醋排骨", 98}, {"北京烤鸭", 188}, {"清炒时蔬", 32}, {"红烧狮子头", 128}};
    for (const auto& [dish, amount] : menu) add(text(menuLine(dish, amount), "left", 1, 1));
    // Typed in, not summed: 78 + 58 + 88 + 68 + 98 + 188 + 32 + 128 = 738, so a changed menu
    // amount needs this line changed too.
    add(text("Total  ¥738\n\n", "right", 2, 2));
    add(text("谢谢惠顾\nxx省xx市xx区xx路xx号\n", "left", 1, 1));
    add(code128("No.000001"));
    add(qrCode("欢迎使用"));
    add(logo(2));
    // cJSON_Print returns a separate buffer that the tree does not own, hence a second smart
    // pointer with cJSON_free.
    const std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_Print(root.get()), cJSON_free);
    if (!printed) return std::nullopt;
    return QString::fromUtf8(printed.get()) + "\n";
}
