#pragma once

#include <string>

// A printer's device URI names an SDK port: the scheme "corvanta-" and the port's kind, then the
// rest of the port name, percent-encoded where a URI may not hold the byte
// ("tcp:127.0.0.1:9100" <-> "corvanta-tcp:127.0.0.1:9100"). One scheme a kind, so that PAPPL
// lists and opens each kind through its own callbacks.
namespace DeviceUri {

constexpr const char* kSchemePrefix = "corvanta-";

// The URI of a port name; empty when the SDK does not read the name as a port.
std::string FromPortName(const std::string& portName);
// The port name of a URI; empty when the URI is not one of ours or is badly encoded.
std::string ToPortName(const std::string& uri);
// The scheme of a port kind: "corvanta-tcp" for "tcp".
std::string SchemeOf(const std::string& kind);

}  // namespace DeviceUri
