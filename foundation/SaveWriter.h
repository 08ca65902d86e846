#pragma once
// The save file's writer thread. The game thread hands over the record's JSON text;
// the writer encrypts it, writes it beside the file, syncs it and renames it over the
// file (keeping the previous file as the backup). Only the newest text waiting is
// written: a text handed over while an older one still waits replaces it, because each
// holds the whole record. Writes are numbered in the order they are handed over.
#include <cstdint>
#include <string>

namespace save_writer {

// Hands over a record's JSON to be written to `path` with `key`; returns its number.
uint64_t Queue(const std::string& path, std::string json, std::string key);
// Blocks until every text handed over so far is written or has failed.
void Wait();
// The number of the last text handed over (0: none yet in this run).
uint64_t LastQueued();
// The number of the newest text that is on disk (0: none yet). A write that was
// skipped for a newer one counts as written once the newer one is.
uint64_t LastWritten();

// Tests: the next write fails (as a full disk would), once.
void FailNextWrite();

}  // namespace save_writer
