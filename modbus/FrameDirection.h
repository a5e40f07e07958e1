// Which way a Modbus frame went, for a service report of the frames.
#pragma once

enum class FrameDirection { Sent, Received };
