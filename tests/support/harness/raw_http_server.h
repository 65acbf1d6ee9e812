// A loopback HTTP server that answers each request with whatever its handler writes, byte by
// byte and at any pace: for tests and fuzz targets of the HTTP client against servers that break
// the rules (endless or lying bodies, huge headers, trickles, stalls, redirect loops). One
// request per connection: the server's end of it is closed when the handler returns.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace harness {

class RawHttpServer {
 public:
  // One request and the connection to answer it on.
  class Exchange {
   public:
    std::string head;  // the request line and headers as received
    std::string path;  // of the request line ("/a/b")
    int index = 0;     // 0 for the first request the server took

    // Sends all of the bytes; false once the client has gone or the server stops.
    bool Write(std::string_view bytes) {
      while (!bytes.empty()) {
        if (server_->stop_) return false;
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
      }
      return true;
    }
    // Waits up to ms; false when the server stops meanwhile.
    bool Pause(int ms) {
      std::unique_lock lock(server_->mutex_);
      return !server_->wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return server_->stop_.load(); });
    }
    // Whether the client has closed its end (a read would see the end of the stream).
    bool ClientGone() const {
      pollfd p{fd_, POLLIN, 0};
      char c;
      return ::poll(&p, 1, 0) > 0 && ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

   private:
    friend class RawHttpServer;
    RawHttpServer* server_ = nullptr;
    int fd_ = -1;
  };
  using Handler = std::function<void(Exchange&)>;

  explicit RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener_, 64) == 0) {
      socklen_t len = sizeof addr;
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
      port_ = ntohs(addr.sin_port);
    }
    acceptor_ = std::thread([this] { Accept(); });
  }

  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  // Ends every answer still running and closes every connection.
  ~RawHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    wake_.notify_all();
    acceptor_.join();
    for (Connection& c : connections_) c.thread.join();
    ::close(listener_);
  }

  uint16_t port() const { return port_; }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int requests() const { return requests_; }
  // Whether every answer has ended and its connection is closed.
  bool idle() {
    std::lock_guard lock(mutex_);
    return open_.empty();
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      if (stop_) {
        ::close(fd);
        break;
      }
      // Connections that have ended are joined as new ones come.
      std::erase_if(connections_, [](Connection& c) {
        if (!*c.ended) return false;
        c.thread.join();
        return true;
      });
      open_.push_back(fd);
      auto ended = std::make_shared<std::atomic<bool>>(false);
      connections_.push_back({std::thread([this, fd, ended] {
                                Serve(fd);
                                *ended = true;
                              }),
                              ended});
    }
  }

  void Serve(int fd) {
    Exchange exchange;
    exchange.server_ = this;
    exchange.fd_ = fd;
    // The request's head, up to its empty line (requests of the client have no body).
    while (exchange.head.find("\r\n\r\n") == std::string::npos && exchange.head.size() < 65536 && !stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      exchange.head.append(buffer, static_cast<size_t>(n));
    }
    if (exchange.head.find("\r\n\r\n") != std::string::npos) {
      const size_t start = exchange.head.find(' ');
      const size_t end = start == std::string::npos ? start : exchange.head.find(' ', start + 1);
      if (end != std::string::npos) exchange.path = exchange.head.substr(start + 1, end - start - 1);
      exchange.index = requests_++;
      handler_(exchange);
    }
    // The end of the answer, then whatever the client still sends (a request it sent on the
    // connection meanwhile) is read and dropped until it closes its end: a close with unread
    // bytes would reset the connection under the answer.
    ::shutdown(fd, SHUT_WR);
    for (int i = 0; i < 50 && !stop_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[4096];
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    std::lock_guard lock(mutex_);
    std::erase(open_, fd);
    ::close(fd);
  }

  Handler handler_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<int> open_;
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::vector<Connection> connections_;
  std::thread acceptor_;
};

}  // namespace harness
