// Why a PCS of a site update did not end as updated, in a few words for the summary table and
// the outcome event; empty for one that did.
#pragma once

#include "session/SitePcsOutcome.h"

#include <string>

std::string SiteReasonWords(const SitePcsOutcome& outcome);
