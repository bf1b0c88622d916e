#pragma once
// Where a connection comes from, as the game server's limits count it (its
// connections per address, password tries, sign-ups, wrong table codes):
// an IPv4 address (also one that comes IPv4-mapped over IPv6) as itself, an
// IPv6 address by its /64 network, since one subscriber is given a whole
// /64 and could otherwise take a fresh address for every try.

#include <string>

#include <boost/asio/ip/address.hpp>

namespace server::game {

std::string peerKey(const boost::asio::ip::address& address);

}  // namespace server::game
