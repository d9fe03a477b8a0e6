#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The largest problem file read; a real one is a few kilobytes.
inline constexpr std::uintmax_t kMaxProblemFileBytes = 64ULL * 1024 * 1024;

// Reads the whole of a regular file of at most maxBytes into bytes. A
// folder, a FIFO, a device and a larger file are refused with the error text
// before a byte is read, so a read can neither block nor run out of memory.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes,
                   std::string& error);
