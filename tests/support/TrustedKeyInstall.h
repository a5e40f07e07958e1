// A minisign public key installed on this PC as an engineer installs one: in a folder and a
// file that only their owner may change, as the trusted key folders require.
#pragma once

#include "MinisignSigner.h"

#include <filesystem>
#include <string>

// Copies the signer's public key into `folder`, made when missing, as `name` (by default the
// key file's own name), over any file of that name; returns the installed file.
std::filesystem::path InstallTrustedKey(const MinisignSigner& signer,
                                        const std::filesystem::path& folder,
                                        const std::string& name = {});
