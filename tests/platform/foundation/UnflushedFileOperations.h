#pragma once

#include <memory>
#include <string>

#include "foundation/FileOperations.h"

// The system's file operations without the flushes to the disk: the store's files are
// written, renamed and locked as always, and other processes read them as always, but
// nothing waits for the disk. For tests that use the store a great deal and do not test
// what a crash of the whole machine leaves.
class UnflushedFileOperations : public FileOperations {
public:
    int sync(int /*fd*/) override { return 0; }
    int syncFolder(const std::string& /*folder*/) override { return 0; }

    static std::shared_ptr<FileOperations> shared() {
        static const auto operations = std::make_shared<UnflushedFileOperations>();
        return operations;
    }
};
