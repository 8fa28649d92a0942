/*
 * Answers two web pages from functions handed in by the owner, so it holds no printer state
 * itself. Each page wraps one function and turns its text into a complete HTTP response. The pages
 * are made with the object, but nothing is served until Listen creates the server and registers
 * them; destruction goes the other way round.
 */
#include "HttpServer.h"

#include <CivetServer.h>

#include <exception>

// One endpoint: a GET answered with the status and body its function gives.
class HttpServer::Page : public CivetHandler {
  public:
    using Answer = std::function<void(int* status, std::string* contentType, std::string* body)>;
    explicit Page(Answer answer) : answer_(std::move(answer)) {}

    bool handleGet(CivetServer*, mg_connection* connection) override {
        // An answer that leaves the status alone, as the metrics page does, is sent as 200.
        int status = 200;
        std::string contentType;
        std::string body;
        answer_(&status, &contentType, &body);
        mg_printf(connection,
                  "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
                  "Connection: close\r\n\r\n",
                  status, mg_get_response_code_text(connection, status), contentType.c_str(),
                  body.size());
        // Written by length rather than as a format, so a '%' in the text goes out unchanged and
        // the byte count matches Content-Length.
        mg_write(connection, body.data(), body.size());
        return true;
    }

  private:
    Answer answer_;
};

HttpServer::HttpServer(Text metrics, Text stuckReason)
    : metrics_(std::move(metrics)), stuckReason_(std::move(stuckReason)) {
    metricsPage_ = std::make_unique<Page>([this](int*, std::string* type, std::string* body) {
        *type = "text/plain; version=0.0.4; charset=utf-8";
        *body = metrics_();
    });
    healthPage_ = std::make_unique<Page>([this](int* status, std::string* type, std::string* body) {
        *type = "text/plain; charset=utf-8";
        // Asked once per request, so the status code and the body rest on the same answer.
        const std::string reason = stuckReason_();
        *status = reason.empty() ? 200 : 503;
        *body = (reason.empty() ? std::string("ok") : "stuck: " + reason) + "\n";
    });
}

HttpServer::~HttpServer() {
    // Stops serving before the pages go.
    server_.reset();
}

bool HttpServer::Listen(const std::string& address, std::string* error) {
    try {
        // CivetServer's constructor throws when it cannot start; `server_` then stays null and
        // Port() gives 0.
        server_ = std::make_unique<CivetServer>(
            std::vector<std::string>{"listening_ports", address, "num_threads", "2"});
    } catch (const std::exception& failure) {
        *error = "Cannot listen on " + address + ": " + failure.what();
        return false;
    }
    server_->addHandler("/metrics", metricsPage_.get());
    server_->addHandler("/healthz", healthPage_.get());
    return true;
}

int HttpServer::Port() const {
    if (server_ == nullptr) return 0;
    const std::vector<int> ports = server_->getListeningPorts();
    return ports.empty() ? 0 : ports.front();
}
