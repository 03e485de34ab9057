// Starts tests/jarl/list_server.py on 127.0.0.1 for the length of a test.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace twtest {

class LocalListServer {
public:
    // With `tlsFiles` ("'CERT' 'KEY'") the server speaks HTTPS.
    explicit LocalListServer(const std::filesystem::path& root, const std::string& tlsFiles = "") {
        const auto portFile = dir_ / "port";
        const std::string cmd = "python3 '" + (std::filesystem::path(TW_SOURCE_DIR) / "tests/jarl/list_server.py").string() +
                                "' '" + root.string() + "' '" + portFile.string() + "' " + tlsFiles;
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

    int port() const { return port_; }
    std::string url(const std::string& mode = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + (mode.empty() ? "" : "/" + mode);
    }

private:
    TempDir dir_;
    std::FILE* pipe_ = nullptr;
    int port_ = 0;
};

}  // namespace twtest
