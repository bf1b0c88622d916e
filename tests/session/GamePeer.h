#pragma once
// A scripted game server for the session tests: a TCP listener on loopback
// (port chosen by the system) speaking the 4-byte length framing with the
// message envelope, optionally gzipped and encrypted. It greets every accepted client with
// `_connection`, answers `_ping_pong`, answers `_login` from a table of
// accepted user names (a token is a user name with an empty password), and
// otherwise records what it receives and pushes what a test tells it to.
// Polled by the test (from its frame loop, or while a child process runs);
// never blocks.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "net/CryptoUtils.h"
#include "net/FrameReader.h"
#include "net/GZipUtils.h"
#include "platform/codec/Json.h"

namespace LudoGame::test {

class GamePeer {
  public:
    using Json = platform::codec::Json;

    struct Received {
        std::string command;
        Json param;
        std::string text;  // the decoded payload, byte for byte
    };
    struct Account {
        std::string password;  // empty for a token
        std::string userName;
        std::string token;  // sent back in PROFILE_EVENT
    };

    // `key`: the transport key when messages are encrypted.
    explicit GamePeer(bool gzip = false, std::optional<std::string> key = std::nullopt)
        : gzip_(gzip), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        if (key) crypto_.emplace(*key);
        acceptor_.non_blocking(true);
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    bool hasClient() const { return client_.has_value(); }
    std::size_t accepted() const { return accepted_; }
    const std::vector<Received>& received() const { return received_; }
    // Requests other than pings, oldest first.
    std::vector<Received> requests() const {
        std::vector<Received> out;
        for (const auto& r : received_) {
            if (r.command != "_ping_pong") out.push_back(r);
        }
        return out;
    }

    void addAccount(std::string name, Account account) {
        accounts_[std::move(name)] = std::move(account);
    }
    // Called for each request other than a ping or a login (to answer it).
    std::function<void(const Received&)> onRequest;

    // Whether accepted clients are greeted with `_connection`.
    void setGreeting(bool greet) { greet_ = greet; }

    // Sends `{"_URI":command,"param":param}` to the current client.
    void push(std::string_view command, const Json& param) {
        Json message = Json::object();
        message["_URI"] = command;
        message["param"] = param;
        pushText(platform::codec::writeCompact(message));
    }
    void pushText(const std::string& text) {
        std::string payload = text;
        if (gzip_) payload = VNT::GZipUtils::zip(payload).value();
        if (crypto_) payload = crypto_->Encrypt(payload).value();
        const auto head = VNT::IntToBytes(static_cast<std::int32_t>(payload.size()));
        outbox_.append(head.begin(), head.end());
        outbox_.append(payload);
        flush();
    }
    void dropClient() {
        client_.reset();
        inbox_.clear();
        outbox_.clear();
    }

    void poll() {
        accept();
        if (!client_) return;
        flush();
        char buffer[64 * 1024];
        boost::system::error_code ec;
        for (;;) {
            const std::size_t n = client_->read_some(boost::asio::buffer(buffer), ec);
            if (ec == boost::asio::error::would_block) break;
            if (ec) {
                dropClient();
                return;
            }
            inbox_.append(buffer, n);
        }
        while (inbox_.size() >= 4) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(inbox_.data());
            const auto length = static_cast<std::size_t>(VNT::BytesToInt({bytes, 4}, 0));
            if (inbox_.size() < 4 + length) break;
            std::string payload = inbox_.substr(4, length);
            inbox_.erase(0, 4 + length);
            if (crypto_) payload = crypto_->Decrypt(payload).valueOr("");
            if (gzip_) payload = VNT::GZipUtils::UnZip(payload).valueOr("");
            handle(std::move(payload));
            if (!client_) return;
        }
    }

  private:
    void accept() {
        for (;;) {
            boost::asio::ip::tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec) return;
            socket.non_blocking(true);
            dropClient();
            client_.emplace(std::move(socket));
            ++accepted_;
            if (greet_) push("_connection", Json::object());
        }
    }

    void handle(std::string text) {
        auto parsed = platform::codec::parseJson(text);
        if (!parsed || !parsed->is_object()) return;
        Received r{parsed->value("_URI", ""), parsed->value("PARAM", Json::object()), text};
        received_.push_back(r);
        if (r.command == "_ping_pong") {
            push("_ping_pong", Json::object());
        } else if (r.command == "_login") {
            login(r.param);
        } else if (onRequest) {
            onRequest(r);
        }
    }

    void login(const Json& param) {
        const std::string user = param.value("USERNAME", "");
        const std::string password = param.value("PASSWORD", "");
        const auto it = accounts_.find(user);
        if (it == accounts_.end() || it->second.password != password) {
            push("_login_error", Json{{"status", false}, {"message", "Invalid login"}});
            return;
        }
        push("_login", Json{{"status", true},
                            {"message", "Login success"},
                            {"USERNAME", it->second.userName},
                            {"SESSION_ID", "session-1"}});
        push("PROFILE_EVENT", Json{{"userName", it->second.userName},
                                   {"token", it->second.token},
                                   {"fullName", "Player " + it->second.userName}});
    }

    void flush() {
        if (!client_ || outbox_.empty()) return;
        boost::system::error_code ec;
        const std::size_t n = client_->write_some(boost::asio::buffer(outbox_), ec);
        if (!ec) outbox_.erase(0, n);
    }

    bool gzip_;
    std::optional<VNT::CryptoUtils> crypto_;
    bool greet_ = true;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ip::tcp::socket> client_;
    std::size_t accepted_ = 0;
    std::string inbox_;
    std::string outbox_;
    std::vector<Received> received_;
    std::map<std::string, Account, std::less<>> accounts_;
};

}  // namespace LudoGame::test
