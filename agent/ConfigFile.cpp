/*
 * Loads a YAML text into an AgentConfig, or names the line of the first fault. Read fetches the
 * file and passes it to ReadText, which lets libyaml build a document and a DocumentReader walk it
 * from the root down to each printer. Each reading method returns false after storing a Fault, and
 * callers pass that straight up, so the walk stops at once. The result is gathered in a local
 * config and handed over only when everything has passed.
 */
#include "ConfigFile.h"

#include <yaml.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "ConfigChecks.h"

namespace {

// A fault found in the document: the line it is on (1-based) and what is wrong.
struct Fault {
    size_t line;
    std::string reason;
};

// Walks a loaded YAML document; every check throws nothing and reports the first fault.
class DocumentReader {
  public:
    // The document is borrowed: it must outlive the reader, which follows node indexes into it.
    explicit DocumentReader(yaml_document_t* document) : document_(document) {}

    bool ReadRoot(double defaultInterval, double defaultTimeout, AgentConfig* config);
    const Fault& Failure() const { return fault_; }

  private:
    // libyaml's mappings and sequences hold the indexes of their children, not pointers, so keys,
    // values and list items are looked up here.
    yaml_node_t* Node(int index) { return yaml_document_get_node(document_, index); }
    // libyaml counts lines from 0, people from 1.
    static size_t LineOf(const yaml_node_t* node) { return node->start_mark.line + 1; }
    // Takes the stored length instead of stopping at a NUL, so the checks see the whole value,
    // including a NUL written as an escape.
    static std::string Scalar(const yaml_node_t* node) {
        return std::string(reinterpret_cast<const char*>(node->data.scalar.value),
                           node->data.scalar.length);
    }
    // Returns false so that a check can end in `return good || Fail(...)`. It overwrites an
    // earlier fault, so callers must not go on checking after one.
    bool Fail(const yaml_node_t* node, const std::string& reason) {
        fault_ = Fault{LineOf(node), reason};
        return false;
    }
    bool ExpectMapping(const yaml_node_t* node, const char* what) {
        return node->type == YAML_MAPPING_NODE || Fail(node, std::string(what) + " is a mapping");
    }
    bool ReadScalar(const yaml_node_t* node, const std::string& key, std::string* value);
    bool ReadSeconds(const yaml_node_t* node, const std::string& key, double* seconds);
    bool ReadYesNo(const yaml_node_t* node, const std::string& key, bool* value);
    bool ReadStatusMode(const yaml_node_t* node, PrinterConfig::StatusMode* mode);
    bool ReadLabels(const yaml_node_t* node, std::map<std::string, std::string>* labels);
    bool ReadPrinter(const yaml_node_t* node, const AgentConfig& defaults,
                     const std::map<std::string, std::string>& commonLabels,
                     PrinterConfig* printer);
    bool ReadPrinters(const yaml_node_t* node, const std::map<std::string, std::string>& labels,
                      AgentConfig* config);

    yaml_document_t* document_;
    // Has meaning only after a read has returned false.
    Fault fault_{0, std::string()};
};

// Hands over the text as written, without regard to quotes or YAML types: till: 042 and till:
// "042" both keep the leading zero, and interval: "5" reads like interval: 5.
bool DocumentReader::ReadScalar(const yaml_node_t* node, const std::string& key,
                                std::string* value) {
    if (node->type != YAML_SCALAR_NODE) return Fail(node, "\"" + key + "\" takes one value");
    *value = Scalar(node);
    return true;
}

// Serves the file's defaults and a printer's own values alike; the key picks the limits and
// appears in the message. A number out of range has already been stored when this fails, which
// does no harm because ReadText drops the whole config.
bool DocumentReader::ReadSeconds(const yaml_node_t* node, const std::string& key, double* seconds) {
    std::string text;
    if (!ReadScalar(node, key, &text)) return false;
    if (!ConfigChecks::ParseSeconds(text, seconds))
        return Fail(node, "\"" + key + "\" is a number of seconds, not \"" + text + "\"");
    const std::string problem = key == "timeout" ? ConfigChecks::TimeoutProblem(*seconds)
                                                 : ConfigChecks::IntervalProblem(*seconds);
    return problem.empty() || Fail(node, problem);
}

bool DocumentReader::ReadYesNo(const yaml_node_t* node, const std::string& key, bool* value) {
    std::string text;
    if (!ReadScalar(node, key, &text)) return false;
    // Just these four lower-case words count; "True" or "on" is a fault.
    if (text == "true" || text == "yes") {
        *value = true;
    } else if (text == "false" || text == "no") {
        *value = false;
    } else {
        return Fail(node, "\"" + key + "\" is true or false, not \"" + text + "\"");
    }
    return true;
}

bool DocumentReader::ReadStatusMode(const yaml_node_t* node, PrinterConfig::StatusMode* mode) {
    std::string text;
    if (!ReadScalar(node, "status", &text)) return false;
    if (text == "poll") {
        *mode = PrinterConfig::StatusMode::Poll;
    } else if (text == "automatic") {
        *mode = PrinterConfig::StatusMode::Automatic;
    } else {
        return Fail(node, "\"status\" is poll or automatic, not \"" + text + "\"");
    }
    return true;
}

// Adds to the labels already in the map and replaces those of the same name. A printer starting
// with the common {region: north} and giving {shop: "042"} ends with both; giving {region: south}
// overrides the common value for itself alone.
bool DocumentReader::ReadLabels(const yaml_node_t* node,
                                std::map<std::string, std::string>* labels) {
    if (!ExpectMapping(node, "\"labels\"")) return false;
    for (auto* pair = node->data.mapping.pairs.start; pair < node->data.mapping.pairs.top; ++pair) {
        const yaml_node_t* key = Node(pair->key);
        const yaml_node_t* value = Node(pair->value);
        std::string name;
        std::string text;
        // The key must be read first, because its text names the label if the value turns out to
        // be a list or mapping.
        if (!ReadScalar(key, "labels", &name) || !ReadScalar(value, name, &text)) return false;
        std::string problem = ConfigChecks::LabelNameProblem(name);
        if (problem.empty()) problem = ConfigChecks::LabelValueProblem(text);
        // Reported at the key, also when it is the value that is wrong.
        if (!problem.empty()) return Fail(key, problem);
        (*labels)[name] = text;
    }
    return true;
}

// Fills the printer with the file's defaults and common labels, then lets its own keys override
// them in whatever order they come. `defaults` must therefore be complete before the first call,
// which ReadRoot sees to.
bool DocumentReader::ReadPrinter(const yaml_node_t* node, const AgentConfig& defaults,
                                 const std::map<std::string, std::string>& commonLabels,
                                 PrinterConfig* printer) {
    if (!ExpectMapping(node, "a printer")) return false;
    printer->intervalSeconds = defaults.defaultIntervalSeconds;
    printer->timeoutSeconds = defaults.defaultTimeoutSeconds;
    printer->labels = commonLabels;
    for (auto* pair = node->data.mapping.pairs.start; pair < node->data.mapping.pairs.top; ++pair) {
        const yaml_node_t* keyNode = Node(pair->key);
        const yaml_node_t* value = Node(pair->value);
        std::string key;
        if (!ReadScalar(keyNode, "a printer", &key)) return false;
        bool good = true;
        if (key == "name") {
            good = ReadScalar(value, key, &printer->name);
            const std::string problem = ConfigChecks::PrinterNameProblem(printer->name);
            // `good` is tested first so that a value that is no scalar keeps its own fault and is
            // not reported as a bad name.
            if (good && !problem.empty()) good = Fail(value, problem);
        } else if (key == "port") {
            good = ReadScalar(value, key, &printer->port);
            const std::string problem = ConfigChecks::PortProblem(printer->port);
            if (good && !problem.empty()) good = Fail(value, problem);
        } else if (key == "interval") {
            good = ReadSeconds(value, key, &printer->intervalSeconds);
        } else if (key == "timeout") {
            good = ReadSeconds(value, key, &printer->timeoutSeconds);
        } else if (key == "hold") {
            good = ReadYesNo(value, key, &printer->holdPort);
        } else if (key == "status") {
            good = ReadStatusMode(value, &printer->statusMode);
        } else if (key == "labels") {
            good = ReadLabels(value, &printer->labels);
        } else {
            // An unknown key is a fault, so a misspelled "intervall" is pointed out and does not
            // quietly leave the default in force.
            good = Fail(keyNode, "unknown key \"" + key +
                                     "\" (name, port, interval, timeout, hold, status, labels)");
        }
        if (!good) return false;
    }
    // A name written as "" was already refused above, so an empty one here means that the key is
    // missing. The fault is placed at the start of the printer's entry.
    if (printer->name.empty()) return Fail(node, "the printer has no \"name\"");
    if (printer->port.empty()) return Fail(node, "the printer has no \"port\"");
    return true;
}

// Appends the printers in file order; `config` also supplies the defaults that each of them starts
// from.
bool DocumentReader::ReadPrinters(const yaml_node_t* node,
                                  const std::map<std::string, std::string>& labels,
                                  AgentConfig* config) {
    // A bare "printers:" with nothing after it is an empty scalar to libyaml and is refused here
    // too; for no printers, leave the key out or write [].
    if (node->type != YAML_SEQUENCE_NODE)
        return Fail(node, "\"printers\" is a list (each entry starting with \"- \")");
    std::set<std::string> names;
    for (auto* item = node->data.sequence.items.start; item < node->data.sequence.items.top;
         ++item) {
        const yaml_node_t* entry = Node(*item);
        PrinterConfig printer;
        if (!ReadPrinter(entry, *config, labels, &printer)) return false;
        // insert reports whether the name was new. Names must be unique because Fleet keys its
        // watches by them, and a second one would take the place of the first.
        if (!names.insert(printer.name).second)
            return Fail(entry, "a second printer named \"" + printer.name + "\"");
        config->printers.push_back(printer);
    }
    return true;
}

// Goes through the top-level keys once, setting the defaults and common labels, and merely notes
// where the printers are. `defaultInterval` and `defaultTimeout` stand unless the file sets its
// own.
bool DocumentReader::ReadRoot(double defaultInterval, double defaultTimeout, AgentConfig* config) {
    config->defaultIntervalSeconds = defaultInterval;
    config->defaultTimeoutSeconds = defaultTimeout;
    yaml_node_t* root = yaml_document_get_root_node(document_);
    if (root == nullptr) return true;  // an empty file watches nothing
    if (!ExpectMapping(root, "the file")) return false;
    std::map<std::string, std::string> labels;
    const yaml_node_t* printers = nullptr;
    // The defaults first, whatever their place in the file, so that every printer gets them.
    for (auto* pair = root->data.mapping.pairs.start; pair < root->data.mapping.pairs.top; ++pair) {
        const yaml_node_t* keyNode = Node(pair->key);
        const yaml_node_t* value = Node(pair->value);
        std::string key;
        if (!ReadScalar(keyNode, "the file", &key)) return false;
        bool good = true;
        if (key == "interval") {
            good = ReadSeconds(value, key, &config->defaultIntervalSeconds);
        } else if (key == "timeout") {
            good = ReadSeconds(value, key, &config->defaultTimeoutSeconds);
        } else if (key == "labels") {
            good = ReadLabels(value, &labels);
        } else if (key == "printers") {
            // Only the node is remembered; reading it here would miss an interval, time-out or
            // labels written further down.
            printers = value;
        } else {
            good =
                Fail(keyNode, "unknown key \"" + key + "\" (interval, timeout, labels, printers)");
        }
        if (!good) return false;
    }
    // By now the defaults and labels are final. A file without "printers" is valid and yields an
    // empty list.
    return printers == nullptr || ReadPrinters(printers, labels, config);
}

// Gives the usual file:line: form, for example "agent.conf:7: the printer has no \"port\"".
std::string Located(const std::string& name, size_t line, const std::string& reason) {
    return name + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

namespace ConfigFile {

bool ReadText(const std::string& text, const std::string& nameInErrors, double defaultInterval,
              double defaultTimeout, AgentConfig* config, std::string* error) {
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
        *error = nameInErrors + ": out of memory";
        return false;
    }
    // Frees the parser on each return below. The document's guard is declared later and so runs
    // first.
    std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> parserGuard(&parser,
                                                                         yaml_parser_delete);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    yaml_document_t document;
    if (!yaml_parser_load(&parser, &document)) {
        const yaml_mark_t& mark =
            parser.context != nullptr ? parser.context_mark : parser.problem_mark;
        // Where libyaml states a problem, its mark is the line to show. Without one the context's
        // mark serves if there is a context, and the text falls back to "not YAML".
        const yaml_mark_t& where = parser.problem != nullptr ? parser.problem_mark : mark;
        *error = Located(nameInErrors, where.line + 1,
                         parser.problem != nullptr ? parser.problem : "not YAML");
        return false;
    }
    // Set up only after a successful load, as there is no document to delete before that.
    std::unique_ptr<yaml_document_t, void (*)(yaml_document_t*)> documentGuard(
        &document, yaml_document_delete);
    // Reading into a local leaves the caller's *config as it was on failure, so a faulty file on a
    // re-read cannot leave it half changed.
    AgentConfig read;
    DocumentReader reader(&document);
    if (!reader.ReadRoot(defaultInterval, defaultTimeout, &read)) {
        *error = Located(nameInErrors, reader.Failure().line, reader.Failure().reason);
        return false;
    }
    *config = read;
    return true;
}

bool Read(const std::string& path, double defaultInterval, double defaultTimeout,
          AgentConfig* config, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    // The whole file is read into memory first, so files and plain texts go through the same
    // parser call; the path serves as the name in errors.
    std::ostringstream text;
    text << file.rdbuf();
    return ReadText(text.str(), path, defaultInterval, defaultTimeout, config, error);
}

}  // namespace ConfigFile
