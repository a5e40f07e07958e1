// What opening the update server on port 6000 came to.
#pragma once

enum class ServerStartOutcome { Listening, SocketLayerFailed, BindFailed, ListenFailed };
