#pragma once

#include <QString>

class DirectoryStore;

namespace kobaru {

// A large directory for benchmarks: groups spread over `depth` levels,
// members spread over the groups (a few under the root). The same options
// always give the same rows.
struct GenerateOptions {
    int groups = 5000;
    int members = 100000;
    int depth = 4;
};

// Fills an empty directory; the caller holds the transaction.
void fillGeneratedDirectory(DirectoryStore &store, const GenerateOptions &options);

// Writes a generated directory to a new file (refusing one that exists).
void writeGeneratedDirectory(const QString &path, const GenerateOptions &options);

} // namespace kobaru
