// The agent's command line: printers, seconds and the broker's address, good and bad.
#include <gtest/gtest.h>

#include <vector>

#include "AgentOptions.h"

namespace {

bool Parse(std::vector<std::string> arguments, AgentOptions* options, std::string* error) {
    arguments.insert(arguments.begin(), "corvanta-agent");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return options->Parse(int(argv.size()), argv.data(), error);
}

TEST(AgentOptionsTest, TakesPrintersIntervalAndBroker) {
    AgentOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--printer", "till1=tcp:10.0.0.7", "--printer", "k=file:/tmp/a=b",
                       "--interval", "2.5", "--mqtt", "mqtt://broker.local:1884"},
                      &options, &error))
        << error;
    ASSERT_EQ(options.commandLinePrinters.size(), 2u);
    EXPECT_EQ(options.commandLinePrinters[0].name, "till1");
    EXPECT_EQ(options.commandLinePrinters[0].port, "tcp:10.0.0.7");
    EXPECT_EQ(options.commandLinePrinters[1].port, "file:/tmp/a=b");
    EXPECT_EQ(options.intervalSeconds, 2.5);
    EXPECT_EQ(options.mqtt, "mqtt://broker.local:1884");
    EXPECT_FALSE(options.configGiven);
}

TEST(AgentOptionsTest, RefusesBadValuesSayingWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--printer", "till1"}, "--printer takes NAME=PORT (for example till1=tcp:10.0.0.7)"},
        {{"--printer", "till/1=tcp:h"},
         "--printer till/1: a printer name keeps to letters, digits, '.', '_' and '-'"},
        {{"--interval", "0"}, "--interval an interval is 0.1 to 86400 seconds"},
        {{"--interval", "ten"}, "--interval takes a number of seconds"},
        {{"--mqtt", "broker:1883"}, "--mqtt takes mqtt://HOST[:PORT]"},
        {{"--mqtt", "mqtt://broker:0"}, "--mqtt takes mqtt://HOST[:PORT]: a port is 1 to 65535"},
        {{"--mqtt", "mqtt://user:secret@broker"},
         "--mqtt takes mqtt://HOST[:PORT], without a user or password (every local user could "
         "read them)"},
        {{"--workers", "500"}, "--workers takes 1 to 90"},
        {{"--listen"}, "--listen needs a value"},
        {{"--colour"}, "Unknown option --colour"},
    };
    for (const Case& c : cases) {
        AgentOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, &options, &error)) << c.arguments[0];
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
