// tests/jarl/list_server.py on 127.0.0.1 for the length of a test.
//
// Where the test program cannot start programs of this machine (a Windows
// build under Wine), the host starts the servers before the test
// (tests/jarl/host-wrapper) on the fixture root and names their ports in
// TW_LIST_SERVER_PORT and TW_LIST_SERVER_HTTPS_PORT; the test then uses those.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/platform.h"
#include "support/test_support.h"

namespace twtest {

class LocalListServer {
public:
    enum class Kind { Http, Https };  // HTTPS with a self-signed certificate for 127.0.0.1

    explicit LocalListServer(const std::filesystem::path& root, Kind kind = Kind::Http) {
        if (auto port = tw::GetEnv(kind == Kind::Http ? "TW_LIST_SERVER_PORT" : "TW_LIST_SERVER_HTTPS_PORT")) {
            port_ = std::atoi(port->c_str());
            return;
        }
        if (tw::GetEnv("TW_LIST_SERVER_PORT")) return;  // the host started no HTTPS server
        std::string tls;
        if (kind == Kind::Https) {
            const std::string cert = Quoted(dir_ / "cert.pem"), key = Quoted(dir_ / "key.pem");
            const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                    key + " -out " + cert + " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) return;  // no openssl: not started
            tls = " " + cert + " " + key;
        }
        const auto portFile = dir_ / "port";
        const std::string cmd = "python3 " + Quoted(tw::PathFromUtf8(TW_SOURCE_DIR) / "tests/jarl/list_server.py") + " " +
                                Quoted(root) + " " + Quoted(portFile) + tls;
        pipe_ = popen(cmd.c_str(), "w");
        if (!pipe_) throw std::runtime_error("cannot start the test server");
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port_)) {
                port_ = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (port_ == 0) throw std::runtime_error("the test server did not start");
    }
    ~LocalListServer() {
        if (pipe_) pclose(pipe_);  // closing its input stops the server
    }
    LocalListServer(const LocalListServer&) = delete;
    LocalListServer& operator=(const LocalListServer&) = delete;

    // False only for HTTPS without openssl to make its certificate.
    bool started() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& mode = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + (mode.empty() ? "" : "/" + mode);
    }

private:
    static std::string Quoted(const std::filesystem::path& p) { return "'" + tw::PathToUtf8(p) + "'"; }

    TempDir dir_;
    std::FILE* pipe_ = nullptr;
    int port_ = 0;
};

}  // namespace twtest
