#pragma once
// A loopback TCP listener that never completes another connect: it listens
// with a backlog of 0 and one connection of its own waits, never accepted,
// in its queue. With the queue full, the system drops every further SYN, so
// a client's connect stays in progress (for minutes, retransmitting) the way
// it does towards a peer that never answers. Blocking set-up on the test's
// thread; nothing runs afterwards.

#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace testpeer {

class HangingListener {
  public:
    HangingListener() : acceptor_(io_), filler_(io_) {
        using boost::asio::ip::tcp;
        const tcp::endpoint any(boost::asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(any.protocol());
        acceptor_.bind(any);
        acceptor_.listen(0);
        filler_.connect(acceptor_.local_endpoint());
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::socket filler_;
};

}  // namespace testpeer
