// The service record's one word for how a job on a PCS ended.
#pragma once

namespace JournalWord {
inline constexpr const char* Done = "done";
inline constexpr const char* Failed = "failed";
inline constexpr const char* Stopped = "stopped";
// A PCS of a staged update never contacted.
inline constexpr const char* NotStarted = "not started";
// The line of a batch run stopped part way: no outcome value stands for it.
inline constexpr const char* BatchStoppedText = "batch run stopped";
} // namespace JournalWord
