// What the update server asks of the update session that owns it.
#pragma once

#include <netinet/in.h>
#include <string>

class UpdateServerOwner {
public:
    virtual ~UpdateServerOwner() = default;

    // Only a PCS may receive firmware: one granted access, or one its front end expects.
    virtual bool IsUpdatePeer(const sockaddr_in& peer) = 0;
    virtual void ReportClientJoin(sockaddr_in peer) = 0;
    virtual void ReportClientRefused(sockaddr_in peer) = 0;
    // A text that the connected `peer` sent, already in UTF-8.
    virtual void ReportClientText(const sockaddr_in& peer, const std::string& text) = 0;
};
