/*
 * Publishes printer states, discovery messages and the agent's availability as retained MQTT
 * messages. The sink calls record each printer's latest messages and hand them to libmosquitto,
 * whose network thread calls back on connecting, when the whole record is sent again, and on each
 * completed publish. `mutex_` guards the record and the last completed message id between those
 * threads.
 */
#include "MqttPublisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <chrono>

#include "ConfigChecks.h"
#include "PrinterStateJson.h"

namespace {

// The host's name as one topic level: characters MQTT gives a meaning ('/', '+', '#') and any
// others outside letters, digits, '.', '_' and '-' become '_'.
std::string HostTopicLevel() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the name stays terminated even when it is cut
    // short.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    std::string level = name;
    for (char& c : level) {
        // A host called "till/3" becomes "till_3"; the slash would otherwise add a topic level.
        if (!ConfigChecks::IsNameCharacter(c)) c = '_';
    }
    return level;
}

constexpr int kKeepAliveSeconds = 30;
constexpr int kQos = 1;

}  // namespace

MqttPublisher::MqttPublisher(MqttAddress address)
    : address_(std::move(address)), agentTopic_("corvanta/agent/" + HostTopicLevel()) {}

MqttPublisher::~MqttPublisher() {
    Stop();
}

bool MqttPublisher::Start(std::string* error) {
    mosquitto_lib_init();
    // The host part holds no '/', so the text after the last one is all of it:
    // "corvanta/agent/till_3" gives "corvanta-agent-till_3".
    const std::string clientId = "corvanta-agent-" + agentTopic_.substr(agentTopic_.rfind('/') + 1);
    client_ = mosquitto_new(clientId.c_str(), true, this);
    if (client_ == nullptr) {
        *error = "Cannot make an MQTT client";
        return false;
    }
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    // Waits between attempts grow from 1 second up to 60.
    mosquitto_reconnect_delay_set(client_, 1, 60, true);
    const char offline[] = "offline";
    // The will travels with the connect request, so it must be set before connecting. The length
    // leaves out the terminating zero.
    mosquitto_will_set(client_, agentTopic_.c_str(), sizeof offline - 1, offline, kQos, true);
    int result =
        mosquitto_connect_async(client_, address_.host.c_str(), address_.port, kKeepAliveSeconds);
    // A broker not there yet is tried again by the network thread.
    if (result != MOSQ_ERR_SUCCESS && result != MOSQ_ERR_ERRNO) {
        *error = std::string("MQTT: ") + mosquitto_strerror(result);
        return false;
    }
    result = mosquitto_loop_start(client_);
    if (result != MOSQ_ERR_SUCCESS) {
        *error = std::string("MQTT: ") + mosquitto_strerror(result);
        return false;
    }
    return true;
}

void MqttPublisher::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (client_ == nullptr) return;
    {
        // A clean disconnect keeps the broker from sending the will, so "offline" is said
        // first, and waited for (a few seconds at most: the broker may be gone).
        std::unique_lock<std::mutex> lock(mutex_);
        // The lock is held from here until the wait releases it, so OnPublish cannot record the
        // acknowledgement before this thread is waiting for it.
        const int offline = Publish(agentTopic_, "offline");
        published_.wait_for(lock, std::chrono::seconds(3),
                            [&] { return lastPublished_ == offline; });
    }
    mosquitto_disconnect(client_);
    // Without force this waits for the network thread to end, which the disconnect before it
    // brings about; only then may the client be destroyed.
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
    client_ = nullptr;
    mosquitto_lib_cleanup();
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int result) {
    if (result == 0) static_cast<MqttPublisher*>(self)->PublishAll();
}

void MqttPublisher::PublishAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Needed after every reconnect, since the broker may have replaced the retained "online" with
    // the will.
    Publish(agentTopic_, "online");
    for (const auto& [name, printer] : printers_) {
        for (const auto& [topic, payload] : printer.discovery) Publish(topic, payload);
        Publish(PrinterStateJson::StateTopic(name), printer.state);
    }
}

// Takes no lock itself: its callers already hold `mutex_`, which one thread must not lock twice.
int MqttPublisher::Publish(const std::string& topic, const std::string& payload) {
    // Queued by libmosquitto while disconnected too; everything is published again on connect.
    int messageId = 0;
    mosquitto_publish(client_, &messageId, topic.c_str(), int(payload.size()), payload.data(), kQos,
                      true);
    return messageId;
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int messageId) {
    auto* publisher = static_cast<MqttPublisher*>(self);
    std::lock_guard<std::mutex> lock(publisher->mutex_);
    publisher->lastPublished_ = messageId;
    publisher->published_.notify_all();
}

void MqttPublisher::PrinterAdded(const PrinterReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    Printer& printer = printers_[reading.config.name];
    printer.state = PrinterStateJson::State(reading);
    for (const auto& message : PrinterStateJson::DiscoveryMessages(reading, agentTopic_)) {
        // Kept by topic for two later uses: sending again on connect, and clearing each topic when
        // the printer is removed.
        printer.discovery[message.topic] = message.payload;
        Publish(message.topic, message.payload);
    }
    Publish(PrinterStateJson::StateTopic(reading.config.name), printer.state);
}

void MqttPublisher::PrinterPolled(const PrinterReading& reading, const StatusPoll&) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = printers_.find(reading.config.name);
    if (found == printers_.end()) return;
    const std::string state = PrinterStateJson::State(reading);
    // Compares the finished text, so a poll that changes nothing in it sends nothing.
    if (state == found->second.state) return;
    found->second.state = state;
    Publish(PrinterStateJson::StateTopic(reading.config.name), state);
}

void MqttPublisher::PrinterRemoved(const PrinterReading& reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = printers_.find(reading.config.name);
    if (found == printers_.end()) return;
    // An empty retained message clears the retained one: the printer leaves Home Assistant.
    for (const auto& entry : found->second.discovery) Publish(entry.first, std::string());
    Publish(PrinterStateJson::StateTopic(reading.config.name), std::string());
    // Erased under the same lock as the clearing messages, so a reconnect cannot publish the
    // printer again afterwards.
    printers_.erase(found);
}
