#pragma once

#include <functional>
#include <memory>
#include <string>

class CivetServer;

// The agent's web endpoints on one listening address (civetweb, the server prometheus-cpp's
// own exposer runs on): `/metrics` answers the exposition `metrics` gives, `/healthz` answers
// 200 "ok" while `stuckReason` gives nothing and 503 with its reason while it gives one, so a
// service manager or a load balancer's check sees an agent that serves but no longer polls.
class HttpServer {
  public:
    using Text = std::function<std::string()>;

    HttpServer(Text metrics, Text stuckReason);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts serving on "HOST:PORT"; false with a reason when it cannot listen there.
    bool Listen(const std::string& address, std::string* error);
    int Port() const;

  private:
    class Page;

    Text metrics_;
    Text stuckReason_;
    std::unique_ptr<Page> metricsPage_;
    std::unique_ptr<Page> healthPage_;
    std::unique_ptr<CivetServer> server_;
};
