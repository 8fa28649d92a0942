// The agent's configuration: a good file read whole, and every bad line named by its number.
#include <gtest/gtest.h>

#include "ConfigFile.h"

namespace {

bool Read(const std::string& text, AgentConfig* config, std::string* error) {
    return ConfigFile::ReadText(text, "agent.conf", 10, 3, config, error);
}

TEST(ConfigFileTest, ReadsPrintersWithDefaultsAndLabels) {
    const std::string text =
        "interval: 5\n"
        "labels: {region: north}\n"
        "printers:\n"
        "  - name: shop042-till1\n"
        "    port: tcp:10.4.2.11\n"
        "    labels: {shop: \"042\", till: \"1\"}\n"
        "  - name: kitchen\n"
        "    port: com:ttyUSB0:19200\n"
        "    interval: 30\n"
        "    timeout: 1.5\n"
        "    hold: true\n"
        "    status: automatic\n";
    AgentConfig config;
    std::string error;
    ASSERT_TRUE(Read(text, &config, &error)) << error;
    ASSERT_EQ(config.printers.size(), 2u);
    const PrinterConfig& till = config.printers[0];
    EXPECT_EQ(till.name, "shop042-till1");
    EXPECT_EQ(till.port, "tcp:10.4.2.11");
    EXPECT_EQ(till.intervalSeconds, 5);
    EXPECT_EQ(till.timeoutSeconds, 3);
    const std::map<std::string, std::string> labels{
        {"region", "north"}, {"shop", "042"}, {"till", "1"}};
    EXPECT_EQ(till.labels, labels);
    EXPECT_EQ(config.printers[1].intervalSeconds, 30);
    EXPECT_EQ(config.printers[1].timeoutSeconds, 1.5);
    // A port is opened for each poll only, unless the printer holds it.
    EXPECT_FALSE(till.holdPort);
    EXPECT_TRUE(config.printers[1].holdPort);
    // The status is polled unless the printer is to send it.
    EXPECT_EQ(till.statusMode, PrinterConfig::StatusMode::Poll);
    EXPECT_EQ(config.printers[1].statusMode, PrinterConfig::StatusMode::Automatic);
}

TEST(ConfigFileTest, NamesTheLineOfEachFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"printers:\n  - name: a\n    prot: tcp:h\n",
         "agent.conf:3: unknown key \"prot\" (name, port, interval, timeout, hold, status, "
         "labels)"},
        {"printers:\n  - name: a\n    port: tcp:h:0\n",
         "agent.conf:3: \"tcp:h:0\" ends with no usable port number: a TCP port is 1 to 65535"},
        {"interval: 10\nprinters:\n  - name: a\n    port: tcp:h\n    interval: soon\n",
         "agent.conf:5: \"interval\" is a number of seconds, not \"soon\""},
        {"printers:\n  - name: a b\n    port: tcp:h\n",
         "agent.conf:2: a printer name keeps to letters, digits, '.', '_' and '-'"},
        {"printers:\n  - name: a\n    port: tcp:h\n  - name: a\n    port: tcp:i\n",
         "agent.conf:4: a second printer named \"a\""},
        {"printers:\n  - name: a\n    port: tcp:h\n    labels: {printer: x}\n",
         "agent.conf:4: the agent sets the label \"printer\" itself"},
        {"printers:\n  - name: a\n", "agent.conf:2: the printer has no \"port\""},
        {"printers:\n  - name: a\n    port: tcp:h\n    hold: always\n",
         "agent.conf:4: \"hold\" is true or false, not \"always\""},
        {"printers:\n  - name: a\n    port: tcp:h\n    status: auto\n",
         "agent.conf:4: \"status\" is poll or automatic, not \"auto\""},
        {"printers:\n  - name: a\n    port: [tcp:h\n", "agent.conf:4:"},
        {"printers: tcp:h\n",
         "agent.conf:1: \"printers\" is a list (each entry starting with \"- \")"},
        {"timeout: 0\n", "agent.conf:1: a time-out is 0.1 to 600 seconds"},
        {"\n\nlisten: 1\n",
         "agent.conf:3: unknown key \"listen\" (interval, timeout, labels, printers)"},
    };
    for (const Case& c : cases) {
        AgentConfig config;
        config.printers.push_back(PrinterConfig{});
        std::string error;
        EXPECT_FALSE(Read(c.text, &config, &error)) << c.text;
        EXPECT_EQ(error.compare(0, std::string(c.error).size(), c.error), 0)
            << c.text << "\ngot: " << error;
        // Nothing of a bad file is taken.
        EXPECT_EQ(config.printers.size(), 1u);
    }
}

TEST(ConfigFileTest, AnEmptyFileWatchesNothing) {
    AgentConfig config;
    std::string error;
    ASSERT_TRUE(Read("# no printers yet\n", &config, &error)) << error;
    EXPECT_TRUE(config.printers.empty());
}

}  // namespace
