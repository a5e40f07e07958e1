// What opening the update server on port 6000 came to.
#pragma once

enum class ServerStartOutcome {
    Listening,
    BindFailed,
    ListenFailed,
    NoLocalAddress, // this PC has no address to listen on
};
