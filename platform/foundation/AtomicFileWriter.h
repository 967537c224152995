#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Replaces files so that a reader, or a machine that loses power, sees either the old
// file or the new one, never a mix: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the old one; the folder is
// flushed too so that the rename itself survives a crash.
//
// Each function returns whether it succeeded; on failure error says which step failed,
// on which path, and the system's reason.
class AtomicFileWriter {
public:
    static bool write(const std::string& path, std::string_view bytes, mode_t mode,
                      std::string* error);
    // Creates the folder and any missing parent with mode 0700 (private to the user).
    static bool createFolder(const std::string& folder, std::string* error);
    static bool syncFolder(const std::string& folder, std::string* error);
    // The folder that holds path ("." for a bare file name).
    static std::string folderOf(const std::string& path);
};
