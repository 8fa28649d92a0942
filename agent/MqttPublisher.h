#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "MqttAddress.h"
#include "ReadingSink.h"

struct mosquitto;

// The fleet's readings over MQTT (libmosquitto, its own network thread): each printer's state
// retained on corvanta/<printer>/state whenever it changes, Home Assistant discovery messages
// (retained) so that printers appear there as devices with binary sensors, and the agent's
// availability on corvanta/agent/<host>: "online" retained once connected, "offline" as its last
// will, which the broker sends when the agent goes away without a word. Reconnects by itself and
// then publishes everything again. The sink calls never wait for the network.
class MqttPublisher : public ReadingSink {
  public:
    explicit MqttPublisher(MqttAddress address);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts connecting; false with libmosquitto's reason when it cannot even start.
    bool Start(std::string* error);
    // Says "offline" (retained) and disconnects.
    void Stop();
    const std::string& AgentTopic() const { return agentTopic_; }

    void PrinterAdded(const PrinterReading& reading) override;
    void PrinterPolled(const PrinterReading& reading, const StatusPoll& poll) override;
    void PrinterRemoved(const PrinterReading& reading) override;

  private:
    struct Printer {
        std::string state;
        std::map<std::string, std::string> discovery;
    };

    static void OnConnect(mosquitto* client, void* self, int result);
    static void OnPublish(mosquitto* client, void* self, int messageId);
    void PublishAll();
    // The message id libmosquitto gave it.
    int Publish(const std::string& topic, const std::string& payload);

    MqttAddress address_;
    std::string agentTopic_;
    mosquitto* client_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, Printer> printers_;
    std::condition_variable published_;
    int lastPublished_ = 0;
};
