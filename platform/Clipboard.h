// The system clipboard, for text the engineer pastes elsewhere.
#pragma once

#include <string>

void CopyTextToClipboard(const std::string& text);
