/*
 * Builds the JSON texts for MQTT: a state object for a printer, and one Home Assistant discovery
 * message for each entry of kSensors. The two are tied by name: a discovery template reads the
 * state field called after the sensor's key, on the topic StateTopic() gives. Each text is built
 * as a cJSON tree that a JsonPointer owns and frees, and Printed() turns it into a string.
 */
#include "PrinterStateJson.h"

#include <cJSON.h>

#include <memory>

namespace {

using JsonPointer = std::unique_ptr<cJSON, void (*)(cJSON*)>;

// Copies the text before freeing cJSON's buffer, and leaves the tree to its owner. cJSON gives
// null when it cannot print; the text is then an empty object.
std::string Printed(cJSON* json) {
    char* text = cJSON_PrintUnformatted(json);
    std::string printed = text != nullptr ? text : "{}";
    cJSON_free(text);
    return printed;
}

const char* PaperWord(const PrinterReading& reading) {
    if (!reading.conditionKnown) return "unknown";
    switch (reading.condition.paper) {
        case PaperLevel::Present:
            return "present";
        case PaperLevel::NearEnd:
            return "near_end";
        case PaperLevel::Out:
            return "out";
        default:
            return "unknown";
    }
}

struct Sensor {
    const char* key;
    const char* name;
    // Home Assistant's device class: "problem" is on when something is wrong.
    const char* deviceClass;
};

// A key must be a true-or-false field that State() writes, since the template tests it. It also
// ends the sensor's unique id, so renaming one makes a new entity in Home Assistant.
const Sensor kSensors[] = {
    {"up", "Answering", "connectivity"},
    {"paper_out", "Paper out", "problem"},
    {"paper_near_end", "Paper near end", "problem"},
    {"cover_open", "Cover open", "opening"},
    {"error", "Error", "problem"},
    {"drawer_open", "Drawer open", "opening"},
    {"online", "On line", "running"},
};

}  // namespace

namespace PrinterStateJson {

std::string StateTopic(const std::string& printer) {
    return "corvanta/" + printer + "/state";
}

std::string State(const PrinterReading& reading) {
    JsonPointer json(cJSON_CreateObject(), cJSON_Delete);
    cJSON* root = json.get();
    const PrinterCondition& condition = reading.condition;
    const bool known = reading.conditionKnown;
    cJSON_AddStringToObject(root, "printer", reading.config.name.c_str());
    cJSON_AddBoolToObject(root, "up", reading.up);
    cJSON_AddBoolToObject(root, "busy", reading.busy);
    // The condition outlives failed looks, so these fields show the last known status while "up"
    // is false. Before the first status they are all false, and "paper" is "unknown".
    cJSON_AddBoolToObject(root, "online", known && condition.online);
    cJSON_AddStringToObject(root, "paper", PaperWord(reading));
    cJSON_AddBoolToObject(root, "paper_out", known && condition.paper == PaperLevel::Out);
    cJSON_AddBoolToObject(root, "paper_near_end", known && condition.paper == PaperLevel::NearEnd);
    cJSON_AddBoolToObject(root, "cover_open", known && condition.coverOpen);
    cJSON_AddBoolToObject(root, "drawer_open", known && condition.drawerOpen);
    cJSON_AddBoolToObject(root, "error", known && condition.error);
    cJSON* errors = cJSON_AddArrayToObject(root, "errors");
    for (const ErrorKind& kind : kErrorKinds) {
        if (HasError(reading, kind)) cJSON_AddItemToArray(errors, cJSON_CreateString(kind.name));
    }
    // lastResult starts as NoAnswer, so without this test a printer not yet looked at would be
    // reported as "timeout".
    cJSON_AddStringToObject(root, "result",
                            reading.polled ? StatusPoll::ResultName(reading.lastResult) : "none");
    cJSON_AddStringToObject(root, "port_kind", reading.portKind.c_str());
    cJSON* labels = cJSON_AddObjectToObject(root, "labels");
    for (const auto& [name, value] : reading.config.labels)
        cJSON_AddStringToObject(labels, name.c_str(), value.c_str());
    return Printed(root);
}

std::vector<Discovery> DiscoveryMessages(const PrinterReading& reading,
                                         const std::string& agentTopic) {
    const std::string& printer = reading.config.name;
    // The same id in each message lets Home Assistant group the sensors under one device: printer
    // till1 gives corvanta_till1, and its cover sensor corvanta_till1_cover_open.
    const std::string deviceId = "corvanta_" + printer;
    std::vector<Discovery> messages;
    for (const Sensor& sensor : kSensors) {
        JsonPointer json(cJSON_CreateObject(), cJSON_Delete);
        cJSON* root = json.get();
        cJSON_AddStringToObject(root, "name", sensor.name);
        cJSON_AddStringToObject(root, "unique_id", (deviceId + "_" + sensor.key).c_str());
        cJSON_AddStringToObject(root, "object_id", (deviceId + "_" + sensor.key).c_str());
        cJSON_AddStringToObject(root, "state_topic", StateTopic(printer).c_str());
        // For the key paper_out the template tests value_json.paper_out and gives ON or OFF, the
        // payloads a binary sensor expects by default.
        cJSON_AddStringToObject(
            root, "value_template",
            (std::string("{{ 'ON' if value_json.") + sensor.key + " else 'OFF' }}").c_str());
        cJSON_AddStringToObject(root, "device_class", sensor.deviceClass);
        // This is the agent's topic, not the printer's: a printer that stops answering turns "up"
        // off but leaves its sensors available.
        cJSON_AddStringToObject(root, "availability_topic", agentTopic.c_str());
        cJSON_AddStringToObject(root, "payload_available", "online");
        cJSON_AddStringToObject(root, "payload_not_available", "offline");
        cJSON* device = cJSON_AddObjectToObject(root, "device");
        cJSON* identifiers = cJSON_AddArrayToObject(device, "identifiers");
        cJSON_AddItemToArray(identifiers, cJSON_CreateString(deviceId.c_str()));
        cJSON_AddStringToObject(device, "name", printer.c_str());
        cJSON_AddStringToObject(device, "manufacturer", "Orvek");
        cJSON_AddStringToObject(device, "model", "Receipt printer watched by corvanta-agent");
        const auto shop = reading.config.labels.find("shop");
        if (shop != reading.config.labels.end())
            cJSON_AddStringToObject(device, "suggested_area", shop->second.c_str());
        messages.push_back(
            {"homeassistant/binary_sensor/" + deviceId + "/" + sensor.key + "/config",
             Printed(root)});
    }
    return messages;
}

}  // namespace PrinterStateJson
