#pragma once
// Whole-file helpers. Every failure returns false and logs one line naming the path.
#include <cstddef>
#include <string>

namespace eng::files {

// True for an existing file (not a folder).
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

bool ReadAll(const std::string& path, std::string& out);
// Truncates and writes: a crash midway leaves a partial file. Use WriteAtomic for records.
bool WriteAll(const std::string& path, const std::string& data);
// Replaces `path` so that a crash at any moment leaves either the old or the new
// contents: writes "<path>.tmp" in the same folder, flushes and syncs it, then renames
// it over `path` and syncs the folder. With a backup path, the previous file is kept
// there first (the backup is replaced only when a previous file exists).
bool WriteAtomic(const std::string& path, const std::string& data, const std::string& backupPath = "");

// Remove of a missing file is a success (nothing to do).
bool Remove(const std::string& path);
bool Rename(const std::string& from, const std::string& to);

// Test hook: the next write (WriteAll or WriteAtomic) stops with an error after this
// many bytes, as a full disk or a killed process would leave it.
void FailNextWriteAfter(size_t bytes);

}  // namespace eng::files
